/*
 * Takes a name from a log input, whose full class is needed here.
 */
#include "model/ModelType.h"

#include "nax/AttrLogIn.h"

namespace Hardware::Alaska::Schema {

Nax::Name nameRead(const Nax::Ptr<Nax::NboAttrLog::In>& in) { return Nax::Name(in->nextString()); }

} // namespace Hardware::Alaska::Schema

// The adapter type of the members of an owning collection, which the owner's adapter makes.
#pragma once

#include "attrlog/ConfigAdapter.h"

namespace Hardware::Alaska::AttrLog {

// The adapter type of the members of an owning collection.
template <class Shape> using MemberAdapterOf = typename Shape::Element::NaxNboAttrLogSa;

} // namespace Hardware::Alaska::AttrLog

// Attribute-log writers and readers of the platform value types that the records carry.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/NboAttrLog.h"
#include "platform/Types.h"

namespace PhyAlaskaTypes {

// One byte. A record that carries it leaves its size unstated, as for every platform value.
const Nax::Ptr<Nax::NboAttrLog::Out>& operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                 PortId id);
// Reads a port identifier; a value above 3 raises RangeException
// "PortId::value < 0 or > 3 not allowed" and leaves the input before it.
PortId portIdNext(Nax::ByteConnection::In& in);

} // namespace PhyAlaskaTypes

namespace Dulo {

// An interface identifier: its name as a whole text.
const Nax::Ptr<Nax::NboAttrLog::Out>& operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                 const IntfId& id);

} // namespace Dulo

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The stream adapter of a port status: its 32 scalar attributes and the pairSkew map, on the
// configuration types' adapter mechanism (attrlog/ConfigAdapter.h). The map is a collection whose
// members are its own entry nodes: an entry record carries the key and the value, a removal the
// key.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/AdapterDecls.h"
#include "attrlog/ConfigAdapter.h"
#include "model/Phy88E1680PortStatus.h"
#include "platform/StatusAttrLog.h"

namespace Hardware::Alaska::AttrLog {

// pairSkew as a collection of its entry nodes, kept in hash order.
struct PairSkewShape {
  static constexpr Nax::AttributeId id = Phy88E1680PortStatus::AttrId::pairSkew;
  static constexpr bool owning = false;
  static constexpr bool valueMap = true;
  using Element = Phy88E1680PortStatus::NaxPairSkew;
  using Node = Element;
  using Map = Phy88E1680PortStatus::PairSkewMap;
  static Element* element(Node& node) noexcept { return &node; }
};

// The creation record's arguments: the name, the interface status (its identifier on the
// output) and the port identifier.
#define PHY_CONSTRUCTION_CLASS Phy88E1680PortStatus
template <>
struct Construction<Phy88E1680PortStatus>
    : ConstructionOf<Phy88E1680PortStatus,
                     std::tuple<Nax::Name PHY88E1680_PORT_STATUS_CONSTANTS(PHY_CONSTRUCTION_TYPE)>,
                     NameArg PHY88E1680_PORT_STATUS_CONSTANTS(PHY_CONSTRUCTION_ARG)> {
  static constexpr const char* typeNames[] = {"Hardware::Alaska::Phy88E1680PortStatus"};
};
#undef PHY_CONSTRUCTION_CLASS

} // namespace Hardware::Alaska::AttrLog

// X(coll, Coll, Shape): the port status's value maps.
#define PHY88E1680_PORT_STATUS_MAPS(X)                                                             \
  X(pairSkew, PairSkew, Hardware::Alaska::AttrLog::PairSkewShape)

namespace Hardware::Alaska {

// Bit n of the dirty word is identifier 259 + n: 260 is the first mutable attribute, and 290,
// the map, holds the map's has-synced bit.
PHY_SA_DIRTY_BITS(Phy88E1680PortStatus, PHY88E1680_PORT_STATUS_SCALARS, PHY88E1680_PORT_STATUS_MAPS)

class Phy88E1680PortStatus::NaxNboAttrLogSa
    : public AttrLog::ConfigAdapter<Phy88E1680PortStatus::NaxNboAttrLogSa, Phy88E1680PortStatus,
                                    Nax::Entity::NaxNboAttrLogSa PHY88E1680_PORT_STATUS_MAPS(
                                        PHY_SA_SPEC_ITEM)> {
public:
  PHY_SA_ADAPTER_MEMBERS(Phy88E1680PortStatus, PHY88E1680_PORT_STATUS_SCALARS,
                         PHY88E1680_PORT_STATUS_MAPS)
  PHY_SA_WRITER_MEMBERS(PHY88E1680_PORT_STATUS_MAPS)
};

PHY_SA_REACTOR_AND_FLOW_OUT(Phy88E1680PortStatus, PHY88E1680_PORT_STATUS_SCALARS,
                            PHY88E1680_PORT_STATUS_MAPS)

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

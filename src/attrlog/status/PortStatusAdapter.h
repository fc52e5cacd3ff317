// The stream adapter of a port status: its 32 scalar attributes and the pairSkew map, on the
// configuration types' adapter mechanism (attrlog/ConfigAdapter.h). The map is a collection whose
// members are its own entry nodes: an entry record carries the key and the value, a removal the
// key.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/TableAdapter.h"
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

  // The map's operations, by the names of a collection's.
  struct Members {
    Phy88E1680PortStatus& entity;
    const Map& map() const noexcept { return entity.pairSkewMap(); }
    Map::Iterator begin() const { return entity.pairSkewIter(); }
    void is(unsigned char key, signed char value) { entity.pairSkewIs(key, value); }
    void del(unsigned char key) { entity.pairSkewDel(key); }
    void del(Map::Iterator& it) { entity.pairSkewDel(it); }
  };
  static Members members(Phy88E1680PortStatus& entity) noexcept { return {entity}; }
};

// The creation record's arguments: the name, the interface status (its identifier on the
// output) and the port identifier.
struct PortStatusConstants {
  using X = Phy88E1680PortStatus;
  static constexpr std::tuple rows{PHY88E1680_PORT_STATUS_CONSTANTS(PHY_ATTR_CONSTANT_ROW)};
};
template <>
struct Construction<Phy88E1680PortStatus>
    : RowConstructionOf<Phy88E1680PortStatus, PortStatusConstants::rows> {
  static constexpr const char* typeNames[] = {fullTypeName<Phy88E1680PortStatus>.text};
};

} // namespace Hardware::Alaska::AttrLog

// The port status's table.
template <> struct Nax::Table::LogTable<Hardware::Alaska::Phy88E1680PortStatus> {
  using X = Hardware::Alaska::Phy88E1680PortStatus;
  static constexpr std::tuple attrs{PHY88E1680_PORT_STATUS_SCALARS(PHY_ATTR_TYPED_ROW)};
  using Collections = std::tuple<Hardware::Alaska::AttrLog::PairSkewShape>;
};

namespace Hardware::Alaska {

// Bit n of the dirty word is identifier 259 + n: 260 is the first mutable attribute, and 290,
// the map, holds the map's has-synced bit.
template <> struct AttrLog::DirtyBits<Phy88E1680PortStatus> : DirtyWordFor<Phy88E1680PortStatus> {
  PHY88E1680_PORT_STATUS_SCALARS(PHY_SA_DIRTY_SETTER)
  PHY_SA_HAS_SYNCED_SETTER(pairSkew, PairSkew, AttrLog::PairSkewShape)
};

class Phy88E1680PortStatus::NaxNboAttrLogSa
    : public AttrLog::TableAdapter<NaxNboAttrLogSa, Phy88E1680PortStatus> {
public:
  class NaxNboAttrLogSaAdapter_;
  class FlowOut;
  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680PortStatus)
  PHY88E1680_PORT_STATUS_SCALARS(PHY_SA_ATTRIBUTE)
  PHY_SA_VALUE_MAP(pairSkew, PairSkew, AttrLog::PairSkewShape)
};

class Phy88E1680PortStatus::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public AttrLog::TableReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                   Phy88E1680PortStatus::Notifiee> {
public:
  using TableReactor::TableReactor;
  PHY88E1680_PORT_STATUS_SCALARS(NAX_SA_FORWARD)
  PHY_SA_COLLECTION_FORWARD(pairSkew, PairSkew, AttrLog::PairSkewShape)
};

class Phy88E1680PortStatus::NaxNboAttrLogSa::FlowOut : public FlowOutBase {
public:
  using FlowOutBase::FlowOutBase;
  PHY_SA_DIRTY_SET(pairSkew, PairSkew, AttrLog::PairSkewShape)
};

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The stream adapter of a core configuration: four lane options, the MDIO accesses and the ports'
// configurations and statuses.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/TableAdapter.h"
#include "model/Phy88E1680CoreConfig.h"
#include "platform/YoliDescAdapter.h"

// The core's table: its lane options and its collections.
template <> struct Nax::Table::LogTable<Hardware::Alaska::Phy88E1680CoreConfig> {
  using X = Hardware::Alaska::Phy88E1680CoreConfig;
  static constexpr std::tuple attrs{PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_TYPED_ROW)};
  using Collections = TypesBeforeVoid<PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_COLLECTION_TYPE) void>;
};

namespace Hardware::Alaska {

template <> struct AttrLog::DirtyBits<Phy88E1680CoreConfig> : DirtyWordFor<Phy88E1680CoreConfig> {
  PHY88E1680_CORE_CONFIG_ATTRS(PHY_SA_DIRTY_SETTER)
  PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_SA_HAS_SYNCED_SETTER)
};

// An MDIO access's mark is its own deletion mark: the peer's synchronisation of the core's
// accesses sends their records, not their adapters'.
template <>
inline constexpr bool AttrLog::marksOnMemberAdapter<Phy88E1680CoreConfig::YoliDescShape> = false;

class Phy88E1680CoreConfig::NaxNboAttrLogSa
    : public AttrLog::TableAdapter<NaxNboAttrLogSa, Phy88E1680CoreConfig> {
public:
  class NaxNboAttrLogSaAdapter_;
  class FlowOut;
  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680CoreConfig)
  PHY88E1680_CORE_CONFIG_ATTRS(PHY_SA_ATTRIBUTE)
  PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_SA_COLLECTION)
  PHY_SA_MEMBER_ADAPTER(yoliDesc, YoliDesc, YoliDescShape)
};

class Phy88E1680CoreConfig::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public AttrLog::TableReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                   Phy88E1680CoreConfig::Notifiee> {
public:
  using TableReactor::TableReactor;
  PHY88E1680_CORE_CONFIG_ATTRS(NAX_SA_FORWARD)
  PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_SA_COLLECTION_FORWARD)
};

class Phy88E1680CoreConfig::NaxNboAttrLogSa::FlowOut : public FlowOutBase {
public:
  using FlowOutBase::FlowOutBase;
  PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_SA_DIRTY_SET)
};

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

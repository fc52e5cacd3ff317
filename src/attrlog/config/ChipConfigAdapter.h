// The stream adapter of a chip configuration: twelve attributes and the cores.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/TableAdapter.h"
#include "attrlog/config/CoreConfigAdapter.h"
#include "model/Phy88E1680ChipConfig.h"

// The chip's table: its mutable attributes and its collections.
template <> struct Nax::Table::LogTable<Hardware::Alaska::Phy88E1680ChipConfig> {
  using X = Hardware::Alaska::Phy88E1680ChipConfig;
  static constexpr std::tuple attrs{PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_TYPED_ROW)};
  using Collections = TypesBeforeVoid<PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_COLLECTION_TYPE) void>;
};

namespace Hardware::Alaska {

// Bit 1 is the first mutable attribute, model: the chip's first identifier is its constructor
// argument chipId.
template <> struct AttrLog::DirtyBits<Phy88E1680ChipConfig> : DirtyWordFor<Phy88E1680ChipConfig> {
  PHY88E1680_CHIP_CONFIG_ATTRS(PHY_SA_DIRTY_SETTER)
  PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_SA_HAS_SYNCED_SETTER)
};

class Phy88E1680ChipConfig::NaxNboAttrLogSa
    : public AttrLog::TableAdapter<NaxNboAttrLogSa, Phy88E1680ChipConfig> {
public:
  class NaxNboAttrLogSaAdapter_;
  class FlowOut;
  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680ChipConfig)
  PHY88E1680_CHIP_CONFIG_ATTRS(PHY_SA_ATTRIBUTE)
  PHY88E1680_CHIP_CONFIG_STRINGS(PHY_SA_STRING)
  PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_SA_COLLECTION)
  PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_SA_MEMBER_ADAPTER)
};

class Phy88E1680ChipConfig::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public AttrLog::TableReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                   Phy88E1680ChipConfig::Notifiee> {
public:
  using TableReactor::TableReactor;
  PHY88E1680_CHIP_CONFIG_ATTRS(NAX_SA_FORWARD)
  PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_SA_COLLECTION_FORWARD)
};

class Phy88E1680ChipConfig::NaxNboAttrLogSa::FlowOut : public FlowOutBase {
public:
  using FlowOutBase::FlowOutBase;
  PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_SA_DIRTY_SET)
};

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

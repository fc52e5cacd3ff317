// The stream adapter of a chip configuration: twelve attributes and the cores.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/AdapterDecls.h"
#include "attrlog/ConfigAdapter.h"
#include "attrlog/config/CoreConfigAdapter.h"
#include "model/Phy88E1680ChipConfig.h"

namespace Hardware::Alaska {

// Bit 1 is the first mutable attribute, model: the chip's first identifier is its constructor
// argument chipId.
PHY_SA_DIRTY_BITS(Phy88E1680ChipConfig, PHY88E1680_CHIP_CONFIG_ATTRS,
                  PHY88E1680_CHIP_CONFIG_COLLECTIONS)

class Phy88E1680ChipConfig::NaxNboAttrLogSa
    : public AttrLog::ConfigAdapter<Phy88E1680ChipConfig::NaxNboAttrLogSa, Phy88E1680ChipConfig,
                                    Nax::Entity::NaxNboAttrLogSa PHY88E1680_CHIP_CONFIG_COLLECTIONS(
                                        PHY_SA_SPEC_ITEM)> {
public:
  PHY_SA_ADAPTER_MEMBERS(Phy88E1680ChipConfig, PHY88E1680_CHIP_CONFIG_ATTRS,
                         PHY88E1680_CHIP_CONFIG_COLLECTIONS)
  PHY88E1680_CHIP_CONFIG_STRINGS(PHY_SA_STRING_WRITER_DECL)
  PHY_SA_WRITER_MEMBERS(PHY88E1680_CHIP_CONFIG_COLLECTIONS)
  PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_SA_MEMBER_ADAPTER_DECL)
};

PHY_SA_REACTOR_AND_FLOW_OUT(Phy88E1680ChipConfig, PHY88E1680_CHIP_CONFIG_ATTRS,
                            PHY88E1680_CHIP_CONFIG_COLLECTIONS)

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

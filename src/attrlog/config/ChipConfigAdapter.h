// The stream adapter of a chip configuration: twelve attributes and the cores.
#pragma once

#include "attrlog/AdapterDecls.h"
#include "attrlog/ConfigAdapter.h"
#include "attrlog/config/CoreConfigAdapter.h"
#include "model/Phy88E1680ChipConfig.h"

// X(Coll, Spec)
#define PHY88E1680_CHIP_CONFIG_SA_COLLECTIONS(X)                                                   \
  X(CoreConfig, Hardware::Alaska::Phy88E1680ChipConfig::CoreConfigSpec)
// X(coll, Coll, Spec): the same with the accessor's name, for the member writers.
#define PHY88E1680_CHIP_CONFIG_SA_MEMBERS(X)                                                       \
  X(coreConfig, CoreConfig, Hardware::Alaska::Phy88E1680ChipConfig::CoreConfigSpec)

namespace Hardware::Alaska {

// Bit 1 is the first mutable attribute, model: the chip's first identifier is its constructor
// argument chipId.
PHY_SA_DIRTY_BITS(Phy88E1680ChipConfig, PHY88E1680_CHIP_CONFIG_ATTRS,
                  PHY88E1680_CHIP_CONFIG_SA_COLLECTIONS)

class Phy88E1680ChipConfig::NaxNboAttrLogSa
    : public AttrLog::ConfigAdapter<Phy88E1680ChipConfig::NaxNboAttrLogSa, Phy88E1680ChipConfig,
                                    Nax::Entity::NaxNboAttrLogSa, CoreConfigSpec> {
public:
  PHY_SA_ADAPTER_MEMBERS(Phy88E1680ChipConfig, PHY88E1680_CHIP_CONFIG_ATTRS,
                         PHY88E1680_CHIP_CONFIG_SA_COLLECTIONS)
  PHY88E1680_CHIP_CONFIG_STRINGS(PHY_SA_STRING_WRITER_DECL)
  PHY_SA_WRITER_MEMBERS(PHY88E1680_CHIP_CONFIG_SA_MEMBERS)
  PHY88E1680_CHIP_CONFIG_SA_MEMBERS(PHY_SA_MEMBER_ADAPTER_DECL)
};

PHY_SA_REACTOR_AND_FLOW_OUT(Phy88E1680ChipConfig, PHY88E1680_CHIP_CONFIG_ATTRS,
                            PHY88E1680_CHIP_CONFIG_SA_COLLECTIONS)

} // namespace Hardware::Alaska

#include "model/Phy88E1680ChipConfig.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680ChipConfig)

Nax::Ptr<Phy88E1680ChipConfig> phy88E1680ChipConfigFactory(Nax::Name name, unsigned char chipId) {
  return Nax::Ptr<Phy88E1680ChipConfig>(new Phy88E1680ChipConfig(std::move(name), chipId));
}

Phy88E1680ChipConfig::Phy88E1680ChipConfig(Nax::Name name, unsigned char chipId) noexcept
    : NotifyingEntity(std::move(name)), chipId_(chipId), lowerTempBound_(1.0),
      upperTempBound_(100.0) {}

#define PHY_CHIP_CONFIG_MUTATOR(...) PHY_ATTR_MUTATOR_DEF(Phy88E1680ChipConfig, __VA_ARGS__)
PHY88E1680_CHIP_CONFIG_ATTRS(PHY_CHIP_CONFIG_MUTATOR)
#undef PHY_CHIP_CONFIG_MUTATOR

PHY_COLLECTION_HANDLER_DEF(Phy88E1680ChipConfig, CoreConfigSpec, CoreConfig)

Nax::String8 Phy88E1680ChipConfig::attributeString(Nax::AttributeId id) const {
  switch (id) {
  case AttrId::chipId:
    return "chipId";
    PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_NAME_CASE)
  case AttrId::coreConfig:
    return "coreConfig";
  default:
    return NotifyingEntity::attributeString(id);
  }
}

} // namespace Hardware::Alaska

#include "model/Phy88E1680ChipConfig.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680ChipConfig)

Nax::Ptr<Phy88E1680ChipConfig> phy88E1680ChipConfigFactory(Nax::Name name, unsigned char chipId) {
  return Nax::Ptr<Phy88E1680ChipConfig>(new Phy88E1680ChipConfig(std::move(name), chipId));
}

Phy88E1680ChipConfig::Phy88E1680ChipConfig(Nax::Name name, unsigned char chipId) noexcept
    : NotifyingEntity(std::move(name)), chipId_(chipId), lowerTempBound_(1.0),
      upperTempBound_(100.0) {}

#define PHY_CHIP_CONFIG_NOTIFIER(...) PHY_ATTR_NOTIFIER_DEF(Phy88E1680ChipConfig, __VA_ARGS__)
PHY88E1680_CHIP_CONFIG_ATTRS(PHY_CHIP_CONFIG_NOTIFIER)
#undef PHY_CHIP_CONFIG_NOTIFIER

PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_COLLECTION_HANDLER_DEF_ROW)

PHY_ATTRIBUTE_STRING_CASES_DEF(Phy88E1680ChipConfig, NotifyingEntity,
                               PHY88E1680_CHIP_CONFIG_CONSTANTS(PHY_ATTR_NAME_CASE)
                                   PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_NAME_CASE)
                                       PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_COLLECTION_NAME_CASE))

} // namespace Hardware::Alaska

#include "model/Phy88E1680ChipConfig.h"

namespace Hardware::Alaska {

namespace {
constexpr const char* attributeNames[] = {"chipId",
                                          PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_NAME) "coreConfig"};
static_assert(std::size(attributeNames) == 14);
} // namespace

Phy88E1680ChipConfig::Phy88E1680ChipConfig(Nax::Name name, unsigned char chipId) noexcept
    : NotifyingEntity(std::move(name)), chipId_(chipId), lowerTempBound_(1.0),
      upperTempBound_(100.0) {}

#define PHY_CHIP_CONFIG_MUTATOR(...) PHY_ATTR_MUTATOR_DEF(Phy88E1680ChipConfig, __VA_ARGS__)
PHY88E1680_CHIP_CONFIG_ATTRS(PHY_CHIP_CONFIG_MUTATOR)
#undef PHY_CHIP_CONFIG_MUTATOR

PHY_COLLECTION_HANDLER_DEF(Phy88E1680ChipConfig, CoreConfigSpec, CoreConfig)

Nax::String8 Phy88E1680ChipConfig::attributeString(Nax::AttributeId id) const {
  return Schema::attributeStringOr<NotifyingEntity>(*this, attributeNames, id);
}

} // namespace Hardware::Alaska

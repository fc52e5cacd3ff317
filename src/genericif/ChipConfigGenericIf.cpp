// The chip configuration's generic wrapper: its table and its adapter's handlers.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680ChipConfig> {
  using Self = Phy88E1680ChipConfig;
  static constexpr ScalarRow<Self> scalars[] = {
      readOnly<Self, &Self::chipId>(Self::AttrId::chipId, "chipId"),
      PHY88E1680_CHIP_CONFIG_ATTRS(PHY_GENERIC_READ_WRITE)};
  static constexpr CollectionRow collections[] = {{Self::AttrId::coreConfig, "coreConfig"}};
  PHY_GENERIC_KEYED(CoreConfig, Self::AttrId::coreConfig)
  using Keyed = std::tuple<CoreConfigRelay>;
  static constexpr AttributeId relayed[] = {PHY88E1680_CHIP_CONFIG_ATTRS(PHY_GENERIC_ID)
                                                Self::AttrId::coreConfig};
};

PHY_GENERIC_ADAPTER(Phy88E1680ChipConfig, PHY88E1680_CHIP_CONFIG_ATTRS(PHY_GENERIC_RELAY)
                                              PHY_GENERIC_KEYED_RELAY(CoreConfig))

} // namespace Hardware::Alaska

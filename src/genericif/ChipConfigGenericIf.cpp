// The chip configuration's generic wrapper, drawn from its attribute and collection tables.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680ChipConfig> {
  using Self = Phy88E1680ChipConfig;
  static constexpr ScalarRow<Self> scalars[] = {PHY88E1680_CHIP_CONFIG_TABLE(
      PHY_GENERIC_READ_ONLY, PHY_GENERIC_READ_WRITE, PHY_GENERIC_READ_WRITE)};
  static constexpr CollectionRow<Self> collections[] = {
      PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_GENERIC_COLLECTION)};
  using Keyed = PHY_GENERIC_KEYED_TUPLE(PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_GENERIC_KEYED_TYPE));
  static constexpr AttributeId relayed[] = {PHY88E1680_CHIP_CONFIG_ATTRS(
      PHY_GENERIC_ID) PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_GENERIC_COLLECTION_ID)};
};

PHY_GENERIC_ADAPTER(Phy88E1680ChipConfig,
                    PHY88E1680_CHIP_CONFIG_ATTRS(PHY_GENERIC_RELAY)
                        PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_GENERIC_COLLECTION_RELAY))

} // namespace Hardware::Alaska

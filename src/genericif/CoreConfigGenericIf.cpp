// The core configuration's generic wrapper: its table and its adapter's handlers.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680CoreConfig> {
  using Self = Phy88E1680CoreConfig;
  static constexpr ScalarRow<Self> scalars[] = {
      PHY88E1680_CORE_CONFIG_ATTRS(PHY_GENERIC_READ_WRITE)};
  static constexpr CollectionRow collections[] = {{Self::AttrId::yoliDesc, "yoliDesc"},
                                                  {Self::AttrId::phyConfig, "phyConfig"},
                                                  {Self::AttrId::phyStatus, "phyStatus"}};
  PHY_GENERIC_KEYED(YoliDesc, Self::AttrId::yoliDesc)
  PHY_GENERIC_KEYED(PhyConfig, Self::AttrId::phyConfig)
  PHY_GENERIC_KEYED(PhyStatus, Self::AttrId::phyStatus)
  using Keyed = std::tuple<YoliDescRelay, PhyConfigRelay, PhyStatusRelay>;
  static constexpr AttributeId relayed[] = {PHY88E1680_CORE_CONFIG_ATTRS(PHY_GENERIC_ID)
                                                Self::AttrId::yoliDesc,
                                            Self::AttrId::phyConfig, Self::AttrId::phyStatus};
};

PHY_GENERIC_ADAPTER(Phy88E1680CoreConfig,
                    PHY88E1680_CORE_CONFIG_ATTRS(PHY_GENERIC_RELAY)
                        PHY_GENERIC_KEYED_RELAY(YoliDesc) PHY_GENERIC_KEYED_RELAY(PhyConfig)
                            PHY_GENERIC_KEYED_RELAY(PhyStatus))

} // namespace Hardware::Alaska

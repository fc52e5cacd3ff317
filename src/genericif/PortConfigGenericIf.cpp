// The port configuration's generic wrapper: its own portId, and its base's interface for the rest;
// its adapter relays the base's handlers.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680PortConfig> {
  using Self = Phy88E1680PortConfig;
  using Base = Hardware::Phy::PhyConfig;
  static constexpr auto baseInterface = &phyConfigGenericIf;
  static constexpr ScalarRow<Self> scalars[] = {
      readOnly<Self, &Self::portId>(Self::AttrId::portId, "portId")};
  static constexpr std::array<CollectionRow<Self>, 0> collections{};
  using Keyed = std::tuple<>;
  static constexpr AttributeId relayed[] = {HARDWARE_PHY_CONFIG_ATTRS(PHY_GENERIC_ID)};
};

PHY_GENERIC_ADAPTER(Phy88E1680PortConfig, HARDWARE_PHY_CONFIG_ATTRS(PHY_GENERIC_RELAY))

} // namespace Hardware::Alaska

// The port configuration directory's generic wrapper: its table and its adapter's handlers.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680PortConfigDir> {
  using Self = Phy88E1680PortConfigDir;
  static constexpr std::array<ScalarRow<Self>, 0> scalars{};
  // The row, the keyed relay and the relayed list below all use this one identifier, and must
  // change together.
  static constexpr CollectionRow collections[] = {{Self::AttrId::phyConfig, "phyConfig"}};
  PHY_GENERIC_KEYED(PhyConfig, Self::AttrId::phyConfig)
  using Keyed = std::tuple<PhyConfigRelay>;
  static constexpr AttributeId relayed[] = {Self::AttrId::phyConfig};
};

class Phy88E1680PortConfigDir::GenericIf_::GenericIf_Adapter_ final
    : public Generic::AdapterBase<Phy88E1680PortConfigDir> {
public:
  using AdapterBase::AdapterBase;
  // Takes the same name as the PHY_GENERIC_KEYED line in the table, whose PhyConfigRelay type is
  // listed in Keyed.
  PHY_GENERIC_KEYED_RELAY(PhyConfig)
};

PHY_GENERIC_IF_INSTANTIATE(Phy88E1680PortConfigDir)

} // namespace Hardware::Alaska

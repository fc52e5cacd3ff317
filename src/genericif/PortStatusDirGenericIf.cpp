// The port status directory's generic wrapper: its table and its adapter's handlers.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680PortStatusDir> {
  using Self = Phy88E1680PortStatusDir;
  static constexpr std::array<ScalarRow<Self>, 0> scalars{};
  // The directory's one attribute is this collection; its identifier recurs in the keyed relay and
  // in relayed, so a change here must be made there too.
  static constexpr CollectionRow collections[] = {{Self::AttrId::phyStatus, "phyStatus"}};
  PHY_GENERIC_KEYED(PhyStatus, Self::AttrId::phyStatus)
  using Keyed = std::tuple<PhyStatusRelay>;
  static constexpr AttributeId relayed[] = {Self::AttrId::phyStatus};
};

class Phy88E1680PortStatusDir::GenericIf_::GenericIf_Adapter_ final
    : public Generic::AdapterBase<Phy88E1680PortStatusDir> {
public:
  using AdapterBase::AdapterBase;
  // PhyStatus must match the name given to PHY_GENERIC_KEYED above, from which Keyed takes its
  // PhyStatusRelay.
  PHY_GENERIC_KEYED_RELAY(PhyStatus)
};

PHY_GENERIC_IF_INSTANTIATE(Phy88E1680PortStatusDir)

} // namespace Hardware::Alaska

// The chip directory's generic wrapper: its table and its adapter's handlers.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680ChipConfigDir> {
  using Self = Phy88E1680ChipConfigDir;
  // std::array allows zero elements, which a built-in array does not.
  static constexpr std::array<ScalarRow<Self>, 0> scalars{};
  static constexpr CollectionRow collections[] = {{Self::AttrId::chipConfig, "chipConfig"}};
  PHY_GENERIC_KEYED(ChipConfig, Self::AttrId::chipConfig)
  using Keyed = std::tuple<ChipConfigRelay>;
  // Names the same identifier as the collection row and the keyed macro above; the three have to
  // agree.
  static constexpr AttributeId relayed[] = {Self::AttrId::chipConfig};
};

class Phy88E1680ChipConfigDir::GenericIf_::GenericIf_Adapter_ final
    : public Generic::AdapterBase<Phy88E1680ChipConfigDir> {
public:
  using AdapterBase::AdapterBase;
  PHY_GENERIC_KEYED_RELAY(ChipConfig)
};

// Stays last: the table's specialization has to be declared before a use would instantiate the
// primary template.
PHY_GENERIC_IF_INSTANTIATE(Phy88E1680ChipConfigDir)

} // namespace Hardware::Alaska

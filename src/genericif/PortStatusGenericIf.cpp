// The port status's generic wrapper: its table and its adapter's handlers.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680PortStatus> {
  using Self = Phy88E1680PortStatus;
  static constexpr ScalarRow<Self> scalars[] = {
      readOnly<Self, &Self::ethIntfStatus>(Self::AttrId::ethIntfStatus, "ethIntfStatus"),
      readOnly<Self, &Self::portId>(Self::AttrId::portId, "portId"),
      PHY88E1680_PORT_STATUS_SCALARS(PHY_GENERIC_READ_WRITE)};
  static constexpr CollectionRow collections[] = {{Self::AttrId::pairSkew, "pairSkew"}};
  PHY_GENERIC_KEYED(PairSkew, Self::AttrId::pairSkew)
  using Keyed = std::tuple<PairSkewRelay>;
  // pairSkew stands between the scalars before and after it.
  static constexpr AttributeId relayed[] = {PHY88E1680_PORT_STATUS_SCALARS_A(PHY_GENERIC_ID)
                                                Self::AttrId::pairSkew,
                                            PHY88E1680_PORT_STATUS_SCALARS_B(PHY_GENERIC_ID)};
};

PHY_GENERIC_ADAPTER(Phy88E1680PortStatus, PHY88E1680_PORT_STATUS_SCALARS(PHY_GENERIC_RELAY)
                                              PHY_GENERIC_KEYED_RELAY(PairSkew))

} // namespace Hardware::Alaska

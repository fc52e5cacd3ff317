// The port status's generic wrapper, drawn from its attribute table, whose map row is its one
// collection.
#include "genericif/GenericIfImpl.h"

// The map row as a collection: its table row, its keyed relay and its adapter handlers.
#define PHY_GENERIC_MAP_COLLECTION(id, name, Name, Value, Key)                                     \
  Generic::valueMapRow<Self, &Self::name, &Self::name##Is,                                         \
                       static_cast<Value (Self::*)(Key)>(&Self::name##Del), &Self::name##Map>(     \
      id, #name),
#define PHY_GENERIC_MAP_KEYED_TYPE(id, name, Name, Value, Key)                                     \
  , std::tuple<PHY_GENERIC_KEYED_RELAY_OF(Name, id)> {}
#define PHY_GENERIC_MAP_RELAY(id, name, Name, Value, Key) PHY_GENERIC_KEYED_RELAY(Name, id)

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680PortStatus> {
  using Self = Phy88E1680PortStatus;
  static constexpr ScalarRow<Self> scalars[] = {
      PHY88E1680_PORT_STATUS_TABLE(PHY_GENERIC_READ_ONLY, PHY_GENERIC_READ_WRITE, PHY_NO_ROW)};
  static constexpr CollectionRow<Self> collections[] = {
      PHY88E1680_PORT_STATUS_TABLE(PHY_NO_ROW, PHY_NO_ROW, PHY_GENERIC_MAP_COLLECTION)};
  using Keyed = PHY_GENERIC_KEYED_TUPLE(PHY88E1680_PORT_STATUS_TABLE(PHY_NO_ROW, PHY_NO_ROW,
                                                                     PHY_GENERIC_MAP_KEYED_TYPE));
  // In table order: the map stands between the scalars before and after it.
  static constexpr AttributeId relayed[] = {
      PHY88E1680_PORT_STATUS_TABLE(PHY_NO_ROW, PHY_GENERIC_ID, PHY_GENERIC_ID)};
};

PHY_GENERIC_ADAPTER(Phy88E1680PortStatus,
                    PHY88E1680_PORT_STATUS_TABLE(PHY_NO_ROW, PHY_GENERIC_RELAY,
                                                 PHY_GENERIC_MAP_RELAY))

} // namespace Hardware::Alaska

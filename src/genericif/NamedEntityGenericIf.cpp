// The generic wrappers of the port line and the port system: no attribute of their own and
// nothing to relay, so every identifier goes to the framework's entity interface.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

template <> struct Generic::Table<Phy88E1680PortLine> : NoAttributes<Phy88E1680PortLine> {};
template <> struct Generic::Table<Phy88E1680PortSystem> : NoAttributes<Phy88E1680PortSystem> {};

PHY_GENERIC_ADAPTER(Phy88E1680PortLine)
PHY_GENERIC_ADAPTER(Phy88E1680PortSystem)

} // namespace Hardware::Alaska

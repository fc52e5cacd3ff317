// The generic wrappers of the three directories, each with its one collection by name.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

PHY_GENERIC_DIRECTORY(Phy88E1680PortConfigDir, PhyConfig, phyConfig)
PHY_GENERIC_DIRECTORY(Phy88E1680PortStatusDir, PhyStatus, phyStatus)
PHY_GENERIC_DIRECTORY(Phy88E1680ChipConfigDir, ChipConfig, chipConfig)

} // namespace Hardware::Alaska

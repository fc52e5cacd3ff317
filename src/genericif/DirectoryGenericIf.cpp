// The generic wrappers of the three directories, drawn from their collection tables.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

PHY_GENERIC_DIRECTORY(Phy88E1680PortConfigDir, PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS)
PHY_GENERIC_DIRECTORY(Phy88E1680PortStatusDir, PHY88E1680_PORT_STATUS_DIR_COLLECTIONS)
PHY_GENERIC_DIRECTORY(Phy88E1680ChipConfigDir, PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS)

} // namespace Hardware::Alaska

// The chip configuration's generic wrapper, drawn from its attribute and collection tables.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

PHY_GENERIC_ENTITY(Phy88E1680ChipConfig,
                   PHY88E1680_CHIP_CONFIG_TABLE(PHY_GENERIC_READ_ONLY, PHY_GENERIC_READ_WRITE,
                                                PHY_GENERIC_READ_WRITE),
                   PHY88E1680_CHIP_CONFIG_ATTRS, PHY88E1680_CHIP_CONFIG_COLLECTIONS)

} // namespace Hardware::Alaska

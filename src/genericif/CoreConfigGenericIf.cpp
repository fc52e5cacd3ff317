// The core configuration's generic wrapper, drawn from its attribute and collection tables.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

PHY_GENERIC_ENTITY(Phy88E1680CoreConfig, PHY88E1680_CORE_CONFIG_ATTRS(PHY_GENERIC_READ_WRITE),
                   PHY88E1680_CORE_CONFIG_ATTRS, PHY88E1680_CORE_CONFIG_COLLECTIONS)

} // namespace Hardware::Alaska

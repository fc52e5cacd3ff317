/*
 * Supplies the port-configuration directory's descriptor, member handler and attribute name,
 * phyConfig.
 */
#include "model/Phy88E1680PortConfigDir.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680PortConfigDir)

PHY_COLLECTION_HANDLER_DEF(Phy88E1680PortConfigDir, PhyConfigSpec, PhyConfig)

PHY_ATTRIBUTE_STRING_DEF(Phy88E1680PortConfigDir, NotifyingEntity, "phyConfig")

} // namespace Hardware::Alaska

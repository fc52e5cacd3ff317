/*
 * Supplies the port-status directory's descriptor, member handler and attribute name, phyStatus.
 */
#include "model/Phy88E1680PortStatusDir.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680PortStatusDir)

PHY_COLLECTION_HANDLER_DEF(Phy88E1680PortStatusDir, PhyStatusSpec, PhyStatus)

PHY_ATTRIBUTE_STRING_DEF(Phy88E1680PortStatusDir, NotifyingEntity, "phyStatus")

} // namespace Hardware::Alaska

#include "model/Phy88E1680PortConfigDir.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680PortConfigDir)

PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_COLLECTION_HANDLER_DEF_ROW)

PHY_ATTRIBUTE_STRING_CASES_DEF(Phy88E1680PortConfigDir, NotifyingEntity,
                               PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_COLLECTION_NAME_CASE))

} // namespace Hardware::Alaska

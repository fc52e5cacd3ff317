#include "model/Phy88E1680ChipConfigDir.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680ChipConfigDir)

PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_COLLECTION_HANDLER_DEF_ROW)

PHY_ATTRIBUTE_STRING_CASES_DEF(Phy88E1680ChipConfigDir, NotifyingEntity,
                               PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_COLLECTION_NAME_CASE))

} // namespace Hardware::Alaska

/*
 * Makes the chip directory's one descriptor on the first request and names its attribute.
 */
#include "model/Phy88E1680ChipConfigDir.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680ChipConfigDir)

PHY_COLLECTION_HANDLER_DEF(Phy88E1680ChipConfigDir, ChipConfigSpec, ChipConfig)

PHY_ATTRIBUTE_STRING_DEF(Phy88E1680ChipConfigDir, NotifyingEntity, "chipConfig")

} // namespace Hardware::Alaska

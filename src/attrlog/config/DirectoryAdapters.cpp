#include "attrlog/config/DirectoryAdapters.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortConfigDir)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortConfigDir)
PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680ChipConfigDir)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680ChipConfigDir)

} // namespace Hardware::Alaska

#include "attrlog/config/DirectoryAdapters.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortConfigDir)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortConfigDir)
PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680ChipConfigDir)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680ChipConfigDir)

// The change handlers, which the member writers fill in.
#define NAX_SA_CLASS Phy88E1680PortConfigDir::NaxNboAttrLogSa
PHY88E1680_PORT_CONFIG_DIR_SA_COLLECTIONS(PHY_SA_EMPTY_COLLECTION_HANDLER)
#undef NAX_SA_CLASS
#define NAX_SA_CLASS Phy88E1680ChipConfigDir::NaxNboAttrLogSa
PHY88E1680_CHIP_CONFIG_DIR_SA_COLLECTIONS(PHY_SA_EMPTY_COLLECTION_HANDLER)
#undef NAX_SA_CLASS

} // namespace Hardware::Alaska

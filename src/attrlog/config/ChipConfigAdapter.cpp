#include "attrlog/config/ChipConfigAdapter.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680ChipConfig)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680ChipConfig)

// The change handlers, which the writers fill in.
#define NAX_SA_CLASS Phy88E1680ChipConfig::NaxNboAttrLogSa
PHY88E1680_CHIP_CONFIG_ATTRS(NAX_SA_EMPTY_HANDLER)
PHY88E1680_CHIP_CONFIG_SA_COLLECTIONS(PHY_SA_EMPTY_COLLECTION_HANDLER)
#undef NAX_SA_CLASS

} // namespace Hardware::Alaska

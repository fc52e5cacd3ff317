#include "attrlog/config/ChipConfigAdapter.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680ChipConfig)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680ChipConfig)

} // namespace Hardware::Alaska

#include "attrlog/config/PortConfigAdapter.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortConfig)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortConfig)

} // namespace Hardware::Alaska

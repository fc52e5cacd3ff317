#include "attrlog/config/CoreConfigAdapter.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680CoreConfig)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680CoreConfig)

} // namespace Hardware::Alaska

#include "attrlog/config/NamedEntityAdapters.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortLine)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortLine)
PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortSystem)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortSystem)

} // namespace Hardware::Alaska

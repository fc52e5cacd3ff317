/*
 * Expands the out-of-line log hooks and adapter constructor for port statuses.
 */
#include "attrlog/status/PortStatusAdapter.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortStatus)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortStatus)

} // namespace Hardware::Alaska

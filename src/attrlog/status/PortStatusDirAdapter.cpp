/*
 * Expands the same two definitions for the directory, whose members stream through their own
 * adapters.
 */
#include "attrlog/status/PortStatusDirAdapter.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortStatusDir)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortStatusDir)

} // namespace Hardware::Alaska

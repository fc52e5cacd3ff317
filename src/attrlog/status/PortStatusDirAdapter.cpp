/*
 * Defines the directory adapter's members from its collection table, with NAX_SA_CLASS naming the
 * adapter class during the expansion.
 */
#include "attrlog/status/PortStatusDirAdapter.h"

#include "attrlog/Writers.h"
#include "attrlog/config/CollectionReaders.h"
#include "attrlog/config/Transaction.h"

namespace Hardware::Alaska {

#define NAX_SA_CLASS Phy88E1680PortStatusDir::NaxNboAttrLogSa
PHY88E1680_DIRECTORY_ADAPTER_DEF(Phy88E1680PortStatusDir, PHY88E1680_PORT_STATUS_DIR_COLLECTIONS)
#undef NAX_SA_CLASS

} // namespace Hardware::Alaska

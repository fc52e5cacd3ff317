#include "attrlog/config/DirectoryAdapters.h"

#include "attrlog/Writers.h"
#include "attrlog/config/CollectionReaders.h"
#include "attrlog/config/Transaction.h"

namespace Hardware::Alaska {

// The reader's definition takes its class from this name, so it is redefined for each directory.
#define NAX_SA_CLASS Phy88E1680PortConfigDir::NaxNboAttrLogSa
// With no attributes, the reader accepts only the collection's records.
PHY88E1680_DIRECTORY_ADAPTER_DEF(Phy88E1680PortConfigDir, PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS)
#undef NAX_SA_CLASS
#define NAX_SA_CLASS Phy88E1680ChipConfigDir::NaxNboAttrLogSa
PHY88E1680_DIRECTORY_ADAPTER_DEF(Phy88E1680ChipConfigDir, PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS)
#undef NAX_SA_CLASS

} // namespace Hardware::Alaska

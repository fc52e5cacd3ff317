#include "attrlog/config/CoreConfigAdapter.h"

#include "attrlog/Writers.h"
#include "attrlog/config/CollectionReaders.h"
#include "attrlog/config/Transaction.h"

namespace Hardware::Alaska {

// An MDIO access's mark is its own deletion mark: the peer's synchronisation of the core's
// accesses sends their records, not their adapters'.
template <>
inline constexpr bool AttrLog::marksOnMemberAdapter<Phy88E1680CoreConfig::YoliDescShape> = false;

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680CoreConfig)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680CoreConfig)

#define NAX_SA_CLASS Phy88E1680CoreConfig::NaxNboAttrLogSa
PHY88E1680_CORE_CONFIG_ATTRS(PHY_SA_ATTRIBUTE_WRITER)
PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_SA_MEMBER_WRITER)
PHY_SA_MEMBER_ADAPTER(yoliDesc, YoliDesc, Phy88E1680CoreConfig::YoliDescShape)
PHY_SA_DO_NOTIFICATION(PHY88E1680_CORE_CONFIG_ATTRS, PHY88E1680_CORE_CONFIG_COLLECTIONS)
PHY_SA_DO_REMOUNT_SELF(PHY88E1680_CORE_CONFIG_COLLECTIONS)
PHY_SA_FLUSH_DEF(PHY88E1680_CORE_CONFIG_ATTRS, PHY88E1680_CORE_CONFIG_COLLECTIONS)
PHY_SA_FREE_RESYNC_STATE(PHY88E1680_CORE_CONFIG_COLLECTIONS, PHY_SA_NO_STRINGS)
PHY_SA_READER_DEF(PHY88E1680_CORE_CONFIG_ATTRS, PHY88E1680_CORE_CONFIG_COLLECTIONS)
PHY_SA_TRANSACTION_DEF(PHY88E1680_CORE_CONFIG_COLLECTIONS, PHY_SA_NO_STRINGS)
#undef NAX_SA_CLASS

} // namespace Hardware::Alaska

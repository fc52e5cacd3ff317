#include "attrlog/config/CoreConfigAdapter.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680CoreConfig)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680CoreConfig)

#define NAX_SA_CLASS Phy88E1680CoreConfig::NaxNboAttrLogSa
PHY88E1680_CORE_CONFIG_ATTRS(PHY_SA_ATTRIBUTE_WRITER)
PHY88E1680_CORE_CONFIG_SA_MEMBERS(PHY_SA_MEMBER_WRITER)
PHY_SA_MEMBER_ADAPTER(yoliDesc, YoliDesc, Phy88E1680CoreConfig::YoliDescSpec)
#undef NAX_SA_CLASS

} // namespace Hardware::Alaska

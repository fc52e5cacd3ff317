#include "platform/PhyConfigAdapter.h"

namespace Hardware::Phy {

NAX_SA_CONSTRUCTOR_DEF(PhyConfig)

#define NAX_SA_CLASS PhyConfig::NaxNboAttrLogSa
HARDWARE_PHY_CONFIG_ATTRS(NAX_SA_EMPTY_HANDLER)
#undef NAX_SA_CLASS

} // namespace Hardware::Phy

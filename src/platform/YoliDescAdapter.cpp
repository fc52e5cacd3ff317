#include "platform/YoliDescAdapter.h"

#include "nax/AdapterHooks.h"

namespace PuxMdio {

PHY_ATTR_LOG_HOOKS_DEF(YoliDesc)
NAX_SA_CONSTRUCTOR_DEF(YoliDesc)

} // namespace PuxMdio

#include "platform/YoliDescAdapter.h"

namespace PuxMdio {

NAX_SA_CONSTRUCTOR_DEF(YoliDesc)

} // namespace PuxMdio

// The descriptors of the named entities.
#include "model/Phy88E1680PortLine.h"
#include "model/Phy88E1680PortSystem.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680PortLine)
PHY_DESCRIPTOR_DEF(Phy88E1680PortSystem)

} // namespace Hardware::Alaska

// The whole public model of the 88E1680 PHY, with what it needs of the framework and platform.
#pragma once

#include "model/JabberStatus.h"
#include "model/Phy88E1680PortStatus.h"

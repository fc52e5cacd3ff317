// The whole public model of the 88E1680 PHY, with what it needs of the framework and platform.
#pragma once

#include "attrlog/ConfigAdapters.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "model/JabberStatus.h"
#include "model/Phy88E1680ChipConfig.h"
#include "model/Phy88E1680ChipConfigDir.h"
#include "model/Phy88E1680CoreConfig.h"
#include "model/Phy88E1680PortConfig.h"
#include "model/Phy88E1680PortConfigDir.h"
#include "model/Phy88E1680PortLine.h"
#include "model/Phy88E1680PortStatus.h"
#include "model/Phy88E1680PortStatusDir.h"
#include "model/Phy88E1680PortSystem.h"

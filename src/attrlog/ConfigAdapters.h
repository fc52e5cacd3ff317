// The stream adapters of every configuration type.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/config/ChipConfigAdapter.h"
#include "attrlog/config/CoreConfigAdapter.h"
#include "attrlog/config/DirectoryAdapters.h"
#include "attrlog/config/NamedEntityAdapters.h"
#include "attrlog/config/PortConfigAdapter.h"

#include "Phy88E1680/detail/MacroScopeEnd.h"

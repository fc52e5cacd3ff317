// The stream adapters of every configuration type.
#pragma once

#include "attrlog/config/ChipConfigAdapter.h"
#include "attrlog/config/CoreConfigAdapter.h"
#include "attrlog/config/DirectoryAdapters.h"
#include "attrlog/config/NamedEntityAdapters.h"
#include "attrlog/config/PortConfigAdapter.h"

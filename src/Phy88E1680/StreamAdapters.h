// The stream adapters of the model: each one writes the changes of its entity to an attribute-log
// output as records, and applies the records that an input brings back from a peer, without echo.
// An entity gets its adapter on an output through `naxNboAttrLogSaIs`; <Phy88E1680/Connection.h>
// makes the outputs and inputs.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "Phy88E1680.h"
#include "attrlog/ConfigAdapters.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "attrlog/status/PortStatusDirAdapter.h"

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The attribute-log connection of the framework: outputs and inputs of records over a byte
// connection, the demuxer that hands an input's records to the stream adapters, the flow-outs and
// the flush driver that write what an output owes once it has room again.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/ByteConnection.h"
#include "nax/Demuxer.h"
#include "nax/FlowOut.h"
#include "nax/FlushDriver.h"
#include "nax/NboAttrLog.h"

#include "Phy88E1680/detail/MacroScopeEnd.h"

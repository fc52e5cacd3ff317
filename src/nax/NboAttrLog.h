// Attribute logs, for a file that uses both directions: the records' identifiers and header
// (nax/AttrLogIds.h), the output's trace (nax/AttrLogTrace.h), the output and its value writers
// (nax/AttrLogOut.h) and the input (nax/AttrLogIn.h). A file that needs one of them includes it
// alone. The calls with which a test fixes the output's answers, injects failures or reads the
// trace are nax/AttrLogTestHooks.h, which this header leaves out.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogIds.h"
#include "nax/AttrLogIn.h"
#include "nax/AttrLogOut.h"
#include "nax/AttrLogTrace.h"

#include "Phy88E1680/detail/MacroScopeEnd.h"

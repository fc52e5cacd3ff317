// Expectation scope: names the exception identifier in force while a piece of work runs, so that a
// failure can be attributed. The class lives with the dispatch (nax/Notifiee.h), which opens a
// scope around every handler; this header serves the code that needs only the scope.
#pragma once

#include "nax/Notifiee.h"

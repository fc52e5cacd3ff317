// The system side of an 88E1680 port: a named entity that no collection holds.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/Phy88E1680NamedEntity.h"

namespace Hardware::Alaska {
PHY88E1680_NAMED_ENTITY(Phy88E1680PortSystem)
} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

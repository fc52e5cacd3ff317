// Transceiver configuration.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/NaxType.h"
#include "nax/Text.h"

namespace Xcvr {

// Inherits Entity's constructors and declares no data members outside the macro.
class XcvrConfig : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Xcvr

#include "Phy88E1680/detail/MacroScopeEnd.h"

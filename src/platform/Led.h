// LED configuration.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/NaxType.h"
#include "nax/Text.h"

namespace Hardware::Led {

// Adds no attributes of its own and takes its constructors from Entity.
class LedConfig : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Hardware::Led

#include "Phy88E1680/detail/MacroScopeEnd.h"

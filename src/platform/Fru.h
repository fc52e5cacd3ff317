// Field-replaceable-unit resources a chip is wired to.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/NaxType.h"
#include "nax/Text.h"

namespace Fru {

// A general-purpose output, such as a reset line.
class Gpo : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

// An interrupt controller input.
class IntCtrl : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Fru

#include "Phy88E1680/detail/MacroScopeEnd.h"

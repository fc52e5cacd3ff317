// Temperature sensing.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/NaxType.h"
#include "nax/Text.h"

namespace Environment::Temperature {

// Declares no data members outside the macro; construction is Entity's.
class TempSensorConfig : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

// A class distinct from TempSensorConfig, so their pointers do not mix.
class TempSensorStatus : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Environment::Temperature

#include "Phy88E1680/detail/MacroScopeEnd.h"

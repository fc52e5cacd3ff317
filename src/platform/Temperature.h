// Temperature sensing.
#pragma once

#include "nax/Entity.h"
#include "nax/Text.h"

namespace Environment::Temperature {

class TempSensorConfig : public Nax::Entity {
public:
  using Entity::Entity;
};

class TempSensorStatus : public Nax::Entity {
public:
  using Entity::Entity;
};

} // namespace Environment::Temperature

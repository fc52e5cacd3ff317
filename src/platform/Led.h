// LED configuration.
#pragma once

#include "nax/Entity.h"
#include "nax/Text.h"

namespace Hardware::Led {

class LedConfig : public Nax::Entity {
public:
  using Entity::Entity;
};

} // namespace Hardware::Led

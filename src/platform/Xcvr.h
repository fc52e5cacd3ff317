// Transceiver configuration.
#pragma once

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

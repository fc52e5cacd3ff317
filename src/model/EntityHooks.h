// What a configuration entity type states in its class body to stream: its adapter class and the
// six attribute-log hooks of Nax::Entity (nax/AttrLogHooks.h), defined for the type with
// PHY_ATTR_LOG_HOOKS_DEF (nax/AdapterHooks.h) next to the adapter.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogHooks.h"

// The members every configuration entity class starts with: its attribute-log hooks, its reactor
// interfaces and its type descriptor (model/ModelType.h).
#define PHY_MODEL_ENTITY_MEMBERS                                                                   \
  PHY_ATTR_LOG_HOOKS                                                                               \
  class NotifieeConst;                                                                             \
  class Notifiee;                                                                                  \
  PHY_ENTITY_DESCRIPTOR_MEMBERS

#include "Phy88E1680/detail/MacroScopeEnd.h"

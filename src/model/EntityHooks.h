// What a configuration entity type states in its class body to stream: its adapter class and the
// six attribute-log hooks of Nax::Entity, defined for the type with PHY_ATTR_LOG_HOOKS_DEF
// (attrlog/ConfigAdapter.h) next to the adapter.
#pragma once

#include "nax/Entity.h"

// In a public section of the class body.
#define PHY_ATTR_LOG_HOOKS                                                                         \
  class NaxNboAttrLogSa;                                                                           \
  bool naxHasAttrLogInterface() const override { return true; }                                    \
  Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSa(                                    \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) const override;                             \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSa(                                          \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) override;                                   \
  Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSaForMsgChannel(                       \
      const Nax::Ptr<Nax::Entity::NaxNboAttrLogSa>& other) const override;                         \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSaIs(                                        \
      Nax_BitSet bitset, unsigned int n, const Nax::Ptr<Nax::NboAttrLog::Out>& out,                \
      Nax::PtrInterface* entry) override;                                                          \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSaDel(                                       \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) override;

// The members every configuration entity class starts with: its attribute-log hooks, its reactor
// interfaces and its type descriptor (model/ModelType.h).
#define PHY_MODEL_ENTITY_MEMBERS                                                                   \
  PHY_ATTR_LOG_HOOKS                                                                               \
  class NotifieeConst;                                                                             \
  class Notifiee;                                                                                  \
  PHY_ENTITY_DESCRIPTOR_MEMBERS

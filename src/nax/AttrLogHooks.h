// The six attribute-log hooks of an entity type that streams: the lookup of its adapter by output
// and by message channel, the find-or-make of its adapter on an output and its removal. A type
// declares them with PHY_ATTR_LOG_HOOKS in its class body; its adapter's source defines them with
// PHY_ATTR_LOG_HOOKS_DEF(X) (nax/AdapterHooks.h). Declaring them needs only the entity.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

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

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The six attribute-log hooks of an entity type that streams, as its adapter's source defines them
// with PHY_ATTR_LOG_HOOKS_DEF(X), where X::NaxNboAttrLogSa is complete (the class body declares
// them with PHY_ATTR_LOG_HOOKS, nax/AttrLogHooks.h).
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogOut.h"
#include "nax/Entity.h"
#include "nax/Exception.h"
#include "nax/PtrInterface.h"
#include "nax/StreamAdapter.h"

namespace Nax::Hooks {

using AdapterPtr = Ptr<Entity::NaxNboAttrLogSa>;
using ConstOutPtr = Ptr<const NboAttrLog::Out>;

// The entity's adapter for `out`, from the head of its reactor list; with no output, one with a
// unified entity identifier whose output's linked input has its flag set. A reactor that stands
// for no stream adapter is passed over; an output whose linked input has no demuxer ends the
// search with none.
AdapterPtr adapterOf(const NotifyingEntity& entity, const ConstOutPtr& out);
// Another adapter of the entity on the message channel of `other`.
Ptr<const Entity::NaxNboAttrLogSa> adapterOnMsgChannel(const NotifyingEntity& entity,
                                                       const AdapterPtr& other);
// Takes the entity's adapter for `out` out of the output's demuxer and answers it; none without a
// demuxer. The reactor list is left alone: the reactor goes with its adapter.
AdapterPtr adapterDel(Entity& entity, const ConstOutPtr& out);
// The entity has left its owning collection: every adapter made for it as an owned member leaves
// its output, and with it its demuxer entry and identifier. The owner's removal record removes the
// peer's copy, so nothing more is owed for the member there; the peer's records for it are
// refused as naming an unknown entity, and the identifier is free for a later member.
void ownedAdaptersRelease(const NotifyingEntity& member);

// Finds the entity's adapter for `out` and merges `bitset` into its notification flags, or makes
// one of X's adapter class (an adapter of another class is taken off the output first) and
// switches it on. `number` and `entry` go only to a new adapter.
template <class X>
AdapterPtr adapterIs(X& entity, Entity::Nax_BitSet bitset, unsigned int number,
                     const Ptr<NboAttrLog::Out>& out, PtrInterface* entry) {
  using Adapter = typename X::NaxNboAttrLogSa;
  if (!out) {
    throwRangeException("null ValidPtr");
  }
  AdapterPtr found = entity.naxNboAttrLogSa(out);
  if (auto* own = dynamic_cast<Adapter*>(found.get())) {
    if ((PtrInterface::NotifieeConst::notificationBitMask() & own->notificationFlags()) != bitset) {
      own->notificationFlagsIs(bitset);
    }
    return found;
  }
  if (found) {
    entity.naxNboAttrLogSaDel(out);
  }
  Ptr<Adapter> made =
      StreamAdapter::adapterNew<Adapter>(bitset, Ptr<X>(&entity), number, out, entry);
  made->hasNotificationActiveIs(true);
  return made;
}

} // namespace Nax::Hooks

// The six entity hooks of type X (declared by PHY_ATTR_LOG_HOOKS).
#define PHY_ATTR_LOG_HOOKS_DEF(X)                                                                  \
  Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> X::naxNboAttrLogSa(                                 \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) const {                                     \
    return const_cast<X*>(this)->naxNboAttrLogSa(out);                                             \
  }                                                                                                \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> X::naxNboAttrLogSa(                                       \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) {                                           \
    return Nax::Hooks::adapterOf(*this, out);                                                      \
  }                                                                                                \
  Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> X::naxNboAttrLogSaForMsgChannel(                    \
      const Nax::Ptr<Nax::Entity::NaxNboAttrLogSa>& other) const {                                 \
    return Nax::Hooks::adapterOnMsgChannel(*this, other);                                          \
  }                                                                                                \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> X::naxNboAttrLogSaIs(                                     \
      Nax_BitSet bitset, unsigned int number, const Nax::Ptr<Nax::NboAttrLog::Out>& out,           \
      Nax::PtrInterface* entry) {                                                                  \
    return Nax::Hooks::adapterIs<X>(*this, bitset, number, out, entry);                            \
  }                                                                                                \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> X::naxNboAttrLogSaDel(                                    \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) {                                           \
    return Nax::Hooks::adapterDel(*this, out);                                                     \
  }

#include "Phy88E1680/detail/MacroScopeEnd.h"

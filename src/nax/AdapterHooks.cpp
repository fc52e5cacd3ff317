#include "nax/AdapterHooks.h"

#include "nax/Demuxer.h"

#include <vector>

namespace Nax::Hooks {

namespace {

using Reactor = Nax::PtrInterface::NotifieeConst;

// The stream adapter that a listed reactor stands for, or null: a reactor may stand for nothing
// (its adapter gone) or for an object of another kind.
Nax::Entity::NaxNboAttrLogSa* streamAdapterOf(const Reactor& reactor) noexcept {
  const Reactor* raw = reactor.naxRawReactor();
  if (!raw || !raw->isStreamAdapter()) {
    return nullptr;
  }
  return const_cast<Nax::Entity::NaxNboAttrLogSa*>(
      dynamic_cast<const Nax::Entity::NaxNboAttrLogSa*>(raw));
}

// The flag of the input linked to the adapter's output; clear without output or input.
bool linkFlagOf(const Nax::Entity::NaxNboAttrLogSa& adapter) {
  Nax::Ptr<Nax::NboAttrLog::Out> out = adapter.nboAttrLogOut();
  Nax::Ptr<Nax::NboAttrLog::In> in = out ? out->reverseLog() : nullptr;
  return in && in->linkFlag();
}

// Calls `visit` on each stream adapter of the entity's list from the head until it answers true;
// each reactor is held while it is looked at. Answers the adapter it stopped at, or null.
template <class Visit>
Nax::Entity::NaxNboAttrLogSa* firstAdapter(const Nax::NotifyingEntity& entity, Visit visit) {
  for (Nax::Ptr<Reactor> r(entity.naxReactorList().head()); r;
       r = Nax::Ptr<Reactor>(r->naxNext())) {
    if (Nax::Entity::NaxNboAttrLogSa* a = streamAdapterOf(*r); a && visit(*a)) {
      return a;
    }
  }
  return nullptr;
}

} // namespace

AdapterPtr adapterOf(const Nax::NotifyingEntity& entity, const ConstOutPtr& out) {
  Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer;
  if (out) {
    demuxer = Nax::demuxFor(out->reverseLog());
  }
  AdapterPtr filed;
  bool stop = false;
  Nax::Entity::NaxNboAttrLogSa* found = firstAdapter(entity, [&](Nax::Entity::NaxNboAttrLogSa& a) {
    if (!out && a.hasUnifiedEntityId() && linkFlagOf(a)) {
      return true;
    }
    if (a.nboAttrLogOut().get() == out.get()) {
      return true;
    }
    if (!out) {
      return false;
    }
    if (!demuxer) {
      stop = true;
      return true;
    }
    // Under a unified identifier the output's demuxer may file this entity's adapter for it.
    if (a.entityId().isAssigned()) {
      Nax::Ptr<Nax::StreamAdapter> entry = demuxer->reactor(a.entityId());
      if (entry && entry->notifierRaw() == &entity) {
        filed = Nax::ptr_cast<Nax::Entity::NaxNboAttrLogSa>(entry);
        return bool(filed);
      }
    }
    return false;
  });
  if (stop) {
    return {};
  }
  return filed ? filed : AdapterPtr(found);
}

Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> adapterOnMsgChannel(const Nax::NotifyingEntity& entity,
                                                                 const AdapterPtr& other) {
  Nax::PtrInterface* channel = other ? other->msgChannelEntry() : nullptr;
  return Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa>(
      firstAdapter(entity, [&](Nax::Entity::NaxNboAttrLogSa& a) {
        if (!a.entityId().isAssigned() || !linkFlagOf(a) || &a == other.get()) {
          return false;
        }
        return channel ? a.msgChannelEntry() == channel
                       : a.hasUnifiedEntityId() || !a.msgChannelEntry();
      }));
}

AdapterPtr adapterDel(Nax::Entity& entity, const ConstOutPtr& out) {
  Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer =
      Nax::demuxFor(out ? out->reverseLog() : Nax::Ptr<Nax::NboAttrLog::In>());
  if (!demuxer) {
    return {};
  }
  AdapterPtr adapter = entity.naxNboAttrLogSa(out);
  if (adapter) {
    demuxer->reactorDel(adapter->entityId());
  }
  return adapter;
}

void ownedAdaptersRelease(const Nax::NotifyingEntity& member) {
  // Collected first: each one leaving may unlink reactors from the list being walked.
  std::vector<AdapterPtr> owned;
  firstAdapter(member, [&](Nax::Entity::NaxNboAttrLogSa& a) {
    if (a.isOwnedMember() && a.nboAttrLogOut()) {
      owned.emplace_back(&a);
    }
    return false;
  });
  for (const AdapterPtr& a : owned) {
    a->doRemountSelf(nullptr);
  }
}

} // namespace Nax::Hooks

#include "nax/Notifiee.h"

#include "nax/Entity.h"
#include "nax/Expect.h"

#include <utility>
#include <vector>

namespace Nax {

PtrInterface::NotifieeConst::~NotifieeConst() {
  if (notifier_ && !weak_) {
    notifier_->deleteRef();
  }
}

void PtrInterface::NotifieeConst::isRegisteredNotifieeIs(bool registered) const {
  if (registered_ == registered) {
    return;
  }
  registered_ = registered;
  ListRaw* list = notifierList();
  if (!list) {
    return;
  }
  Ptr<const PtrInterface> hold(notifier_);
  auto* self = const_cast<NotifieeConst*>(this);
  registered ? list->link(self) : list->unlink(self);
}

void PtrInterface::NotifieeConst::isWeakReferenceIs(bool weak) {
  if (weak_ == weak) {
    return;
  }
  weak_ = weak;
  if (!notifier_) {
    return;
  }
  weak ? notifier_->deleteRef() : notifier_->newRef();
}

void PtrInterface::NotifieeConst::notifierStore(const PtrInterface* notifier) noexcept {
  const PtrInterface* old = notifier_;
  notifier_ = notifier;
  if (weak_) {
    return;
  }
  if (notifier) {
    notifier->newRef();
  }
  if (old) {
    old->deleteRef();
  }
}

void PtrInterface::NotifieeConst::notifierMove(const PtrInterface* notifier) {
  if (notifier == notifier_) {
    return;
  }
  Ptr<const PtrInterface> hold(notifier_);
  ListRaw* oldList = notifierList();
  if (oldList) {
    oldList->unwatch(this);
  }
  notifierStore(notifier);
  ListRaw* list = notifierList();
  if (list) {
    list->watch(this);
  }
  if (!registered_) {
    return;
  }
  if (oldList) {
    oldList->unlink(this);
  }
  if (list) {
    list->link(this);
  }
}

void PtrInterface::NotifieeConst::unlinkOnDestroy() noexcept {
  ListRaw* list = notifierList();
  if (!list) {
    return;
  }
  Ptr<const PtrInterface> hold(notifier_);
  list->unwatch(this);
  // A reactor marked for deletion has left its list already.
  if (registered_ && !naxMarkedForDeletion()) {
    list->unlink(this);
  }
}

void ListRaw::link(Reactor* reactor) noexcept {
  const PtrInterface* kind = reactor->naxReactor();
  if (kind && dynamic_cast<const Entity::NaxNboAttrLogSa*>(kind)) {
    reactor->next_ = head_;
    head_ = reactor;
    if (!tail_) {
      tail_ = reactor;
    }
  } else {
    reactor->next_ = nullptr;
    (head_ ? tail_->next_ : head_) = reactor;
    tail_ = reactor;
  }
  ++version_;
  ++count_;
}

void ListRaw::unlink(Reactor* reactor) noexcept {
  Reactor* prev = nullptr;
  Reactor* r = head_;
  while (r && r != reactor) {
    prev = r;
    r = r->next_;
  }
  if (!r) {
    return;
  }
  (prev ? prev->next_ : head_) = r->next_;
  if (tail_ == r) {
    tail_ = prev;
  }
  ++version_;
  --count_;
}

void ListRaw::clearOnDestroy() noexcept {
  for (Reactor* r = head_; r;) {
    r = std::exchange(r->next_, nullptr);
  }
  head_ = tail_ = nullptr;
  ++version_;
  count_ = 0;
  // The notifier is going away: its watchers forget it without touching counts. Nothing here
  // takes a reference, so no reactor can be destroyed while the chain is walked.
  for (Reactor* r = std::exchange(watchers_, nullptr); r;) {
    r->notifier_ = nullptr;
    r = std::exchange(r->watchNext_, nullptr);
  }
}

void ListRaw::watch(Reactor* reactor) noexcept {
  reactor->watchNext_ = watchers_;
  watchers_ = reactor;
}

void ListRaw::unwatch(Reactor* reactor) noexcept {
  for (Reactor** slot = &watchers_; *slot; slot = &(*slot)->watchNext_) {
    if (*slot == reactor) {
      *slot = std::exchange(reactor->watchNext_, nullptr);
      return;
    }
  }
}

void dispatch(const ListRaw& list, AttributeId id,
              FunctionRef<void(PtrInterface::NotifieeConst&)> handler) {
  if (list.count() == 0) {
    return;
  }
  std::vector<Ptr<PtrInterface::NotifieeConst>> snapshot;
  snapshot.reserve(list.count());
  for (auto* r = list.head(); r; r = r->naxNext()) {
    snapshot.emplace_back(r);
  }
  const std::size_t n = snapshot.size();
  std::size_t i = 0;
  while (i < n) {
    try {
      Expect scope(0);
      handler(*snapshot[i]);
    } catch (...) {
      snapshot[i]->onNotificationException(id);
    }
    snapshot[i].reset();
    ++i;
    while (i < n && snapshot[i]->references() == 1) {
      snapshot[i].reset();
      ++i;
    }
  }
}

} // namespace Nax

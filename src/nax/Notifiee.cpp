#include "nax/Notifiee.h"

#include "nax/Entity.h"
#include "nax/Expect.h"
#include "nax/StreamAdapter.h"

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
  notifierStore(notifier);
  if (!registered_) {
    return;
  }
  if (oldList) {
    oldList->unlink(this);
  }
  if (ListRaw* list = notifierList()) {
    list->link(this);
  }
}

void PtrInterface::NotifieeConst::unlinkOnDestroy() noexcept {
  if (!notifier_ || !registered_ || naxMarkedForDeletion()) {
    return;
  }
  if (ListRaw* list = notifierList()) {
    Ptr<const PtrInterface> hold(notifier_);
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
    Ptr<Reactor> hold(r);
    Reactor* next = r->next_;
    r->next_ = nullptr;
    r->notifier_ = nullptr; // the notifier is going away; no count is touched
    r = next;
  }
  head_ = tail_ = nullptr;
  ++version_;
  count_ = 0;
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

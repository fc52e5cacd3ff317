/*
 * Ties each reactor to its notifier through two intrusive chains: the reactor list that dispatches
 * walk, and a watcher chain through which a dying notifier is forgotten. Changing the notifier or
 * the registration flag ends in link and unlink. Both, like the final clearing, first make the
 * thread's in-place walks count the rest of their lists, so a running dispatch keeps the reactors
 * it started with.
 */
#include "nax/Notifiee.h"

#include "nax/Entity.h"
#include "nax/Expect.h"
#include "nax/StreamAdapter.h"

#include <cstddef>
#include <utility>

namespace Nax {

PtrInterface::NotifieeConst::~NotifieeConst() {
  if (notifier_ && !weak_) {
    notifier_->deleteRef();
  }
}

// The flag is recorded even with no notifier; notifierMove links the reactor once one arrives.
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
  // Set before the count changes: if deleteRef drops the last count, code run by that release
  // already sees a reactor that owns none.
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
  // The new notifier is counted before the old one is released, so an object that only the old one
  // kept alive survives the switch.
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
  // notifierStore may give back the last count on the old notifier, yet its list is still needed
  // for the unlink below.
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
  // A reactor marked for deletion has normally left its list already; one released while still
  // listed would otherwise stay there and be reached after it is freed.
  list->unlink(this);
}

void ListRaw::link(Reactor* reactor) noexcept {
  // Must precede the relinking: a walk still following the list would otherwise reach the
  // newcomer.
  detail::DispatchWalk::followersCount();
  const PtrInterface* kind = reactor->naxReactor();
  const bool atHead = kind && dynamic_cast<const Entity::NaxNboAttrLogSa*>(kind);
  reactor->listedReactor_ = true;
  if (!head_) {
    reactor->next_ = nullptr;
    reactor->prev_ = reactor;
    head_ = reactor;
  } else if (atHead) {
    reactor->next_ = head_;
    // The new head takes over the tail link before the old head's is overwritten. With A, B
    // listed, adding S gives S.prev_ = B and A.prev_ = S.
    reactor->prev_ = head_->prev_;
    head_->prev_ = reactor;
    head_ = reactor;
  } else {
    Reactor* last = head_->prev_;
    reactor->next_ = nullptr;
    reactor->prev_ = last;
    last->next_ = reactor;
    head_->prev_ = reactor;
  }
  ++version_;
  ++count_;
}

void ListRaw::unlink(Reactor* reactor) noexcept {
  if (!reactor->listedReactor_) {
    return;
  }
  detail::DispatchWalk::followersCount();
  reactor->listedReactor_ = false;
  Reactor* prev = std::exchange(reactor->prev_, nullptr);
  Reactor* next = reactor->next_;
  if (reactor == head_) {
    head_ = next;
    if (next) {
      // Removing A from A, B, C hands C, the tail, to B.prev_.
      next->prev_ = prev; // the tail, unless the head was the tail
    }
  } else {
    // Removing the tail C from A, B, C leaves B.next_ null and makes B the tail through A.prev_.
    prev->next_ = next;
    (next ? next : head_)->prev_ = prev;
  }
  ++version_;
  --count_;
}

// registered_ stays as it was, so a reactor given another notifier later is linked there again.
void ListRaw::clearOnDestroy() noexcept {
  detail::DispatchWalk::followersCount();
  for (Reactor* r = head_; r;) {
    r->listedReactor_ = false;
    r->prev_ = nullptr;
    r = std::exchange(r->next_, nullptr);
  }
  head_ = nullptr;
  ++version_;
  count_ = 0;
  // The notifier is going away: its watchers forget it without touching counts. Nothing here
  // takes a reference, so no reactor can be destroyed while the chain is walked.
  for (Reactor* r = std::exchange(watchers_, nullptr); r;) {
    r->notifier_ = nullptr;
    r->watchPrev_ = nullptr;
    r = std::exchange(r->watchNext_, nullptr);
  }
}

void ListRaw::watch(Reactor* reactor) noexcept {
  reactor->watchPrev_ = nullptr;
  reactor->watchNext_ = watchers_;
  if (watchers_) {
    watchers_->watchPrev_ = reactor;
  }
  watchers_ = reactor;
}

void ListRaw::unwatch(Reactor* reactor) noexcept {
  Reactor* prev = std::exchange(reactor->watchPrev_, nullptr);
  Reactor* next = std::exchange(reactor->watchNext_, nullptr);
  // The first watcher has no previous link either, so only the comparison with watchers_ tells it
  // from a reactor that is not watching.
  if (!prev && watchers_ != reactor) {
    return; // not in this chain
  }
  (prev ? prev->watchNext_ : watchers_) = next;
  if (next) {
    next->watchPrev_ = prev;
  }
}

void detail::DispatchWalk::countAll(const ListRaw& list) {
  // One slot stays spare, as the constructor counts the first reactor itself: 65 listed reactors
  // fill 64 slots.
  items_ = new Reactor*[list.count()];
  Reactor** out = items_;
  for (Reactor* r = current_->nextReactor(); r; r = r->nextReactor()) {
    r->newRef();
    *out++ = r;
  }
  next_ = items_;
  end_ = out;
}

void detail::DispatchWalk::countRest() noexcept {
  // Nothing has changed the list since the walk started, so its rest is at most
  // inlineCapacity - 1 reactors long.
  Reactor** out = inline_;
  for (Reactor* r = pending_; r; r = r->nextReactor()) {
    r->newRef();
    *out++ = r;
  }
  // Set even when nothing is left: a non-null items_ is what switches advance and the destructor
  // to the counted path.
  items_ = next_ = inline_;
  end_ = out;
  pending_ = nullptr;
}

PtrInterface::NotifieeConst* detail::DispatchWalk::nextCounted() noexcept {
  // A count of 1 is the snapshot's own, so this release is the reactor's last. The reactor
  // returned keeps its count, which advance gives back after the call.
  while (next_ != end_ && (*next_)->references() == 1) {
    (*next_++)->deleteRef();
  }
  return next_ != end_ ? *next_++ : nullptr;
}

void detail::DispatchWalk::releaseRest() noexcept {
  while (next_ != end_) {
    (*next_++)->deleteRef();
  }
  if (items_ != inline_) {
    delete[] items_;
  }
}

bool detail::dispatchKeeps(const PtrInterface& reactor) noexcept {
  if (!DispatchWalk::anyFollowing()) {
    return false;
  }
  // The count is 0 on entry if the last reference has gone; a walk that still has this reactor
  // ahead raises it to 1, and the answer is true.
  DispatchWalk::followersCount();
  return reactor.references() != 0;
}

void detail::dispatchFailed(Expect& scope, PtrInterface::NotifieeConst& reactor, AttributeId id) {
  // Its destructor makes the scope current again even when the report throws, before the dispatch
  // unwinds.
  Expect::Pause pause(scope);
  reactor.onNotificationException(id);
}

void dispatch(const ListRaw& list, AttributeId id,
              FunctionRef<void(PtrInterface::NotifieeConst&)> handler) {
  dispatchEach(list, id, handler);
}

} // namespace Nax

#include "nax/Deferral.h"

#include <utility>

namespace Nax {

bool DeferringNotifiee::naxOnAttribute(AttributeId id, unsigned char* count) {
  return NotificationQueue::global().take(*this, id, count);
}

void DeferringNotifiee::handleNotification(ActivityConfig*) {
  ++observed_.baseDeliveries;
  observed_.lastBaseId = pendingId_;
  pendingId_ = nothingPending;
}

ActivitySm* DeferringNotifiee::actsm() noexcept {
  static ActivitySm activity;
  return &activity;
}

void DeferringNotifiee::redispatch(ActivitySm*) noexcept { ++observed_.redispatches; }

NotificationQueue& NotificationQueue::global() noexcept {
  // One per thread: the reactors it holds belong to trees that thread uses, and delivery runs
  // where the notifications were deferred.
  static thread_local NotificationQueue queue;
  return queue;
}

namespace {
AttributeId merged(AttributeId pending, AttributeId id, NotificationQueue::PendingChoice choice) {
  switch (choice) {
  case NotificationQueue::PendingChoice::all:
    return DeferringNotifiee::allPending;
  case NotificationQueue::PendingChoice::allWhole:
    return DeferringNotifiee::allWholePending;
  case NotificationQueue::PendingChoice::attribute:
    break;
  }
  // With 5 pending, another 5 stays 5, while a 7 turns the request into one for all attributes.
  if (pending == DeferringNotifiee::nothingPending || pending == id) {
    return id;
  }
  // Two different attributes, or a request for all already: every attribute is delivered.
  return pending == DeferringNotifiee::allWholePending ? pending : DeferringNotifiee::allPending;
}
} // namespace

bool NotificationQueue::take(DeferringNotifiee& reactor, AttributeId id, unsigned char* count) {
  // Refusing during delivery means handlers add nothing to the queue through here, so the loop in
  // deliver can run out.
  if (!deferring_ || delivering_) {
    return false;
  }
  reactor.pendingId_ = merged(reactor.pendingId_, id, choice_);
  // The count stops at its maximum instead of wrapping; a null count is allowed.
  if (count && *count < DeferringNotifiee::maxPendingCount) {
    ++*count;
  }
  if (!reactor.queued_) {
    reactor.queued_ = true;
    queue_.emplace_back(&reactor);
  }
  return true;
}

void NotificationQueue::deliver() {
  if (delivering_) {
    return;
  }
  delivering_ = true;
  // Resets the flag even when a handler throws; reactors not yet reached then stay queued for the
  // next call.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{delivering_};
  ActivityConfig config;
  while (!queue_.empty()) {
    // The local reference keeps the reactor alive through its handler, although the queue has
    // already let go of it.
    Ptr<DeferringNotifiee> reactor = std::move(queue_.front());
    queue_.erase(queue_.begin());
    reactor->queued_ = false;
    reactor->handleNotification(&config);
  }
}

void NotificationQueue::clear() noexcept {
  // Taken out first: releasing the last reference to a reactor may run code that defers again.
  std::vector<Ptr<DeferringNotifiee>> dropped = std::move(queue_);
  queue_.clear();
  for (const Ptr<DeferringNotifiee>& r : dropped) {
    r->queued_ = false;
  }
}

} // namespace Nax

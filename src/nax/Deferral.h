// Deferred delivery of notifications: a reactor asks the framework whether to announce a change
// at once (naxOnAttribute); while deferral is switched on the framework takes the notification,
// remembers it in the reactor's pending attribute identifier and delivers it later, once per
// reactor, through the reactor's handleNotification.
#pragma once

#include "nax/Notifiee.h"
#include "nax/PtrInterface.h"
#include "nax/Types.h"

#include <cstdint>
#include <vector>

namespace Nax {

// The framework's activity objects; the stand-in carries no state in them.
class ActivitySm {};
class ActivityConfig {};

// A reactor whose notifications the framework can defer.
class DeferringNotifiee : public PtrInterface::NotifieeConst {
public:
  // The pending identifier's values besides a single attribute.
  static constexpr AttributeId nothingPending = 0;
  static constexpr AttributeId allPending = -1;
  static constexpr AttributeId allWholePending = -2;
  // A pending count saturates here: a burst never wraps around into "no change".
  static constexpr unsigned char maxPendingCount = 255;

  AttributeId pendingAttributeId() const noexcept { return pendingId_; }
  void pendingAttributeIdIs(AttributeId id) noexcept { pendingId_ = id; }

  // True when the framework takes the notification of `id` for later delivery: it then sets the
  // pending identifier and raises `count` (when given) by one, up to maxPendingCount. False when
  // the caller is to announce the change at once.
  bool naxOnAttribute(AttributeId id, unsigned char* count);

  // Delivers what was deferred. The framework's default forgets the pending identifier.
  virtual void handleNotification(ActivityConfig* config);
  ActivitySm* actsm() noexcept;
  void redispatch(ActivitySm* activity) noexcept;

  // What the framework's own parts of the delivery have done, for callers that check it.
  struct Observed {
    unsigned baseDeliveries = 0;
    AttributeId lastBaseId = 0;
    unsigned redispatches = 0;
  };
  const Observed& observed() const noexcept { return observed_; }

private:
  friend class NotificationQueue;
  AttributeId pendingId_ = nothingPending;
  bool queued_ = false;
  Observed observed_;
};

// The framework's queue of deferred notifications and its switch.
class NotificationQueue {
public:
  // Which identifier a deferral writes into the pending identifier.
  enum class PendingChoice : std::uint8_t {
    attribute, // the attribute itself; a second, different one makes it allPending
    all,       // allPending
    allWhole,  // allWholePending
  };

  // The calling thread's queue and switch.
  static NotificationQueue& global() noexcept;

  bool deferring() const noexcept { return deferring_; }
  void deferringIs(bool on) noexcept { deferring_ = on; }
  PendingChoice pendingChoice() const noexcept { return choice_; }
  void pendingChoiceIs(PendingChoice choice) noexcept { choice_ = choice; }

  std::size_t size() const noexcept { return queue_.size(); }
  bool delivering() const noexcept { return delivering_; }

  // Delivers every queued reactor once, in the order of their first deferral. Nothing defers
  // while this runs: a notification raised by a delivery is announced at once, so that delivery
  // can neither loop nor lose what it announces. An exception leaves the reactors not yet
  // reached in the queue.
  void deliver();
  // Forgets every queued notification without delivering it.
  void clear() noexcept;

private:
  friend class DeferringNotifiee;
  bool take(DeferringNotifiee& reactor, AttributeId id, unsigned char* count);

  bool deferring_ = false;
  bool delivering_ = false;
  PendingChoice choice_ = PendingChoice::attribute;
  std::vector<Ptr<DeferringNotifiee>> queue_;
};

} // namespace Nax

// Reactors, the intrusive reactor list of a notifier, and the snapshot dispatch.
#pragma once

#include "nax/FunctionRef.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/Types.h"

#include <cstdint>

namespace Nax {

class ListRaw;

// Base of every reactor. A reactor watches one notifier; it holds a count on it unless it is weak.
// While it is registered and has a notifier it is linked into the notifier's reactor list.
class PtrInterface::NotifieeConst : public PtrInterface {
public:
  using Nax_BitSet = std::uint32_t;

  static constexpr Nax_BitSet notificationBitMask() noexcept { return 0xfa8fffff; }
  // Bits of the flag word that notificationFlagsIs() leaves as they were.
  static constexpr Nax_BitSet keptNotificationFlags = 0x05700000;

  NotifieeConst() noexcept { referenceBitsIs(notificationActiveBit, true); }
  ~NotifieeConst() override;

  Nax_BitSet notificationFlags() const noexcept { return flags_; }
  void notificationFlagsIs(Nax_BitSet flags) noexcept {
    flags_ = (flags_ & keptNotificationFlags) | (flags & notificationBitMask());
  }
  virtual void nax_bitSetIs(Nax_BitSet flags) noexcept { flags_ = flags; }

  bool isRegisteredNotifiee() const noexcept { return registered_; }
  // Sets the registration flag; with a notifier, links this reactor into its list or unlinks it.
  virtual void isRegisteredNotifieeIs(bool registered) const;

  bool isWeakReference() const noexcept { return weak_; }
  // A weak reactor holds no count on its notifier.
  void isWeakReferenceIs(bool weak);

  const PtrInterface* notifierRaw() const noexcept { return notifier_; }
  // The framework's default only stores the object; entity reactors accept only their own kind.
  virtual void notifierIs(const Ptr<const PtrInterface>& notifier) { notifierMove(notifier.get()); }
  virtual String8 name() const { return {}; }

  // The object whose kind decides the place in the list: stream adapters' reactors go first.
  virtual const PtrInterface* naxReactor() const noexcept { return this; }
  // The object a reactor stands for: the reactor itself, or the adapter it serves (null once that
  // adapter is gone). The adapter lookups recognise a stream adapter's reactor by it.
  virtual const NotifieeConst* naxRawReactor() const noexcept { return this; }
  virtual bool isStreamAdapter() const noexcept { return false; }

  // Called by a dispatch when a handler of this reactor threw.
  virtual void onNotificationException(AttributeId) {}
  virtual void onZeroReferences() {}

  // Link of the notifier's intrusive reactor list.
  NotifieeConst* naxNext() const noexcept { return next_; }

protected:
  // The reactor list of the current notifier, or null when there is none for this reactor.
  virtual ListRaw* notifierList() const noexcept { return nullptr; }
  // Makes `notifier` the notifier, moving a registered reactor from the old list to the new one.
  void notifierMove(const PtrInterface* notifier);
  // Unlinks a reactor that is still listed before it is destroyed, marked for deletion or not;
  // run by the destructor of the class that knows the notifier's list.
  void unlinkOnDestroy() noexcept;

private:
  friend class ListRaw;
  void notifierStore(const PtrInterface* notifier) noexcept;

  Nax_BitSet flags_ = 0;
  const PtrInterface* notifier_ = nullptr;
  bool weak_ = false;
  mutable bool registered_ = false;
  // Set while the reactor is linked into its notifier's list; unlinking then takes constant time.
  bool listed_ = false;
  NotifieeConst* next_ = nullptr;
  NotifieeConst* prev_ = nullptr;
  // Links of the notifier's chain of every reactor that watches it, registered or not.
  NotifieeConst* watchNext_ = nullptr;
  NotifieeConst* watchPrev_ = nullptr;
};

// A notifier's reactors, linked through the reactors themselves. It holds no counts: the
// reactors' registration keeps them listed, a dispatch's snapshot keeps them alive.
class ListRaw {
public:
  using Reactor = PtrInterface::NotifieeConst;

  ListRaw() noexcept = default;
  ListRaw(const ListRaw&) = delete;
  ListRaw& operator=(const ListRaw&) = delete;

  std::uint32_t version() const noexcept { return version_; }
  std::uint32_t count() const noexcept { return count_; }
  Reactor* head() const noexcept { return head_; }
  // The head's back link closes the ring: it names the tail, so the list needs no field for it.
  Reactor* tail() const noexcept { return head_ ? head_->prev_ : nullptr; }

  // Stream adapters' reactors go to the head, the latest first; every other reactor to the tail.
  void link(Reactor* reactor) noexcept;
  // Does nothing when the reactor is not listed. The reactor's own next link is left as it was,
  // so a walk that holds it can still move on.
  void unlink(Reactor* reactor) noexcept;
  // Empties the list of a notifier that is going away. The reactors are not told, but every
  // reactor that still names it as notifier, listed or not, forgets it, so that none can reach
  // freed memory later.
  void clearOnDestroy() noexcept;

  // The chain of reactors whose notifier owns this list.
  void watch(Reactor* reactor) noexcept;
  void unwatch(Reactor* reactor) noexcept;
  // Calls `visit` on every reactor of that chain; `visit` may not watch or unwatch.
  void watchersEach(FunctionRef<void(const Reactor&)> visit) const {
    for (const Reactor* r = watchers_; r; r = r->watchNext_) {
      visit(*r);
    }
  }

private:
  Reactor* watchers_ = nullptr;
  std::uint32_t version_ = 0;
  std::uint32_t count_ = 0;
  Reactor* head_ = nullptr;
};

// Calls `handler` on every reactor listed when the call starts, over a counted snapshot, in list
// order, each inside Expect(0). A reactor whose only remaining reference is the snapshot's when
// its turn comes is skipped (the first one is always called). A handler's exception goes to that
// reactor's onNotificationException(id); an exception from there ends the dispatch.
void dispatch(const ListRaw& list, AttributeId id,
              FunctionRef<void(PtrInterface::NotifieeConst&)> handler);

} // namespace Nax

// Reactors, the intrusive reactor list of a notifier, the expectation scope and the snapshot
// dispatch.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/Types.h"

#include <cstdint>
#include <utility>

namespace Nax {

class ListRaw;

// Expectation scope: names the exception identifier in force while a piece of work runs, so that a
// failure can be attributed. Scopes nest; the innermost one is current. Every dispatch opens one
// around its handlers, so it is defined here, with the dispatch.
class Expect {
public:
  explicit Expect(AttributeId id) noexcept : id_(id), outer_(current_) { current_ = this; }
  ~Expect() { current_ = outer_; }
  Expect(const Expect&) = delete;
  Expect& operator=(const Expect&) = delete;

  AttributeId id() const noexcept { return id_; }

  // The identifier of the innermost open scope on this thread, or `none` when there is none.
  static constexpr AttributeId none = -0x7fffffff - 1;
  static AttributeId currentId() noexcept { return current_ ? current_->id_ : none; }

  // Makes the scope around `scope` current again for as long as it lives, so that work done
  // on the caller's behalf inside `scope` (a failure's report) runs as the caller's code.
  class Pause {
  public:
    explicit Pause(Expect& scope) noexcept : scope_(scope) { current_ = scope.outer_; }
    ~Pause() { current_ = &scope_; }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

  private:
    Expect& scope_;
  };

private:
  AttributeId id_;
  Expect* outer_;
  // Initial-exec: every dispatch opens a scope, and the general model's lookup of the variable
  // through the dynamic linker would cost more than the rest of a short dispatch. The libraries
  // are linked, not loaded late, so the variable has its place in the static TLS block.
  [[gnu::tls_model("initial-exec")]] static inline thread_local Expect* current_ = nullptr;
};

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
  NotifieeConst* nextReactor() const noexcept { return next_; }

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

namespace detail {

// The reactors of one dispatch, in list order, as they were listed when it started.
//
// A list of up to inlineCapacity reactors is followed in place: while nothing links or unlinks a
// reactor anywhere on the thread, the reactors still to come are exactly the list's rest, each
// listed and so alive, and only the one being called is counted. Before anything changes a list,
// and before the last reference to a listed reactor goes, every walk that follows a list in place
// counts the rest of its list into its inline array and goes on from there: what it calls, and
// when a reactor it has not reached yet is released, is then what it would have been had it
// counted every reactor when it started. A longer list is counted when the dispatch starts, into
// one allocation.
class DispatchWalk {
public:
  using Reactor = PtrInterface::NotifieeConst;
  static constexpr std::uint32_t inlineCapacity = 64;

  explicit DispatchWalk(const ListRaw& list) : current_(list.head()) {
    if (list.count() <= inlineCapacity) [[likely]] {
      pending_ = current_->nextReactor();
      outer_ = std::exchange(following_, this);
    } else {
      countAll(list); // allocates before it counts: a failure leaves every count as it was
    }
    current_->newRef();
  }
  DispatchWalk(const DispatchWalk&) = delete;
  DispatchWalk& operator=(const DispatchWalk&) = delete;
  // Gives back the counts still held, also when a failure's report ends the dispatch.
  ~DispatchWalk() {
    if (current_) {
      current_->deleteRef();
    }
    if (items_) {
      releaseRest();
    } else {
      following_ = outer_;
    }
  }

  // The reactor to call first, and the one listed after it.
  Reactor* first() const noexcept { return current_; }
  Reactor* firstFollowing() const noexcept { return pending_; }

  // Releases `done`, the reactor just called, and answers the next one to call, null at the end. A
  // reactor whose only remaining reference would be a counted snapshot's when its turn comes is
  // skipped. `following` is the listed reactor after the one just called, as this call last
  // answered it: the caller keeps it, so that the next step of the walk waits for one load only.
  Reactor* advance(Reactor* done, Reactor*& following) noexcept {
    current_ = nullptr;
    done->deleteRef();
    if (!items_) [[likely]] {
      Reactor* next = following;
      if (!next) {
        return nullptr;
      }
      if (next->references() != 0) [[likely]] {
        next->newRef();
        following = pending_ = next->nextReactor();
        return current_ = next;
      }
      followersCount(); // nobody else holds it: the counted rule decides
    }
    return current_ = nextCounted();
  }

  // Makes every walk on this thread that follows its list in place count the rest of it. Runs
  // before a list changes and before the last reference to a listed reactor goes; with no such
  // walk it changes nothing.
  static void followersCount() noexcept {
    for (DispatchWalk* w = std::exchange(following_, nullptr); w; w = w->outer_) {
      w->countRest();
    }
  }
  static bool anyFollowing() noexcept { return following_ != nullptr; }

private:
  void countAll(const ListRaw& list);
  void countRest() noexcept;
  Reactor* nextCounted() noexcept;
  void releaseRest() noexcept;

  Reactor* current_;
  // While the list is followed in place: the next listed reactor, not counted.
  Reactor* pending_ = nullptr;
  // Once counted: the counted reactors still to come, [next_, end_).
  Reactor** items_ = nullptr;
  Reactor** next_ = nullptr;
  Reactor** end_ = nullptr;
  // The walk that followed its list in place when this one started.
  DispatchWalk* outer_ = nullptr;
  Reactor* inline_[inlineCapacity];

  // The thread's walks that follow their lists in place, innermost first. Initial-exec, as the
  // expectation scope's.
  [[gnu::tls_model("initial-exec")]] static inline thread_local DispatchWalk* following_ = nullptr;
};

// Called as the last reference to a listed reactor goes: true when a walk took one meanwhile.
bool dispatchKeeps(const PtrInterface& reactor) noexcept;

// Hands the failure of `reactor`'s handler to its onNotificationException(id), outside `scope`.
[[gnu::cold]] void dispatchFailed(Expect& scope, PtrInterface::NotifieeConst& reactor,
                                  AttributeId id);

} // namespace detail

// Calls `handler` on every reactor listed when the call starts, in list order, each inside
// Expect(0), as over a counted snapshot of them (detail::DispatchWalk). A reactor whose only
// remaining reference is the snapshot's when its turn comes is skipped (the first one is always
// called). A handler's exception goes to that reactor's onNotificationException(id); an exception
// from there ends the dispatch. The handler is called directly, so a notifier's own dispatch pays
// no call through a function reference.
template <class Handler>
void dispatchEach(const ListRaw& list, AttributeId id, const Handler& handler) {
  if (list.count() == 0) {
    return;
  }
  detail::DispatchWalk walk(list);
  // One scope serves every handler: each handler's own scopes are closed again when it returns
  // or throws, so every handler runs with the same current identifier. A failure's report runs
  // outside it, as the caller's code.
  Expect scope(0);
  // A copy whose address stays here, so that what it holds stays in registers across the calls.
  const Handler call = handler;
  PtrInterface::NotifieeConst* reactor = walk.first();
  PtrInterface::NotifieeConst* following = walk.firstFollowing();
  do {
    try {
      call(*reactor);
    } catch (...) {
      detail::dispatchFailed(scope, *reactor, id);
    }
    reactor = walk.advance(reactor, following);
  } while (reactor);
}

// The same for callers whose handler is not worth an instance of its own.
void dispatch(const ListRaw& list, AttributeId id,
              FunctionRef<void(PtrInterface::NotifieeConst&)> handler);

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

// Counted framework objects and the pointers that hold them.
//
// Every counted object carries a 32-bit reference word: the count under mask 0x1fffffff, bit 29
// "notification active", bit 31 "marked for deletion". Bit 30 is never set, so the count reads the
// same under 0x1fffffff and 0x5fffffff. A counted object always lives on the heap and is held
// through Ptr.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Nax {

class PtrInterface;

namespace PtrTrack {
// Called for a leaked descriptor when tracking is on; the stand-in only counts the calls.
void ptrifDel(const PtrInterface* object);
std::size_t ptrifDelCount();
} // namespace PtrTrack

// When set, leaked references are reported to PtrTrack.
extern std::atomic<bool> ptrifTrackOn_;

// The framework's switches for counted objects.
struct VFPtrInterface {
  // When set, the reference words of the objects made from then on change with atomic
  // operations. Set it before the threads that share objects start; an object reads it once, when
  // it is made, so that a count costs no look at anything but the object.
  static inline std::atomic<bool> enableThreadSafePointers = false;
};

class PtrInterface {
public:
  static constexpr std::uint32_t countMask = 0x1fffffff;
  static constexpr std::uint32_t notificationActiveBit = 0x20000000;
  static constexpr std::uint32_t markedForDeletionBit = 0x80000000;

  class NotifieeConst;

  PtrInterface() noexcept = default;
  // A copy is a new object: it starts without references.
  PtrInterface(const PtrInterface&) noexcept {}
  PtrInterface& operator=(const PtrInterface&) noexcept { return *this; }
  virtual ~PtrInterface();

  // The plain (not thread-safe) forms are inline: every counted pointer and every dispatch takes
  // and gives back counts, and only the last release needs a call. Whether a count is atomic is
  // the object's own flag, next to its word: the objects one thread keeps to itself pay one test
  // of a byte they share a cache line with.
  std::uint32_t referenceWord() const noexcept { return countsAtomically() ? atomicWord() : word_; }
  std::uint32_t references() const noexcept { return referenceWord() & countMask; }

  void newRef() const noexcept {
    if (counting_ != Counting::plain) [[unlikely]] {
      if (counting_ == Counting::atomic) {
        atomicAdd(1);
      }
    } else {
      ++word_;
    }
  }
  void deleteRef() const noexcept {
    std::uint32_t word;
    if (counting_ != Counting::plain) [[unlikely]] {
      if (counting_ == Counting::none) {
        return;
      }
      word = atomicAdd(-1);
    } else {
      word = --word_;
    }
    if ((word & countMask) == 0 && !inZeroRef_) {
      lastReferenceGone();
    }
  }
  // True for an object that threads share (the descriptors), and for every object made while the
  // framework's switch was on.
  bool countsAtomically() const noexcept { return counting_ != Counting::plain; }

  // Keeps one count for ever: the object is never destroyed.
  void referencesLeak() const noexcept;
  // Keeps one count for ever and takes no other from then on: for a descriptor that every thread
  // shares and that lives as long as the process, whose counts would only cost the threads an
  // atomic operation each and could never reach zero. Its count stays as it then reads. Called
  // before any other thread can see the object, on one that counts atomically.
  void keptForTheProcess() noexcept;

  bool naxMarkedForDeletion() const noexcept { return referenceWord() & markedForDeletionBit; }
  virtual void naxMarkedForDeletionIs(bool marked);

  bool hasNotificationActive() const noexcept { return referenceWord() & notificationActiveBit; }
  virtual void hasNotificationActiveIs(bool active);

  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

protected:
  // Runs when the count drops to 0. Temporary references taken and dropped meanwhile do not
  // re-enter it; the object is deleted afterwards only if the count is still 0.
  virtual void handleZeroRef() const noexcept {}

  void referenceBitsIs(std::uint32_t bits, bool on) noexcept;
  // Makes the object's counts atomic for the rest of its life: for an object that every thread
  // reaches and counts, such as a type or attribute descriptor. Called by its constructor, before
  // any other thread can see it; the objects each thread keeps to itself stay plain.
  void sharedByThreadsIs() noexcept { counting_ = Counting::atomic; }

private:
  std::uint32_t atomicWord() const noexcept;
  // Adds `delta` atomically; answers the new word.
  std::uint32_t atomicAdd(std::int32_t delta) const noexcept;
  void lastReferenceGone() const noexcept;

  // How the counts change: one test of this byte on the fast path decides.
  enum class Counting : std::uint8_t { plain, atomic, none };

  mutable std::uint32_t word_ = 0;
  mutable bool inZeroRef_ = false;
  Counting counting_ = VFPtrInterface::enableThreadSafePointers.load(std::memory_order_relaxed)
                           ? Counting::atomic
                           : Counting::plain;

protected:
  // Set while the object is a reactor linked into its notifier's list (nax/Notifiee.h): its last
  // release then lets a dispatch that walks the list take it first. Unlinking takes constant
  // time by it. It fills what the fields above leave of their word.
  bool listedReactor_ = false;
};

template <class T> class Ptr {
public:
  using element_type = T;

  Ptr() noexcept = default;
  Ptr(std::nullptr_t) noexcept {}
  Ptr(T* p) noexcept : p_(p) { acquire(); }
  Ptr(const Ptr& o) noexcept : p_(o.p_) { acquire(); }
  Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ptr(const Ptr<U>& o) noexcept : p_(o.get()) {
    acquire();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ptr(Ptr<U>&& o) noexcept : p_(o.release()) {}
  ~Ptr() { reset(); }

  Ptr& operator=(Ptr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) {
      p->deleteRef();
    }
  }
  // Gives up the pointer without releasing its count.
  T* release() noexcept { return std::exchange(p_, nullptr); }

  template <class U> friend bool operator==(const Ptr& a, const Ptr<U>& b) noexcept {
    return a.get() == b.get();
  }
  friend bool operator==(const Ptr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
  void acquire() const noexcept {
    if (p_) {
      p_->newRef();
    }
  }
  T* p_ = nullptr;
};

// Whether T is a counted reference.
template <class T> inline constexpr bool isPtr = false;
template <class T> inline constexpr bool isPtr<Ptr<T>> = true;

template <class T, class U> Ptr<T> ptr_cast(const Ptr<U>& p) noexcept {
  return Ptr<T>(dynamic_cast<T*>(p.get()));
}

[[noreturn]] void throwNullValidPtr();

// A pointer that is never null: making one from null raises RangeException "null ValidPtr".
template <class T> class ValidPtr {
public:
  ValidPtr(T* p) : p_(p) { check(); }
  ValidPtr(const Ptr<T>& p) : p_(p) { check(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ValidPtr(const Ptr<U>& p) : p_(p) {
    check();
  }

  T* get() const noexcept { return p_.get(); }
  T* operator->() const noexcept { return p_.get(); }
  T& operator*() const noexcept { return *p_; }
  operator Ptr<T>() const noexcept { return p_; }
  const Ptr<T>& ptr() const noexcept { return p_; }

private:
  void check() const {
    if (!p_) {
      throwNullValidPtr();
    }
  }
  Ptr<T> p_;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

#include "nax/PtrInterface.h"

#include "nax/Exception.h"
#include "nax/Notifiee.h"

#include <atomic>
#include <new>

namespace Nax {

std::atomic<bool> ptrifTrackOn_ = false;

namespace PtrTrack {
namespace {
std::atomic<std::size_t> delCount = 0;
}
void ptrifDel(const PtrInterface*) { ++delCount; }
std::size_t ptrifDelCount() { return delCount; }
} // namespace PtrTrack

PtrInterface::~PtrInterface() = default;

std::uint32_t PtrInterface::atomicWord() const noexcept {
  return std::atomic_ref<std::uint32_t>(word_).load();
}

std::uint32_t PtrInterface::atomicAdd(std::int32_t delta) const noexcept {
  const auto d = static_cast<std::uint32_t>(delta);
  // fetch_add answers the old word, so d is added again; a delta of -1 becomes 0xffffffff, which
  // takes 0x20000001 to 0x20000000: count 0, flag kept.
  return std::atomic_ref<std::uint32_t>(word_).fetch_add(d) + d;
}

void PtrInterface::lastReferenceGone() const noexcept {
  // A dispatch that counted every reactor when it started would hold a listed one still: one
  // that walks its list in place takes the reactors it has not reached yet first.
  if (listedReactor_ && detail::dispatchKeeps(*this)) {
    return;
  }
  inZeroRef_ = true;
  handleZeroRef();
  if (references() != 0) {
    inZeroRef_ = false; // someone took the object back while it was being given up
    return;
  }
  delete this;
}

void PtrInterface::referencesLeak() const noexcept {
  // No deleteRef matches this count, so balanced releases never bring it to 0.
  newRef();
  if (ptrifTrackOn_) {
    PtrTrack::ptrifDel(this);
  }
}

void PtrInterface::keptForTheProcess() noexcept {
  referencesLeak();
  // Still read atomically (countsAtomically() stays true), as the flag bits still change so.
  counting_ = Counting::none;
}

void PtrInterface::referenceBitsIs(std::uint32_t bits, bool on) noexcept {
  if (countsAtomically()) {
    std::atomic_ref<std::uint32_t> w(word_);
    on ? w.fetch_or(bits) : w.fetch_and(~bits);
    return;
  }
  word_ = on ? (word_ | bits) : (word_ & ~bits);
}

void PtrInterface::naxMarkedForDeletionIs(bool marked) {
  referenceBitsIs(markedForDeletionBit, marked);
}

void PtrInterface::hasNotificationActiveIs(bool active) {
  referenceBitsIs(notificationActiveBit, active);
}

void* PtrInterface::operator new(std::size_t size) { return ::operator new(size); }

void PtrInterface::operator delete(void* p, std::size_t size) noexcept {
  ::operator delete(p, size);
}

void throwNullValidPtr() { throwRangeException("null ValidPtr"); }

} // namespace Nax

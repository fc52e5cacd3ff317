#include "nax/PtrInterface.h"

#include "nax/Exception.h"

#include <atomic>
#include <new>

namespace Nax {

bool ptrifTrackOn_ = false;

namespace PtrTrack {
namespace {
std::size_t delCount = 0;
}
void ptrifDel(const PtrInterface*) { ++delCount; }
std::size_t ptrifDelCount() { return delCount; }
} // namespace PtrTrack

namespace {
std::uint32_t addToWord(std::uint32_t& word, std::int32_t delta) noexcept {
  if (VFPtrInterface::enableThreadSafePointers) {
    return std::atomic_ref<std::uint32_t>(word).fetch_add(static_cast<std::uint32_t>(delta)) +
           static_cast<std::uint32_t>(delta);
  }
  return word += static_cast<std::uint32_t>(delta);
}
} // namespace

PtrInterface::~PtrInterface() = default;

std::uint32_t PtrInterface::referenceWord() const noexcept {
  if (VFPtrInterface::enableThreadSafePointers) {
    return std::atomic_ref<std::uint32_t>(word_).load();
  }
  return word_;
}

void PtrInterface::newRef() const noexcept { addToWord(word_, 1); }

void PtrInterface::deleteRef() const noexcept {
  if ((addToWord(word_, -1) & countMask) != 0 || inZeroRef_) {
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
  newRef();
  if (ptrifTrackOn_) {
    PtrTrack::ptrifDel(this);
  }
}

void PtrInterface::referenceBitsIs(std::uint32_t bits, bool on) noexcept {
  if (VFPtrInterface::enableThreadSafePointers) {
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

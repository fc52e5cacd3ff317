// The binary's replacement of the global operator new and delete, counting the allocations.
#include "BenchSupport.h"

#include <cstdlib>
#include <new>

namespace {

// Only ever grows and is never reset, so a caller measures a stretch by subtracting two readings,
// as Allocations does.
std::uint64_t allocations = 0;
// Starts off, so allocations made before a benchmark turns counting on, static initialisers
// included, leave the count alone.
bool counting = false;

void* allocate(std::size_t size) {
  if (counting) {
    ++allocations;
  }
  // malloc(0) may return null, which would be mistaken for exhausted memory; asking for one byte
  // gives even an empty request its own pointer.
  if (void* p = std::malloc(size ? size : 1)) {
    return p;
  }
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  if (counting) {
    ++allocations;
  }
  // The rounding below takes a size of 40 at alignment 32 to 71 / 32 * 32 = 64.
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
    return p;
  }
  throw std::bad_alloc();
}

} // namespace

namespace Bench {

std::uint64_t allocationCount() noexcept { return allocations; }
void allocationCountingIs(bool on) noexcept { counting = on; }

} // namespace Bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The function is noexcept, so a bad_alloc escaping it would end the program; null reports the
  // failure instead.
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}

// Every form of delete can end in free because both malloc and aligned_alloc memory is released
// that way; size and alignment are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

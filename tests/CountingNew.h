// Replaces the global allocation functions of one test program with counting ones. Include it in
// exactly one source file of the program; the tests read the counters around what they measure
// (they run on one thread).
//
// A memory checker replaces the allocation functions itself; a build for it defines
// PHY_COUNT_ALLOCATIONS to 0, and the tests that read the counters skip.
#pragma once

#ifndef PHY_COUNT_ALLOCATIONS
#define PHY_COUNT_ALLOCATIONS 1
#endif

#include <cstddef>
#include <cstdlib>
#include <new>

namespace CountingNew {
inline constexpr bool enabled = PHY_COUNT_ALLOCATIONS;
// Bytes and blocks allocated so far, freed or not.
inline std::size_t bytes = 0;
inline std::size_t blocks = 0;
// Bytes allocated and not yet freed: what the heap holds for the program now.
inline std::size_t liveBytes = 0;

// Each block starts with its size, one alignment unit long, so that freeing it can count it off.
inline constexpr std::size_t header = alignof(std::max_align_t);

inline void* allocate(std::size_t size) noexcept {
  auto* block = static_cast<unsigned char*>(std::malloc(header + size));
  if (!block) {
    return nullptr;
  }
  *reinterpret_cast<std::size_t*>(block) = size;
  bytes += size;
  liveBytes += size;
  ++blocks;
  return block + header;
}
inline void release(void* p) noexcept {
  if (p) {
    unsigned char* block = static_cast<unsigned char*>(p) - header;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
  }
}
inline void* allocateOrThrow(std::size_t size) {
  if (void* p = allocate(size)) {
    return p;
  }
  throw std::bad_alloc();
}
} // namespace CountingNew

#if PHY_COUNT_ALLOCATIONS
void* operator new(std::size_t size) { return CountingNew::allocateOrThrow(size); }
void* operator new[](std::size_t size) { return CountingNew::allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountingNew::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountingNew::allocate(size);
}
void operator delete(void* p) noexcept { CountingNew::release(p); }
void operator delete[](void* p) noexcept { CountingNew::release(p); }
void operator delete(void* p, std::size_t) noexcept { CountingNew::release(p); }
void operator delete[](void* p, std::size_t) noexcept { CountingNew::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountingNew::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountingNew::release(p); }
#endif

// Replaces the global allocation functions of one test program with counting ones. Include it in
// exactly one source file of the program; the tests read the counters around what they measure
// (they run on one thread).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace CountingNew {
inline std::size_t bytes = 0;
inline std::size_t blocks = 0;

inline void* allocate(std::size_t size) noexcept {
  bytes += size;
  ++blocks;
  return std::malloc(size ? size : 1);
}
inline void* allocateOrThrow(std::size_t size) {
  if (void* p = allocate(size)) {
    return p;
  }
  throw std::bad_alloc();
}
} // namespace CountingNew

void* operator new(std::size_t size) { return CountingNew::allocateOrThrow(size); }
void* operator new[](std::size_t size) { return CountingNew::allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountingNew::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountingNew::allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

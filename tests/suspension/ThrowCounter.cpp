// Every throw expression of the process, those of the shared libraries included, goes through the
// runtime's __cxa_throw; this binary's definition takes precedence, counts and hands on to the
// next one in the lookup order.
#include "ThrowCounter.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

namespace {

std::atomic<std::uint64_t> thrownCount{0};

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

CxaThrow nextCxaThrow() noexcept {
  static const CxaThrow next = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  return next;
}

} // namespace

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void (*destroy)(void*)) {
  thrownCount.fetch_add(1, std::memory_order_relaxed);
  CxaThrow next = nextCxaThrow();
  if (!next) {
    std::abort();
  }
  next(object, type, destroy);
  std::abort(); // the runtime's __cxa_throw does not return
}

std::uint64_t SuspensionTest::exceptionsThrown() noexcept {
  return thrownCount.load(std::memory_order_relaxed);
}

/*
 * Allocates and frees the single heap block behind a non-empty string: make() returns it with one
 * reference, and the handle that drops the last reference calls free().
 */
#include "nax/String.h"

#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace Nax {

StringN::Rep* StringN::Rep::make(std::string_view s) {
  if (s.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("Nax string longer than 4 GiB");
  }
  void* block = ::operator new(sizeof(Rep) + s.size() + 1);
  Rep* rep = new (block) Rep{{1}, static_cast<std::uint32_t>(s.size())};
  std::memcpy(rep->chars(), s.data(), s.size());
  rep->chars()[s.size()] = '\0';
  return rep;
}

void StringN::Rep::free(Rep* rep) noexcept {
  // Computed before the destructor ends the life of rep, and equal to what make() allocated.
  const std::size_t bytes = sizeof(Rep) + rep->size + 1;
  rep->~Rep();
  ::operator delete(static_cast<void*>(rep), bytes);
}

std::ostream& operator<<(std::ostream& os, const StringN& s) { return os << s.view(); }

} // namespace Nax

// Counts the exceptions thrown anywhere in the process, the libraries' included, caught or not: the
// way to show that a path suspends without throwing and catching on the way.
#pragma once

#include <cstdint>

namespace SuspensionTest {

// Exceptions thrown so far.
std::uint64_t exceptionsThrown() noexcept;

// The exceptions thrown while it lives.
class ThrowCount {
public:
  ThrowCount() noexcept : start_(exceptionsThrown()) {}
  std::uint64_t thrown() const noexcept { return exceptionsThrown() - start_; }

private:
  std::uint64_t start_;
};

} // namespace SuspensionTest

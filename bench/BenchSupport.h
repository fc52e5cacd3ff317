// What every benchmark binary shares: the allocation count of the timed part of a loop, and
// untimed steps inside a loop.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace Bench {

// Calls of the global operator new (every form) while counting is on. The binary replaces the
// global operator new, and the libraries' calls bind to it. The count is not atomic: the
// benchmarks run on one thread, and an atomic increment would add its own cost to what is timed.
std::uint64_t allocationCount() noexcept;
void allocationCountingIs(bool on) noexcept;

// Counts the allocations of a loop from construction to report(), which gives them per iteration
// and per `items` (the members of a scaling row) as the counter "allocs".
class Allocations {
public:
  explicit Allocations(benchmark::State& state) noexcept : state_(state) {
    allocationCountingIs(true);
    start_ = allocationCount();
  }
  ~Allocations() { allocationCountingIs(false); }
  Allocations(const Allocations&) = delete;
  Allocations& operator=(const Allocations&) = delete;

  void report(std::uint64_t items = 1) {
    const std::uint64_t counted = allocationCount() - start_;
    allocationCountingIs(false);
    const double per = static_cast<double>(state_.iterations()) * static_cast<double>(items);
    state_.counters["allocs"] = per > 0 ? static_cast<double>(counted) / per : 0.0;
    state_.counters["items"] = static_cast<double>(items);
  }

private:
  benchmark::State& state_;
  std::uint64_t start_ = 0;
};

// A step inside the loop that is neither timed nor counted: setting up the next iteration.
class Untimed {
public:
  explicit Untimed(benchmark::State& state) : state_(state) {
    state_.PauseTiming();
    allocationCountingIs(false);
  }
  ~Untimed() {
    allocationCountingIs(true);
    state_.ResumeTiming();
  }
  Untimed(const Untimed&) = delete;
  Untimed& operator=(const Untimed&) = delete;

private:
  benchmark::State& state_;
};

// The timed loop of most rows: `step(i)` once per iteration with i = 1, 2, ..., memory clobbered
// after each, allocations reported per iteration.
template <class Step> void eachIteration(benchmark::State& state, Step step) {
  Allocations allocs(state);
  unsigned i = 0;
  for (auto _ : state) {
    step(++i);
    benchmark::ClobberMemory();
  }
  allocs.report();
}

} // namespace Bench

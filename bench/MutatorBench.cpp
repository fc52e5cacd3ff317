// A mutator with no reactor, against the plain store or compare-and-store of the same value.
#include "BenchSupport.h"
#include "PortStatusValues.h"

namespace {

using namespace Bench;

void plainBoolStore(benchmark::State& state) {
  struct Plain {
    bool transmitPauseEnabled = false;
  } plain;
  Allocations allocs(state);
  unsigned i = 0;
  for (auto _ : state) {
    plain.transmitPauseEnabled = ++i & 1;
    benchmark::DoNotOptimize(plain);
    benchmark::ClobberMemory();
  }
  allocs.report();
}
BENCHMARK(plainBoolStore);

void transmitPauseEnabledIsChanged(benchmark::State& state) {
  auto port = portStatusNew();
  Allocations allocs(state);
  unsigned i = 0;
  for (auto _ : state) {
    port->transmitPauseEnabledIs(++i & 1);
    benchmark::ClobberMemory();
  }
  allocs.report();
}
BENCHMARK(transmitPauseEnabledIsChanged);

// The plain struct escapes, so after each ClobberMemory() the compiler reloads the held value and
// makes the comparison, as a mutator does with an entity's field.
void plainCompareAndStore(benchmark::State& state) {
  struct Plain {
    PcsLinkStatus linkStatus;
  } plain;
  benchmark::DoNotOptimize(&plain);
  Allocations allocs(state);
  unsigned i = 0;
  for (auto _ : state) {
    const PcsLinkStatus& v = linkValues[++i & 1];
    if (!(plain.linkStatus == v)) {
      plain.linkStatus = v;
    }
    benchmark::ClobberMemory();
  }
  allocs.report();
}
BENCHMARK(plainCompareAndStore);

void linkStatusIsChanged(benchmark::State& state) {
  auto port = portStatusNew();
  Allocations allocs(state);
  unsigned i = 0;
  for (auto _ : state) {
    port->linkStatusIs(linkValues[++i & 1]);
    benchmark::ClobberMemory();
  }
  allocs.report();
}
BENCHMARK(linkStatusIsChanged);

// Setting the value held: only the comparison.
void plainCompareSame(benchmark::State& state) {
  struct Plain {
    PcsLinkStatus linkStatus = linkValue(true);
  } plain;
  const PcsLinkStatus held = linkValue(true);
  benchmark::DoNotOptimize(&plain);
  Allocations allocs(state);
  for (auto _ : state) {
    if (!(plain.linkStatus == held)) {
      plain.linkStatus = held;
    }
    benchmark::ClobberMemory();
  }
  allocs.report();
}
BENCHMARK(plainCompareSame);

void linkStatusIsSameValue(benchmark::State& state) {
  auto port = portStatusNew();
  const PcsLinkStatus held = linkValue(true);
  port->linkStatusIs(held);
  Allocations allocs(state);
  for (auto _ : state) {
    port->linkStatusIs(held);
    benchmark::ClobberMemory();
  }
  allocs.report();
}
BENCHMARK(linkStatusIsSameValue);

} // namespace

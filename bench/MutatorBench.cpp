// A mutator with no reactor, against the plain store or compare-and-store of the same value.
#include "BenchSupport.h"
#include "PortStatusValues.h"

namespace {

using namespace Bench;

// The plain structs escape, so after each ClobberMemory() the compiler reloads the held value and
// makes the comparison, as a mutator does with an entity's field.
struct Plain {
  bool transmitPauseEnabled = false;
  PcsLinkStatus linkStatus = linkValue(true);
};

template <class Step> void plainLoop(benchmark::State& state, Step step) {
  Plain plain;
  benchmark::DoNotOptimize(&plain);
  eachIteration(state, [&](unsigned i) { step(plain, i); });
}

void compareAndStore(PcsLinkStatus& held, const PcsLinkStatus& v) {
  if (!(held == v)) {
    held = v;
  }
}

void plainBoolStore(benchmark::State& state) {
  plainLoop(state, [](Plain& p, unsigned i) { p.transmitPauseEnabled = i & 1; });
}
BENCHMARK(plainBoolStore);

void transmitPauseEnabledIsChanged(benchmark::State& state) {
  auto port = portStatusNew();
  eachIteration(state, [&](unsigned i) { port->transmitPauseEnabledIs(i & 1); });
}
BENCHMARK(transmitPauseEnabledIsChanged);

void plainLinkStatusStore(benchmark::State& state) {
  plainLoop(state, [](Plain& p, unsigned i) { p.linkStatus = linkValues[i & 1]; });
}
BENCHMARK(plainLinkStatusStore);

void plainCompareAndStore(benchmark::State& state) {
  plainLoop(state, [](Plain& p, unsigned i) { compareAndStore(p.linkStatus, linkValues[i & 1]); });
}
BENCHMARK(plainCompareAndStore);

void linkStatusIsChanged(benchmark::State& state) { linkStatusChanges(state, *portStatusNew()); }
BENCHMARK(linkStatusIsChanged);

// Setting the value held: only the comparison.
void plainCompareSame(benchmark::State& state) {
  const PcsLinkStatus held = linkValue(true);
  plainLoop(state, [&held](Plain& p, unsigned) { compareAndStore(p.linkStatus, held); });
}
BENCHMARK(plainCompareSame);

void linkStatusIsSameValue(benchmark::State& state) {
  auto port = portStatusNew();
  const PcsLinkStatus held = linkValue(true);
  port->linkStatusIs(held);
  eachIteration(state, [&](unsigned) { port->linkStatusIs(held); });
}
BENCHMARK(linkStatusIsSameValue);

} // namespace

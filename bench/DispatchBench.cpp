// One change heard by 1, 8 and 64 reactors, against a signal with as many slots and a loop over as
// many std::function callbacks.
#include "BenchSupport.h"
#include "PortStatusValues.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace Bench;

class Listener : public Phy88E1680PortStatus::Notifiee {
public:
  // DoNotOptimize forces each increment to happen, so the compiler cannot merge or drop the work
  // of a notification.
  void onLinkStatus() override { benchmark::DoNotOptimize(++heard); }
  unsigned heard = 0;
};

void linkStatusIsToReactors(benchmark::State& state) {
  auto port = portStatusNew();
  std::vector<Nax::Ptr<Listener>> listeners;
  for (int64_t n = 0; n < state.range(0); ++n) {
    Nax::Ptr<Listener> l(new Listener);
    l->isRegisteredNotifieeIs(true);
    l->notifierIs(port);
    listeners.push_back(l);
  }
  // The first iteration has i = 1 and sets the link up, the second sets it down, so each reactor
  // should hear one change per iteration.
  linkStatusChanges(state, *port);
  // front() needs at least one listener, so an Arg(0) row must not be added here. Only the first
  // reactor's count is checked.
  if (listeners.front()->heard != static_cast<std::uint64_t>(state.iterations())) {
    state.SkipWithError("a reactor missed a change");
  }
}

void signalEmit(benchmark::State& state) {
  boost::signals2::signal<void()> changed;
  unsigned heard = 0;
  for (int64_t n = 0; n < state.range(0); ++n) {
    // The slots share one counter by reference, whereas each reactor above increments its own.
    changed.connect([&heard] { benchmark::DoNotOptimize(++heard); });
  }
  eachIteration(state, [&changed](unsigned) { changed(); });
}

void functionLoop(benchmark::State& state) {
  std::vector<std::function<void()>> callbacks;
  unsigned heard = 0;
  for (int64_t n = 0; n < state.range(0); ++n) {
    callbacks.emplace_back([&heard] { benchmark::DoNotOptimize(++heard); });
  }
  eachIteration(state, [&callbacks](unsigned) {
    // Iterating by reference keeps copies of the std::function objects out of the timed loop.
    for (const auto& f : callbacks) {
      f();
    }
  });
}

// The three rows use the same counts so that they can be compared size by size.
BENCHMARK(linkStatusIsToReactors)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(signalEmit)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(functionLoop)->Arg(1)->Arg(8)->Arg(64);

} // namespace

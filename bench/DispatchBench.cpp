// One change heard by 1, 8 and 64 reactors, against a signal with as many slots and a loop over as
// many std::function callbacks. Each row checks that every reactor, slot or callback heard every
// change, so none of them can be cheaper by skipping one.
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
  linkStatusChanges(state, *port);
  for (const Nax::Ptr<Listener>& l : listeners) {
    if (l->heard != static_cast<std::uint64_t>(state.iterations())) {
      state.SkipWithError("a reactor missed a change");
      return;
    }
  }
}

// Fails the row unless each of the counts heard every change.
void expectEveryCount(benchmark::State& state, const std::vector<unsigned>& heard) {
  for (unsigned h : heard) {
    if (h != static_cast<std::uint64_t>(state.iterations())) {
      state.SkipWithError("a callback missed a change");
      return;
    }
  }
}

void signalEmit(benchmark::State& state) {
  boost::signals2::signal<void()> changed;
  std::vector<unsigned> heard(static_cast<std::size_t>(state.range(0)));
  for (unsigned& h : heard) {
    changed.connect([&h] { benchmark::DoNotOptimize(++h); });
  }
  eachIteration(state, [&changed](unsigned) { changed(); });
  expectEveryCount(state, heard);
}

void functionLoop(benchmark::State& state) {
  std::vector<std::function<void()>> callbacks;
  std::vector<unsigned> heard(static_cast<std::size_t>(state.range(0)));
  for (unsigned& h : heard) {
    callbacks.emplace_back([&h] { benchmark::DoNotOptimize(++h); });
  }
  eachIteration(state, [&callbacks](unsigned) {
    for (const auto& f : callbacks) {
      f();
    }
  });
  expectEveryCount(state, heard);
}

// The three rows use the same counts so that they can be compared size by size.
BENCHMARK(linkStatusIsToReactors)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(signalEmit)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(functionLoop)->Arg(1)->Arg(8)->Arg(64);

} // namespace

// Cost of one linkStatus change, against a plain store of the same value.
#include <Phy88E1680.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Hardware::Alaska::Phy88E1680PortStatus;
using Hardware::PhyStatus::PcsLinkStatus;

// Does the least a reactor can do, so the rows with listeners measure mainly the cost of reaching
// them.
class Listener : public Phy88E1680PortStatus::Notifiee {
public:
  void onLinkStatus() override { benchmark::DoNotOptimize(++heard); }
  unsigned heard = 0;
};

// Two values that differ, so alternating between them makes every call a change.
PcsLinkStatus linkValue(bool up) {
  // Fields other than linkUp keep their defaults, so two such values differ in that one alone.
  PcsLinkStatus v;
  v.linkUp = up;
  return v;
}

Nax::Ptr<Phy88E1680PortStatus> makePort() {
  return new Phy88E1680PortStatus("port0", nullptr, PhyAlaskaTypes::PortId(0));
}

void plainStructStore(benchmark::State& state) {
  struct Plain {
    PcsLinkStatus linkStatus;
  } plain;
  const PcsLinkStatus values[2] = {linkValue(false), linkValue(true)};
  unsigned i = 0;
  for (auto _ : state) {
    // The index runs 1, 0, 1, 0, so the stored value alternates as in linkStatusIsNewValue.
    plain.linkStatus = values[++i & 1];
    benchmark::DoNotOptimize(plain);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(plainStructStore);

void linkStatusIsSameValue(benchmark::State& state) {
  auto port = makePort();
  const PcsLinkStatus held = linkValue(true);
  // Set before timing starts, so even the first timed call finds an equal value and the loop
  // measures only the call that changes nothing.
  port->linkStatusIs(held);
  for (auto _ : state) {
    port->linkStatusIs(held);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(linkStatusIsSameValue);

void linkStatusIsNewValue(benchmark::State& state) {
  auto port = makePort();
  // Holds a reference to each listener until the timed loop is over.
  std::vector<Nax::Ptr<Listener>> listeners;
  // With Arg(0) no listener is made, and the row gives the cost of a change that nobody hears.
  for (int64_t n = 0; n < state.range(0); ++n) {
    Nax::Ptr<Listener> l(new Listener);
    l->isRegisteredNotifieeIs(true);
    l->notifierIs(port);
    listeners.push_back(l);
  }
  const PcsLinkStatus values[2] = {linkValue(false), linkValue(true)};
  unsigned i = 0;
  for (auto _ : state) {
    port->linkStatusIs(values[++i & 1]);
    benchmark::ClobberMemory();
  }
  state.counters["reactors"] = static_cast<double>(state.range(0));
}
// Subtracting the zero-reactor row from the others leaves the cost added by notifying one or
// eight.
BENCHMARK(linkStatusIsNewValue)->Arg(0)->Arg(1)->Arg(8);

} // namespace

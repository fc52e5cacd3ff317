// Cost of taking and giving back counts: on an entity, which only its own thread counts, and on a
// type descriptor, which every thread shares. The entity's counts are on every path that holds an
// entity for a moment; the descriptor's are rarer (the generic interface, type checks).
#include <Phy88E1680.h>

#include <benchmark/benchmark.h>

namespace {

using Hardware::Alaska::Phy88E1680ChipConfig;
using Hardware::Alaska::Phy88E1680ChipConfigDir;

void entityCountTakenAndGiven(benchmark::State& state) {
  const Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  for (auto _ : state) {
    Nax::Ptr<Phy88E1680ChipConfig> copy(chip);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(entityCountTakenAndGiven);

// A walk over a directory's members: each step holds the member it stands on.
void directoryWalk(benchmark::State& state) {
  const Nax::Ptr<Phy88E1680ChipConfigDir> dir(new Phy88E1680ChipConfigDir("chips"));
  for (int i = 0; i < state.range(0); ++i) {
    dir->chipConfigIs("chip" + std::to_string(i), static_cast<unsigned char>(i));
  }
  for (auto _ : state) {
    unsigned sum = 0;
    for (auto chip = dir->chipConfigIter(); chip; ++chip) {
      sum += chip->chipId();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(directoryWalk)->Arg(100);

void descriptorCountTakenAndGiven(benchmark::State& state) {
  Nax::NaxType* type = Phy88E1680ChipConfig::_fwkType();
  for (auto _ : state) {
    Nax::Ptr<const Nax::NaxType> copy(type);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(descriptorCountTakenAndGiven);

} // namespace

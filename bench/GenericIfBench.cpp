// Cost of reading and writing a chip attribute through its generic wrapper, against the direct
// accessor and mutator. Every write changes the value, so each one is compared, counted and
// notified; the wrapper's own adapter hears every change.
#include "genericif/EntityGenericIf.h"

#include <Phy88E1680.h>

#include <benchmark/benchmark.h>

namespace {

using Hardware::Alaska::Phy88E1680ChipConfig;
using Op = Nax::GenericIf::AttributeOp;

constexpr Nax::AttributeId configReady = Phy88E1680ChipConfig::AttrId::configReady;

void directGet(benchmark::State& state) {
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> wrapper = chip->fwkType()->genericIf_(chip.get(), false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(chip->configReady());
  }
}
BENCHMARK(directGet);

void genericGet(benchmark::State& state) {
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> wrapper = chip->fwkType()->genericIf_(chip.get(), false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(wrapper->attributeOp({configReady, Op::opGet}, nullptr, nullptr));
  }
}
BENCHMARK(genericGet);

void directSet(benchmark::State& state) {
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> wrapper = chip->fwkType()->genericIf_(chip.get(), false);
  bool value = false;
  for (auto _ : state) {
    chip->configReadyIs(value = !value);
  }
}
BENCHMARK(directSet);

void genericSet(benchmark::State& state) {
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> wrapper = chip->fwkType()->genericIf_(chip.get(), false);
  const Nax::Ptr<Nax::GenericIf> values[2] = {Nax::valueGenericIf(false, false),
                                              Nax::valueGenericIf(true, false)};
  unsigned i = 0;
  for (auto _ : state) {
    wrapper->attributeOp({configReady, Op::opSet}, nullptr, values[++i & 1]);
  }
}
BENCHMARK(genericSet);

} // namespace

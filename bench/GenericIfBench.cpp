// Cost of reading and writing a chip attribute through its generic wrapper, against the direct
// accessor and mutator, and a read against protobuf's reflective GetBool of a message's bool
// field. Every write changes the value, so each one is compared, counted and notified; the
// wrapper's own adapter hears every change.
#include "BenchSupport.h"
#include "BoolChange.pb.h"

#include "genericif/EntityGenericIf.h"

#include <Phy88E1680.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace {

using namespace Bench;

using Hardware::Alaska::Phy88E1680ChipConfig;
using Op = Nax::GenericIf::AttributeOp;

constexpr Nax::AttributeId configReady = Phy88E1680ChipConfig::AttrId::configReady;

void directGet(benchmark::State& state) {
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> wrapper = chip->fwkType()->genericIf_(chip.get(), false);
  eachIteration(state, [&chip](unsigned) { benchmark::DoNotOptimize(chip->configReady()); });
}
BENCHMARK(directGet);

void genericGet(benchmark::State& state) {
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> wrapper = chip->fwkType()->genericIf_(chip.get(), false);
  eachIteration(state, [&wrapper](unsigned) {
    benchmark::DoNotOptimize(wrapper->attributeOp({configReady, Op::opGet}, nullptr, nullptr));
  });
}
BENCHMARK(genericGet);

// A protobuf user's generic get: the field found by number once, its value read through the
// message's reflection on every call.
void protobufReflectionGetBool(benchmark::State& state) {
  phybench::BoolChange change;
  change.set_value(true);
  const google::protobuf::Reflection* reflection = change.GetReflection();
  const google::protobuf::FieldDescriptor* field =
      change.GetDescriptor()->FindFieldByNumber(phybench::BoolChange::kValueFieldNumber);
  eachIteration(state,
                [&](unsigned) { benchmark::DoNotOptimize(reflection->GetBool(change, field)); });
}
BENCHMARK(protobufReflectionGetBool);

void directSet(benchmark::State& state) {
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> wrapper = chip->fwkType()->genericIf_(chip.get(), false);
  eachIteration(state, [&chip](unsigned i) { chip->configReadyIs(i & 1); });
}
BENCHMARK(directSet);

void genericSet(benchmark::State& state) {
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> wrapper = chip->fwkType()->genericIf_(chip.get(), false);
  const Nax::Ptr<Nax::GenericIf> values[2] = {Nax::valueGenericIf(false, false),
                                              Nax::valueGenericIf(true, false)};
  eachIteration(state, [&](unsigned i) {
    wrapper->attributeOp({configReady, Op::opSet}, nullptr, values[i & 1]);
  });
}
BENCHMARK(genericSet);

} // namespace

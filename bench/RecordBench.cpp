// One bool change as a record: the record writer alone, and the whole road through an attached
// adapter (mutator, dispatch, gates, writer), against protobuf's SerializeToArray of the same
// three fields.
#include "AttrLogLink.h"
#include "BoolChange.pb.h"

// The record builder the adapters' writers use (not part of the entity API).
#include <attrlog/Record.h>

#include <Phy88E1680.h>

#include <cstdint>

namespace {

using namespace Bench;
using Hardware::Alaska::Phy88E1680PortConfig;

// The attribute the adapter row changes, and an entity identifier as an output hands them out.
constexpr Nax::AttributeId configReadyId = Phy88E1680PortConfig::AttrId::configReady;
constexpr Nax::EntityId ownId{3, 0};

void protobufSerializeToArray(benchmark::State& state) {
  phybench::BoolChange change;
  change.set_entity_id(ownId.value());
  change.set_attribute_id(configReadyId);
  unsigned char bytes[32];
  eachIteration(state, [&](unsigned i) {
    change.set_value(i & 1);
    if (!change.SerializeToArray(bytes, sizeof bytes)) {
      state.SkipWithError("SerializeToArray failed");
    }
    benchmark::DoNotOptimize(bytes);
  });
}
BENCHMARK(protobufSerializeToArray);

void recordWriterAlone(benchmark::State& state) {
  AttrLogLink link;
  link.eachRecord(state, [&out = link.out()](unsigned i) {
    Hardware::Alaska::AttrLog::attributeRecordIs(out, ownId, configReadyId, bool(i & 1));
  });
}
BENCHMARK(recordWriterAlone);

// The input's side of the record writer's row: one record found and checked per iteration, the
// pipe filled again, untimed, with a batch of records whenever it is empty.
void recordReaderAlone(benchmark::State& state) {
  AttrLogLink link;
  std::uint32_t held = 0;
  eachIteration(state, [&](unsigned) {
    if (held == 0) {
      Untimed untimed(state);
      for (; held < AttrLogLink::batch; ++held) {
        Hardware::Alaska::AttrLog::attributeRecordIs(link.out(), ownId, configReadyId,
                                                     bool(held & 1));
      }
    }
    benchmark::DoNotOptimize(link.farIn()->recordNext());
    --held;
  });
  if (link.farIn()->framesRefused() != 0) {
    state.SkipWithError("records were refused");
  }
}
BENCHMARK(recordReaderAlone);

void recordThroughAdapter(benchmark::State& state) {
  AttrLogLink link;
  Nax::Ptr<Phy88E1680PortConfig> port(new Phy88E1680PortConfig(
      "port0", Nax::Ptr<MdioYoli::YoliDesc>(), "api", "1.0", PhyAlaskaTypes::PortId(0)));
  auto adapter = port->naxNboAttrLogSaIs(0, 1, link.out(), nullptr);
  link.drain();
  link.eachRecord(state, [&port](unsigned i) { port->configReadyIs(i & 1); });
}
BENCHMARK(recordThroughAdapter);

} // namespace

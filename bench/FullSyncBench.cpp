// The full synchronisation of a collection, per member, at 10^2 to 10^5 members: every member's
// record between the begin and end markers, of a port-configuration directory (a hash collection
// whose members keep their adapters) and of a chip directory (a tree); against a protobuf user's
// walk of a hash map of port entries, each framed with its length and checksum. The time per
// member is to stay flat across the sizes; the reference shows how much the memory alone costs.
#include "BenchSupport.h"
#include "PortEntry.pb.h"
#include "ProtobufFrame.h"

#include "attrlog/ConfigAdapters.h"
#include "nax/Demuxer.h"
#include "nax/FlowOut.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace Bench;
using namespace Hardware::Alaska;

// Room for the largest row's records: the peer reads them after each pass, untimed.
constexpr std::uint32_t pipeCapacity = 1u << 25;

template <class Dir> struct Mounted {
  explicit Mounted(std::int64_t members) {
    auto sides = Nax::NboAttrLog::ConnectionSide::pairNew("alpha", "beta", pipeCapacity);
    left = sides.first;
    right = sides.second;
    for (std::int64_t i = 0; i < members; ++i) {
      add(*dir, "member" + std::to_string(i), static_cast<unsigned>(i));
    }
    Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> a = dir->naxNboAttrLogSaIs(0, 1, left->out(), nullptr);
    adapter = Nax::Ptr<typename Dir::NaxNboAttrLogSa>(
        dynamic_cast<typename Dir::NaxNboAttrLogSa*>(a.get()));
    drain();
  }

  static void add(Phy88E1680PortConfigDir& d, const std::string& name, unsigned i) {
    d.phyConfigIs(Nax::Name(name), nullptr, "api", "1", PhyAlaskaTypes::PortId(i % 4));
  }
  static void add(Phy88E1680ChipConfigDir& d, const std::string& name, unsigned i) {
    d.chipConfigIs(Nax::Name(name), static_cast<unsigned char>(i));
  }

  // A flow-out owing the whole collection, as the framework opens one for a full serialisation.
  void owed() {
    adapter->flowOutDel();
    left->demuxer()
        ->createFlowOut(Nax::Ptr<Nax::StreamAdapter>(adapter), Nax::ConnectDesc(), false, 0)
        ->attrIdIs(258);
  }
  void drain() {
    while (right->in()->recordNext()) {
    }
  }

  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> left;
  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> right;
  Nax::Ptr<Dir> dir{new Dir("dir")};
  Nax::Ptr<typename Dir::NaxNboAttrLogSa> adapter;
};

template <class Dir, class Sync> void fullSync(benchmark::State& state, Sync sync) {
  Mounted<Dir> m(state.range(0));
  // The first pass makes every member's own adapter; each pass after it writes the records alone,
  // as the reference does. Without it the largest rows, which run few passes, would count those
  // adapters' making in their time per member.
  m.owed();
  if (!sync(*m.adapter)) {
    state.SkipWithError("the first synchronisation did not end in one pass");
    return;
  }
  Allocations allocs(state);
  for (auto _ : state) {
    {
      Untimed untimed(state);
      m.drain();
      m.owed();
    }
    if (!sync(*m.adapter)) {
      state.SkipWithError("the synchronisation did not end in one pass");
      break;
    }
  }
  allocs.report(static_cast<std::uint64_t>(state.range(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void portDirectoryFullSync(benchmark::State& state) {
  fullSync<Phy88E1680PortConfigDir>(state,
                                    [](auto& sa) { return sa.naxHandlePhyConfigSerializeColl(); });
}
void chipDirectoryFullSync(benchmark::State& state) {
  fullSync<Phy88E1680ChipConfigDir>(state,
                                    [](auto& sa) { return sa.naxHandleChipConfigSerializeColl(); });
}

// The reference's frames go into one buffer with room for the largest entry's frame per member.
constexpr std::size_t roomPerEntry = 64;

void protobufWalkSerialize(benchmark::State& state) {
  const auto members = static_cast<std::size_t>(state.range(0));
  std::unordered_map<std::string, phybench::PortEntry> entries;
  for (std::size_t i = 0; i < members; ++i) {
    phybench::PortEntry e;
    e.set_name("member" + std::to_string(i));
    e.set_api("api");
    e.set_version("1");
    e.set_port_id(static_cast<std::uint32_t>(i % 4));
    entries.emplace(e.name(), std::move(e));
  }
  std::vector<std::uint8_t> bytes(members * roomPerEntry);
  Allocations allocs(state);
  for (auto _ : state) {
    std::size_t used = 0;
    for (const auto& [name, entry] : entries) {
      const std::size_t n = frameWrite(entry, bytes.data() + used, bytes.size() - used);
      if (n == 0) {
        state.SkipWithError("an entry did not fit");
        break;
      }
      used += n;
    }
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
  allocs.report(members);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A pass over the largest rows first touches the pipe's and the map's memory; the warm-up keeps
// that out of the first repetition.
constexpr double warmUpSeconds = 0.2;

} // namespace

BENCHMARK(portDirectoryFullSync)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->MinWarmUpTime(warmUpSeconds);
BENCHMARK(chipDirectoryFullSync)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->MinWarmUpTime(warmUpSeconds);
BENCHMARK(protobufWalkSerialize)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->MinWarmUpTime(warmUpSeconds);

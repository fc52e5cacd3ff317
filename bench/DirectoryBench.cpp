// The bulk operations of a directory, per member, at 10^2 to 10^5 members: emptying it, destroying
// it, and looking a member up by name; against deleting by key from, and finding in, a
// std::unordered_map of the same port statuses.
#include "BenchSupport.h"
#include "PortStatusValues.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace Bench;
using Hardware::Alaska::Phy88E1680PortStatusDir;
using PortMap = std::unordered_map<std::string, Nax::Ptr<Phy88E1680PortStatus>>;

// The member names "port0", "port1", ... for a row of `state`, as text and as entity names. A
// lookup takes `probes`: names of the same text built apart from those the directory keeps, so
// that it compares the characters as a caller's name makes it do, not only the storage.
struct Names {
  explicit Names(const benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < n; ++i) {
      text.push_back("port" + std::to_string(i));
      names.emplace_back(text.back());
      probes.emplace_back(text.back());
    }
  }
  std::size_t size() const noexcept { return text.size(); }

  std::vector<std::string> text;
  std::vector<Nax::Name> names;
  std::vector<Nax::Name> probes;
};

void fill(Phy88E1680PortStatusDir& dir, const Names& n) {
  for (std::size_t i = 0; i < n.size(); ++i) {
    dir.phyStatusIs(n.names[i], Nax::Ptr<Interface::EthPhyIntfStatus>(),
                    PhyAlaskaTypes::PortId(static_cast<unsigned>(i % 4)));
  }
}

void fill(PortMap& map, const Names& n) {
  for (std::size_t i = 0; i < n.size(); ++i) {
    map.emplace(n.text[i], portStatusNew(n.names[i], static_cast<unsigned>(i % 4)));
  }
}

Nax::Ptr<Phy88E1680PortStatusDir> directoryNew() { return new Phy88E1680PortStatusDir("ports"); }

void directoryDelAll(benchmark::State& state) {
  const Names n(state);
  auto dir = directoryNew();
  Allocations allocs(state);
  for (auto _ : state) {
    {
      Untimed untimed(state);
      fill(*dir, n);
    }
    dir->phyStatusDelAll();
  }
  allocs.report(n.size());
  if (!dir->phyStatusMap().empty()) {
    state.SkipWithError("members left after delAll");
  }
}

void directoryDestroy(benchmark::State& state) {
  const Names n(state);
  Allocations allocs(state);
  for (auto _ : state) {
    Nax::Ptr<Phy88E1680PortStatusDir> dir;
    {
      Untimed untimed(state);
      dir = directoryNew();
      fill(*dir, n);
    }
    dir = nullptr;
  }
  allocs.report(n.size());
}

// The keys in the order of the map's buckets, as a walk of the map meets them: the order a
// directory empties itself in, and unrelated to the order the members were allocated in. Erasing
// in allocation order instead would walk memory in sequence, which no hash collection does.
std::vector<std::string> bucketOrder(PortMap& map, const Names& n) {
  fill(map, n);
  std::vector<std::string> keys = n.text;
  std::stable_sort(keys.begin(), keys.end(), [&map](const std::string& a, const std::string& b) {
    return map.bucket(a) < map.bucket(b);
  });
  map.clear();
  return keys;
}

void mapEraseByKey(benchmark::State& state) {
  const Names n(state);
  PortMap map;
  const std::vector<std::string> keys = bucketOrder(map, n);
  Allocations allocs(state);
  for (auto _ : state) {
    {
      Untimed untimed(state);
      fill(map, n);
    }
    for (const std::string& key : keys) {
      map.erase(key);
    }
  }
  allocs.report(n.size());
  if (!map.empty()) {
    state.SkipWithError("members left after erasing");
  }
}

// The members in an order unrelated to their names and buckets, the same for every row.
std::vector<std::size_t> lookupOrder(std::size_t n) {
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) {
    order[i] = i;
  }
  std::shuffle(order.begin(), order.end(), std::mt19937(17));
  return order;
}

// One lookup per iteration, cycling through every member.
template <class Lookup> void lookupLoop(benchmark::State& state, std::size_t n, Lookup lookup) {
  const auto order = lookupOrder(n);
  Allocations allocs(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup(order[i]));
    i = i + 1 == n ? 0 : i + 1;
  }
  allocs.report();
}

void directoryLookup(benchmark::State& state) {
  const Names n(state);
  auto dir = directoryNew();
  fill(*dir, n);
  lookupLoop(state, n.size(),
             [&](std::size_t i) { return dir->phyStatus(n.probes[i]).get() != nullptr; });
}

void mapFind(benchmark::State& state) {
  const Names n(state);
  PortMap map;
  fill(map, n);
  lookupLoop(state, n.size(), [&](std::size_t i) { return map.find(n.text[i]) != map.end(); });
}

// Each iteration of a bulk row sets a whole directory up untimed; a tenth of a second per
// repetition keeps the run short while the medians of ten repetitions stay steady.
constexpr double bulkMinTime = 0.1;

BENCHMARK(directoryDelAll)->RangeMultiplier(10)->Range(100, 100000)->MinTime(bulkMinTime);
BENCHMARK(directoryDestroy)->RangeMultiplier(10)->Range(100, 100000)->MinTime(bulkMinTime);
BENCHMARK(mapEraseByKey)->RangeMultiplier(10)->Range(100, 100000)->MinTime(bulkMinTime);
BENCHMARK(directoryLookup)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(mapFind)->RangeMultiplier(10)->Range(100, 100000);

} // namespace

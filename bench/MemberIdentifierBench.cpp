// Adding a member to a referencing collection of an entity with an attached adapter: a member
// whose own adapter gives it an identifier on the output (its record is written), against one that
// has no identifier there yet (the write is suspended until the member has one).
#include "AttrLogLink.h"

#include <Phy88E1680.h>
#include <Phy88E1680/Connection.h>
#include <Phy88E1680/StreamAdapters.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Bench;
using Hardware::Alaska::Phy88E1680CoreConfig;
using Hardware::Alaska::Phy88E1680PortConfig;

// Members are keyed by their port identifier, 0 to 3: this many distinct members at most.
constexpr unsigned portCount = 4;

struct Core {
  explicit Core(bool identified) {
    adapter = core->naxNboAttrLogSaIs(0, 1, link.out(), nullptr);
    for (unsigned p = 0; p < portCount; ++p) {
      ports.emplace_back(new Phy88E1680PortConfig("port" + std::to_string(p),
                                                  Nax::Ptr<MdioYoli::YoliDesc>(), "api", "1.0",
                                                  PhyAlaskaTypes::PortId(p)));
      if (identified) {
        portAdapters.push_back(ports.back()->naxNboAttrLogSaIs(0, 1, link.out(), nullptr));
      }
    }
    link.drain();
  }

  AttrLogLink link;
  Nax::Ptr<Phy88E1680CoreConfig> core{new Phy88E1680CoreConfig("core0")};
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapter;
  std::vector<Nax::Ptr<Phy88E1680PortConfig>> ports;
  std::vector<Nax::Ptr<Nax::Entity::NaxNboAttrLogSa>> portAdapters;
};

// One member added per iteration; once every port is a member they are removed, untimed.
void memberAdd(benchmark::State& state, bool identified) {
  Core c(identified);
  const auto& out = c.link.out();
  const std::uint64_t recordsBefore = out->recordsWritten();
  std::uint64_t removals = 0;
  Allocations allocs(state);
  unsigned p = 0;
  for (auto _ : state) {
    c.core->phyConfigIs(c.ports[p]);
    if (++p == portCount) {
      Untimed untimed(state);
      const std::uint64_t before = out->recordsWritten();
      c.core->phyConfigDelAll();
      removals += out->recordsWritten() - before;
      c.link.drain();
      p = 0;
    }
  }
  allocs.report();
  // An identified member's record is written at once; an unidentified one's waits.
  const std::uint64_t memberRecords = out->recordsWritten() - recordsBefore - removals;
  const std::uint64_t expected = identified ? static_cast<std::uint64_t>(state.iterations()) : 0;
  if (c.core->phyConfigMap().size() != p || memberRecords != expected) {
    state.SkipWithError("the members were not added as expected");
  }
}

void memberAddIdentified(benchmark::State& state) { memberAdd(state, true); }
void memberAddUnidentified(benchmark::State& state) { memberAdd(state, false); }

BENCHMARK(memberAddIdentified);
BENCHMARK(memberAddUnidentified);

} // namespace

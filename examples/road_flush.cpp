// A whole chip tree mounted on an output with little room: the flush driver sends each adapter's
// whole state, collection by collection between begin and end markers, stops when the output is
// full and goes on once the peer has read what is there, until nothing is owed.
#include "road.h"

#include <Phy88E1680.h>
#include <Phy88E1680/Connection.h>
#include <Phy88E1680/StreamAdapters.h>

#include <iostream>
#include <string>

using namespace Hardware::Alaska;

namespace {

// Room for one message of the largest size and a few hundred bytes more.
constexpr std::uint32_t littleRoom = Nax::NboAttrLog::Out::defaultMaxMessageSize + 400;

struct ChipTree {
  Nax::Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Nax::Ptr<Phy88E1680PortConfigDir> configs{new Phy88E1680PortConfigDir("portConfigs")};
  // The MDIO access the port configurations name; both sides know it under one identifier.
  Nax::Ptr<MdioYoli::YoliDesc> access{new MdioYoli::YoliDesc("access0")};
};

// One chip with two cores of two ports each; each core has its MDIO access.
ChipTree chipTree() {
  ChipTree tree;
  auto chip = tree.chips->chipConfigIs("chip0", 0);
  chip->modelIs("88E1680");
  chip->hwRevIs("A1");
  chip->configReadyIs(true);
  for (unsigned c = 0; c < 2; ++c) {
    auto core = chip->coreConfigIs("core" + std::to_string(c));
    core->crossover01Is(c == 1);
    core->yoliDescIs("mdio" + std::to_string(c), Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                     Hardware::Mdio::PortAddr(std::uint8_t(4 + c)));
    for (unsigned p = 0; p < 2; ++p) {
      const std::string name = "et" + std::to_string(2 * c + p + 1);
      core->phyConfigIs(tree.configs->phyConfigIs(name, tree.access, "mdio", "1.0", 2 * c + p));
    }
  }
  return tree;
}

// Mounts the entity on `out` with its whole state owed to the driver there.
template <class X> void mount(X& entity, const Nax::Ptr<Nax::NboAttrLog::Out>& out) {
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapter = entity.naxNboAttrLogSaIs(0, 1, out, nullptr);
  Nax::NboAttrLog::FlushDriver::fullStateOwed(*adapter);
}

} // namespace

void showFlush() {
  auto [local, peer] = Nax::NboAttrLog::ConnectionSide::pairNew("local", "peer", littleRoom);
  ChipTree tree = chipTree();
  const Nax::EntityId accessId{0x7e01, 0};
  local->out()->entityIdIs(tree.access, accessId);
  peer->demuxer()->entityIs(accessId, tree.access);
  Nax::Ptr<Nax::NboAttrLog::FlushDriver> driver(new Nax::NboAttrLog::FlushDriver(local->out()));
  mount(*tree.configs, local->out()); // the port configurations first: the cores refer to them
  mount(*tree.chips, local->out());
  std::cout << "   before: one chip, two cores, four ports, all owed to an output with room for "
            << littleRoom << " bytes; " << local->out()->recordsWritten() << " records written\n";
  std::uint64_t bytes = 0;
  std::uint64_t rounds = 0;
  bool done = false;
  while (!done && rounds < 1000) {
    done = driver->run();
    ++rounds;
    bytes += peer->in()->bufferedSize();
    while (peer->in()->recordNext()) {
    } // the peer reads: the room comes back
  }
  std::cout << "   after " << rounds << " rounds (" << driver->calls()
            << " flush calls): " << local->out()->recordsWritten() << " records, " << bytes
            << " bytes, " << (done ? "nothing owed" : "still owing") << "\n";
  local->close();
}

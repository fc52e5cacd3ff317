// A chip directory on each side of a connection that can be made again, the copy's filed under the
// original's identifier, with a flush driver on the original's output; and a reader of every
// complete record that keeps the refusals.
#pragma once

#include "AttrLogFixture.h"

#include "nax/FlushDriver.h"

#include <Phy88E1680.h>

#include <string>
#include <tuple>
#include <vector>

namespace AttrLogTest {

using Hardware::Alaska::Phy88E1680ChipConfig;
using Hardware::Alaska::Phy88E1680ChipConfigDir;

struct ChipPeers {
  explicit ChipPeers(std::uint32_t capacity = ConnectionSide::defaultCapacity) {
    connect(capacity);
  }
  ~ChipPeers() { disconnect(); }

  // Mounts both directories on a new connection, with a new driver.
  void connect(std::uint32_t capacity = ConnectionSide::defaultCapacity) {
    std::tie(left, right) = ConnectionSide::pairNew("alpha", "beta", capacity);
    origin = chips->naxNboAttrLogSaIs(0, 1, left->out(), nullptr);
    copyAdapter = copies->naxNboAttrLogSaIs(0, 1, right->out(), nullptr);
    copyAdapter->doEntityIdIs(origin->entityId(), Ptr<Demuxer>(right->demuxer()), true);
    driver = Ptr<FlushDriver>(new FlushDriver(left->out()));
  }
  void disconnect() {
    left->close();
    right->close();
  }
  // The copy's side handles every complete record; answers how many it handled.
  std::uint32_t deliver() { return right->demuxer()->recordsHandle(); }
  Ptr<Phy88E1680ChipConfig> copyOf(const char* name) const { return copies->chipConfig(name); }
  // The chips chip0 to chip<n - 1> on the original's side, delivered.
  std::vector<Ptr<Phy88E1680ChipConfig>> chipsIs(unsigned char n);

  Ptr<ConnectionSide> left, right;
  Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680ChipConfigDir> copies{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Entity::NaxNboAttrLogSa> origin, copyAdapter;
  Ptr<FlushDriver> driver;
};

// What the copy's side made of every complete record: the messages of its refusals, in order.
inline std::vector<std::string> deliverAll(ChipPeers& p) {
  std::vector<std::string> refusals;
  for (int i = 0; i < 100000; ++i) {
    try {
      if (!p.right->demuxer()->recordHandle()) {
        break;
      }
    } catch (const Exception& e) {
      refusals.emplace_back(e.what());
    }
  }
  return refusals;
}

inline std::vector<Ptr<Phy88E1680ChipConfig>> ChipPeers::chipsIs(unsigned char n) {
  std::vector<Ptr<Phy88E1680ChipConfig>> made;
  for (unsigned char c = 0; c < n; ++c) {
    made.push_back(chips->chipConfigIs("chip" + std::to_string(c), c));
  }
  deliverAll(*this);
  return made;
}

} // namespace AttrLogTest

// A stretch of the road: the first full mount. Side A builds a chip tree and changes it; side B
// starts with an empty chip directory under the same identifier and rebuilds the whole tree from
// the bytes alone. A change made on B then comes back to A, and neither side writes back what it
// applied.
#include "road.h"

#include <Phy88E1680.h>

#include <ostream>
#include <sstream>
#include <string>

using namespace Hardware::Alaska;

namespace {

struct MountSide {
  explicit MountSide(const Nax::Ptr<Nax::NboAttrLog::ConnectionSide>& connection)
      : connection(connection),
        adapter(chips->naxNboAttrLogSaIs(0, 1, connection->out(), nullptr)) {}

  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> connection;
  Nax::Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapter;
};

std::string treeText(const Phy88E1680ChipConfigDir& chips) {
  std::ostringstream os;
  for (auto chip = chips.chipConfigIter(); chip; ++chip) {
    os << "    chip " << chip->name() << " chipId " << unsigned(chip->chipId()) << " model \""
       << chip->model() << "\" configReady " << chip->configReady() << "\n";
    for (auto core = chip->coreConfigIter(); core; ++core) {
      os << "      core " << core->name() << " crossover01 " << core->crossover01()
         << " crossover23 " << core->crossover23() << "\n";
      for (auto mdio = core->yoliDescIter(); mdio; ++mdio) {
        os << "        mdio " << mdio->yoliDesc()->name() << " bus " << mdio->yoliDesc()->busId()
           << " addr " << mdio->yoliDesc()->portAddr() << "\n";
      }
    }
  }
  return os.str();
}

// Hands every record waiting for a side to its adapters.
void deliver(MountSide& to) { to.connection->demuxer()->recordsHandle(); }

bool compare(std::ostream& os, const MountSide& a, const MountSide& b) {
  const std::string ta = treeText(*a.chips);
  const std::string tb = treeText(*b.chips);
  os << "  A:\n"
     << ta << "  B:\n"
     << tb << "  the trees are " << (ta == tb ? "equal" : "DIFFERENT") << "\n";
  return ta == tb;
}

} // namespace

bool showMount(std::ostream& os) {
  os << "B mounts A's tree from the bytes:\n";
  auto [left, right] = Nax::NboAttrLog::ConnectionSide::pairNew("A", "B");
  MountSide a(left);
  MountSide b(right);
  b.adapter->doEntityIdIs(a.adapter->entityId(),
                          Nax::Ptr<Nax::NboAttrLog::Demuxer>(right->demuxer()), true);

  auto chip = a.chips->chipConfigIs("chip0", 0);
  chip->modelIs("88E1680");
  auto core = chip->coreConfigIs("core0");
  core->yoliDescIs("mdio0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                   Hardware::Mdio::PortAddr(4));
  chip->configReadyIs(true);
  a.chips->chipConfigIs("chip1", 1)->coreConfigIs("core1");
  deliver(b);
  bool same = compare(os, a, b);

  os << "B changes core0; the change comes back to A:\n";
  const std::uint64_t writtenByA = left->out()->recordsWritten();
  b.chips->chipConfig("chip0")->coreConfig("core0")->crossover23Is(true);
  deliver(a);
  same = compare(os, a, b) && same;
  const bool echoed = left->out()->recordsWritten() != writtenByA;
  os << "  A wrote back " << (echoed ? "something" : "nothing") << "\n";
  left->close();
  right->close();
  return same && !echoed;
}

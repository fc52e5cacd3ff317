// A stretch of the road: the first full mount. Side A builds the whole model, the chip tree with
// its core's port configurations and port statuses in their own directories, and changes it;
// side B starts with three empty directories under the same identifiers and rebuilds everything
// from the bytes alone. Changes made on both sides then converge, and neither side writes back
// what it applied. Last, a frame is lost on the way: B's input finds the loss, and the sides
// connect again, A sending its whole state, until B holds A's tree again.
#include "road.h"

#include <Phy88E1680.h>
#include <Phy88E1680/Connection.h>
#include <Phy88E1680/StreamAdapters.h>

#include <ostream>
#include <sstream>
#include <string>

using namespace Hardware::Alaska;

namespace {

constexpr unsigned portCount = 2;

// The platform's entities that the ports refer to: both sides know each under one identifier.
struct Platform {
  Platform() {
    for (unsigned p = 0; p < portCount; ++p) {
      intfs[p] = new Interface::EthPhyIntfStatus("et" + std::to_string(p + 1));
    }
  }
  // Gives each entity one identifier on both sides of a connection.
  void knownOn(const std::initializer_list<Nax::Ptr<Nax::NboAttrLog::ConnectionSide>> sides) const {
    std::uint32_t next = 0x101;
    auto known = [&](const Nax::Ptr<Nax::Entity>& e) {
      const Nax::EntityId id{next += 2, 0x7e};
      for (const auto& side : sides) {
        side->out()->entityIdIs(e, id);
        side->demuxer()->entityIs(id, e);
      }
    };
    known(Nax::Ptr<Nax::Entity>(access.get()));
    for (unsigned p = 0; p < portCount; ++p) {
      known(Nax::Ptr<Nax::Entity>(intfs[p].get()));
    }
  }
  Nax::Ptr<MdioYoli::YoliDesc> access{new MdioYoli::YoliDesc("access0")};
  Nax::Ptr<Interface::EthPhyIntfStatus> intfs[portCount];
};

struct MountSide {
  explicit MountSide(const Nax::Ptr<Nax::NboAttrLog::ConnectionSide>& connection) {
    mountOn(connection);
  }
  // Mounts the three directories on the connection.
  void mountOn(const Nax::Ptr<Nax::NboAttrLog::ConnectionSide>& side) {
    connection = side;
    const auto& out = side->out();
    adapters[0] = chips->naxNboAttrLogSaIs(0, 1, out, nullptr);
    adapters[1] = configs->naxNboAttrLogSaIs(0, 1, out, nullptr);
    adapters[2] = statuses->naxNboAttrLogSaIs(0, 1, out, nullptr);
  }
  // Files each directory's adapter under the identifier its counterpart on `a` has.
  void boundTo(const MountSide& a) {
    for (int i = 0; i < 3; ++i) {
      adapters[i]->doEntityIdIs(a.adapters[i]->entityId(),
                                Nax::Ptr<Nax::NboAttrLog::Demuxer>(connection->demuxer()), true);
    }
  }

  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> connection;
  Nax::Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Nax::Ptr<Phy88E1680PortConfigDir> configs{new Phy88E1680PortConfigDir("portConfigs")};
  Nax::Ptr<Phy88E1680PortStatusDir> statuses{new Phy88E1680PortStatusDir("portStatuses")};
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapters[3];
};

std::string statusText(const Phy88E1680PortStatus& status) {
  std::ostringstream os;
  os << "    status " << status.name() << " port " << status.portId() << " intf "
     << (status.ethIntfStatus() ? status.ethIntfStatus()->name().str() : "-") << " link "
     << status.linkStatus() << " skew";
  for (unsigned char pair = 0; pair < 4; ++pair) {
    os << " " << int(status.pairSkew(pair));
  }
  return os.str() + "\n";
}

std::string treeText(const MountSide& side) {
  std::ostringstream os;
  for (auto chip = side.chips->chipConfigIter(); chip; ++chip) {
    os << "    chip " << chip->name() << " chipId " << unsigned(chip->chipId()) << " model \""
       << chip->model() << "\" configReady " << chip->configReady() << "\n";
    for (auto core = chip->coreConfigIter(); core; ++core) {
      os << "      core " << core->name() << " crossover01 " << core->crossover01()
         << " crossover23 " << core->crossover23() << "\n";
      for (auto mdio = core->yoliDescIter(); mdio; ++mdio) {
        os << "        mdio " << mdio->yoliDesc()->name() << " bus " << mdio->yoliDesc()->busId()
           << " addr " << mdio->yoliDesc()->portAddr() << "\n";
      }
      for (auto port = core->phyConfigIter(); port; ++port) {
        os << "        port " << port->element()->portId() << " config "
           << port->element()->fullName() << "\n";
      }
      for (auto port = core->phyStatusIter(); port; ++port) {
        os << "        port " << port->element()->portId() << " status "
           << port->element()->fullName() << "\n";
      }
    }
  }
  // The directories by port, so that both sides list them alike whatever their hash order.
  for (unsigned p = 0; p < portCount; ++p) {
    const std::string name = "et" + std::to_string(p + 1);
    if (auto config = side.configs->phyConfig(name)) {
      os << "    config " << config->name() << " port " << config->portId() << " api "
         << config->api() << "\n";
    }
    if (auto status = side.statuses->phyStatus(name)) {
      os << statusText(*status);
    }
  }
  return os.str();
}

// A builds one chip with one core of two ports; the core refers to each port's configuration and
// status.
void build(MountSide& a, const Platform& platform) {
  auto chip = a.chips->chipConfigIs("chip0", 0);
  chip->modelIs("88E1680");
  auto core = chip->coreConfigIs("core0");
  core->yoliDescIs("mdio0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                   Hardware::Mdio::PortAddr(4));
  for (unsigned p = 0; p < portCount; ++p) {
    const std::string name = "et" + std::to_string(p + 1);
    core->phyConfigIs(a.configs->phyConfigIs(name, platform.access, "mdio", "1.0", p));
    auto status = a.statuses->phyStatusIs(name, platform.intfs[p], p);
    status->pairSkewIs(0, static_cast<signed char>(-1 - p));
    core->phyStatusIs(status);
  }
  chip->configReadyIs(true);
}

// Hands every record waiting for a side to its adapters.
void deliver(MountSide& to) { to.connection->demuxer()->recordsHandle(); }

// A new connection in place of one whose input found a loss: both sides mount on it, and A's flush
// driver sends A's whole state until nothing is owed.
void connectAgain(MountSide& a, MountSide& b, const Platform& platform) {
  a.connection->close();
  b.connection->close();
  auto [left, right] = Nax::NboAttrLog::ConnectionSide::pairNew("A", "B");
  platform.knownOn({left, right});
  a.mountOn(left);
  b.mountOn(right);
  b.boundTo(a);
  Nax::Ptr<Nax::NboAttrLog::FlushDriver> driver(new Nax::NboAttrLog::FlushDriver(left->out()));
  for (const auto& adapter : a.adapters) {
    Nax::NboAttrLog::FlushDriver::fullStateOwed(*adapter);
  }
  for (int round = 0; round < 100 && !driver->run(); ++round) {
    deliver(b);
  }
  deliver(b);
}

bool compare(std::ostream& os, const MountSide& a, const MountSide& b) {
  const std::string ta = treeText(a);
  const std::string tb = treeText(b);
  os << "  A:\n"
     << ta << "  B:\n"
     << tb << "  the trees are " << (ta == tb ? "equal" : "DIFFERENT") << "\n";
  return ta == tb;
}

} // namespace

bool showMount(std::ostream& os) {
  os << "B mounts A's whole model from the bytes:\n";
  auto [left, right] = Nax::NboAttrLog::ConnectionSide::pairNew("A", "B");
  const Platform platform;
  platform.knownOn({left, right});
  MountSide a(left);
  MountSide b(right);
  b.boundTo(a);
  build(a, platform);
  deliver(b);
  bool same = compare(os, a, b);

  os << "A's port et1 links up; B changes core0 and a skew of et2; both reach the other side:\n";
  Hardware::PhyStatus::PcsLinkStatus up;
  up.linkUp = true;
  a.statuses->phyStatus("et1")->linkStatusIs(up);
  deliver(b);
  const std::uint64_t writtenByA = left->out()->recordsWritten();
  b.chips->chipConfig("chip0")->coreConfig("core0")->crossover23Is(true);
  b.statuses->phyStatus("et2")->pairSkewIs(3, 5);
  deliver(a);
  same = compare(os, a, b) && same;
  const bool echoed = left->out()->recordsWritten() != writtenByA;
  os << "  A wrote back " << (echoed ? "something" : "nothing") << "\n";

  os << "A's port et1 changes a skew; a bit of the frame flips on the way:\n";
  a.statuses->phyStatus("et1")->pairSkewIs(1, 7);
  b.connection->in()->unreadByteDamage(Nax::AttrLogWire::payloadOffset, 0x10);
  deliver(b);
  const bool lost = b.connection->outOfStep();
  os << "  B's input " << (lost ? "found a loss: the sides connect again" : "found no loss")
     << "\n";
  if (lost) {
    connectAgain(a, b, platform);
  }
  same = compare(os, a, b) && same;
  a.connection->close();
  b.connection->close();
  return same && !echoed && lost;
}

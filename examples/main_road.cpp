// The main road of the library: a caller builds the configuration and status tree of one PHY chip,
// changes a port's status, and every effective change reaches the registered reactors in order.
#include "road.h"

#include <Phy88E1680.h>
#include <Phy88E1680/Connection.h>
#include <Phy88E1680/StreamAdapters.h>

#include <iostream>
#include <string>

using namespace Hardware::Alaska;

namespace {

class PrintingReactor : public Phy88E1680PortStatus::Notifiee {
public:
  void onLinkStatus() override {
    std::cout << "  reactor: " << name() << " linkStatus is now " << notifier()->linkStatus()
              << "\n";
  }
};

struct Tree {
  Nax::Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Nax::Ptr<Phy88E1680PortConfigDir> configs{new Phy88E1680PortConfigDir("portConfigs")};
  Nax::Ptr<Phy88E1680PortStatusDir> statuses{new Phy88E1680PortStatusDir("portStatuses")};
};

// One chip with one core of four ports; the core refers to each port's configuration and status.
Tree buildTree() {
  Tree tree;
  auto chip = tree.chips->chipConfigIs("chip0", 0);
  chip->modelIs("88E1680");
  auto core = chip->coreConfigIs("core0");
  core->yoliDescIs("mdio0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                   Hardware::Mdio::PortAddr(4));
  Nax::Ptr<MdioYoli::YoliDesc> access(new MdioYoli::YoliDesc("access0"));
  for (unsigned p = 0; p < 4; ++p) {
    const std::string name = "et" + std::to_string(p + 1);
    Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus(name));
    core->phyConfigIs(tree.configs->phyConfigIs(name, access, "mdio", "1.0", p));
    core->phyStatusIs(tree.statuses->phyStatusIs(name, intf, p));
  }
  return tree;
}

void printTree(const Phy88E1680ChipConfigDir& chips) {
  std::cout << chips.name() << "\n";
  for (auto chip = chips.chipConfigIter(); chip; ++chip) {
    std::cout << "  chip " << chip->name() << " (chipId " << unsigned(chip->chipId()) << ", model "
              << chip->model() << ")\n";
    for (auto core = chip->coreConfigIter(); core; ++core) {
      std::cout << "    core " << core->fullName() << "\n";
      for (auto mdio = core->yoliDescIter(); mdio; ++mdio) {
        std::cout << "      mdio " << mdio->yoliDesc()->name() << " bus "
                  << mdio->yoliDesc()->busId() << " addr " << mdio->yoliDesc()->portAddr() << "\n";
      }
      for (auto port = core->phyConfigIter(); port; ++port) {
        std::cout << "      port " << port->element()->portId() << " config "
                  << port->element()->fullName() << "\n";
      }
      for (auto port = core->phyStatusIter(); port; ++port) {
        std::cout << "      port " << port->element()->portId() << " status "
                  << port->element()->fullName() << "\n";
      }
    }
  }
}

// The road of one change: compare, store, count the version, tell the reactors.
void changeLinkStatus(Phy88E1680PortStatus& port) {
  Nax::Ptr<PrintingReactor> reactor(new PrintingReactor);
  reactor->isRegisteredNotifieeIs(true);
  reactor->notifierIs(Nax::Ptr<Phy88E1680PortStatus>(&port));

  Hardware::PhyStatus::PcsLinkStatus up;
  up.linkUp = true;
  std::cout << "1. caller sets linkStatus of " << port.fullName() << " (version " << port.version()
            << ")\n";
  port.linkStatusIs(up);
  std::cout << "2. same value again: nothing happens\n";
  port.linkStatusIs(up);
  std::cout << "3. version is " << port.version() << "\n";
}

} // namespace

void showAdapter();

int main() {
  Tree tree = buildTree();
  printTree(*tree.chips);
  changeLinkStatus(*tree.statuses->phyStatus("et1"));
  showAdapter();
  showRecords();
  showPeer();
  showFlush();
  showGenericClient();
  showStatus();
  return showMount(std::cout) ? 0 : 1;
}

// A stream adapter attached to a chip on an attribute-log output: its reactor hears the chip's
// changes before any other reactor.
void showAdapter() {
  auto [local, peer] = Nax::NboAttrLog::ConnectionSide::pairNew("local", "peer");
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  Nax::Ptr<Phy88E1680ChipConfig::Notifiee> listener(new Phy88E1680ChipConfig::Notifiee);
  listener->isRegisteredNotifieeIs(true);
  listener->notifierIs(chip);

  auto adapter = chip->naxNboAttrLogSaIs(0, 1, local->out(), nullptr);
  auto& own = dynamic_cast<Phy88E1680ChipConfig::NaxNboAttrLogSa&>(*adapter);
  const Nax::ListRaw& reactors = chip->reactorList();
  std::cout << "4. adapter on output " << local->out()->name() << ": its reactor "
            << (reactors.head() == own.pairedReactor() ? "heads" : "does not head")
            << " the chip's list of " << reactors.count() << " reactors\n";
  listener->isRegisteredNotifieeIs(false);
  local->close();
}

// The main road of the library: a caller builds the configuration and status tree of one PHY chip,
// changes a port's status, and every effective change reaches the registered reactors in order.
#include "road.h"

#include <Phy88E1680.h>

#include <iostream>
#include <string>

using namespace Hardware::Alaska;

namespace {

// The callback carries no value, so the reactor reads linkStatus from its notifier. It keeps no
// state of its own and must be attached to a port status before it can hear one.
class PrintingReactor : public Phy88E1680PortStatus::Notifiee {
public:
  void onLinkStatus() override {
    std::cout << "   reactor: " << name() << " hears linkStatus " << notifier()->linkStatus()
              << "\n";
  }
};

// The core holds references to entries of configs and statuses, so the three directories are kept
// together and returned as one value.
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
  // One access object serves all four port configurations, whereas each port gets an interface
  // status of its own.
  Nax::Ptr<MdioYoli::YoliDesc> access(new MdioYoli::YoliDesc("access0"));
  for (unsigned p = 0; p < 4; ++p) {
    // Names count from 1 and port identifiers from 0: p = 0 makes "et1" with port 0, p = 3 makes
    // "et4" with port 3.
    const std::string name = "et" + std::to_string(p + 1);
    Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus(name));
    // The directory creates the entry and the core is handed that result, so both refer to the
    // same entity and not to two copies.
    core->phyConfigIs(tree.configs->phyConfigIs(name, access, "mdio", "1.0", p));
    core->phyStatusIs(tree.statuses->phyStatusIs(name, intf, p));
  }
  return tree;
}

void printTree(const Phy88E1680ChipConfigDir& chips) {
  std::cout << "   " << chips.name() << "\n";
  for (auto chip = chips.chipConfigIter(); chip; ++chip) {
    // The cast makes the identifier print as a number; a character-sized value would go to the
    // stream as a character.
    std::cout << "     chip " << chip->name() << " (chipId " << unsigned(chip->chipId())
              << ", model " << chip->model() << ")\n";
    for (auto core = chip->coreConfigIter(); core; ++core) {
      std::cout << "       core " << core->fullName() << "\n";
      for (auto mdio = core->yoliDescIter(); mdio; ++mdio) {
        std::cout << "         mdio " << mdio->yoliDesc()->name() << " bus "
                  << mdio->yoliDesc()->busId() << " addr " << mdio->yoliDesc()->portAddr() << "\n";
      }
      for (auto port = core->phyConfigIter(); port; ++port) {
        std::cout << "         port " << port->element()->portId() << " config "
                  << port->element()->fullName() << "\n";
      }
      for (auto port = core->phyStatusIter(); port; ++port) {
        std::cout << "         port " << port->element()->portId() << " status "
                  << port->element()->fullName() << "\n";
      }
    }
  }
}

// The road of one change: compare, store, count the version, tell the reactors.
void changeLinkStatus(Phy88E1680PortStatus& port) {
  Nax::Ptr<PrintingReactor> reactor(new PrintingReactor);
  reactor->isRegisteredNotifieeIs(true);
  // The reactor has to be attached before the first linkStatusIs below, or that change would pass
  // unheard.
  reactor->notifierIs(Nax::Ptr<Phy88E1680PortStatus>(&port));
  // The port is captured by reference and read at each call, so one lambda shows the values before
  // and after a change.
  const auto state = [&port](const char* when) {
    std::cout << "   " << when << ": " << port.fullName() << " linkStatus " << port.linkStatus()
              << ", version " << port.version() << "\n";
  };

  Hardware::PhyStatus::PcsLinkStatus up;
  up.linkUp = true;
  state("before");
  std::cout << "   the caller sets linkStatus with linkUp true:\n";
  port.linkStatusIs(up);
  state("after");
  std::cout << "   the caller sets the same value again: nobody hears anything\n";
  // The value equals the one held, so the comparison ends the call: the version printed next is
  // the same as after the first call.
  port.linkStatusIs(up);
  state("after");
}

} // namespace

// Declared here because main calls it and its definition follows main.
void showAdapter();

void heading(int number, const char* title) {
  std::cout << "\n" << number << ". " << title << "\n";
}

int main() {
  heading(1, "The tree: a chip directory, one chip, one core of four ports");
  Tree tree = buildTree();
  printTree(*tree.chips);
  heading(2, "A change reaches the port status's reactor");
  // The result is dereferenced unchecked, so the name must be one that buildTree made.
  changeLinkStatus(*tree.statuses->phyStatus("et1"));
  heading(3, "A stream adapter's reactor goes first");
  showAdapter();
  heading(4, "The records an adapter writes, in words and raw");
  showRecords();
  heading(5, "A change travels to a peer, applied there without echo");
  showPeer();
  heading(6, "A chip tree mounted on an output with little room");
  showFlush();
  heading(7, "A generic client");
  showGenericClient();
  heading(8, "A port status on an output that fills up");
  showStatus();
  heading(9, "A peer mounts the whole model from the bytes; changes on both sides converge");
  // Only the mount's result decides the exit status: 0 when showMount answers true, 1 otherwise.
  return showMount(std::cout) ? 0 : 1;
}

// A stream adapter attached to a chip on an attribute-log output: its reactor hears the chip's
// changes before any other reactor.
void showAdapter() {
  auto [local, peer] = Nax::NboAttrLog::ConnectionSide::pairNew("local", "peer");
  Nax::Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 0));
  Nax::Ptr<Phy88E1680ChipConfig::Notifiee> listener(new Phy88E1680ChipConfig::Notifiee);
  listener->isRegisteredNotifieeIs(true);
  // The listener attaches before the adapter does, so finding the adapter's reactor at the head
  // shows that it went ahead of an earlier one.
  listener->notifierIs(chip);

  // The list is held by reference and read again once the adapter is attached, so the second count
  // and the head reflect the adapter's reactor.
  const Nax::ListRaw& reactors = chip->naxReactorList();
  std::cout << "   before: chip0 has " << reactors.count() << " reactor, a listener\n";
  auto adapter = chip->naxNboAttrLogSaIs(0, 1, local->out(), nullptr);
  // naxAdapterReactor is reached through the chip's own adapter type; the cast to a reference
  // throws std::bad_cast if the adapter is of another type.
  auto& own = dynamic_cast<Phy88E1680ChipConfig::NaxNboAttrLogSa&>(*adapter);
  std::cout << "   after an adapter on output " << local->out()->name() << ": its reactor "
            << (reactors.head() == own.naxAdapterReactor() ? "heads" : "does not head")
            << " chip0's list of " << reactors.count() << " reactors\n";
  listener->isRegisteredNotifieeIs(false);
  local->close();
}

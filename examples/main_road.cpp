// The road of one change: a caller sets a port's link status, the port status stores it, counts
// the change and tells its reactors.
#include <Phy88E1680.h>

#include <iostream>

using namespace Hardware::Alaska;

namespace {

class PrintingReactor : public Phy88E1680PortStatus::Notifiee {
public:
  void onLinkStatus() override {
    std::cout << "  reactor: " << name() << " linkStatus is now " << notifier()->linkStatus()
              << "\n";
  }
};

} // namespace

void showAdapter();

int main() {
  Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus("et1"));
  Nax::Ptr<Phy88E1680PortStatus> port(
      new Phy88E1680PortStatus("port0", intf, PhyAlaskaTypes::PortId(0)));

  Nax::Ptr<PrintingReactor> reactor(new PrintingReactor);
  reactor->isRegisteredNotifieeIs(true);
  reactor->notifierIs(port);

  Hardware::PhyStatus::PcsLinkStatus up;
  up.linkUp = true;
  std::cout << "1. caller sets linkStatus (version " << port->version() << ")\n";
  port->linkStatusIs(up);
  std::cout << "2. same value again: nothing happens\n";
  port->linkStatusIs(up);
  std::cout << "3. version is " << port->version() << "\n";
  showAdapter();
  return 0;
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
  const Nax::ListRaw& reactors = chip->naxReactorList();
  std::cout << "4. adapter on output " << local->out()->name() << ": its reactor "
            << (reactors.head() == own.naxAdapterReactor() ? "heads" : "does not head")
            << " the chip's list of " << reactors.count() << " reactors\n";
  listener->isRegisteredNotifieeIs(false);
  local->close();
}

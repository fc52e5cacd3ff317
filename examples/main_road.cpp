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
  return 0;
}

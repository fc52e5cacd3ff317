// Creates a port status through the installed headers and library, changes it and checks that a
// reactor heard of it.
#include <Phy88E1680.h>

#include <iostream>

namespace {

class Listener : public Hardware::Alaska::Phy88E1680PortStatus::Notifiee {
public:
  void onLinkStatus() override { ++heard; }
  int heard = 0;
};

} // namespace

int main() {
  Nax::Ptr<Hardware::Alaska::Phy88E1680PortStatus> port(new Hardware::Alaska::Phy88E1680PortStatus(
      "port0", new Interface::EthPhyIntfStatus("et0"), PhyAlaskaTypes::PortId(1)));
  Nax::Ptr<Listener> listener(new Listener);
  listener->isRegisteredNotifieeIs(true);
  listener->notifierIs(port);

  Hardware::PhyStatus::PcsLinkStatus up;
  up.linkUp = true;
  port->linkStatusIs(up);
  port->linkStatusIs(up);

  if (port->version() != 1 || listener->heard != 1 || !port->linkStatus().linkUp) {
    std::cerr << "consumer: unexpected state, version " << port->version() << ", heard "
              << listener->heard << "\n";
    return 1;
  }
  std::cout << "consumer: " << port->name() << " linkStatus " << port->linkStatus() << "\n";
  return 0;
}

// A reactor that hears a port's link change, built against the installed library.
#include <Phy88E1680.h>
#include <iostream>

using Hardware::Alaska::Phy88E1680PortStatus;

// Derive the entity type's Notifiee; override on<Name>() for each attribute to hear of.
class LinkWatcher : public Phy88E1680PortStatus::Notifiee {
public:
  void onLinkStatus() override {
    ++heard;
    std::cout << notifier()->name() << " linkStatus " << notifier()->linkStatus() << "\n";
  }
  int heard = 0;
};

int main() {
  // Entities and reactors are counted: made with new and held in Nax::Ptr, never on the stack.
  Nax::Ptr<Phy88E1680PortStatus> port(new Phy88E1680PortStatus(
      "port0", new Interface::EthPhyIntfStatus("et0"), PhyAlaskaTypes::PortId(1)));
  Nax::Ptr<LinkWatcher> watcher(new LinkWatcher);
  watcher->notifierIs(port);             // the entity it hears
  watcher->isRegisteredNotifieeIs(true); // and that it hears it now: without either, silence
  Hardware::PhyStatus::PcsLinkStatus up;
  up.linkUp = true;
  port->linkStatusIs(up); // a change: version 1, the watcher hears it at once
  port->linkStatusIs(up); // the same value: no change, nobody hears anything
  return port->version() == 1 && watcher->heard == 1 ? 0 : 1;
}

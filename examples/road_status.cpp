// A port status on an attribute-log output: a link change goes out as a record at once; while the
// output has no room a further change stays owed in the adapter's flow-out, and the flush driver
// writes it, with its latest value, once the peer has read what was there.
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

Hardware::PhyStatus::PcsLinkStatus link(bool up, std::uint32_t downEvents) {
  Hardware::PhyStatus::PcsLinkStatus v;
  v.linkUp = up;
  v.linkLatchedDown = !up;
  v.linkDownEvents = downEvents;
  return v;
}

void tell(const std::string& what, const Phy88E1680PortStatus& port,
          const Nax::Ptr<Nax::NboAttrLog::Out>& out,
          const Nax::Ptr<Nax::Entity::NaxNboAttrLogSa>& adapter) {
  std::cout << "   " << what << ": linkStatus " << port.linkStatus() << "; "
            << out->recordsWritten() << " records written, "
            << (adapter->flowOut() && adapter->flowOut()->hasDirtyAttributes() ? "something owed"
                                                                               : "nothing owed")
            << "\n";
}

} // namespace

void showStatus() {
  auto [local, peer] = Nax::NboAttrLog::ConnectionSide::pairNew("local", "peer", littleRoom);
  Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus("et1"));
  // Both sides know the interface status under one identifier.
  const Nax::EntityId intfId{0x7e02, 0};
  local->out()->entityIdIs(intf, intfId);
  peer->demuxer()->entityIs(intfId, intf);
  Nax::Ptr<Phy88E1680PortStatus> port(
      new Phy88E1680PortStatus("port1", intf, PhyAlaskaTypes::PortId(1)));
  Nax::Ptr<Nax::NboAttrLog::FlushDriver> driver(new Nax::NboAttrLog::FlushDriver(local->out()));
  const Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapter =
      port->naxNboAttrLogSaIs(0, 1, local->out(), nullptr);
  tell("before, on an output with room for " + std::to_string(littleRoom) + " bytes", *port,
       local->out(), adapter);

  port->linkStatusIs(link(true, 0));
  tell("after the link comes up", *port, local->out(), adapter);

  // The peer reads nothing for a while: snapshots fill the output until it has no room.
  for (double t = 1; local->out()->hasSufficientBuffer(); ++t) {
    port->debugStateSnapshotTimestampIs(t);
  }
  port->linkStatusIs(link(false, 1));
  port->pairSkewIs(2, -3);
  tell("after it goes down while the output is full", *port, local->out(), adapter);

  bool done = false;
  for (int round = 0; !done && round < 100; ++round) {
    while (peer->in()->recordNext()) {
    } // the peer reads: the room comes back
    done = driver->run();
  }
  tell("after the flush", *port, local->out(), adapter);
  local->close();
}

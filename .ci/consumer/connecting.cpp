// Two trees in one process joined by the library's connection (docs/connecting.md).
#include <Phy88E1680.h>
#include <Phy88E1680/Connection.h>
#include <Phy88E1680/StreamAdapters.h>
#include <iostream>
#include <string>

using namespace Hardware::Alaska;
using namespace Nax::NboAttrLog;

struct Tree {
  Nax::Ptr<ConnectionSide> side;
  Nax::Ptr<Phy88E1680PortStatusDir> statuses{new Phy88E1680PortStatusDir("portStatuses")};
  Nax::Ptr<FlushDriver> driver; // held while the side is joined: it sends what its output owes
};
// A platform entity that both trees refer to, and the identifier it has on both sides.
Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus("et1"));
const Nax::EntityId intfId{0x101, 0x7e};

// Hands b every record waiting; a record for an identifier that b does not know is a mistake.
bool deliver(Tree& b) {
  const std::uint32_t unclaimed = b.side->demuxer()->recordsUnclaimed();
  std::string firstRefusal;
  b.side->demuxer()->recordsHandle(firstRefusal);
  const bool claimed = b.side->demuxer()->recordsUnclaimed() == unclaimed;
  std::cerr << (claimed ? "" : "unclaimed records: " + firstRefusal + "\n");
  return claimed;
}
// Joins a to b and sends a's whole state; answers whether b holds it.
bool connect(Tree& a, Tree& b) {
  std::tie(a.side, b.side) = ConnectionSide::pairNew("A", "B");
  for (Tree* t : {&a, &b}) {
    t->side->out()->entityIdIs(intf, intfId);
    t->side->demuxer()->entityIs(intfId, intf);
  }
  auto root = a.statuses->naxNboAttrLogSaIs(0, 1, a.side->out(), nullptr);
  auto peerRoot = b.statuses->naxNboAttrLogSaIs(0, 1, b.side->out(), nullptr);
  peerRoot->doEntityIdIs(root->entityId(), Nax::Ptr<Demuxer>(b.side->demuxer()), true);
  a.driver = Nax::Ptr<FlushDriver>(new FlushDriver(a.side->out()));
  FlushDriver::fullStateOwed(*root);
  bool done = false;
  for (int round = 0; round < 100 && !done; ++round) {
    done = a.driver->run(); // false while the output is full: b's reading gives the room back
    done = deliver(b) && done;
  }
  return done;
}
bool same(const Tree& a, const Tree& b) {
  auto x = a.statuses->phyStatus("et1"), y = b.statuses->phyStatus("et1");
  return y && y->ethIntfStatus() == intf && y->pairSkew(0) == x->pairSkew(0) &&
         y->pairSkew(1) == x->pairSkew(1);
}

int main() {
  Tree a, b;
  a.statuses->phyStatusIs("et1", intf, PhyAlaskaTypes::PortId(1));
  bool ok = connect(a, b) && same(a, b);          // b has mounted a's tree
  a.statuses->phyStatus("et1")->pairSkewIs(0, 3); // a change goes out as a record at once
  ok = deliver(b) && same(a, b) && ok;
  a.statuses->phyStatus("et1")->pairSkewIs(1, 7);
  b.side->in()->unreadByteDamage(Nax::AttrLogWire::payloadOffset, 0x10); // lost on the way
  ok = deliver(b) && !same(a, b) && ok;
  if (b.side->outOfStep()) { // only a new connection brings b a's state again
    a.side->close();
    b.side->close();
    ok = connect(a, b) && ok;
  }
  ok = same(a, b) && !b.side->outOfStep() && ok;
  std::cout << "the trees are " << (ok ? "equal" : "DIFFERENT") << "\n";
  return ok ? 0 : 1;
}

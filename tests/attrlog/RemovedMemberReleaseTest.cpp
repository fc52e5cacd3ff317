// A member that leaves its owning collection lets go on both sides of a connection: its adapter
// leaves the output and the demuxer on the side that removed it and on the peer's, so a member
// made and removed again and again costs nothing that stays. What comes afterwards for its
// identifier names an unknown entity and is refused; a later member may be bound at it.
#include "../CountingNew.h"
#include "MountFixture.h"
#include "WriterFixture.h"

#include "attrlog/Record.h"
#include "attrlog/status/PortStatusDirAdapter.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/FlushDriver.h"

#include <algorithm>
#include <functional>
#include <string>

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;

// A whole configuration tree and a port-status directory, the left's in `origin`, the right's
// copies in `copy`, each root's copy bound at its original's identifier; a flush driver on each
// output. The MDIO access of the port configurations and the interface of the port statuses are
// known to both sides under one identifier.
struct Roots {
  Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680PortConfigDir> ports{new Phy88E1680PortConfigDir("ports")};
  Ptr<Phy88E1680PortStatusDir> statuses{new Phy88E1680PortStatusDir("statuses")};
};

struct Release : MountSides {
  Release() {
    for (const Ptr<ConnectionSide>& side : {left, right}) {
      testHooks(side->out()).traceIs(false); // a trace would grow with every cycle
      side->out()->entityIdIs(access, accessId);
      side->demuxer()->entityIs(accessId, access);
      side->out()->entityIdIs(intf, intfId);
      side->demuxer()->entityIs(intfId, intf);
    }
    pair(*origin.chips, *copy.chips);
    pair(*origin.ports, *copy.ports);
    pair(*origin.statuses, *copy.statuses);
  }
  template <class X> void pair(X& mine, X& peers) {
    const EntityId id = adapterOn(mine, left->out())->entityId();
    adapterOn(peers, right->out())->doEntityIdIs(id, Ptr<Demuxer>(right->demuxer()), true);
  }

  // Both drivers flush and both sides read until nothing is left; answers the refusals.
  std::uint32_t exchange() {
    const std::uint32_t before = refusals();
    for (int round = 0; round < 8; ++round) {
      driverLeft->run();
      driverRight->run();
      right->demuxer()->recordsHandle();
      left->demuxer()->recordsHandle();
    }
    return refusals() - before;
  }
  std::uint32_t refusals() const {
    return left->demuxer()->recordsRefused() + right->demuxer()->recordsRefused();
  }
  std::size_t adaptersHeld() const {
    return std::max(left->demuxer()->reactorCount(), right->demuxer()->reactorCount());
  }

  static constexpr EntityId accessId{0x7e01, 0x7e};
  static constexpr EntityId intfId{0x7e03, 0x7e};
  Ptr<MdioYoli::YoliDesc> access{new MdioYoli::YoliDesc("access")};
  Ptr<Interface::EthPhyIntfStatus> intf{new Interface::EthPhyIntfStatus("et0")};
  Roots origin;
  Roots copy;
  Ptr<FlushDriver> driverLeft{new FlushDriver(left->out())};
  Ptr<FlushDriver> driverRight{new FlushDriver(right->out())};
};

// One flap of a port: its status made with a value, sent, removed, sent.
void flap(Release& t) {
  t.origin.statuses->phyStatusIs("flap", t.intf, PhyAlaskaTypes::PortId(1))
      ->transmitPauseEnabledIs(true);
  EXPECT_EQ(t.exchange(), 0u);
  t.origin.statuses->phyStatusDel("flap");
  EXPECT_EQ(t.exchange(), 0u);
}

TEST_F(Release, AFlappingPortLeavesNothingBehindOnEitherSide) {
  constexpr int warmUp = 64;
  constexpr int cycles = 10000;
  for (int i = 0; i < warmUp; ++i) {
    flap(*this);
  }
  ASSERT_FALSE(copy.statuses->phyStatus("flap"));
  const std::size_t heapBefore = CountingNew::liveBytes;
  std::size_t mostHeld = 0;
  for (int i = 0; i < cycles && !HasFailure(); ++i) {
    flap(*this);
    mostHeld = std::max(mostHeld, adaptersHeld());
  }
  EXPECT_LT(mostHeld, 64u) << "adapters held by a demuxer";
  if (CountingNew::enabled) {
    const auto grown = static_cast<double>(CountingNew::liveBytes) - double(heapBefore);
    EXPECT_LT(grown / cycles, 64.0) << "heap bytes kept per cycle";
  }
}

// One owning collection of the tree: a member made on the left (its owner, if any, sent first),
// found by name in either tree, removed on the left, and its member-creation record with a given
// identifier, written by hand.
struct MemberRow {
  const char* name;
  std::function<void(Roots&)> make;
  std::function<Ptr<NotifyingEntity>(Roots&)> find;
  std::function<void(Roots&)> remove;
  std::function<void(Release&, EntityId id)> creation;
};

// The member-creation record of `member` of collection Shape under `owner`'s left adapter, with
// the adapter identifier `id`: the member's own arguments.
template <class Shape, class Owner>
void creationAgain(Release& t, Owner& owner, const typename Shape::Element& member, EntityId id) {
  const EntityId ownerId = owner.naxNboAttrLogSa(t.left->out())->entityId();
  std::apply(
      [&](const auto&... args) {
        R::memberCreationRecordIs(t.left->out(), ownerId, Shape::id, id, args...);
      },
      R::Construction<typename Shape::Element>::arguments(member, t.left->out()));
}

Ptr<Phy88E1680CoreConfig> coreOf(Roots& r) {
  Ptr<Phy88E1680ChipConfig> chip = r.chips->chipConfig("c0");
  return chip ? chip->coreConfig("k0") : nullptr;
}

const MemberRow memberRows[] = {
    {"port status", [](Roots& r) { r.statuses->phyStatusIs("s0", nullptr, 2); },
     [](Roots& r) { return r.statuses->phyStatus("s0"); },
     [](Roots& r) { r.statuses->phyStatusDel("s0"); },
     [](Release& t, EntityId id) {
       creationAgain<Phy88E1680PortStatusDir::PhyStatusShape>(
           t, *t.origin.statuses, Phy88E1680PortStatus("s0", nullptr, 2), id);
     }},
    {"port configuration", [](Roots& r) { r.ports->phyConfigIs("p0", nullptr, "api", "1.0", 1); },
     [](Roots& r) { return r.ports->phyConfig("p0"); },
     [](Roots& r) { r.ports->phyConfigDel("p0"); },
     [](Release& t, EntityId id) {
       creationAgain<Phy88E1680PortConfigDir::PhyConfigShape>(
           t, *t.origin.ports, Phy88E1680PortConfig("p0", nullptr, "api", "1.0", 1), id);
     }},
    {"chip", [](Roots& r) { r.chips->chipConfigIs("c9", 9); },
     [](Roots& r) { return r.chips->chipConfig("c9"); },
     [](Roots& r) { r.chips->chipConfigDel("c9"); },
     [](Release& t, EntityId id) {
       creationAgain<Phy88E1680ChipConfigDir::ChipConfigShape>(t, *t.origin.chips,
                                                               Phy88E1680ChipConfig("c9", 9), id);
     }},
    {"core", [](Roots& r) { r.chips->chipConfig("c0")->coreConfigIs("k9"); },
     [](Roots& r) { return r.chips->chipConfig("c0")->coreConfig("k9"); },
     [](Roots& r) { r.chips->chipConfig("c0")->coreConfigDel("k9"); },
     [](Release& t, EntityId id) {
       creationAgain<Phy88E1680ChipConfig::CoreConfigShape>(t, *t.origin.chips->chipConfig("c0"),
                                                            Phy88E1680CoreConfig("k9"), id);
     }},
    {"MDIO access",
     [](Roots& r) {
       coreOf(r)->yoliDescIs("m0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(2),
                             Hardware::Mdio::PortAddr(3));
     },
     [](Roots& r) {
       Ptr<Phy88E1680CoreConfig> core = coreOf(r);
       return core ? core->yoliDesc("m0") : nullptr;
     },
     [](Roots& r) { coreOf(r)->yoliDescDel("m0"); },
     [](Release& t, EntityId id) {
       creationAgain<Phy88E1680CoreConfig::YoliDescShape>(
           t, *coreOf(t.origin),
           PuxMdio::YoliDesc("m0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(2),
                             Hardware::Mdio::PortAddr(3)),
           id);
     }},
};

TEST_F(Release, ARemovedMembersIdentifierNamesNothingUntilAMemberIsBoundAtItAgain) {
  origin.chips->chipConfigIs("c0", 0)->coreConfigIs("k0");
  ASSERT_EQ(exchange(), 0u);
  for (const MemberRow& row : memberRows) {
    SCOPED_TRACE(row.name);
    row.make(origin);
    Ptr<NotifyingEntity> mine = row.find(origin);
    ASSERT_EQ(exchange(), 0u);
    Ptr<NotifyingEntity> peers = row.find(copy);
    ASSERT_TRUE(peers);
    const AdapterPtr mineSa = mine->naxNboAttrLogSa(left->out());
    const AdapterPtr peersSa = peers->naxNboAttrLogSa(right->out());
    ASSERT_TRUE(mineSa && peersSa);
    const EntityId id = mineSa->entityId();
    ASSERT_EQ(peersSa->entityId(), id);

    row.remove(origin);
    ASSERT_EQ(exchange(), 0u);
    ASSERT_FALSE(row.find(copy)) << "the removal reached the right";
    for (const Ptr<ConnectionSide>& side : {left, right}) {
      EXPECT_FALSE(side->demuxer()->reactor(id)) << side->name().str();
    }
    EXPECT_FALSE(mineSa->nboAttrLogOut());
    EXPECT_FALSE(peersSa->nboAttrLogOut());

    // A record for the removed member, either way, names an unknown entity.
    const std::uint32_t version = peers->version();
    R::attributeRecordIs(left->out(), id, 300, true);
    EXPECT_NE(handleOneRight().find("unknown entity identifier"), std::string::npos);
    R::attributeRecordIs(right->out(), id, 300, true);
    EXPECT_THROW(left->demuxer()->recordHandle(), RangeException);
    EXPECT_EQ(peers->version(), version) << "nothing reached the detached copy";

    // A later member-creation record binds a new member at the identifier.
    row.creation(*this, id);
    EXPECT_EQ(handleOneRight(), "");
    Ptr<NotifyingEntity> again = row.find(copy);
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), peers.get());
    EXPECT_EQ(again->naxNboAttrLogSa(right->out())->entityId(), id);
  }
}

// Only the adapters that the member's owner made for it leave with it: one mounted on the member
// directly, on an output of another connection, stays where it is, with its identifier.
TEST_F(Release, ARemovedMembersAdaptersMountedDirectlyStay) {
  origin.chips->chipConfigIs("c0", 0)->coreConfigIs("k0");
  ASSERT_EQ(exchange(), 0u);
  auto [other, otherPeer] = ConnectionSide::pairNew("gamma", "delta");
  for (const MemberRow& row : memberRows) {
    SCOPED_TRACE(row.name);
    row.make(origin);
    ASSERT_EQ(exchange(), 0u);
    Ptr<NotifyingEntity> mine = row.find(origin);
    const AdapterPtr owned = mine->naxNboAttrLogSa(left->out());
    const AdapterPtr direct = mine->naxNboAttrLogSaIs(0, 1, other->out(), nullptr);
    ASSERT_TRUE(owned && direct);
    const EntityId id = direct->entityId();
    ASSERT_TRUE(id.isAssigned());

    row.remove(origin);
    ASSERT_EQ(exchange(), 0u);
    EXPECT_FALSE(owned->nboAttrLogOut()) << "the owned adapter left with the member";
    EXPECT_EQ(direct->nboAttrLogOut(), other->out());
    EXPECT_EQ(direct->entityId(), id);
    EXPECT_EQ(mine->naxNboAttrLogSa(other->out()), direct);
  }
  other->close();
  otherPeer->close();
}

} // namespace
} // namespace AttrLogTest

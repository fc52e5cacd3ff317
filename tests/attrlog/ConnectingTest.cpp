// What a program that connects two trees is told when it leaves a step out: a whole state owed
// where nothing would ever send it is refused at once, naming the output, and the records for a
// peer root that was never bound are refused as naming an unknown identifier, counted, with the
// first refusal's message kept for the program to tell.
#include "AttrLogFixture.h"

#include <Phy88E1680.h>
#include <Phy88E1680/StreamAdapters.h>

#include "nax/FlushDriver.h"

#include <functional>
#include <string>

namespace AttrLogTest {
namespace {

using Hardware::Alaska::Phy88E1680ChipConfigDir;

// A chip directory on each side, each with its adapter on its side's output; the source holds one
// chip.
struct Trees : Sides {
  Trees() { source->chipConfigIs("chip0", 0)->modelIs("88E1680"); }
  void TestBody() override {}

  void bind() const {
    peerSa->doEntityIdIs(sourceSa->entityId(), Ptr<Demuxer>(right->demuxer()), true);
  }
  // Sends the source's whole state and hands it to the peer, keeping the first refusal's message.
  void mount(std::string& firstRefusal) {
    const Ptr<FlushDriver> driver(new FlushDriver(left->out()));
    FlushDriver::fullStateOwed(*sourceSa);
    for (int round = 0; round < 100 && !driver->run(); ++round) {
      right->demuxer()->recordsHandle(firstRefusal);
    }
    right->demuxer()->recordsHandle(firstRefusal);
  }
  std::string mount() {
    std::string firstRefusal;
    mount(firstRefusal);
    return firstRefusal;
  }

  Ptr<Phy88E1680ChipConfigDir> source{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680ChipConfigDir> peer{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Entity::NaxNboAttrLogSa> sourceSa = source->naxNboAttrLogSaIs(0, 1, left->out(), nullptr);
  Ptr<Entity::NaxNboAttrLogSa> peerSa = peer->naxNboAttrLogSaIs(0, 1, right->out(), nullptr);
};

struct UndrivenRow {
  const char* name;
  // Leaves the source's output without a driver; answers what the test holds meanwhile.
  std::function<Ptr<FlushDriver>(Trees&)> arrange;
};

const UndrivenRow undrivenRows[] = {
    {"no driver made", [](Trees&) { return Ptr<FlushDriver>(); }},
    {"a driver on the peer's output only",
     [](Trees& t) { return Ptr<FlushDriver>(new FlushDriver(t.right->out())); }},
    {"its driver let go",
     [](Trees& t) {
       Ptr<FlushDriver>(new FlushDriver(t.left->out()));
       return Ptr<FlushDriver>();
     }},
};

TEST(ConnectingTest, AWholeStateOwedOnAnOutputWithoutADriverIsRefusedNamingTheOutput) {
  for (const UndrivenRow& row : undrivenRows) {
    SCOPED_TRACE(row.name);
    Trees t;
    const Ptr<FlushDriver> held = row.arrange(t);
    const Ptr<FlowOut> before = t.sourceSa->flowOut();
    try {
      FlushDriver::fullStateOwed(*t.sourceSa);
      ADD_FAILURE() << "no refusal";
    } catch (const RangeException& e) {
      EXPECT_NE(std::string(e.what()).find("output \"alpha\" has no flush driver"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(t.sourceSa->flowOut(), before) << "nothing owed half-way";
    // With its driver made and held, the same call sends the tree.
    t.bind();
    EXPECT_EQ(t.mount(), "");
    EXPECT_TRUE(t.peer->chipConfig("chip0"));
  }
}

TEST(ConnectingTest, AWholeStateOwedOnAnOutputWithoutAnInputIsRefused) {
  const Ptr<Out> lone(new Out("lone", Ptr<BytePipe>(new BytePipe(1u << 12)), Ptr<In>(), "nobody"));
  const Ptr<FlushDriver> driver(new FlushDriver(lone));
  Ptr<Phy88E1680ChipConfigDir> chips(new Phy88E1680ChipConfigDir("chips"));
  const Ptr<Entity::NaxNboAttrLogSa> sa = chips->naxNboAttrLogSaIs(0, 1, lone, nullptr);
  try {
    FlushDriver::fullStateOwed(*sa);
    ADD_FAILURE() << "no refusal";
  } catch (const RangeException& e) {
    EXPECT_NE(std::string(e.what()).find("output \"lone\" has no input"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(driver->pendingCount(), 0u);
}

// The adapters themselves owe their whole state only where a driver is: on an output that nobody
// drives, a change and a new member go out as they happen.
TEST(ConnectingTest, WithoutADriverChangesAndNewMembersGoOutAsTheyHappen) {
  Trees t;
  t.bind();
  EXPECT_NO_THROW(t.source->chipConfigIs("chip1", 1)->modelIs("88E1680"));
  std::string firstRefusal;
  t.right->demuxer()->recordsHandle(firstRefusal);
  EXPECT_EQ(firstRefusal, "");
  ASSERT_TRUE(t.peer->chipConfig("chip1"));
  EXPECT_EQ(t.peer->chipConfig("chip1")->model(), "88E1680");
}

// A peer root left without the source root's identifier hears nothing of the source: every record
// for the root is refused as unknown, and the program learns why from the first refusal.
TEST(ConnectingTest, AnUnboundPeerRootIsToldByItsUnclaimedRecordsAndTheFirstRefusal) {
  for (const bool bound : {true, false}) {
    SCOPED_TRACE(bound ? "bound" : "unbound");
    Trees t;
    if (bound) {
      t.bind();
    }
    const std::string firstRefusal = t.mount();
    const Demuxer& demuxer = *t.right->demuxer();
    if (bound) {
      EXPECT_EQ(firstRefusal, "");
      EXPECT_EQ(demuxer.recordsUnclaimed(), 0u);
      EXPECT_EQ(demuxer.recordsRefused(), 0u);
      ASSERT_TRUE(t.peer->chipConfig("chip0"));
      EXPECT_EQ(t.peer->chipConfig("chip0")->model(), "88E1680");
    } else {
      EXPECT_NE(firstRefusal.find("record for unknown entity identifier"), std::string::npos)
          << firstRefusal;
      EXPECT_GT(demuxer.recordsUnclaimed(), 0u);
      EXPECT_EQ(demuxer.recordsRefused(), demuxer.recordsUnclaimed());
      EXPECT_FALSE(t.peer->chipConfig("chip0")) << "the peer stays empty";
    }
  }
}

// A message already there is the cause the program tells: a later delivery leaves it.
TEST(ConnectingTest, AFirstRefusalAlreadyKeptStays) {
  Trees t;
  std::string firstRefusal = "earlier";
  t.mount(firstRefusal);
  EXPECT_GT(t.right->demuxer()->recordsRefused(), 1u);
  EXPECT_EQ(firstRefusal, "earlier");
}

} // namespace
} // namespace AttrLogTest

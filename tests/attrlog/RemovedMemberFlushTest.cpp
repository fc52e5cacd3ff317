// A member that leaves its owning collection owes nothing more on the output: the owner's removal
// record removes the peer's copy, so a write it still owed (a reference waiting for an identifier
// that may never come) is dropped, and its adapter leaves the flush driver's queue and its output.
#include "SyncFixture.h"

#include "nax/AttrLogTestHooks.h"
#include "nax/FlushDriver.h"

namespace AttrLogTest {
namespace {

using Nax::Hooks::adapterOf;

// A chip in the directory with a core, all sent; then a port whose creation record is owed (no
// room), and the core's reference to it, owed because the port has no identifier yet.
struct OwedReferenceCase : SyncTest {
  OwedReferenceCase() {
    Ptr<Phy88E1680ChipConfig> chip = chipDir->chipConfigIs("c0", 1);
    core = chip->coreConfigIs("k0");
    FlushDriver::fullStateOwed(*chipDirSa);
    EXPECT_TRUE(driver->run()) << "the tree is sent";
    testHooks(out()).sufficientBufferIs(false); // every write defers
    port = portDir->phyConfigIs("p1", nullptr, "api", "1", PhyAlaskaTypes::PortId(1));
    core->phyConfigIs(port);
    testHooks(out()).sufficientBufferIs(std::nullopt);
    coreSa = adapterOf(*core, out());
  }
  void TestBody() override {}

  Ptr<FlushDriver> driver{new FlushDriver(out())};
  Ptr<Phy88E1680CoreConfig> core;
  Ptr<Phy88E1680PortConfig> port;
  AdapterPtr coreSa;
};

// How the core leaves: with its chip, or on its own; and whether the port leaves its directory
// before the flush (its creation record then never goes out).
struct LeaveRow {
  const char* name;
  bool chipLeaves;
  bool portLeaves;
};

const LeaveRow leaveRows[] = {
    {"chip leaves, then the port", true, true},
    {"core leaves, then the port", false, true},
    {"chip leaves, the port stays", true, false},
};

TEST(RemovedMemberFlushTest, ARemovedMembersOwedReferenceNoLongerHoldsTheFlush) {
  for (const LeaveRow& row : leaveRows) {
    SCOPED_TRACE(row.name);
    OwedReferenceCase t;
    ASSERT_TRUE(t.coreSa);
    ASSERT_TRUE(t.coreSa->flowOut()) << "the reference is owed";
    Ptr<Phy88E1680ChipConfig> chip = t.chipDir->chipConfig("c0");
    if (row.chipLeaves) {
      t.chipDir->chipConfigDel("c0");
    } else {
      chip->coreConfigDel("k0");
    }
    if (row.portLeaves) {
      t.portDir->phyConfigDel("p1");
    }
    testHooks(t.out()).traceDel();
    EXPECT_TRUE(t.driver->run());
    EXPECT_EQ(t.driver->pendingCount(), 0u);
    EXPECT_FALSE(t.coreSa->flowOut()) << "a removed member owes nothing";
    for (const TraceRecord& r : testHooks(t.out()).traceRecords()) {
      EXPECT_NE(r.header.entityId, t.coreSa->entityId()) << "nothing written for the removed core";
    }
  }
}

// Once it owes nothing, the removed core is held by the test and by its adapter, which only the
// test holds: the chip went with its own adapter, and the flow-out, the flush driver and the
// demuxer hold nothing of either.
TEST(RemovedMemberFlushTest, TheRemovedCoreIsHeldOnlyByTheTest) {
  // The counts on the core and on its adapter.
  using Counts = std::pair<std::uint32_t, std::uint32_t>;
  const Counts expected{2, 1};
  OwedReferenceCase t;
  const EntityId coreId = t.coreSa->entityId();
  t.chipDir->chipConfigDel("c0");
  t.portDir->phyConfigDel("p1");
  EXPECT_TRUE(t.driver->run());
  EXPECT_EQ((Counts{t.core->references(), t.coreSa->references()}), expected);
  EXPECT_FALSE(t.left->demuxer()->reactor(coreId));
  EXPECT_FALSE(t.coreSa->nboAttrLogOut());
}

// A core still in its chip keeps waiting for the port's identifier: that wait is intended.
TEST(RemovedMemberFlushTest, AMemberStillInItsCollectionKeepsWaiting) {
  OwedReferenceCase t;
  testHooks(t.out()).entityIdAvailableIs(t.port, false);
  EXPECT_FALSE(t.driver->run()) << "the core stalls on the port's identifier";
  EXPECT_TRUE(t.coreSa->flowOut());
  EXPECT_EQ(t.driver->pendingCount(), 1u);
  testHooks(t.out()).entityIdAvailableIs(t.port, true);
  EXPECT_TRUE(t.driver->run());
  EXPECT_EQ(t.driver->pendingCount(), 0u);
}

} // namespace
} // namespace AttrLogTest

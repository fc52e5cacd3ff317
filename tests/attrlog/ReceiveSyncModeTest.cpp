// The sync-mode record on the receiving side: the directory step for an entity filed in a
// framework directory, and the resync step that the new mode runs on the collections.
#include "SyncFixture.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/Dir.h"

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;
using Hardware::Alaska::Phy88E1680PortLine;

struct DirStepRow {
  const char* name;
  std::uint32_t mode;
  bool filed;      // the line is filed in the directory
  bool sameEntity; // the entry under its name is the line itself
  std::uint32_t entryMode;
};
const DirStepRow dirStepRows[] = {
    {"mode 1, filed", 1, true, true, 3},
    {"mode 2, filed", 2, true, true, 0},
    {"mode 1, an entry of another entity under the name", 1, true, false, 0},
    {"mode 1, no directory", 1, false, true, 0},
};

TEST(ReceiveSyncModeTest, ModeOneSetsTheEntryOfAnEntityFiledInADirectory) {
  for (const DirStepRow& row : dirStepRows) {
    SCOPED_TRACE(row.name);
    auto [left, right] = ConnectionSide::pairNew("alpha", "beta");
    Ptr<Phy88E1680PortLine> line(new Phy88E1680PortLine("line0"));
    Ptr<Dir> dir(new Dir("lines"));
    Ptr<Dir::Entry> entry;
    if (row.filed) {
      entry = dir->entryIs(line);
      if (!row.sameEntity) {
        Ptr<Phy88E1680PortLine> other(new Phy88E1680PortLine("line0"));
        entry = dir->entryIs(other);
        line->parentIs(dir.get());
      }
    }
    Ptr<Entity::NaxNboAttrLogSa> a = line->naxNboAttrLogSaIs(0, 1, right->out(), nullptr);
    R::syncModeRecordIs(left->out(), a->entityId(), StreamAdapter::SyncMode{row.mode});
    EXPECT_EQ(right->demuxer()->recordsHandle(), 1u);
    EXPECT_EQ(right->demuxer()->recordsRefused(), 0u);
    EXPECT_FALSE(a->flag(StreamAdapter::applyingIncoming));
    if (entry) {
      EXPECT_EQ(entry->mode(), row.entryMode);
    }
  }
}

TEST(ReceiveSyncModeTest, AnEntryLeavesAndTheEntityHasNoParent) {
  Ptr<Phy88E1680PortLine> line(new Phy88E1680PortLine("line0"));
  Ptr<Dir> dir(new Dir("lines"));
  dir->entryIs(line);
  EXPECT_EQ(line->parent(), dir.get());
  EXPECT_EQ(dir->entry("line0")->entity().get(), line.get());
  dir->entryDel("line0");
  EXPECT_EQ(line->parent(), nullptr);
  EXPECT_FALSE(dir->entry("line0"));
}

struct Case : SyncTest {
  void TestBody() override {}
};

// A peer's sync mode 2 marks the core's collections while the connection settles; the next mode
// sweeps what no record has claimed since.
TEST(ReceiveSyncModeTest, ModeTwoMarksTheCollectionsAndTheNextModeSweepsThem) {
  Case t;
  const CollectionRow& accesses = collectionRows[3];
  ASSERT_EQ(accesses.aid, 262);
  for (int i = 0; i < 2; ++i) {
    accesses.add(t, i);
  }
  ASSERT_LE(t.left->demuxer()->state(), 1u);
  testHooks(t.out()).traceDel();
  R::syncModeRecordIs(t.right->out(), t.coreSa->entityId(), StreamAdapter::SyncMode{2});
  t.left->demuxer()->recordsHandle();
  EXPECT_EQ(t.left->demuxer()->recordsRefused(), 0u);
  EXPECT_EQ(t.coreSa->syncMode(), StreamAdapter::SyncMode{2});
  EXPECT_TRUE(t.core->yoliDesc(memberName(0))->naxMarkedForDeletion());
  EXPECT_EQ(accesses.keys(t).size(), 2u);
  // The peer claims one access again, then leaves the marking mode.
  t.core->yoliDesc(memberName(1))->naxMarkedForDeletionIs(false);
  R::syncModeRecordIs(t.right->out(), t.coreSa->entityId(), StreamAdapter::SyncMode{4});
  t.left->demuxer()->recordsHandle();
  EXPECT_EQ(accesses.keys(t), std::vector<std::string>{memberName(1)});
  EXPECT_EQ(collectionEvents(t.records(), t.coreSa->entityId(), 262), std::vector<std::string>{})
      << "the sweep was echoed";
  EXPECT_FALSE(t.coreSa->flag(StreamAdapter::syncModeChange));
}

// A member adapter made while its owner applies incoming records inherits flag 0x10 and sweeps at
// once; the sweep leaves the flag clear, so the member's next local change is written.
TEST(ReceiveSyncModeTest, AMemberAdapterThatSweptWritesTheNextLocalChange) {
  Case t;
  const Bits deferring = StreamAdapter::forceDeferral | StreamAdapter::deferredWritePath;
  t.chipDirSa->flagIs(deferring, true);
  testHooks(t.out()).sufficientBufferIs(false); // the new chip is only owed: it has no adapter yet
  Ptr<Phy88E1680ChipConfig> chip = t.chipDir->chipConfigIs("x", 4);
  chip->coreConfigIs("stale"); // no adapter on the output: swept
  testHooks(t.out()).sufficientBufferIs(std::nullopt);
  t.chipDirSa->flagIs(deferring, false);
  ASSERT_FALSE(Nax::Hooks::adapterOf(*chip, t.out()));
  ASSERT_LE(t.left->demuxer()->state(), 1u);
  t.chipDirSa->flagIs(StreamAdapter::applyingIncoming, true);
  const Ptr<const NaxAttr> attr(
      new NaxAttr(Name("chipConfig"), nullptr, nullptr, nullptr, {}, 0, 258));
  Phy88E1680ChipConfigDir::_fwkType()->childAttrLogIs(attr, chip, t.out());
  t.chipDirSa->flagIs(StreamAdapter::applyingIncoming, false);
  AdapterPtr child = Nax::Hooks::adapterOf(*chip, t.out());
  ASSERT_TRUE(child);
  EXPECT_FALSE(chip->coreConfig("stale")) << "the sweep ran";
  EXPECT_FALSE(child->flag(StreamAdapter::applyingIncoming));

  testHooks(t.out()).traceDel();
  chip->configReadyIs(true);
  const std::vector<TraceRecord> records = t.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header.attrId, 263);
  EXPECT_EQ(records[0].header.entityId, child->entityId());
}

} // namespace
} // namespace AttrLogTest

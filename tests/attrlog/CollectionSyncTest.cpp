// The full synchronisation of every configuration collection: the members in the collection's
// order between one begin and one end marker, resumed at a bookmark when the output takes only a
// few records at a time, then the dirty keys; members added and removed while a synchronisation
// is suspended; and suspension on a member without an identifier.
#include "SyncFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <algorithm>

namespace AttrLogTest {
namespace {

// A fixture of its own for each case of a table.
struct Case : SyncTest {
  // googletest declares TestBody pure virtual; overriding it lets a plain TEST build a fresh
  // fixture for each row of a table. The framework does not run SetUp or TearDown for an object
  // made this way, so a Case relies on constructors and destructors alone.
  void TestBody() override {}
};

// The index of the member a record key names (a name m1X, or a port).
int indexOf(const std::string& key) {
  // Names start at m10, so m12 is index 2, while a port number such as 3 is the index itself.
  return key[0] == 'm' ? std::stoi(key.substr(1)) - 10 : std::stoi(key);
}

// Opens the owner's flow-out as the framework does for a full serialisation, working on `aid`.
Ptr<FlowOut> fullSerialisation(SyncTest& t, StreamAdapter& owner, AttributeId aid) {
  // Start 0 takes effect only if the owner has no flow-out yet, since createFlowOut keeps an
  // existing one. Moving the attribute to `aid` afterwards matters: the end marker is written only
  // when the flow-out stands at the collection's own attribute. The adapter holds the flow-out, so
  // callers may drop the result.
  Ptr<FlowOut> fo =
      t.left->demuxer()->createFlowOut(Ptr<StreamAdapter>(&owner), ConnectDesc(), false, 0);
  fo->attrIdIs(aid);
  return fo;
}

// Runs the synchronisation with room for `room` records a call until it answers true; answers
// the number of calls (at most `limit`).
int syncToEnd(SyncTest& t, const CollectionRow& row, std::uint32_t room, int limit = 60) {
  return syncRun(
      *t.out(), room, [&] { return row.sync(t); }, limit);
}

std::vector<std::string> events(SyncTest& t, const CollectionRow& row) {
  return collectionEvents(testHooks(t.out()).traceRecords(), row.owner(t).entityId(), row.aid);
}

TEST(CollectionSyncTest, EveryMemberGoesOnceInOrderBetweenOneBeginAndOneEndForAnyRoom) {
  for (const CollectionRow& row : collectionRows) {
    const int members = std::min(row.capacity, 5);
    for (std::uint32_t room : {1u, 2u, 3u, 4u, 5u, 6u, 100u}) {
      SCOPED_TRACE(std::string(row.name) + ", room " + std::to_string(room));
      Case t;
      for (int i = 0; i < members; ++i) {
        row.add(t, i);
      }
      Ptr<FlowOut> fo = fullSerialisation(t, row.owner(t), row.aid);
      testHooks(t.out()).traceDel();
      const int calls = syncToEnd(t, row, room);
      std::vector<std::string> expected{"begin"};
      for (const std::string& key : row.keys(t)) {
        expected.push_back("+" + key);
      }
      expected.push_back("end");
      EXPECT_EQ(events(t, row), expected);
      EXPECT_EQ(calls, (members + static_cast<int>(room) - 1) / static_cast<int>(room))
          << "each call resumes where the last one stopped";
      EXPECT_FALSE(fo->hasBookmark());

      testHooks(t.out()).traceDel();
      EXPECT_TRUE(row.sync(t)) << "synchronised: nothing more";
      EXPECT_TRUE(events(t, row).empty());
    }
  }
}

TEST(CollectionSyncTest, AnEmptyCollectionAndOneWithoutFlowOut) {
  for (const CollectionRow& row : collectionRows) {
    SCOPED_TRACE(row.name);
    Case empty;
    fullSerialisation(empty, row.owner(empty), row.aid);
    testHooks(empty.out()).traceDel();
    EXPECT_TRUE(row.sync(empty));
    EXPECT_EQ(events(empty, row), (std::vector<std::string>{"begin", "end"}));

    Case plain;
    row.add(plain, 2);
    row.add(plain, 1);
    testHooks(plain.out()).traceDel();
    EXPECT_TRUE(row.sync(plain));
    std::vector<std::string> expected;
    for (const std::string& key : row.keys(plain)) {
      expected.push_back("+" + key);
    }
    EXPECT_EQ(events(plain, row), expected) << "every member, no marker";
    EXPECT_FALSE(row.owner(plain).flowOut());
  }
}

TEST(CollectionSyncTest, DirtyKeysFollowInTheCollectionsOrderAlsoAfterItGrew) {
  // Eighty members grow a hash collection to 64 buckets, fifty dirty keys grow the dirty set to
  // 32 only: the two orders differ unless the walk follows the collection.
  for (const CollectionRow& row : collectionRows) {
    SCOPED_TRACE(row.name);
    const bool large = row.capacity > 50;
    const int first = large ? 40 : 2; // members before the changes
    const int last = large ? 80 : 4;
    Case t;
    for (int i = 0; i < first; ++i) {
      row.add(t, i);
    }
    Ptr<FlowOut> fo = fullSerialisation(t, row.owner(t), row.aid);
    syncToEnd(t, row, 1000);
    testHooks(t.out()).immediateTransmissionIs(false); // every change waits in the dirty set
    for (int i = first; i < last; ++i) {
      row.add(t, i);
    }
    const std::vector<std::string> order = row.keys(t);
    const std::set<int> removed =
        large ? std::set<int>{3, 17, 22, 38, 45, 51, 60, 66, 71, 77} : std::set<int>{0, 3};
    for (int i : removed) {
      row.remove(t, i);
    }
    testHooks(t.out()).immediateTransmissionIs(std::nullopt);
    testHooks(t.out()).traceDel();
    EXPECT_TRUE(row.sync(t));
    std::vector<std::string> expected;
    for (const std::string& key : order) {
      const int i = indexOf(key);
      if (removed.contains(i)) {
        expected.push_back("-" + key);
      } else if (i >= first) {
        expected.push_back("+" + key);
      }
    }
    EXPECT_EQ(events(t, row), expected) << "no markers: the full synchronisation is done";
    EXPECT_FALSE(fo->hasDirtyAttributes() && row.aid == 258) << "every dirty key written";
  }
}

TEST(CollectionSyncTest, MembersAddedAndRemovedWhileSuspendedReachThePeer) {
  for (const CollectionRow& row : collectionRows) {
    for (bool deferred : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (deferred ? ", changes deferred" : ""));
      Case t;
      const int members = std::min(row.capacity - 1, 6);
      for (int i = 0; i < members; ++i) {
        row.add(t, i);
      }
      const std::vector<std::string> before = row.keys(t);
      fullSerialisation(t, row.owner(t), row.aid);
      testHooks(t.out()).traceDel();
      testHooks(t.out()).flowBudgetIs(1);
      EXPECT_FALSE(row.sync(t)) << "stopped after two members";
      testHooks(t.out()).immediateTransmissionIs(deferred ? std::optional<bool>(false)
                                                          : std::nullopt);
      row.remove(t, indexOf(before[2])); // the bookmarked member
      if (members > 4) {
        row.remove(t, indexOf(before[4]));
      }
      for (int i = members; i < std::min(members + 2, row.capacity); ++i) {
        row.add(t, i);
      }
      testHooks(t.out()).immediateTransmissionIs(std::nullopt);
      syncToEnd(t, row, 2);
      const std::vector<std::string> got = events(t, row);
      EXPECT_EQ(std::count(got.begin(), got.end(), "begin"), 1);
      EXPECT_EQ(std::count(got.begin(), got.end(), "end"), 1);
      const std::vector<std::string> after = row.keys(t);
      EXPECT_EQ(peerMembers(got), std::set<std::string>(after.begin(), after.end()));
      if (members > 3) {
        EXPECT_EQ(std::count(got.begin(), got.end(), "+" + before[3]), 1)
            << "the walk resumed at the member after the removed bookmark";
      }
    }
  }
}

TEST(CollectionSyncTest, AMemberWithoutIdentifierSuspendsTheWalkOnItself) {
  for (const CollectionRow& row : collectionRows) {
    if (row.owning) {
      continue;
    }
    SCOPED_TRACE(row.name);
    Case t;
    for (int i = 0; i < 4; ++i) {
      row.add(t, i);
    }
    Ptr<FlowOut> fo = fullSerialisation(t, row.owner(t), row.aid);
    testHooks(t.out()).entityIdAvailableIs(row.member(t, 1), false);
    testHooks(t.out()).traceDel();
    EXPECT_FALSE(row.sync(t));
    EXPECT_TRUE(fo->naxDataBits() & FlowOut::suspended);
    EXPECT_EQ(events(t, row), (std::vector<std::string>{"begin", "+0"}));

    testHooks(t.out()).entityIdAvailableIs(row.member(t, 1), true);
    fo->naxDataBitsIs(0); // as the next flush does first
    EXPECT_TRUE(row.sync(t));
    EXPECT_EQ(events(t, row), (std::vector<std::string>{"begin", "+0", "+1", "+2", "+3", "end"}))
        << "the suspended member first, once";
  }
}

TEST(CollectionSyncTest, SkippedFullSynchronisationAndAnotherAttributesFlush) {
  for (const CollectionRow& row : collectionRows) {
    SCOPED_TRACE(row.name);
    Case skipped;
    row.add(skipped, 1);
    Ptr<FlowOut> fo = fullSerialisation(skipped, row.owner(skipped), row.aid);
    fo->naxDataBitsIs(FlowOut::fullSyncSkipped);
    testHooks(skipped.out()).traceDel();
    EXPECT_TRUE(row.sync(skipped));
    EXPECT_EQ(events(skipped, row), (std::vector<std::string>{"end"})) << "no walk";

    Case elsewhere;
    row.add(elsewhere, 1);
    fullSerialisation(elsewhere, row.owner(elsewhere), row.aid)->attrIdIs(row.aid + 1);
    testHooks(elsewhere.out()).traceDel();
    EXPECT_TRUE(row.sync(elsewhere));
    EXPECT_EQ(events(elsewhere, row),
              (std::vector<std::string>{"begin", "+" + row.keys(elsewhere)[0]}))
        << "the walk, but the end marker is the collection's own flush step's";
  }
}

TEST(CollectionSyncTest, TheGatesStopTheSynchronisationBeforeAnything) {
  struct Gate {
    StreamAdapter::Nax_BitSet flag;
    bool answer;
  };
  const Gate gates[] = {{StreamAdapter::syncModeChange, false},
                        {StreamAdapter::applyingIncoming, true},
                        {StreamAdapter::writeSuppressed, true},
                        {StreamAdapter::syncMark, true}};
  for (const CollectionRow& row : collectionRows) {
    for (const Gate& g : gates) {
      SCOPED_TRACE(std::string(row.name) + ", flag " + std::to_string(g.flag));
      Case t;
      row.add(t, 1);
      Ptr<FlowOut> fo = fullSerialisation(t, row.owner(t), row.aid);
      testHooks(t.out()).traceDel();
      row.owner(t).flagIs(g.flag, true);
      EXPECT_EQ(row.sync(t), g.answer);
      EXPECT_TRUE(testHooks(t.out()).traceRecords().empty());
      EXPECT_FALSE(fo->hasBookmark());
    }
  }
}

TEST(CollectionSyncTest, TheInstantiationSendsTheFirstOwningCollection) {
  Case t;
  t.chipDir->chipConfigIs("x", 1);
  t.core->yoliDescIs("y", Hardware::KembAccelId(1), Hardware::Mdio::BusId(1),
                     Hardware::Mdio::PortAddr(1));
  Ptr<Phy88E1680PortConfig> port(
      new Phy88E1680PortConfig("p", nullptr, "a", "1", PhyAlaskaTypes::PortId(1)));
  t.out()->entityIdIs(port, EntityId{41, 0});
  t.core->phyConfigIs(port);
  testHooks(t.out()).traceDel();
  EXPECT_TRUE(t.chipDirSa->naxInstantiateSerialize());
  EXPECT_TRUE(t.coreSa->naxInstantiateSerialize());
  const auto records = testHooks(t.out()).traceRecords();
  EXPECT_EQ(collectionEvents(records, t.chipDirSa->entityId(), 258),
            (std::vector<std::string>{"+x"}));
  EXPECT_EQ(collectionEvents(records, t.coreSa->entityId(), 262), (std::vector<std::string>{"+y"}));
  EXPECT_TRUE(collectionEvents(records, t.coreSa->entityId(), 263).empty())
      << "a referencing collection is not the instantiating one";
}

TEST(CollectionSyncTest, ADirectorysFlowOutOwesItsCollectionByItsStart) {
  for (AttributeId start : {AttributeId{0}, AttributeId{258}, StreamAdapter::writerFlowOutStart}) {
    SCOPED_TRACE(start);
    Case t;
    Ptr<FlowOut> fo = t.left->demuxer()->createFlowOut(Ptr<StreamAdapter>(t.portDirSa),
                                                       ConnectDesc(), false, start);
    EXPECT_EQ(fo->hasDirtyAttributes(), start <= 258) << "a full synchronisation is owed";
    fo->attrIdIs(258);
    EXPECT_TRUE(t.portDirSa->naxHandlePhyConfigSerializeColl());
    EXPECT_FALSE(fo->hasDirtyAttributes());
    testHooks(t.out()).immediateTransmissionIs(false);
    t.portDir->phyConfigIs("late", nullptr, "a", "1", PhyAlaskaTypes::PortId(0));
    EXPECT_TRUE(fo->hasDirtyAttributes()) << "a dirty key";
  }
}

TEST(CollectionSyncTest, AMemberWhoseWriteIsDeclinedStaysOwedAndTheWalkResumesAtIt) {
  for (const CollectionRow& row : collectionRows) {
    SCOPED_TRACE(row.name);
    Case t;
    for (int i = 0; i < 3; ++i) {
      row.add(t, i);
    }
    const std::vector<std::string> keys = row.keys(t);
    Ptr<FlowOut> fo = fullSerialisation(t, row.owner(t), row.aid);
    testHooks(t.out()).traceDel();
    testHooks(t.out()).flowBudgetIs(0);
    EXPECT_FALSE(row.sync(t));
    testHooks(t.out()).immediateTransmissionIs(false); // the output declines the next member
    EXPECT_FALSE(row.sync(t));
    EXPECT_EQ(events(t, row), (std::vector<std::string>{"begin", "+" + keys[0]}));
    EXPECT_TRUE(fo->hasDirtyAttributes()) << "the declined member stays owed";
    testHooks(t.out()).immediateTransmissionIs(std::nullopt);
    testHooks(t.out()).flowBudgetIs(std::nullopt);
    EXPECT_TRUE(row.sync(t));
    EXPECT_EQ(events(t, row), (std::vector<std::string>{"begin", "+" + keys[0], "+" + keys[1],
                                                        "+" + keys[2], "end"}));
  }
}

// The output fills right after the last member: the end marker goes, but a key made dirty while
// the walk was suspended is still owed, so the synchronisation does not answer done until the
// key has been written.
TEST(CollectionSyncTest, FilledRightAfterTheLastMemberItIsDoneOnlyWithoutDirtyKeys) {
  for (const CollectionRow& row : collectionRows) {
    SCOPED_TRACE(row.name);
    Case t;
    row.add(t, 0);
    row.add(t, 1);
    const std::vector<std::string> keys = row.keys(t);
    fullSerialisation(t, row.owner(t), row.aid);
    testHooks(t.out()).traceDel();
    testHooks(t.out()).flowBudgetIs(0); // one member a call
    EXPECT_FALSE(row.sync(t));
    testHooks(t.out()).immediateTransmissionIs(false);
    row.remove(t, indexOf(keys[0]));
    testHooks(t.out()).immediateTransmissionIs(std::nullopt);
    EXPECT_FALSE(row.sync(t)) << "the removal is still owed";
    EXPECT_EQ(events(t, row),
              (std::vector<std::string>{"begin", "+" + keys[0], "+" + keys[1], "end"}));

    testHooks(t.out()).flowBudgetIs(std::nullopt);
    EXPECT_TRUE(row.sync(t));
    EXPECT_EQ(events(t, row).back(), "-" + keys[0]);
  }
}

// Whatever record of a synchronisation the output refuses, the end marker included, the
// synchronisation stays owed until a whole one has gone out: the peer sweeps only at an end.
TEST(CollectionSyncTest, ARefusedRecordAnywhereLeavesTheSynchronisationOwedUntilItsEnd) {
  for (const CollectionRow& row : collectionRows) {
    const int members = std::min(row.capacity, 2);
    for (std::uint32_t writes = 0; writes < 40; ++writes) {
      SCOPED_TRACE(std::string(row.name) + ", refused after " + std::to_string(writes) + " writes");
      Case t;
      for (int i = 0; i < members; ++i) {
        row.add(t, i);
      }
      fullSerialisation(t, row.owner(t), row.aid);
      testHooks(t.out()).traceDel();
      testHooks(t.out()).recordExceptionInjectIs(writes);
      for (int call = 0; call < 6; ++call) {
        try {
          if (row.sync(t)) {
            break;
          }
        } catch (const Nax::AttrLogRecordException&) {
          // the refusal goes on to the caller; what it carried stays owed
        }
      }
      const std::vector<std::string> got = events(t, row);
      const auto begin = std::find(got.rbegin(), got.rend(), "begin");
      ASSERT_NE(begin, got.rend()) << "no synchronisation went out";
      std::vector<std::string> last(begin.base() - 1, got.end());
      std::vector<std::string> expected{"begin"};
      for (const std::string& key : row.keys(t)) {
        expected.push_back("+" + key);
      }
      expected.push_back("end");
      EXPECT_EQ(last, expected);
    }
  }
}

} // namespace
} // namespace AttrLogTest

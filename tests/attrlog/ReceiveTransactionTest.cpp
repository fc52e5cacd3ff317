// A peer's full synchronisation on the receiving side: the members it did not send are removed at
// its end marker without a record going back, an aborted one leaves no marks behind, and the
// chip's string attributes drop a half-read value with their marker.
#include "SyncFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <set>

namespace AttrLogTest {
namespace {

using Kind = TraceCall::Kind;
constexpr auto begin = StreamAdapter::attrTransactionBegin;
constexpr auto abortMarker = StreamAdapter::attrTransactionAbort;
constexpr auto end = StreamAdapter::attrTransactionEnd;

struct Case : SyncTest {
  void TestBody() override {}
};

// Where each collection keeps a member's mark: on the member's adapter on the owner's output, on
// the member itself, or on the collection's node for it.
enum class MarkOn { adapter, member, node };

struct MarkRow {
  const char* name;
  MarkOn on;
};
const MarkRow markRows[] = {
    {"chip directory's chips", MarkOn::adapter},          {"chip's cores", MarkOn::adapter},
    {"port directory's configurations", MarkOn::adapter}, {"core's MDIO accesses", MarkOn::member},
    {"core's port configurations", MarkOn::node},         {"core's port statuses", MarkOn::node}};

MarkOn markOn(const CollectionRow& row) {
  for (const MarkRow& m : markRows) {
    if (std::string(m.name) == row.name) {
      return m.on;
    }
  }
  ADD_FAILURE() << row.name;
  return MarkOn::adapter;
}

PtrInterface* markHolder(Case& t, const CollectionRow& row, int i) {
  Ptr<Entity> member = row.member(t, i);
  switch (markOn(row)) {
  case MarkOn::adapter:
    return member->naxNboAttrLogSa(t.out()).get();
  case MarkOn::member:
    return member.get();
  case MarkOn::node:
    return row.aid == 263
               ? static_cast<PtrInterface*>(t.core->phyConfigMap().find(PhyAlaskaTypes::PortId(i)))
               : t.core->phyStatusMap().find(PhyAlaskaTypes::PortId(i));
  }
  return nullptr;
}

bool isMarked(Case& t, const CollectionRow& row, int i) {
  PtrInterface* holder = markHolder(t, row, i);
  if (markOn(row) == MarkOn::adapter) {
    return static_cast<StreamAdapter*>(holder)->flag(StreamAdapter::syncMark);
  }
  return holder->naxMarkedForDeletion();
}

// What applying the member's record from the peer does to its mark.
void keep(Case& t, const CollectionRow& row, int i) {
  PtrInterface* holder = markHolder(t, row, i);
  if (markOn(row) == MarkOn::adapter) {
    static_cast<StreamAdapter*>(holder)->flagIs(StreamAdapter::syncMark, false);
  } else {
    holder->naxMarkedForDeletionIs(false);
  }
}

std::vector<std::string> keysOfMembers(Case&, const CollectionRow& row,
                                       std::initializer_list<int> members) {
  std::vector<std::string> keys;
  for (int i : members) {
    keys.push_back(row.aid >= 263 && !row.owning ? std::to_string(i) : memberName(i));
  }
  return keys;
}

// Hash-ordered collections list their keys in any order.
std::set<std::string> keySet(const std::vector<std::string>& keys) {
  return {keys.begin(), keys.end()};
}

// The markers that reached the base, as "aid:type".
std::vector<std::string> baseMarkers(Case& t, const StreamAdapter& owner) {
  std::vector<std::string> got;
  for (const TraceCall& c : callsOf(t.out(), &owner, Kind::handleAttrTransaction)) {
    got.push_back(std::to_string(c.aid) + ":" + std::to_string(c.number));
  }
  return got;
}

void populate(Case& t, const CollectionRow& row) {
  for (int i = 0; i < 3; ++i) {
    row.add(t, i);
  }
  testHooks(t.out()).traceDel();
}

// Runs `body` for each collection, filled with three members.
template <class Body> void forEachPopulated(Body body) {
  for (const CollectionRow& row : collectionRows) {
    SCOPED_TRACE(row.name);
    Case t;
    populate(t, row);
    body(t, row, row.owner(t));
  }
}

// Every one of the three members is marked, or none is.
void expectMarks(Case& t, const CollectionRow& row, bool marked) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(isMarked(t, row, i), marked) << i;
  }
}

TEST(ReceiveTransactionTest, TheEndMarkerRemovesWhatThePeerDidNotSendAndWritesNothingBack) {
  forEachPopulated([](Case& t, const CollectionRow& row, StreamAdapter& owner) {
    owner.handleAttrTransaction(row.aid, begin, 0);
    expectMarks(t, row, true);
    keep(t, row, 1);
    owner.handleAttrTransaction(row.aid, end, 7);
    EXPECT_EQ(keySet(row.keys(t)), keySet(keysOfMembers(t, row, {1})));
    EXPECT_EQ(collectionEvents(t.records(), owner.entityId(), row.aid), std::vector<std::string>{});
    EXPECT_FALSE(owner.flag(StreamAdapter::applyingIncoming));
    const std::string aid = std::to_string(row.aid);
    EXPECT_EQ(baseMarkers(t, owner), (std::vector<std::string>{aid + ":0", aid + ":2"}));
  });
}

// Every pass over a collection reads its owner once as it starts and once as it ends; a pass
// that finds nothing changed is the only one.
TEST(ReceiveTransactionTest, EachPassReadsItsOwnerAsItStartsAndAsItEnds) {
  forEachPopulated([](Case& t, const CollectionRow& row, StreamAdapter& owner) {
    const Entity& entity = *dynamic_cast<Entity::NaxNboAttrLogSa&>(owner).naxNotifierEntity();
    auto readsOf = [&](StreamAdapter::AttrTransactionType type) {
      const std::uint32_t before = entity.readCount();
      owner.handleAttrTransaction(row.aid, type, 0);
      return entity.readCount() - before;
    };
    EXPECT_EQ(readsOf(begin), 2u);
    EXPECT_EQ(readsOf(abortMarker), 2u);
    EXPECT_EQ(readsOf(begin), 2u);
    for (int i = 0; i < 3; ++i) {
      keep(t, row, i);
    }
    EXPECT_EQ(readsOf(end), 2u);
    EXPECT_EQ(keySet(row.keys(t)), keySet(keysOfMembers(t, row, {0, 1, 2})));
  });
}

TEST(ReceiveTransactionTest, AnAbortedSynchronisationLeavesNoMarksAndRemovesNothing) {
  forEachPopulated([](Case& t, const CollectionRow& row, StreamAdapter& owner) {
    owner.handleAttrTransaction(row.aid, begin, 0);
    owner.handleAttrTransaction(row.aid, abortMarker, 0);
    expectMarks(t, row, false);
    owner.handleAttrTransaction(row.aid, end, 0);
    EXPECT_EQ(keySet(row.keys(t)), keySet(keysOfMembers(t, row, {0, 1, 2})));
  });
}

// A member or node that leaves the collection while a peer's synchronisation is open is out of
// the abort marker's walk: the marker still takes its mark off and lets it go.
TEST(ReceiveTransactionTest, AnAbortReleasesTheMarksOfMembersThatLeftMeanwhile) {
  forEachPopulated([](Case& t, const CollectionRow& row, StreamAdapter& owner) {
    if (markOn(row) == MarkOn::adapter) {
      return; // those marks live on the member's adapter, which goes with the member
    }
    owner.handleAttrTransaction(row.aid, begin, 0);
    const Ptr<PtrInterface> left(markHolder(t, row, 0));
    ASSERT_TRUE(left->naxMarkedForDeletion());
    const std::uint32_t heldOpen = left->references();
    row.remove(t, 0);
    owner.handleAttrTransaction(row.aid, abortMarker, 0);
    EXPECT_FALSE(left->naxMarkedForDeletion());
    EXPECT_LT(left->references(), heldOpen) << "the open synchronisation let it go";
  });
}

TEST(ReceiveTransactionTest, AMemberWithoutItsAdapterOnTheOutputGoesAtAnEndMarker) {
  for (const CollectionRow& row : collectionRows) {
    if (markOn(row) != MarkOn::adapter) {
      continue;
    }
    SCOPED_TRACE(row.name);
    Case t;
    populate(t, row);
    row.member(t, 2)->naxNboAttrLogSaDel(t.out());
    row.owner(t).handleAttrTransaction(row.aid, end, 0);
    EXPECT_EQ(keySet(row.keys(t)), keySet(keysOfMembers(t, row, {0, 1})));
  }
}

TEST(ReceiveTransactionTest, AMarkerOfAnotherIdentifierLeavesTheCollectionsAlone) {
  for (const CollectionRow& row : collectionRows) {
    SCOPED_TRACE(row.name);
    Case t;
    populate(t, row);
    row.member(t, 2)->naxNboAttrLogSaDel(t.out());
    row.owner(t).handleAttrTransaction(row.aid + 40, end, 0);
    EXPECT_EQ(keySet(row.keys(t)), keySet(keysOfMembers(t, row, {0, 1, 2})));
  }
}

TEST(ReceiveTransactionTest, MarksOfASynchronisationThatNeverEndsGoWithItsConnection) {
  for (const CollectionRow& row : collectionRows) {
    if (markOn(row) == MarkOn::adapter) {
      continue; // those marks are on adapters of the same connection, and go with it
    }
    SCOPED_TRACE(row.name);
    Case t;
    populate(t, row);
    t.coreSa->handleAttrTransaction(row.aid, begin, 0);
    ASSERT_TRUE(isMarked(t, row, 0));
    t.core->naxNboAttrLogSaDel(t.out());
    t.left->close();
    t.coreSa = Ptr<CoreSa>();
    expectMarks(t, row, false);
    EXPECT_EQ(keySet(row.keys(t)), keySet(keysOfMembers(t, row, {0, 1, 2})));
  }
}

// The chip's model string: a flow-in collecting it, or one collecting the other string, or none.
struct StringMarkerRow {
  const char* name;
  AttributeId flowInAid; // 0: no flow-in
  StreamAdapter::AttrTransactionType type;
  bool flowInRemains;
  bool reachesBase;
};
const StringMarkerRow stringMarkerRows[] = {
    {"end while collecting it", 259, end, false, true},
    {"abort while collecting it", 259, abortMarker, false, true},
    {"begin while collecting it", 259, begin, true, true},
    {"end while collecting the other string", 260, end, true, false},
    {"end without a flow-in", 0, end, false, false},
};

TEST(ReceiveTransactionTest, AStringMarkerDropsAHalfReadValueOnlyOfItsOwnString) {
  for (const StringMarkerRow& row : stringMarkerRows) {
    SCOPED_TRACE(row.name);
    Case t;
    Ptr<Demuxer> demuxer = t.chipSa->streamDemuxer();
    ASSERT_TRUE(demuxer);
    const EntityId own = t.chipSa->entityId();
    if (row.flowInAid != 0) {
      Ptr<FlowIn> fi = demuxer->flowInIs(own);
      fi->aidIs(row.flowInAid);
      fi->textIs(row.flowInAid);
    }
    t.chipSa->handleAttrTransaction(259, row.type, 0);
    EXPECT_EQ(bool(demuxer->flowIn(own)), row.flowInRemains);
    EXPECT_EQ(baseMarkers(t, *t.chipSa).size(), row.reachesBase ? 1u : 0u);
  }
}

TEST(ReceiveTransactionTest, ABeginMarkerOpensAFlowInExceptDuringASyncModeChange) {
  for (bool changing : {false, true}) {
    SCOPED_TRACE(changing);
    Case t;
    populate(t, collectionRows[1]);
    Ptr<Demuxer> demuxer = t.chipSa->streamDemuxer();
    t.chipSa->flagIs(StreamAdapter::syncModeChange, changing);
    t.chipSa->handleAttrTransaction(271, begin, 0);
    Ptr<FlowIn> fi = demuxer->flowIn(t.chipSa->entityId());
    EXPECT_EQ(bool(fi), !changing);
    EXPECT_TRUE(isMarked(t, collectionRows[1], 0));
    if (fi) {
      EXPECT_EQ(fi->aid(), 271);
      t.chipSa->handleAttrTransaction(271, end, 0);
      EXPECT_TRUE(fi->handlingTransaction());
    }
  }
}

} // namespace
} // namespace AttrLogTest

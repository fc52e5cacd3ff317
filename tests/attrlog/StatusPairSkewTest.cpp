// The pairSkew map's records: an entry (key and value, two stated bytes) and a removal (the key),
// the key owed in the dirty set without room, and the full synchronisation between one begin and
// one end marker at every room size, resumed at its bookmark.
#include "StatusFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <algorithm>
#include <map>

namespace AttrLogTest {
namespace {

using V = TraceValue;
using Hardware::Alaska::AttrLog::PairSkewShape;

// A concrete form of the fixture, for tests that need several independent ports, or a fresh one
// per round, within one body.
struct Case : StatusTest {
  void TestBody() override {}
};

struct StatusPairSkewTest : StatusTest {
  std::vector<std::string> events() const {
    return pairSkewEvents(testHooks(out()).traceRecords(), statusSa->entityId());
  }
  // The map's entries in its own order, as events.
  std::vector<std::string> entryEvents() const {
    std::vector<std::string> got;
    for (auto it = port->pairSkewIter(); it; ++it) {
      // std::to_string promotes both bytes to int, so they come out as numbers and not as
      // characters: key 13 with value -1 gives "+13=-1".
      got.push_back("+" + std::to_string(it->key()) + "=" + std::to_string(it->value()));
    }
    return got;
  }
};

// What the peer holds after the events: the entries written and not removed since.
std::map<int, int> peerEntries(const std::vector<std::string>& events) {
  std::map<int, int> entries;
  for (const std::string& e : events) {
    // The markers start with 'b' and 'e', so they fall through both branches and leave the entries
    // untouched.
    if (e[0] == '+') {
      const auto eq = e.find('=');
      // For "+5=-3" the equals sign is at 2, so the key is the one character from 1 and the value
      // is the rest from 3. A later record of the same key overwrites the earlier one.
      entries[std::stoi(e.substr(1, eq - 1))] = std::stoi(e.substr(eq + 1));
    } else if (e[0] == '-') {
      entries.erase(std::stoi(e.substr(1)));
    }
  }
  return entries;
}

std::map<int, int> entriesOf(const Phy88E1680PortStatus& port) {
  // Collecting into a std::map sorts by key, so comparisons do not depend on the order in which
  // the port iterates.
  std::map<int, int> entries;
  for (auto it = port.pairSkewIter(); it; ++it) {
    entries[it->key()] = it->value();
  }
  return entries;
}

struct RecordRow {
  const char* what;
  std::function<void(Phy88E1680PortStatus&)> change;
  // A function and not a finished header, since the table is built before any adapter, and hence
  // its identifier, exists.
  MsgHeader (*header)(EntityId);
  std::vector<V> payload;
};

// The rows run in order on one port and build on each other: 5 is added, changed, and finally
// removed. The entry of value 0 has the same two-byte form as the others, so a zero is not taken
// for a removal.
const RecordRow recordRows[] = {
    {"an entry",
     [](auto& p) { p.pairSkewIs(5, -3); },
     [](EntityId own) { return headerOf(own, 290, 0, 2); },
     {V::u8(5), V::s8(-3)}},
    {"a changed entry",
     [](auto& p) { p.pairSkewIs(5, 127); },
     [](EntityId own) { return headerOf(own, 290, 0, 2); },
     {V::u8(5), V::s8(127)}},
    {"an entry of value 0",
     [](auto& p) { p.pairSkewIs(255, 0); },
     [](EntityId own) { return headerOf(own, 290, 0, 2); },
     {V::u8(255), V::s8(0)}},
    {"a removal",
     [](auto& p) { p.pairSkewDel(5); },
     [](EntityId own) { return headerOf(own, -290, 0, 1); },
     {V::u8(5)}},
};

TEST_F(StatusPairSkewTest, EntriesAndRemovalsAreWrittenAtOnceAndReadBack) {
  for (const RecordRow& r : recordRows) {
    SCOPED_TRACE(r.what);
    testHooks(out()).traceDel();
    r.change(*port);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header, r.header(statusSa->entityId()));
    EXPECT_EQ(recs[0].values, r.payload);
    // The same record is read back on the peer's side, so the bytes are checked and not just the
    // trace; nothing remaining means that the payload is no longer than stated.
    const std::optional<MsgHeader> got = peerIn()->recordNext();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, r.header(statusSa->entityId()));
    EXPECT_EQ(readAs(*peerIn(), r.payload), r.payload);
    EXPECT_EQ(peerIn()->remaining(), 0u);
  }
  testHooks(out()).traceDel();
  // The last row has already removed key 5, so this second removal finds nothing and must stay
  // silent.
  port->pairSkewDel(5);
  EXPECT_TRUE(records().empty()) << "an absent key has nothing to remove";
}

// The single-entry step as its callers name it: the key, the value, whether the key has left.
constexpr void (StatusSa::*singleEntryStep)(unsigned char, signed char,
                                            bool) = &StatusSa::naxHandlePairSkewSerializeSing;

struct StepRow {
  const char* what;
  unsigned char key;
  signed char value;
  // Selects the form of the record: true gives the negated identifier and the key alone, whatever
  // value was passed.
  bool removed;
  AttributeId aid;
  std::uint32_t payloadSize;
  std::vector<V> payload;
};

// The map holds 5 = 1 throughout: the step writes what it is given, not what the map holds.
const StepRow stepRows[] = {
    {"an entry of the map's key, another value", 5, -128, false, 290, 2, {V::u8(5), V::s8(-128)}},
    {"an entry the map does not hold", 200, 127, false, 290, 2, {V::u8(200), V::s8(127)}},
    {"a removal, its value left out", 5, 77, true, -290, 1, {V::u8(5)}},
    {"a removal of a key the map does not hold", 0, 0, true, -290, 1, {V::u8(0)}},
};

TEST_F(StatusPairSkewTest, TheSingleEntryStepWritesTheRecordItIsGiven) {
  // Set once before the loop. The comparison at the end of every round would fail if a step
  // changed the map.
  port->pairSkewIs(5, 1);
  for (const StepRow& r : stepRows) {
    SCOPED_TRACE(r.what);
    testHooks(out()).traceDel();
    (statusSa.get()->*singleEntryStep)(r.key, r.value, r.removed);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header, headerOf(statusSa->entityId(), r.aid, 0, r.payloadSize));
    EXPECT_EQ(recs[0].values, r.payload);
    EXPECT_EQ(entriesOf(*port), (std::map<int, int>{{5, 1}})) << "the map is left alone";
  }
}

TEST_F(StatusPairSkewTest, TheSingleEntryStepWithoutRoomOwesTheKey) {
  deferredPath(*statusSa);
  testHooks(out()).sufficientBufferIs(false);
  testHooks(out()).traceDel();
  (statusSa.get()->*singleEntryStep)(9, 4, false);
  (statusSa.get()->*singleEntryStep)(8, 0, true);
  EXPECT_TRUE(records().empty());
  auto fo = statusSa->flowOut();
  ASSERT_TRUE(fo);
  // The flow-out must stand at the map's identifier, so that the flush comes back to it.
  EXPECT_EQ(fo->attrId(), 290);
  const auto& dirty = fo->dirtySet<PairSkewShape>();
  // An entry and a removal are owed in the same way, by key; which of the two is sent is left to
  // the flush.
  EXPECT_EQ(dirty.size(), 2u);
  EXPECT_TRUE(dirty.contains(9));
  EXPECT_TRUE(dirty.contains(8));
}

TEST_F(StatusPairSkewTest, WithoutRoomTheKeyIsOwedAndTheFlushWritesItsStateThen) {
  // Written while there is still room, so key 5 is not yet owed when the buffer is closed.
  port->pairSkewIs(5, 1);
  deferredPath(*statusSa);
  testHooks(out()).sufficientBufferIs(false);
  testHooks(out()).traceDel();
  // Five changes touch three keys: 6 is written twice, 5 is removed, and 7 comes and goes before
  // anything is sent.
  port->pairSkewIs(6, 4);
  port->pairSkewIs(6, 5);
  port->pairSkewDel(5);
  port->pairSkewIs(7, -7);
  port->pairSkewDel(7);
  EXPECT_TRUE(records().empty());
  auto fo = statusSa->flowOut();
  ASSERT_TRUE(fo);
  EXPECT_EQ(fo->start(), StreamAdapter::writerFlowOutStart);
  EXPECT_EQ(fo->attrId(), 290);
  EXPECT_EQ(fo->dirtySet<PairSkewShape>().size(), 3u) << "each key once, however often it changed";

  testHooks(out()).sufficientBufferIs(std::nullopt);
  EXPECT_EQ(statusSa->handleAttrFlowOut(290), 0);
  std::vector<std::string> got = events();
  // Sorted because the order within the dirty set is not part of what is tested; '+' sorts before
  // '-'.
  std::sort(got.begin(), got.end());
  // The flush looks up each key as it is now: 6 goes out with its latest value 5, while 5 and 7
  // are absent and go out as removals, even though the peer was never sent 7.
  EXPECT_EQ(got, (std::vector<std::string>{"+6=5", "-5", "-7"}))
      << "no markers: the writer's flow-out owes no full synchronisation";
  EXPECT_TRUE(fo->dirtySet<PairSkewShape>().empty());
}

TEST_F(StatusPairSkewTest, TheGatesWriteNothing) {
  statusSa->flagIs(StreamAdapter::applyingIncoming, true);
  port->pairSkewIs(1, 1);
  EXPECT_TRUE(records().empty());
  // The flag covers a single change: it is cleared as that change is passed over, so it has to be
  // set again for the next one.
  EXPECT_FALSE(statusSa->flag(StreamAdapter::applyingIncoming)) << "cleared on the way out";
  // Without a flow-out nothing is owed either, so the change is not sent back to the peer later.
  EXPECT_FALSE(statusSa->flowOut());

  // With both flags set the mode-change gate returns first, before the code that would clear the
  // other flag.
  statusSa->flagIs(StreamAdapter::syncModeChange, true);
  statusSa->flagIs(StreamAdapter::applyingIncoming, true);
  port->pairSkewIs(2, 2);
  EXPECT_TRUE(records().empty());
  EXPECT_TRUE(statusSa->flag(StreamAdapter::applyingIncoming)) << "the first gate leaves it";
}

// Runs the synchronisation with room for `room` records a call until it answers true; answers
// the number of calls (at most `limit`).
int syncToEnd(StatusTest& t, std::uint32_t room, int limit = 60) {
  return syncRun(
      *t.out(), room, [&] { return t.statusSa->naxHandlePairSkewSerializeColl(); }, limit);
}

TEST(StatusPairSkewSync, EveryEntryGoesOnceInOrderBetweenOneBeginAndOneEndForAnyRoom) {
  constexpr int entries = 5;
  for (std::uint32_t room : {1u, 2u, 3u, 4u, 5u, 6u, 100u}) {
    SCOPED_TRACE("room " + std::to_string(room));
    struct T : StatusPairSkewTest {
      void TestBody() override {}
    } t;
    for (int k = 0; k < entries; ++k) {
      // Gives the keys 3, 13, 23, 33 and 43 with the values 0 down to -4, so keys and positions
      // cannot be confused.
      t.port->pairSkewIs(static_cast<unsigned char>(10 * k + 3), static_cast<signed char>(-k));
    }
    Ptr<FlowOut> fo = t.fullSerialisation();
    fo->attrIdIs(290);
    testHooks(t.out()).traceDel();
    const int calls = syncToEnd(t, room);
    std::vector<std::string> expected{"begin"};
    for (const std::string& e : t.entryEvents()) {
      expected.push_back(e);
    }
    expected.push_back("end");
    EXPECT_EQ(t.events(), expected);
    // Five divided by the room, rounded up: room 2 gives 6 / 2 = 3 calls, room 5 gives 9 / 5 = 1.
    EXPECT_EQ(calls, (entries + static_cast<int>(room) - 1) / static_cast<int>(room))
        << "each call resumes where the last one stopped";
    EXPECT_FALSE(fo->hasBookmark());
    EXPECT_EQ(t.dirtyWord() & pairSkewHasSynced, pairSkewHasSynced);

    testHooks(t.out()).traceDel();
    // The synced bit is set by now, so a further call answers true at once, without repeating
    // entries or markers.
    EXPECT_TRUE(t.statusSa->naxHandlePairSkewSerializeColl()) << "synchronised: nothing more";
    EXPECT_TRUE(t.events().empty());
  }
}

TEST(StatusPairSkewSync, AnEmptyMapAndOneWithoutFlowOut) {
  Case t;
  Ptr<FlowOut> fo = t.fullSerialisation();
  fo->attrIdIs(290);
  // An empty map still sends both markers: the pair tells the peer that the map holds nothing, and
  // a single call completes it.
  EXPECT_TRUE(t.statusSa->naxHandlePairSkewSerializeColl());
  EXPECT_EQ(pairSkewEvents(testHooks(t.out()).traceRecords(), t.statusSa->entityId()),
            (std::vector<std::string>{"begin", "end"}));

  // No flow-out is opened for this port. The step then writes the entries as they stand and
  // answers true, as it has no synchronisation to resume.
  Case u;
  u.port->pairSkewIs(1, 2);
  u.port->pairSkewIs(3, 4);
  testHooks(u.out()).traceDel();
  EXPECT_TRUE(u.statusSa->naxHandlePairSkewSerializeColl());
  std::vector<std::string> got =
      pairSkewEvents(testHooks(u.out()).traceRecords(), u.statusSa->entityId());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"+1=2", "+3=4"})) << "without flow-out: no markers";
}

// Between the calls of an interrupted synchronisation the map changes: the entry the bookmark
// names goes, others come and go. Whatever the room, the peer ends with the map's entries.
TEST(StatusPairSkewSync, ChangesBetweenTheCallsReachThePeer) {
  for (std::uint32_t room : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("room " + std::to_string(room));
    struct T : StatusPairSkewTest {
      void TestBody() override {}
    } t;
    for (int k = 0; k < 6; ++k) {
      t.port->pairSkewIs(static_cast<unsigned char>(k * 7), static_cast<signed char>(k));
    }
    Ptr<FlowOut> fo = t.fullSerialisation();
    fo->attrIdIs(290);
    testHooks(t.out()).traceDel();
    testHooks(t.out()).flowBudgetIs(room - 1);
    // Six entries do not fit even the largest of these budgets, so the call must suspend and leave
    // a bookmark.
    ASSERT_FALSE(t.statusSa->naxHandlePairSkewSerializeColl());
    testHooks(t.out()).flowBudgetIs(std::nullopt);
    ASSERT_TRUE(fo->hasBookmark());
    const unsigned char marked = *fo->bookmark<unsigned char>(290);
    // Takes away the very entry the next call would resume at, so the step has to find its place
    // without it.
    t.port->pairSkewDel(marked);
    t.port->pairSkewIs(100, -100);
    // Key 0 already exists with value 0; the peer must end with 99 whether or not the first call
    // had sent the old value.
    t.port->pairSkewIs(0, 99);
    // The helper stops at 60 calls, so a smaller count shows that the synchronisation finished by
    // itself.
    EXPECT_LT(syncToEnd(t, room), 60);
    const std::vector<std::string> events = t.events();
    EXPECT_EQ(peerEntries(events), entriesOf(*t.port));
    EXPECT_EQ(events.front(), "begin");
    EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1);
  }
}

TEST(StatusPairSkewSync, TheBookmarkIsFreedOnlyForTheMap) {
  for (AttributeId at : {290, 291}) {
    SCOPED_TRACE(at);
    Case t;
    for (int k = 0; k < 3; ++k) {
      t.port->pairSkewIs(static_cast<unsigned char>(k), 1);
    }
    Ptr<FlowOut> fo = t.fullSerialisation();
    fo->attrIdIs(290);
    testHooks(t.out()).flowBudgetIs(0);
    ASSERT_FALSE(t.statusSa->naxHandlePairSkewSerializeColl());
    testHooks(t.out()).flowBudgetIs(std::nullopt);
    ASSERT_TRUE(fo->hasBookmark());
    // Moves the flow-out while the bookmark of the map is still held; at 290 it stays where it
    // was, at 291 it stands on another attribute.
    fo->attrIdIs(at);
    t.statusSa->freeResyncState(fo);
    // Freeing goes by the flow-out's current identifier: at 290 the bookmark is gone, at 291 it is
    // left in place.
    EXPECT_EQ(fo->hasBookmark(), at != 290);
  }
}

} // namespace
} // namespace AttrLogTest

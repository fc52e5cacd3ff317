// The port-status directory's adapter: each port status announced with its member-creation record
// and its own adapter on the directory's output, removals as key deletions, the full
// synchronisation at every room size, suspension on an interface without identifier, the flush,
// the remount, and childAttrLogIs.
#include "StatusFixture.h"
#include "SyncFixture.h"

#include "attrlog/status/PortStatusDirAdapter.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/FlushDriver.h"

#include <algorithm>

namespace AttrLogTest {
namespace {

using Hardware::Alaska::AttrLog::adapterOf;
using StatusDirSa = Phy88E1680PortStatusDir::NaxNboAttrLogSa;
using DirStats = Phy88E1680PortStatusDir::PhyStatusShape;

// A creation record carries this identifier and a removal carries it negated, -258, so the sign
// alone tells the two apart.
constexpr AttributeId phyStatusId = 258;
// The identifier the output gives the interface statuses of the tests.
constexpr EntityId intfId{0x2001, 0};

// Each case or room size builds one of these as a local, so no member, trace record or flow-out
// carries over from the previous round. The directory's adapter is attached before any member
// exists, which is why every later add is seen by it, and the trace is emptied last so that the
// set-up does not count.
struct StatusDirTest : SyncTest {
  StatusDirTest() {
    dirSa = adapterOn(*dir, out());
    out()->entityIdIs(intf, intfId);
    testHooks(out()).traceDel();
  }
  // GoogleTest leaves the body pure virtual; the empty override lets a test create the fixture as
  // a plain object.
  void TestBody() override {}

  // The port wraps at four, so member 5 gets port 1. Without an interface the member is created
  // with null, which its record shows as identifier 0.
  Ptr<Phy88E1680PortStatus> add(int i, bool withIntf = true) {
    return dir->phyStatusIs(memberName(i), withIntf ? intf : nullptr,
                            PhyAlaskaTypes::PortId(static_cast<std::uint8_t>(i % 4)));
  }
  // Filters by the directory adapter's identifier, so records that the members' own adapters write
  // to the same output do not appear here.
  std::vector<std::string> events() const {
    return collectionEvents(testHooks(out()).traceRecords(), dirSa->entityId(), phyStatusId);
  }
  // The synchronisation follows the directory's own iteration order, which need not be the order
  // of insertion; expectations are therefore built from this list and not from the indices.
  std::vector<std::string> keysInOrder() const {
    return keysOf(dir->phyStatusIter(), [](auto& n) { return n.name().str(); });
  }
  // The flow-out is opened at 0 and then moved to the collection by hand, because the tests call
  // the collection's step directly instead of letting a driver walk up to it.
  Ptr<FlowOut> fullSerialisation() {
    Ptr<FlowOut> fo =
        left->demuxer()->createFlowOut(Ptr<StreamAdapter>(dirSa.get()), ConnectDesc(), false, 0);
    fo->attrIdIs(phyStatusId);
    return fo;
  }

  Ptr<Interface::EthPhyIntfStatus> intf{new Interface::EthPhyIntfStatus("et0")};
  Ptr<Phy88E1680PortStatusDir> dir{new Phy88E1680PortStatusDir("statuses")};
  Ptr<StatusDirSa> dirSa;
};

struct MemberCase {
  const char* name;
  bool withIntf;
  int index;
  // The record ends with one more value, the identifier of the member's adapter. It exists only
  // once the member has been added, so the test appends it.
  std::vector<TraceValue> arguments; // name, interface identifier, port
};

const MemberCase memberCases[] = {
    {"with its interface",
     true,
     2,
     {TraceValue::string("m12"), TraceValue::u64(0x2001), TraceValue::u8(2)}},
    {"without interface",
     false,
     3,
     {TraceValue::string("m13"), TraceValue::u64(0), TraceValue::u8(3)}},
};

TEST(StatusDirWriterTest, AMemberIsAnnouncedWithItsOwnAdapterAndItsRemovalWritesTheKey) {
  for (const MemberCase& c : memberCases) {
    SCOPED_TRACE(c.name);
    StatusDirTest t;
    Ptr<Phy88E1680PortStatus> member = t.add(c.index, c.withIntf);
    // The cast gives null both when there is no adapter and when it is of another type, so the
    // assertion below covers both.
    auto child = Nax::ptr_cast<StatusSa>(adapterOf(*member, t.out()));
    ASSERT_TRUE(child) << "a port-status adapter of its own on the directory's output";
    auto recs = testHooks(t.out()).traceRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header, headerOf(t.dirSa->entityId(), phyStatusId, 1, 0, 151));
    std::vector<TraceValue> expected = c.arguments;
    expected.push_back(TraceValue::entity(child->entityId()));
    EXPECT_EQ(recs[0].values, expected);
    EXPECT_EQ(callsOf(t.out(), child.get(), TraceCall::Kind::naxOnInit).size(), 1u);

    // The member's own changes go out through its adapter.
    testHooks(t.out()).traceDel();
    // With the trace just emptied, the single record must come from this change, and it must name
    // the member's adapter, not the directory's.
    member->transmitPauseEnabledIs(true);
    recs = testHooks(t.out()).traceRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header.entityId, child->entityId());

    // Written again: the same adapter and the record again.
    testHooks(t.out()).traceDel();
    // Announcing a key that already has an adapter must reuse it: a second one would have a new
    // identifier and cut the peer off from the first.
    t.dirSa->onPhyStatus(memberName(c.index));
    EXPECT_EQ(adapterOf(*member, t.out()).get(), child.get());
    EXPECT_EQ(t.events(), (std::vector<std::string>{"+" + memberName(c.index)}));

    testHooks(t.out()).traceDel();
    t.dir->phyStatusDel(memberName(c.index));
    recs = testHooks(t.out()).traceRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header, headerOf(t.dirSa->entityId(), -phyStatusId, 1, 0));
    // A removal carries the key alone: the first of the arguments, without interface, port or
    // adapter identifier.
    EXPECT_EQ(recs[0].values, std::vector<TraceValue>{c.arguments[0]});
  }
}

// Runs the synchronisation with room for `room` records a call until it answers true; answers
// the number of calls.
int syncToEnd(StatusDirTest& t, std::uint32_t room) {
  return syncRun(*t.out(), room, [&] { return t.dirSa->naxHandlePhyStatusSerializeColl(); });
}

TEST(StatusDirWriterTest, TheFullSynchronisationSendsEveryMemberOnceInHashOrderForAnyRoom) {
  constexpr int members = 6;
  // With six members, the rooms 1 to 5 force at least one suspension, while 7 and 100 let
  // everything go in a single call.
  for (std::uint32_t room : {1u, 2u, 3u, 4u, 5u, 7u, 100u}) {
    SCOPED_TRACE("room " + std::to_string(room));
    StatusDirTest t;
    for (int i = 0; i < members; ++i) {
      // Even members have the interface and odd ones have none, so both forms of the record pass
      // through the synchronisation.
      t.add(i, i % 2 == 0);
    }
    Ptr<FlowOut> fo = t.fullSerialisation();
    // Adding the members has already written their records; without this they would be counted
    // together with those of the synchronisation.
    testHooks(t.out()).traceDel();
    const int calls = syncToEnd(t, room);
    std::vector<std::string> expected{"begin"};
    for (const std::string& key : t.keysInOrder()) {
      expected.push_back("+" + key);
    }
    expected.push_back("end");
    EXPECT_EQ(t.events(), expected);
    // Six divided by the room, rounded up: room 4 gives 9 / 4 = 2 calls, room 7 gives 12 / 7 = 1.
    // Room 3 gives exactly 2, so a call that sends the last member also finishes, and the markers
    // take none of the room.
    EXPECT_EQ(calls, (members + static_cast<int>(room) - 1) / static_cast<int>(room));
    EXPECT_FALSE(fo->hasBookmark());
    EXPECT_TRUE(t.dirSa->flowOut()->naxDirtyBitSet0() & 0x2) << "phyStatusHasSynced";
    for (int i = 0; i < members; ++i) {
      EXPECT_TRUE(adapterOf(*t.dir->phyStatus(memberName(i)), t.out()));
    }
  }
}

TEST(StatusDirWriterTest, MembersChangedWhileSuspendedAndOneWithoutIdentifierReachThePeer) {
  StatusDirTest t;
  for (int i = 0; i < 4; ++i) {
    t.add(i);
  }
  Ptr<FlowOut> fo = t.fullSerialisation();
  testHooks(t.out()).traceDel();
  testHooks(t.out()).flowBudgetIs(1);
  // Four members do not fit the budget, so the step answers false and leaves the synchronisation
  // to be resumed.
  EXPECT_FALSE(t.dirSa->naxHandlePhyStatusSerializeColl());
  testHooks(t.out()).flowBudgetIs(std::nullopt);
  // While suspended: one member leaves, one arrives whose interface has no identifier yet.
  const std::vector<std::string> order = t.keysInOrder();
  // The last key in iteration order is one the suspended pass has not reached, so the resumed pass
  // must cope with its absence.
  t.dir->phyStatusDel(order.back());
  Ptr<Interface::EthPhyIntfStatus> later(new Interface::EthPhyIntfStatus("et9"));
  t.out()->entityIdIs(later, EntityId{0x2003, 0});
  // The interface has an identifier on this output, but it is withheld. The record of "late" needs
  // it, so the key has to wait in the dirty set.
  testHooks(t.out()).entityIdAvailableIs(later, false);
  t.dir->phyStatusIs("late", later, PhyAlaskaTypes::PortId(0));
  EXPECT_TRUE(t.dirSa->flowOut()->dirtySet<DirStats>().contains(Name("late"))) << "owed, not lost";

  testHooks(t.out()).entityIdAvailableIs(later, true);
  bool done = false;
  // The limit of ten turns a synchronisation that makes no progress into a failed expectation
  // instead of an endless loop.
  for (int i = 0; i < 10 && !done; ++i) {
    fo->naxDataBitsIs(0); // as every flush does first
    done = t.dirSa->naxHandlePhyStatusSerializeColl();
  }
  EXPECT_TRUE(done);
  const std::vector<std::string> events = t.events();
  // The peer should end with the first three of the four original members, plus the late one.
  std::set<std::string> expected(order.begin(), order.end() - 1);
  expected.insert("late");
  EXPECT_EQ(peerMembers(events), expected);
  EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1);
  std::set<std::string> once(events.begin(), events.end());
  EXPECT_EQ(once.size(), events.size()) << "each record once";
  EXPECT_FALSE(t.dirSa->flowOut()->dirtySet<DirStats>().contains(Name("late")));
}

TEST(StatusDirWriterTest, TheFlushDriverSendsTheDirectoryAndEveryMembersState) {
  for (std::uint32_t room : {2u, 5u, 1000u}) {
    SCOPED_TRACE("room " + std::to_string(room));
    StatusDirTest t;
    for (int i = 0; i < 3; ++i) {
      // Member i holds a single pair, i = -i, so each member's state can be told from the others'.
      t.add(i)->pairSkewIs(static_cast<unsigned char>(i), static_cast<signed char>(-i));
    }
    testHooks(t.out()).traceDel();
    Ptr<FlushDriver> driver(new FlushDriver(t.out()));
    FlushDriver::fullStateOwed(*t.dirSa);
    int runs = 0;
    for (bool done = false; !done && runs < 500; ++runs) {
      // The budget is set again before each run, so every run starts with the full room; the loop
      // stops after 500 runs if the driver never finishes.
      testHooks(t.out()).flowBudgetIs(room);
      done = driver->run();
    }
    testHooks(t.out()).flowBudgetIs(std::nullopt);
    std::vector<std::string> expected{"begin"};
    for (const std::string& key : t.keysInOrder()) {
      expected.push_back("+" + key);
    }
    expected.push_back("end");
    EXPECT_EQ(t.events(), expected);
    for (int i = 0; i < 3; ++i) {
      AdapterPtr child = adapterOf(*t.dir->phyStatus(memberName(i)), t.out());
      ASSERT_TRUE(child);
      // Each member's map is synchronised between markers of its own, under its own adapter: for
      // member 2 that is "begin", "+2=-2", "end".
      EXPECT_EQ(pairSkewEvents(testHooks(t.out()).traceRecords(), child->entityId()),
                (std::vector<std::string>{
                    "begin", "+" + std::to_string(i) + "=" + std::to_string(-i), "end"}));
    }
  }
}

TEST(StatusDirWriterTest, ARemountTakesEveryMembersAdapterOffTheOldOutput) {
  StatusDirTest t;
  Ptr<Phy88E1680PortStatus> a = t.add(0);
  Ptr<Phy88E1680PortStatus> b = t.add(1);
  ASSERT_TRUE(adapterOf(*a, t.out()));
  const Ptr<Out>& other = t.right->out();
  testHooks(other).traceIs(true);
  // The interface needs an identifier on the new output as well, or the members' records would be
  // held back there.
  other->entityIdIs(t.intf, intfId);
  t.dirSa->doRemountSelf(other);
  EXPECT_FALSE(adapterOf(*a, t.out()));
  EXPECT_FALSE(adapterOf(*b, t.out()));
  Ptr<FlushDriver> after(new FlushDriver(other));
  FlushDriver::fullStateOwed(*t.dirSa);
  EXPECT_TRUE(after->run());
  // Four events: the begin marker, the two members and the end marker.
  EXPECT_EQ(
      collectionEvents(testHooks(other).traceRecords(), t.dirSa->entityId(), phyStatusId).size(),
      4u);
  // The remount leaves the members without adapters; it is the synchronisation on the new output
  // that gives them theirs.
  EXPECT_TRUE(adapterOf(*a, other));
}

TEST(StatusDirWriterTest, APeersMarkersMarkAndSweepMembersWithoutWritingBackAndAnAbortKeepsAll) {
  StatusDirTest t;
  for (int i = 0; i < 3; ++i) {
    t.add(i);
  }
  // Dereferences the adapter unchecked, so it may be asked only about a member that is present and
  // has an adapter on this output.
  auto marked = [&](int i) {
    return adapterOf(*t.dir->phyStatus(memberName(i)), t.out())->flag(StreamAdapter::syncMark);
  };
  testHooks(t.out()).traceDel();
  const std::uint32_t reads = t.dir->readCount();
  t.dirSa->handleAttrTransaction(phyStatusId, StreamAdapter::attrTransactionBegin, 0);
  EXPECT_EQ(t.dir->readCount(), reads + 2) << "one pass, read as it starts and as it ends";
  EXPECT_TRUE(marked(0) && marked(1) && marked(2));
  t.dirSa->handleAttrTransaction(phyStatusId, StreamAdapter::attrTransactionAbort, 0);
  EXPECT_FALSE(marked(0) || marked(1) || marked(2)) << "no mark outlives an aborted one";
  // After the abort no member is marked, so an end marker finds nothing to sweep and all three
  // stay.
  t.dirSa->handleAttrTransaction(phyStatusId, StreamAdapter::attrTransactionEnd, 0);
  EXPECT_EQ(t.keysInOrder().size(), 3u);

  // The peer sends m10 only; m11 has lost its adapter on the output.
  t.dirSa->handleAttrTransaction(phyStatusId, StreamAdapter::attrTransactionBegin, 0);
  // Clearing the mark by hand has the effect of the peer's record for m10 arriving between the
  // markers.
  adapterOf(*t.dir->phyStatus(memberName(0)), t.out())->flagIs(StreamAdapter::syncMark, false);
  t.dir->phyStatus(memberName(1))->naxNboAttrLogSaDel(t.out());
  t.dirSa->handleAttrTransaction(phyStatusId, StreamAdapter::attrTransactionEnd, 0);
  // m12 goes because its mark is still set, and m11 because it has no adapter that could show it
  // was received.
  EXPECT_EQ(t.keysInOrder(), (std::vector<std::string>{memberName(0)}));
  EXPECT_FALSE(marked(0));
  EXPECT_TRUE(t.events().empty()) << "the sweep wrote back";
  EXPECT_FALSE(t.dirSa->flag(StreamAdapter::applyingIncoming));
}

Ptr<const NaxAttr> attrNamed(const char* name, AttributeId aid) {
  return Ptr<const NaxAttr>(new NaxAttr(Name(name), nullptr, nullptr, nullptr, {}, 0, aid));
}

TEST(StatusDirWriterTest, ChildAttrLogIsAttachesAPortStatusThroughItsDirectorysAdapter) {
  StatusDirTest t;
  t.dirSa->flagIs(StreamAdapter::forceDeferral | StreamAdapter::deferredWritePath, true);
  // Deferral together with a full buffer makes the member arrive without an adapter, the state in
  // which childAttrLogIs has something to attach.
  testHooks(t.out()).sufficientBufferIs(false);
  Ptr<Phy88E1680PortStatus> member = t.add(1);
  testHooks(t.out()).sufficientBufferIs(std::nullopt);
  ASSERT_FALSE(adapterOf(*member, t.out()));
  testHooks(t.out()).traceDel();
  Nax::NaxType* type = Phy88E1680PortStatusDir::_fwkType();
  type->childAttrLogIs(attrNamed("phyStatus", phyStatusId), member, t.out());
  ASSERT_TRUE(Nax::ptr_cast<StatusSa>(adapterOf(*member, t.out())));
  EXPECT_EQ(t.events(), (std::vector<std::string>{"+m11"}));

  EXPECT_THROW(type->childAttrLogIs(attrNamed("phyStatus", phyStatusId), member, loneOut()),
               RangeException)
      << "the directory has no adapter there";
  const auto* counted = dynamic_cast<const Schema::ModelType<Phy88E1680PortStatusDir>*>(type);
  ASSERT_TRUE(counted);
  const std::uint32_t before = counted->readCount();
  // An attribute that is not the directory's collection raises the model type's read count by one,
  // which is how the hand-over is observed.
  type->childAttrLogIs(attrNamed("other", 999), member, t.out());
  EXPECT_EQ(counted->readCount(), before + 1) << "handed on to the base type";
}

} // namespace
} // namespace AttrLogTest

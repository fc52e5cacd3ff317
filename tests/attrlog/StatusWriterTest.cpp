// The port status's attribute writers: every one of its 32 scalars written at once with its
// header and payload (read back through the peer's input), deferred without room and written by
// the flush with its latest value, and the flush's walk in identifier order with the identifier
// each stop resumes at.
#include "StatusFixture.h"

#include "../ExpectedTables.h"
#include "nax/AttrLogTestHooks.h"

#include <functional>
#include <map>

namespace AttrLogTest {
namespace {

using V = TraceValue;
using Hardware::Alaska::AttrLog::PairSkewShape;

// The value each attribute type is changed to, the payload its record carries, and the value
// read back with the type's reader.
template <class T> struct Sample;
template <> struct Sample<bool> {
  static bool value() { return true; }
  static std::vector<V> payload() { return {V::boolean(true)}; }
  static bool readBack(In& in) { return in.nextbool(); }
};
template <> struct Sample<Hardware::PhyStatus::PcsLinkStatus> {
  static Hardware::PhyStatus::PcsLinkStatus value() {
    Hardware::PhyStatus::PcsLinkStatus v;
    v.linkUp = true;
    v.linkLatchedDown = true;
    v.linkDownEvents = 7;
    return v;
  }
  static std::vector<V> payload() { return {V::boolean(true), V::boolean(true), V::u32(7)}; }
  static auto readBack(In& in) {
    return nextValueOf(static_cast<Hardware::PhyStatus::PcsLinkStatus*>(nullptr), in);
  }
};
template <> struct Sample<Interface::EthSpeed> {
  static Interface::EthSpeed value() { return Interface::EthSpeed::ethSpeed1Gbps; }
  static std::vector<V> payload() { return {V::s32(3)}; }
  static auto readBack(In& in) { return Interface::EthSpeedInstance(in.nextU32()); }
};
template <> struct Sample<Interface::EthDuplex> {
  static Interface::EthDuplex value() { return Interface::EthDuplex::duplexFull; }
  static std::vector<V> payload() { return {V::s32(2)}; }
  static auto readBack(In& in) { return Interface::EthDuplexInstance(in.nextU32()); }
};
template <> struct Sample<Orv::ConditionOrChangedStat> {
  static Orv::ConditionOrChangedStat value() {
    Orv::ConditionOrChangedStat v;
    v.current = true;
    v.changes = 5;
    v.lastChange = 2.5;
    return v;
  }
  static std::vector<V> payload() { return {V::boolean(true), V::u32(5), V::f64(2.5)}; }
  static auto readBack(In& in) {
    return nextValueOf(static_cast<Orv::ConditionOrChangedStat*>(nullptr), in);
  }
};
template <> struct Sample<Orv::CountOrChangedStat> {
  static Orv::CountOrChangedStat value() {
    Orv::CountOrChangedStat v;
    v.count = 0x123456789aULL;
    v.changes = 9;
    v.lastChange = 3.75;
    return v;
  }
  static std::vector<V> payload() { return {V::u64(0x123456789aULL), V::u32(9), V::f64(3.75)}; }
  static auto readBack(In& in) {
    return nextValueOf(static_cast<Orv::CountOrChangedStat*>(nullptr), in);
  }
};
template <> struct Sample<double> {
  static double value() { return 12.5; }
  static std::vector<V> payload() { return {V::f64(12.5)}; }
  static double readBack(In& in) { return in.nextSeconds(); }
};

struct AttrRow {
  const char* name;
  AttributeId aid;
  bool isBool;
  std::function<void(Phy88E1680PortStatus&)> change;
  std::vector<V> payload;
  // Reads the value back from the peer's input; true when it is the one set.
  std::function<bool(In&)> readsBack;
};

#define STATUS_ATTR_ROW(id, name, Name, Type, Param)                                               \
  {#name,                                                                                          \
   id,                                                                                             \
   std::is_same_v<Type, bool>,                                                                     \
   [](Phy88E1680PortStatus& p) { p.name##Is(Sample<Type>::value()); },                             \
   Sample<Type>::payload(),                                                                        \
   [](In& in) { return Sample<Type>::readBack(in) == Sample<Type>::value(); }},
const std::vector<AttrRow> attrRows = {TEST_PORT_STATUS_SCALARS(STATUS_ATTR_ROW)};
#undef STATUS_ATTR_ROW

TEST(StatusAttributeTable, ThirtyTwoAttributes) { EXPECT_EQ(attrRows.size(), 32u); }

struct StatusWriterTest : StatusTest {};

TEST_F(StatusWriterTest, EachAttributeIsWrittenAtOnceAndReadsBackThroughAnInput) {
  for (const AttrRow& r : attrRows) {
    SCOPED_TRACE(r.name);
    testHooks(out()).traceDel();
    r.change(*port);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    const MsgHeader expected =
        headerOf(statusSa->entityId(), r.aid, r.isBool ? 0 : 1, r.isBool ? 1 : 0);
    EXPECT_EQ(recs[0].header, expected);
    EXPECT_EQ(recs[0].values, r.payload);
    EXPECT_FALSE(statusSa->flowOut()) << "nothing owed";

    const std::optional<MsgHeader> got = peerIn()->recordNext();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, expected);
    EXPECT_TRUE(r.readsBack(*peerIn()));
    EXPECT_EQ(peerIn()->remaining(), 0u) << "the payload is read to its last byte";
  }
}

TEST_F(StatusWriterTest, WithoutRoomEachAttributeIsOwedAndTheFlushWritesItsLatestValue) {
  for (const AttrRow& r : attrRows) {
    SCOPED_TRACE(r.name);
    statusSa->flowOutDel();
    deferredPath(*statusSa);
    testHooks(out()).sufficientBufferIs(false);
    testHooks(out()).traceDel();
    r.change(*port);
    EXPECT_TRUE(records().empty());
    ASSERT_TRUE(statusSa->flowOut());
    EXPECT_EQ(statusSa->flowOut()->start(), StreamAdapter::writerFlowOutStart);
    EXPECT_EQ(statusSa->flowOut()->attrId(), r.aid);
    EXPECT_EQ(dirtyWord(), statusBit(r.aid) | pairSkewHasSynced)
        << "a writer's flow-out owes only the attribute, and no synchronisation of the map";

    testHooks(out()).sufficientBufferIs(std::nullopt);
    EXPECT_EQ(statusSa->handleAttrFlowOut(r.aid), 0) << "nothing more owed";
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header.attrId, r.aid);
    EXPECT_EQ(recs[0].values, r.payload);
    EXPECT_EQ(dirtyWord(), pairSkewHasSynced);
    EXPECT_FALSE(statusSa->flag(StreamAdapter::handlingScheduledFlowOut)) << "restored";
  }
}

TEST_F(StatusWriterTest, TwoDeferredChangesGiveOneRecordWithTheLaterValue) {
  deferredPath(*statusSa);
  testHooks(out()).sufficientBufferIs(false);
  port->debugStateSnapshotTimestampIs(1.0);
  port->debugStateSnapshotTimestampIs(2.0);
  EXPECT_TRUE(records().empty());
  testHooks(out()).sufficientBufferIs(std::nullopt);
  EXPECT_EQ(statusSa->handleAttrFlowOut(292), 0);
  const auto recs = records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].values, std::vector<V>{V::f64(2.0)});
}

TEST_F(StatusWriterTest, AFullFlushWritesEveryAttributeAndTheMapInIdentifierOrder) {
  port->pairSkewIs(1, -1);
  Ptr<FlowOut> fo = fullSerialisation();
  testHooks(out()).traceDel();
  EXPECT_EQ(statusSa->handleAttrFlowOut(0), 0);
  std::vector<AttributeId> got;
  for (const TraceRecord& rec : records()) {
    if (rec.header.instantiationTag == MsgHeader::transactionMarkerTag) {
      got.push_back(rec.values.at(0).number == 0 ? -1 : -2);
    } else {
      got.push_back(rec.header.attrId);
    }
  }
  std::vector<AttributeId> expected;
  for (const AttrRow& r : attrRows) {
    if (r.aid == 291) {
      // The map, between 289 and 291: begin marker, its entry, end marker.
      expected.insert(expected.end(), {-1, 290, -2});
    }
    expected.push_back(r.aid);
  }
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(fo->hasDirtyAttributes());
}

// One call of the flush on a fresh full-serialisation flow-out, with no room after the first
// step: where it says to resume. The map holds `entries` entries.
struct ResumeRow {
  AttributeId start;
  int entries;
  AttributeId resume;
};
const ResumeRow resumeRows[] = {
    {0, 0, 260},   {259, 0, 260}, {260, 0, 261}, {275, 0, 276}, {289, 0, 290}, {290, 0, 291},
    {290, 3, 290}, {291, 0, 292}, {292, 0, 260}, {293, 0, 260}, {300, 3, 260}, {0x7fffffff, 0, 260},
};

TEST(StatusFlushTest, EveryStartAnswersWhereTheNextCallResumes) {
  for (const ResumeRow& row : resumeRows) {
    SCOPED_TRACE(std::to_string(row.start) + " with " + std::to_string(row.entries));
    struct Case : StatusTest {
      void TestBody() override {}
    } t;
    for (int k = 0; k < row.entries; ++k) {
      t.port->pairSkewIs(static_cast<unsigned char>(k), static_cast<signed char>(-k));
    }
    Ptr<FlowOut> fo = t.fullSerialisation();
    testHooks(t.out()).flowBudgetIs(0);
    EXPECT_EQ(t.statusSa->handleAttrFlowOut(row.start), row.resume);
    testHooks(t.out()).flowBudgetIs(std::nullopt);
  }
}

TEST_F(StatusWriterTest, AFlushCalledAgainFromEachResumeWritesEverythingOnce) {
  for (int k = 0; k < 3; ++k) {
    port->pairSkewIs(static_cast<unsigned char>(k), 1);
  }
  Ptr<FlowOut> fo = fullSerialisation();
  testHooks(out()).traceDel();
  AttributeId next = 0;
  int calls = 0;
  do {
    testHooks(out()).flowBudgetIs(2);
    next = statusSa->handleAttrFlowOut(next);
    ++calls;
  } while (next != 0 && calls < 100);
  testHooks(out()).flowBudgetIs(std::nullopt);
  EXPECT_EQ(next, 0);
  std::map<AttributeId, int> counts;
  for (const TraceRecord& rec : records()) {
    if (rec.header.instantiationTag != MsgHeader::transactionMarkerTag) {
      ++counts[rec.header.attrId];
    }
  }
  for (const AttrRow& r : attrRows) {
    EXPECT_EQ(counts[r.aid], 1) << r.name;
  }
  EXPECT_EQ(counts[290], 3) << "each entry once";
  EXPECT_EQ(pairSkewEvents(records(), statusSa->entityId()).front(), "begin");
  EXPECT_EQ(pairSkewEvents(records(), statusSa->entityId()).back(), "end");
}

// A record that the output refuses leaves what it carried owed, and the refusal goes on to the
// dispatch: an attribute's dirty bit, a map key in the dirty set.
TEST_F(StatusWriterTest, ARefusedRecordLeavesItsAttributeOrKeyOwedForTheFlush) {
  deferredPath(*statusSa);
  testHooks(out()).recordExceptionInjectIs(0);
  port->qsgmiiDuplexIs(Interface::EthDuplex::duplexHalf);
  EXPECT_EQ(callsOf(out(), statusSa.get(), TraceCall::Kind::notificationException).size(), 1u);
  ASSERT_TRUE(statusSa->flowOut());
  EXPECT_EQ(dirtyWord() & statusBit(280), statusBit(280));

  testHooks(out()).recordExceptionInjectIs(0);
  port->pairSkewIs(4, 2);
  EXPECT_TRUE(statusSa->flowOut()->dirtySet<PairSkewShape>().contains(4));
  EXPECT_TRUE(records().empty());

  EXPECT_EQ(statusSa->handleAttrFlowOut(280), 0);
  const auto recs = records();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].header.attrId, 280);
  EXPECT_EQ(recs[0].values, std::vector<V>{V::s32(1)});
  EXPECT_EQ(pairSkewEvents(recs, statusSa->entityId()), std::vector<std::string>{"+4=2"});
}

// The port status announces itself with its creation record: its type name, then its name, the
// interface status's identifier on the output and its port, then its adapter's identifier.
TEST_F(StatusWriterTest, TheCreationRecordCarriesTheConstructorArguments) {
  out()->entityIdIs(intf, EntityId{0x77, 0});
  statusSa->doSerializeOrphan();
  const auto recs = records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].header, headerOf(EntityId{1, 0}, 136, 1, 0));
  EXPECT_EQ(recs[0].values,
            (std::vector<V>{V::section(1), V::typeName("Hardware::Alaska::Phy88E1680PortStatus"),
                            V::section(3), V::string("port0"), V::u64(EntityId{0x77, 0}.value()),
                            V::u8(1), V::section(4), V::entity(statusSa->entityId())}));
}

// doNotification runs the handler of the identifier given: an attribute's, or the map's for the
// key pointed to (its negated identifier too); a constant, a map without key or an unknown
// identifier writes nothing.
struct NotificationRow {
  AttributeId aid;
  bool withKey;
  std::vector<std::string> events;     // the map's events
  std::vector<AttributeId> attributes; // the attributes written
};
const NotificationRow notificationRows[] = {
    {290, true, {"+9=-4"}, {}}, {-290, true, {"+9=-4"}, {}}, {290, false, {}, {}},
    {260, false, {}, {260}},    {292, false, {}, {292}},     {259, false, {}, {}},
    {258, false, {}, {}},       {293, false, {}, {}},
};

TEST_F(StatusWriterTest, ANotificationByIdentifierRunsThatHandler) {
  port->pairSkewIs(9, -4);
  for (const NotificationRow& r : notificationRows) {
    SCOPED_TRACE(r.aid);
    testHooks(out()).traceDel();
    unsigned char key = 9;
    statusSa->doNotification(r.aid, r.withKey ? &key : nullptr);
    EXPECT_EQ(pairSkewEvents(records(), statusSa->entityId()), r.events);
    std::vector<AttributeId> written;
    for (const TraceRecord& rec : records()) {
      if (rec.header.attrId != 290) {
        written.push_back(rec.header.attrId);
      }
    }
    EXPECT_EQ(written, r.attributes);
  }
}

} // namespace
} // namespace AttrLogTest

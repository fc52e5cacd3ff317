// The port configuration's relay: its adapter's reactor hears the platform base's notifications
// and the platform's handlers write them through the adapter, at once or, when the output cannot
// take them, at the next flush with the value held then.
#include "PeerFixture.h"
#include "nax/AttrLogTestHooks.h"

namespace AttrLogTest {
namespace {

using V = TraceValue;
using Id = PhyConfig::AttrId;

// Mounting in the constructor means each test starts with `original`, its adapter `origin` and the
// peer's `copy` in place. written() answers what the left output has traced since the last
// traceDel(), so a test that makes preparatory changes must clear the trace before it counts
// records.
struct Relay : Peers {
  Relay() { mount(); }
  std::vector<TraceRecord> written() const { return testHooks(left->out()).traceRecords(); }
};

// The count and the head are checked together: a second reactor registered on the entity would
// break the first check, and a single one that is not `origin` would break the second.
TEST_F(Relay, OnlyTheModelsReactorIsInTheEntitysList) {
  EXPECT_EQ(original->reactorList().count(), 1u);
  EXPECT_EQ(original->reactorList().head()->naxRawReactor(), origin.get());
}

struct WrittenCase {
  const char* name;
  AttributeId aid;
  std::function<void(Relay&)> change;
  // 1 when the record's header leaves the payload size out; the expected payloadSize is then 0.
  // Rows with 0 here must have a payload of one byte, as the boolean and the u8 do.
  std::uint8_t sizeUnstated;
  std::vector<TraceValue> values;
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

// Every row gets its own fixture and so a freshly mounted pair; no row sees the values or the
// trace of another.
struct Written : Relay, ::testing::WithParamInterface<WrittenCase> {};

TEST_P(Written, ChangesAreWrittenUnderTheAdaptersIdentifier) {
  const WrittenCase& c = GetParam();
  c.change(*this);
  const std::vector<TraceRecord> records = written();
  // Exactly one record per change: a row that needs an earlier change to set the scene has to
  // clear the trace itself.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header.entityId, origin->entityId());
  EXPECT_EQ(records[0].header.attrId, c.aid);
  EXPECT_EQ(records[0].header.sizeUnstated, c.sizeUnstated);
  EXPECT_EQ(records[0].header.payloadSize, c.sizeUnstated ? 0u : 1u);
  EXPECT_EQ(records[0].values, c.values);
}

INSTANTIATE_TEST_SUITE_P(
    PortConfig, Written,
    ::testing::Values(
        WrittenCase{"Bool",
                    Id::configReady,
                    [](Relay& r) { r.original->configReadyIs(true); },
                    0,
                    {V::boolean(true)}},
        WrittenCase{"Byte",
                    Id::datasheetRegisterBase,
                    [](Relay& r) { r.original->datasheetRegisterBaseIs(0x40); },
                    0,
                    {V::u8(0x40)}},
        WrittenCase{"Seconds",
                    Id::wakeupTime,
                    [](Relay& r) { r.original->wakeupTimeIs(1.5); },
                    1,
                    {V::f64(1.5)}},
        WrittenCase{"Enumeration",
                    Id::loopback,
                    [](Relay& r) { r.original->loopbackIs(Hardware::Phy::Loopback::loopbackLine); },
                    1,
                    {V::s32(1)}},
        WrittenCase{"U32",
                    Id::diagsModeEpoch,
                    [](Relay& r) { r.original->diagsModeEpochInc(3); },
                    1,
                    {V::u32(3)}},
        WrittenCase{
            "Reference",
            Id::ledConfig,
            [](Relay& r) { r.original->ledConfigIs(r.known<Hardware::Led::LedConfig>("led")); },
            1,
            {V::u64(EntityId{0x103, 0x7e}.value())}},
        WrittenCase{"NullReference",
                    Id::reset,
                    [](Relay& r) {
                      // The reference is set first so that going to null is a change from a held
                      // value. Null is then written as a record of its own, with the identifier 0,
                      // rather than left out.
                      r.original->resetIs(r.known<Fru::Gpo>("gpo"));
                      testHooks(r.left->out()).traceDel();
                      r.original->resetIs(nullptr);
                    },
                    1,
                    {V::u64(0)}},
        WrittenCase{"Interface",
                    Id::overrideEthIntfConfig,
                    [](Relay& r) { r.original->overrideEthIntfConfigIs(Dulo::IntfId("eth2")); },
                    1,
                    {V::string("eth2"), V::entity(Nax::EntityId{})}},
        WrittenCase{"EmptyString",
                    Id::model,
                    [](Relay& r) {
                      r.original->modelIs("x");
                      // Drops the record of "x", which would otherwise make two. The empty string
                      // still needs one piece, of total length 0 at offset 0, for the peer to
                      // learn of the change.
                      testHooks(r.left->out()).traceDel();
                      r.original->modelIs("");
                    },
                    1,
                    {V::piece(0, 0, "")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Relay, AChangeThatCannotBeWrittenNowGoesOutAtTheFlushWithItsLatestValue) {
  // While the output reports no room, changes only mark their attributes as owed. No value is kept
  // with the mark, so the three changes of configReady below come to one record.
  testHooks(left->out()).sufficientBufferIs(false);
  original->configReadyIs(true);
  original->modelIs("88E1680");
  original->configReadyIs(false);
  original->configReadyIs(true);
  EXPECT_TRUE(written().empty());
  ASSERT_TRUE(origin->flowOut());
  EXPECT_TRUE(origin->flowOut()->hasDirtyAttributes());

  testHooks(left->out()).sufficientBufferIs(std::nullopt);
  testHooks(left->out()).flowBudgetIs(1); // the flush may go on for one attribute only
  // The run answers the attribute at which it stopped, still unwritten, and 0 once nothing is
  // left. With a budget of one, model goes out and configReady is where the next run resumes.
  EXPECT_EQ(origin->scheduledFlowOutRun(), Id::configReady);
  testHooks(left->out()).flowBudgetIs(std::nullopt);
  EXPECT_EQ(origin->scheduledFlowOutRun(), 0);
  EXPECT_FALSE(origin->flowOut()) << "nothing owed any more";
  const std::vector<TraceRecord> records = written();
  ASSERT_EQ(records.size(), 2u);
  // The flush does not follow the order of the changes: configReady was changed first, yet model
  // is written first.
  EXPECT_EQ(records[0].header.attrId, Id::model);
  EXPECT_EQ(records[1].header.attrId, Id::configReady);
  EXPECT_EQ(records[1].values, std::vector<TraceValue>{V::boolean(true)});

  // What arrives on the peer is applied there.
  right->demuxer()->recordsHandle();
  EXPECT_EQ(copy->model().str(), "88E1680");
  EXPECT_TRUE(copy->configReady());
}

TEST_F(Relay, AReferenceWithoutIdentifierIsOwedUntilItHasOne) {
  Ptr<Fru::Gpo> gpo(new Fru::Gpo("gpo"));
  original->resetIs(gpo);
  EXPECT_TRUE(written().empty());
  ASSERT_TRUE(origin->flowOut());
  // The identifier has to be known to the output before the run, because the flush looks it up
  // then. With a second part of 0, EntityId{0x201, 0} is written as the plain number 0x201.
  left->out()->entityIdIs(gpo, EntityId{0x201, 0});
  origin->scheduledFlowOutRun();
  ASSERT_EQ(written().size(), 1u);
  EXPECT_EQ(written()[0].values, std::vector<TraceValue>{V::u64(0x201)});
}

TEST_F(Relay, DoNotificationWritesOneMutableAttribute) {
  original->configReadyIs(true);
  testHooks(left->out()).traceDel();
  // None of these identifiers may produce a record, including the negated one of an attribute that
  // is itself writable. The trace was cleared above, so a single record here comes from this loop.
  for (AttributeId aid : {AttributeId{0}, AttributeId{257}, AttributeId{258}, AttributeId{291},
                          AttributeId{386}, AttributeId{-Id::overrideEthIntfConfig}}) {
    origin->doNotification(aid, nullptr);
  }
  EXPECT_TRUE(written().empty());
  // The value has not changed since it was first written, so this shows that a notification writes
  // the current value without comparing it with the last one sent.
  origin->doNotification(Id::configReady, nullptr);
  ASSERT_EQ(written().size(), 1u);
  EXPECT_EQ(written()[0].values, std::vector<TraceValue>{V::boolean(true)});
}

struct GateCase {
  const char* name;
  StreamAdapter::Nax_BitSet set;
  StreamAdapter::Nax_BitSet clear;
  // Whether the stopped write also uses up the applyingIncoming mark, which the test sets in every
  // row.
  bool applyingClearedAfter;
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

struct Gates : Relay, ::testing::WithParamInterface<GateCase> {};

TEST_P(Gates, StopTheWrite) {
  const GateCase& c = GetParam();
  // The row's own flags are set along with applyingIncoming, and `clear` is applied afterwards.
  // "Applying" adds no flag, so there the mark alone stops the write.
  origin->flagIs(c.set | StreamAdapter::applyingIncoming, true);
  origin->flagIs(c.clear, false);
  original->configReadyIs(true);
  EXPECT_TRUE(written().empty());
  // A gated change is dropped, not deferred: no flow-out is opened, unlike when the output lacks
  // room, so no later flush would write it.
  EXPECT_FALSE(origin->flowOut());
  // Under syncModeChange the mark survives, so that gate must act before the mark is cleared; in
  // the other rows it is gone after one change.
  EXPECT_EQ(origin->flag(StreamAdapter::applyingIncoming), !c.applyingClearedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, Gates,
    ::testing::Values(GateCase{"SyncModeChange", StreamAdapter::syncModeChange, 0, false},
                      GateCase{"Applying", 0, 0, true},
                      GateCase{"SyncMark", StreamAdapter::syncMark, 0, true},
                      GateCase{"Suppressed", StreamAdapter::writeSuppressed, 0, true},
                      GateCase{"NotNotifying", 0, StreamAdapter::notifying, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Relay, AWriteToAReadOnlyCopyIsReported) {
  origin->flagIs(StreamAdapter::writeReadOnlyCheck, true);
  origin->writableIs(false);
  // The setter returns normally although the write is refused: an exception that got out of it
  // would fail the test. The refusal shows only in the traced calls.
  original->configReadyIs(true);
  EXPECT_TRUE(written().empty());
  std::vector<TraceCall::Kind> calls;
  for (const TraceCall& c : testHooks(left->out()).traceCalls()) {
    calls.push_back(c.kind);
  }
  // The whole list is compared, so order counts, and an additional traced call of a different kind
  // would fail too: first the read-only refusal, then its arrival at the dispatch as an exception.
  EXPECT_EQ(calls, (std::vector<TraceCall::Kind>{TraceCall::Kind::doThrowReadOnly,
                                                 TraceCall::Kind::notificationException}));
}

} // namespace
} // namespace AttrLogTest

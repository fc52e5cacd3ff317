// The scalar writers of the chip and the core: the record of each attribute, the gates, the write
// or deferral, and the read-only refusal.
#include "../ExpectedTables.h"
#include "WriterFixture.h"

#include "model/ModelTypeList.h"
#include "nax/AttrLogTestHooks.h"

#include <functional>

namespace AttrLogTest {
namespace {

// Drives the scalar setters of one chip and one core and checks what their adapters write or
// defer. A setter notifies the adapter, whose handler stops at a gate, writes the record, or sets
// the attribute's bit in the flow-out's dirty word; run again at a flush, the same handler writes
// the current value and clears the bit. scalarRows goes through both outcomes, and the later
// tables take one attribute through the write paths and the gates. Flags and flow-outs outlive a
// row, so the loops that change them reset them.
struct ScalarRow {
  const char* name;
  bool onChip;
  AttributeId aid;
  // The attribute's bit in the dirty word: bit aid - 258 on the chip (263 gives bit 5, 0x20) and
  // bit aid - 257 on the core (261 gives bit 4, 0x10).
  std::uint32_t mask;
  std::function<void(Phy88E1680ChipConfig&, Phy88E1680CoreConfig&)> change;
  TraceValue written;
};

// What a scalar writer writes for the value it is given.
TraceValue writtenOf(bool v) { return TraceValue::boolean(v); }
TraceValue writtenOf(double v) { return TraceValue::f64(v); }

// Every scalar of the chip's and the core's test tables, set to its sample.
#define CHIP_SCALAR_ROW(id, name, Name, kind, valueType, sample)                                   \
  TEST_SCALAR_##kind({#name, true, id,                                                             \
                      ExpectedTables::dirtyMask(ExpectedTables::chipConfigRows, id),               \
                      [](auto& c, auto&) { c.name##Is(sample); }, writtenOf(sample)}, )
#define CORE_SCALAR_ROW(id, name, Name, kind, valueType, sample)                                   \
  TEST_SCALAR_##kind({#name, false, id,                                                            \
                      ExpectedTables::dirtyMask(ExpectedTables::coreConfigRows, id),               \
                      [](auto&, auto& k) { k.name##Is(sample); }, writtenOf(sample)}, )
const ScalarRow scalarRows[] = {TEST_CHIP_CONFIG_ATTRS(CHIP_SCALAR_ROW)
                                    TEST_CORE_CONFIG_ATTRS(CORE_SCALAR_ROW)};
#undef CHIP_SCALAR_ROW
#undef CORE_SCALAR_ROW

struct ScalarWriterTest : WriterTest {
  StreamAdapter& sa(const ScalarRow& r) {
    return r.onChip ? static_cast<StreamAdapter&>(*chipSa) : *coreSa;
  }
  EntityId own(const ScalarRow& r) { return sa(r).entityId(); }
  // The attribute bits of the dirty word (the collections' has-synced bits left out).
  std::uint32_t dirtyWord(const ScalarRow& r) {
    using namespace ExpectedTables;
    return r.onChip ? chipSa->flowOut()->naxDirtyBitSet0().value() & attributeBits(chipConfigRows)
                    : coreSa->flowOut()->naxDirtyBitSet0().value() & attributeBits(coreConfigRows);
  }
  void callHandler(const ScalarRow& r) { sa(r).doNotification(r.aid, nullptr); }
};

TEST_F(ScalarWriterTest, EachAttributeIsWrittenAtOnceWithItsValue) {
  for (const ScalarRow& r : scalarRows) {
    SCOPED_TRACE(r.name);
    testHooks(out()).traceDel();
    r.change(*chip, *core);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    const bool isBool = r.written.type == TraceValue::Type::boolean;
    EXPECT_EQ(recs[0].header, headerOf(own(r), r.aid, isBool ? 0 : 1, isBool ? 1 : 0));
    EXPECT_EQ(recs[0].values, std::vector<TraceValue>{r.written});
    EXPECT_FALSE(sa(r).flowOut()) << "nothing owed";
  }
}

TEST_F(ScalarWriterTest, WithoutRoomEachAttributeIsDeferredAndLaterWrittenWithItsLatestValue) {
  for (const ScalarRow& r : scalarRows) {
    SCOPED_TRACE(r.name);
    StreamAdapter& a = sa(r);
    a.flowOutDel();
    deferredPath(a);
    testHooks(out()).sufficientBufferIs(false);
    testHooks(out()).traceDel();
    r.change(*chip, *core);
    EXPECT_TRUE(records().empty());
    ASSERT_TRUE(a.flowOut());
    EXPECT_EQ(a.flowOut()->start(), StreamAdapter::writerFlowOutStart);
    EXPECT_EQ(a.flowOut()->attrId(), r.aid);
    EXPECT_EQ(dirtyWord(r), r.mask);

    testHooks(out()).sufficientBufferIs(std::nullopt);
    flushing(a);
    callHandler(r);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].values, std::vector<TraceValue>{r.written});
    EXPECT_EQ(dirtyWord(r), 0u) << "written, so no longer owed";
    a.flagIs(StreamAdapter::handlingScheduledFlowOut, false);
  }
}

TEST_F(ScalarWriterTest, TwoDeferredChangesGiveOneRecordWithTheValueAtFlushTime) {
  deferredPath(*chipSa);
  testHooks(out()).sufficientBufferIs(false);
  chip->lowerTempBoundIs(3.0);
  chip->lowerTempBoundIs(4.0);
  EXPECT_TRUE(records().empty());
  testHooks(out()).sufficientBufferIs(std::nullopt);
  flushing(*chipSa);
  chipSa->onLowerTempBound();
  const auto recs = records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].values, std::vector<TraceValue>{TraceValue::f64(4.0)});
}

// The write paths: the deferred-write path, the scheduled flush, room, forced deferral, and off the
// deferred-write path the framework's answer.
struct PathRow {
  const char* name;
  bool deferredWritePath, handlingScheduledFlowOut, room, forceDeferral;
  // The framework's answer; empty in the rows on the deferred-write path, where the flags and the
  // room decide.
  std::optional<bool> immediate;
  bool written;
};

const PathRow pathRows[] = {
    {"flush writes whatever the room", true, true, false, false, {}, true},
    {"room", true, false, true, false, {}, true},
    {"no room", true, false, false, false, {}, false},
    {"forced deferral", true, false, true, true, {}, false},
    {"framework says now", false, false, false, false, true, true},
    {"framework says later", false, false, true, false, false, false},
};

TEST_F(ScalarWriterTest, WritePathTable) {
  for (const PathRow& r : pathRows) {
    SCOPED_TRACE(r.name);
    chipSa->flowOutDel();
    bool made = false;
    if (!r.deferredWritePath) {
      Hardware::Alaska::AttrLog::flowOutOpen(*chipSa, made); // the framework keeps one
    }
    chipSa->flagIs(StreamAdapter::deferredWritePath, r.deferredWritePath);
    chipSa->flagIs(StreamAdapter::handlingScheduledFlowOut, r.handlingScheduledFlowOut);
    chipSa->flagIs(StreamAdapter::forceDeferral, r.forceDeferral);
    testHooks(out()).sufficientBufferIs(r.room);
    testHooks(out()).immediateTransmissionIs(r.immediate);
    testHooks(out()).traceDel();
    chip->configReadyIs(!chip->configReady());
    EXPECT_EQ(records().size(), r.written ? 1u : 0u);
    const auto fo = chipSa->flowOut();
    if (r.written) {
      EXPECT_TRUE(!fo || !(fo->naxDirtyBitSet0() & 0x20));
    } else {
      ASSERT_TRUE(fo);
      EXPECT_TRUE(fo->naxDirtyBitSet0() & 0x20);
    }
    if (!r.deferredWritePath) {
      const auto asked =
          callsOf(out(), chipSa.get(), TraceCall::Kind::prepareImmediateTransmission);
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].number, r.room ? 0u : 1u) << "short of room";
    }
  }
}

TEST_F(ScalarWriterTest, WithoutAFlowOutTheFrameworkPathFallsBackToRoom) {
  testHooks(out()).immediateTransmissionIs(false);
  chip->configReadyIs(true);
  EXPECT_EQ(records().size(), 1u);
}

struct GateRow {
  const char* name;
  Bits set;
  Bits clear;
  // Whether applyingIncoming is still set after the handler turned the write away: with 0x10 alone
  // it is cleared on the way out, with 0x2000 beside it it stays.
  bool applyingAfter;
};

const GateRow gateRows[] = {
    {"sync-mode change keeps applyingIncoming", 0x2000 | 0x10, 0, true},
    {"applying an incoming record", 0x10, 0, false},
    {"sync mark", 0x20, 0, false},
    {"write suppressed", 0x100, 0, false},
    {"not notifying", 0, StreamAdapter::notifying, false},
};

TEST_F(ScalarWriterTest, GatesWriteNothing) {
  for (const GateRow& r : gateRows) {
    SCOPED_TRACE(r.name);
    const Bits before = chipSa->notificationFlags();
    chipSa->flagIs(r.set, true);
    chipSa->flagIs(r.clear, false);
    testHooks(out()).traceDel();
    chip->ledActiveLowIs(!chip->ledActiveLow());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(chipSa->flag(StreamAdapter::applyingIncoming), r.applyingAfter);
    chipSa->nax_bitSetIs(before);
  }
}

TEST_F(ScalarWriterTest, AnAdapterWithoutOutputWritesNothing) {
  chipSa->doRemountSelf(Ptr<Out>());
  // Set beforehand so that the handler's exit can be seen: with no output to trace, the cleared
  // flag is the result.
  chipSa->flagIs(StreamAdapter::applyingIncoming, true);
  chipSa->onConfigReady();
  EXPECT_FALSE(chipSa->flag(StreamAdapter::applyingIncoming));
}

TEST_F(ScalarWriterTest, AReadOnlyCopyRefusesWithTheKeptDescriptor) {
  chipSa->flagIs(StreamAdapter::writeReadOnlyCheck, true);
  chipSa->writableIs(false);
  chip->configReadyIs(true);
  EXPECT_TRUE(records().empty());
  const auto refused = callsOf(out(), chipSa.get(), TraceCall::Kind::doThrowReadOnly);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].other, keptAttrOfType(Phy88E1680ChipConfig::_fwkType(), 263));
  EXPECT_EQ(callsOf(out(), chipSa.get(), TraceCall::Kind::notificationException).size(), 1u)
      << "the dispatch reports the refusal";

  chipSa->readOnlyThrowsIs(false);
  chip->configReadyIs(false);
  EXPECT_EQ(records().size(), 1u) << "a refusal that returns lets the write go on";
}

TEST_F(ScalarWriterTest, ARecordExceptionPassesWithApplyingIncomingCleared) {
  testHooks(out()).recordExceptionInjectIs(1);
  chipSa->flagIs(StreamAdapter::applyingIncoming, false);
  EXPECT_THROW(chipSa->onConfigReady(), AttrLogRecordException);
  EXPECT_TRUE(records().empty());
  EXPECT_FALSE(chipSa->flag(StreamAdapter::applyingIncoming));
}

} // namespace
} // namespace AttrLogTest

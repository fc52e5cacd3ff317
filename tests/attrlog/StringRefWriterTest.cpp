// The chip's string writers (model and hwRev in pieces) and its entity-reference writers.
#include "WriterFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <functional>

namespace AttrLogTest {
namespace {

// The mask is the attribute's bit in the flow-out's first dirty word, counted from attribute 258:
// 259 gives bit 1, 0x2, and 260 gives bit 2, 0x4. A change goes through the chip's own mutator,
// while serialize calls the adapter's writer directly and answers whether the text has been sent
// whole.
struct StringRow {
  const char* name;
  AttributeId aid;
  std::uint32_t mask;
  std::function<void(Phy88E1680ChipConfig&, const char*)> change;
  std::function<bool(ChipSa&)> serialize;
};

const StringRow stringRows[] = {
    {"model", 259, 0x2, [](auto& c, const char* t) { c.modelIs(t); },
     [](ChipSa& sa) { return sa.naxHandleModelSerialize(); }},
    {"hwRev", 260, 0x4, [](auto& c, const char* t) { c.hwRevIs(t); },
     [](ChipSa& sa) { return sa.naxHandleHwRevSerialize(); }},
};

struct StringWriterTest : WriterTest {
  // Four characters to a piece keep the expected splits short: a text of ten goes as 4, 4 and 2.
  StringWriterTest() { testHooks(out()).pieceSizeIs(4); }

  // The pieces written, as (offset, text), all of one total length.
  std::vector<TraceValue> pieces() const {
    // The values of the records are strung together in order, so record boundaries are lost here;
    // a test that cares about them checks records() as well.
    std::vector<TraceValue> got;
    for (const TraceRecord& r : records()) {
      got.insert(got.end(), r.values.begin(), r.values.end());
    }
    return got;
  }
  // Needs a flow-out on the adapter, since the pointer is followed unchecked; call it once
  // something has been deferred.
  std::uint32_t dirty() const { return chipSa->flowOut()->naxDirtyBitSet0().value(); }
};

TEST_F(StringWriterTest, OutsideAFlushOnePieceGoesAndTheRestWaitsForTheFlush) {
  for (const StringRow& r : stringRows) {
    SCOPED_TRACE(r.name);
    // Dropping the flow-out the previous row left makes the attribute and the single outstanding
    // key checked below belong to this row alone.
    chipSa->flowOutDel();
    deferredPath(*chipSa);
    testHooks(out()).traceDel();
    r.change(*chip, "abcdefghij");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].header, headerOf(chipSa->entityId(), r.aid, 1, 0));
    EXPECT_EQ(pieces(), std::vector<TraceValue>{TraceValue::piece(10, 0, "abcd")});
    auto fo = chipSa->flowOut();
    ASSERT_TRUE(fo);
    EXPECT_EQ(fo->start(), StreamAdapter::writerFlowOutStart);
    EXPECT_EQ(fo->attrId(), r.aid);
    EXPECT_EQ(dirty() & r.mask, r.mask);
    EXPECT_EQ(fo->outstandingKeys(), 1u);
    ASSERT_TRUE(fo->valueIter(r.aid));
    // The iterator's offset is the next character to send: "abcd" is gone, so it stands at 4, and
    // at 8 after "efgh".
    EXPECT_EQ(fo->valueIter(r.aid)->offset(), 4u);

    testHooks(out()).traceDel();
    flushing(*chipSa);
    // A budget of one ends the flush after a single piece, so the writer answers false while "ij"
    // is still owed.
    testHooks(out()).flowBudgetIs(1);
    EXPECT_FALSE(r.serialize(*chipSa)) << "the flush may send one piece only";
    EXPECT_EQ(pieces(), std::vector<TraceValue>{TraceValue::piece(10, 4, "efgh")});
    EXPECT_EQ(fo->valueIter(r.aid)->offset(), 8u);
    testHooks(out()).flowBudgetIs(std::nullopt);
    EXPECT_TRUE(r.serialize(*chipSa));
    // The trace was not cleared after the budgeted call and still holds "efgh", hence the look at
    // the last piece only.
    EXPECT_EQ(pieces().back(), TraceValue::piece(10, 8, "ij"));
    EXPECT_EQ(dirty() & r.mask, 0u);
    EXPECT_FALSE(fo->hasValueIter());
    // The next row must start outside a flush again, or its change would not take the path under
    // test.
    chipSa->flagIs(StreamAdapter::handlingScheduledFlowOut, false);
  }
}

TEST_F(StringWriterTest, AFlushStopsWhenLessThanAWholeMessageIsFree) {
  deferredPath(*chipSa);
  testHooks(out()).hasBufferIs(false);
  chip->modelIs("abcdefgh");
  EXPECT_TRUE(records().empty()) << "no buffer: nothing goes at once";
  ASSERT_TRUE(chipSa->flowOut()->valueIter(259));
  // The iterator exists although nothing was sent, and at 0 it makes the later flush begin with
  // the first character.
  EXPECT_EQ(chipSa->flowOut()->valueIter(259)->offset(), 0u);
  flushing(*chipSa);
  EXPECT_FALSE(chipSa->naxHandleModelSerialize());
  EXPECT_TRUE(records().empty());
  testHooks(out()).hasBufferIs(true);
  // With a buffer, one call sends both pieces. Eight characters are an exact multiple of the piece
  // size, and no empty piece follows the second.
  EXPECT_TRUE(chipSa->naxHandleModelSerialize());
  EXPECT_EQ(pieces(), (std::vector<TraceValue>{TraceValue::piece(8, 0, "abcd"),
                                               TraceValue::piece(8, 4, "efgh")}));
}

TEST_F(StringWriterTest, AnEmptyTextIsOneRecordWithAnEmptyPiece) {
  // Setting a non-empty text first makes the empty one a real change, whatever the chip started
  // with.
  chip->modelIs("x");
  testHooks(out()).traceDel();
  chip->modelIs("");
  EXPECT_EQ(pieces(), std::vector<TraceValue>{TraceValue::piece(0, 0, "")});
}

TEST_F(StringWriterTest, AChangeWhilePendingSendsTheNewTextFromItsStart) {
  // On the deferred-write path the new text starts over at once.
  deferredPath(*chipSa);
  chip->modelIs("abcdefghij");
  chip->modelIs("XYZ12345");
  flushing(*chipSa);
  EXPECT_TRUE(chipSa->naxHandleModelSerialize());
  // The total tells the texts apart: the first piece belongs to the old text of 10 characters, the
  // others to the new one of 8. The second change sent "XYZ1" at once, which leaves "2345" to the
  // flush.
  EXPECT_EQ(pieces(), (std::vector<TraceValue>{TraceValue::piece(10, 0, "abcd"),
                                               TraceValue::piece(8, 0, "XYZ1"),
                                               TraceValue::piece(8, 4, "2345")}));

  // Without it, the change only marks the text owed; the flush drops the stale position.
  chipSa->flagIs(StreamAdapter::handlingScheduledFlowOut, false);
  deferredPath(*chipSa);
  // This sends "firs" and leaves the position at 4. Were that position kept for "second", the
  // flush would send just "nd", and the peer would never get "seco".
  chip->modelIs("first-text");
  chipSa->flagIs(StreamAdapter::deferredWritePath, false);
  testHooks(out()).traceDel();
  chip->modelIs("second");
  EXPECT_TRUE(records().empty());
  EXPECT_TRUE(dirty() & 0x2);
  flushing(*chipSa);
  EXPECT_TRUE(chipSa->naxHandleModelSerialize());
  EXPECT_EQ(pieces(), (std::vector<TraceValue>{TraceValue::piece(6, 0, "seco"),
                                               TraceValue::piece(6, 4, "nd")}));
}

TEST_F(StringWriterTest, GatesAnswerWhetherAnythingIsLeft) {
  // No text is set in this test, so the answers come from the flags: false during a sync mode
  // change keeps the attribute owed, true under suppression lets the flush move on. Neither call
  // writes a record.
  chipSa->flagIs(StreamAdapter::syncModeChange, true);
  EXPECT_FALSE(chipSa->naxHandleModelSerialize());
  chipSa->flagIs(StreamAdapter::syncModeChange, false);
  chipSa->flagIs(StreamAdapter::writeSuppressed, true);
  EXPECT_TRUE(chipSa->naxHandleModelSerialize());
  EXPECT_TRUE(records().empty());
}

// A text write refused outside a flush: the dispatch takes the refusal and the mutator's caller
// hears nothing, so the output keeps it, the attribute named, whether the text stays owed (a
// refused record) or not (a read-only copy).
TEST_F(StringWriterTest, ARefusedWriteIsKeptOnTheOutput) {
  struct Refusal {
    const char* name;
    std::function<void(StringWriterTest&)> arm;
  };
  const Refusal refusals[] = {
      {"read-only copy",
       [](StringWriterTest& t) {
         t.chipSa->flagIs(StreamAdapter::writeReadOnlyCheck, true);
         t.chipSa->writableIs(false);
       }},
      {"refused record",
       [](StringWriterTest& t) { testHooks(t.out()).recordExceptionInjectIs(0); }},
  };
  std::uint64_t failures = 0;
  for (const Refusal& f : refusals) {
    for (const StringRow& r : stringRows) {
      SCOPED_TRACE(std::string(f.name) + ", " + r.name);
      chipSa->flowOutDel();
      deferredPath(*chipSa);
      f.arm(*this);
      // The refusal's name doubles as the text, so it differs from one refusal to the next and the
      // mutator sees a change each time.
      r.change(*chip, f.name);
      // The read-only check stays switched on for later rows, so the copy must be writable again;
      // otherwise the refused-record rows would fail as read-only and the count would not show it.
      chipSa->writableIs(true);
      EXPECT_EQ(out()->writeFailures().count, ++failures);
    }
  }
  // Four failures were counted, two refusals for each of two attributes, yet the text kept is that
  // of the earliest: the read-only refusal of the model.
  EXPECT_EQ(out()->writeFailures().first, "attribute 259: write to a read-only copy on alpha");
}

// ---- entity references

struct RefRow {
  const char* name;
  AttributeId aid;
  std::uint32_t mask;
  // Hands back the new entity so that the test can give it an identifier after the reference is
  // already set.
  std::function<Ptr<Entity>(Phy88E1680ChipConfig&)> set;
  std::function<void(Phy88E1680ChipConfig&)> clear;
};

// The row of a reference attribute to an entity of type E, set with `set`.
template <class E, auto set> RefRow refRow(const char* name, AttributeId aid, std::uint32_t mask) {
  // The setter is a template argument, so the lambdas can name it without capturing anything.
  return {name, aid, mask,
          [](Phy88E1680ChipConfig& c) {
            Ptr<E> e(new E("referenced"));
            (c.*set)(e);
            return Ptr<Entity>(e);
          },
          [](Phy88E1680ChipConfig& c) { (c.*set)(Ptr<E>()); }};
}

const RefRow refRows[] = {
    refRow<Fru::Gpo, &Phy88E1680ChipConfig::resetIs>("reset", 261, 0x8),
    refRow<Fru::IntCtrl, &Phy88E1680ChipConfig::interruptCtrlIs>("interruptCtrl", 262, 0x10),
    refRow<Environment::Temperature::TempSensorConfig, &Phy88E1680ChipConfig::tempSensorConfigIs>(
        "tempSensorConfig", 267, 0x200),
    refRow<Environment::Temperature::TempSensorStatus, &Phy88E1680ChipConfig::tempSensorStatusIs>(
        "tempSensorStatus", 268, 0x400),
};

struct ReferenceWriterTest : WriterTest {};

TEST_F(ReferenceWriterTest, WithAndWithoutIdentifierAndWithAnInjectedRecordException) {
  for (const RefRow& r : refRows) {
    SCOPED_TRACE(r.name);
    chipSa->flowOutDel();
    Ptr<Entity> e = r.set(*chip);
    // The entity had no identifier: nothing written, the attribute owed and the flow-out
    // suspended.
    auto fo = chipSa->flowOut();
    ASSERT_TRUE(fo);
    EXPECT_EQ(fo->attrId(), r.aid);
    EXPECT_TRUE(fo->naxDirtyBitSet0() & r.mask);
    EXPECT_TRUE(fo->naxDataBits() & FlowOut::suspended);
    EXPECT_TRUE(records().empty());

    // The identifier arrives only after the write was put off; its first word, 101, is the value
    // the record must carry.
    out()->entityIdIs(e, EntityId{101, 0});
    testHooks(out()).recordExceptionInjectIs(3); // at the closing token
    flushing(*chipSa);
    // Clears the suspended bit checked above, along with the other data bits, before the attribute
    // is dispatched again.
    fo->naxDataBitsIs(0);
    chipSa->doNotification(r.aid, nullptr);
    auto recs = records();
    ASSERT_EQ(recs.size(), 1u) << "written again from its header, once whole";
    EXPECT_EQ(recs[0].header, headerOf(chipSa->entityId(), r.aid, 1, 0));
    EXPECT_EQ(recs[0].values, std::vector<TraceValue>{TraceValue::u64(101)});
    EXPECT_FALSE(fo->naxDirtyBitSet0() & r.mask);
    // Leaving the flush and dropping the flow-out below let the cleared reference be written at
    // once, as a record with identifier 0.
    chipSa->flagIs(StreamAdapter::handlingScheduledFlowOut, false);

    testHooks(out()).traceDel();
    chipSa->flowOutDel();
    r.clear(*chip);
    recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].values, std::vector<TraceValue>{TraceValue::u64(0)});
    EXPECT_TRUE(callsOf(out(), nullptr, TraceCall::Kind::entityIdRequest).empty())
        << "a null reference asks for no identifier";
    // The next row expects an empty trace after its set, so this row's null record has to go.
    testHooks(out()).traceDel();
  }
}

} // namespace
} // namespace AttrLogTest

// The output: room that is real (a bounded pipe that the peer drains), the flow hooks, and records
// that are written whole or not at all.
#include "AttrLogFixture.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/Expect.h"

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;
// Drives one side's output through record writes and checks three things together: the room it
// reports, the trace it keeps and what the peer can read from the pipe. Records pass as header,
// opening token, values, closing token, and the peer sees a record once it is complete. Room
// returns only as the peer moves on with recordNext, so the order of reads and writes matters in
// each test.
constexpr EntityId own{5, 0};

// The pipe fits one maximum message and a little more.
struct TightSides : Sides {
  TightSides() : Sides(Out::defaultMaxMessageSize + 200) {}
};

// The string's length takes four bytes, so `payload` must be at least 4; below that the unsigned
// subtraction wraps.
void recordOfSize(const Ptr<Out>& out, std::size_t payload) {
  R::attributeRecordIs(out, own, 300, String8(std::string(payload - 4, 'z')));
}

// Room is sufficient while one maximum message still fits. A payload of 100 takes about 140 bytes
// in the pipe: after one record some 60 of the 200 spare bytes are left, after two the free space
// is below the maximum.
TEST_F(TightSides, RoomFollowsWhatThePeerHasNotRead) {
  EXPECT_TRUE(out()->hasSufficientBuffer());
  recordOfSize(out(), 100);
  EXPECT_TRUE(out()->hasSufficientBuffer());
  recordOfSize(out(), 100);
  EXPECT_FALSE(out()->hasSufficientBuffer()) << out()->freeSpace();
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_FALSE(out()->hasSufficientBuffer()) << "a record being read is still held";
  // Moving to the second record releases the first, which brings the room back above the limit.
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_TRUE(out()->hasSufficientBuffer());
}

struct SmallSides : Sides {
  SmallSides() : Sides(64) {}
};

TEST_F(SmallSides, RecordThatDoesNotFitIsRefusedWhole) {
  recordOfSize(out(), 12);
  try {
    recordOfSize(out(), 12);
    FAIL();
  } catch (const RangeException& e) {
    EXPECT_STREQ(e.what(), "attribute log full: 56 bytes to write, 8 free");
  }
  EXPECT_EQ(testHooks(out()).traceRecords().size(), 1u);
  EXPECT_EQ(out()->recordsWritten(), 1u);
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_FALSE(peerIn()->recordNext());
  recordOfSize(out(), 12);
  EXPECT_TRUE(peerIn()->recordNext());
}

TEST_F(Sides, FixedAnswersOverrideTheComputedOnes) {
  testHooks(out()).sufficientBufferIs(false);
  EXPECT_FALSE(out()->hasSufficientBuffer());
  EXPECT_FALSE(out()->flowContinues());
  testHooks(out()).sufficientBufferIs(std::nullopt);
  EXPECT_TRUE(out()->hasSufficientBuffer());

  testHooks(out()).flowBudgetIs(2);
  EXPECT_TRUE(out()->flowContinues());
  EXPECT_TRUE(out()->flowContinues());
  EXPECT_FALSE(out()->flowContinues());
  testHooks(out()).flowBudgetIs(std::nullopt);
  EXPECT_TRUE(out()->flowContinues());

  EXPECT_TRUE(out()->immediateTransmission(263, false));
  EXPECT_FALSE(out()->immediateTransmission(263, true));
  testHooks(out()).immediateTransmissionIs(true);
  EXPECT_TRUE(out()->immediateTransmission(263, true));
}

TEST_F(Sides, WithoutABufferNothingIsWritten) {
  testHooks(out()).hasBufferIs(false);
  EXPECT_EQ(out()->freeSpace(), 0u);
  EXPECT_FALSE(out()->hasSufficientBuffer());
  EXPECT_THROW(R::attributeRecordIs(out(), own, 263, true), RangeException);
  EXPECT_FALSE(peerIn()->recordNext());
  testHooks(out()).hasBufferIs(true);
  R::attributeRecordIs(out(), own, 263, true);
  EXPECT_TRUE(peerIn()->recordNext());
}

// A record of six write operations: header, token, three values, token.
void threeValues(const Ptr<Out>& out) {
  R::recordIs(out, R::headerOf<bool, bool, bool>(own, 263), true, false, true);
}

class InjectedFailure : public Sides, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(InjectedFailure, LeavesNothingHalfWritten) {
  testHooks(out()).recordExceptionInjectIs(GetParam());
  EXPECT_THROW(threeValues(out()), AttrLogRecordException);
  EXPECT_FALSE(out()->isRecordOpen());
  EXPECT_TRUE(testHooks(out()).trace().empty());
  EXPECT_EQ(peerIn()->bufferedSize(), 0u);
  threeValues(out()); // once only
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_EQ(peerIn()->payloadSize(), 3u);
  EXPECT_FALSE(peerIn()->recordNext());
  EXPECT_EQ(testHooks(out()).traceRecords().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EachWrite, InjectedFailure, ::testing::Range(0u, 6u));

TEST_F(Sides, InjectionWaitsForItsWrite) {
  testHooks(out()).recordExceptionInjectIs(6);
  threeValues(out());
  EXPECT_THROW(threeValues(out()), AttrLogRecordException);
  EXPECT_EQ(out()->recordsWritten(), 1u);
}

TEST_F(Sides, RecordInterruptedByItsWriterIsDroppedAtTheNextHeader) {
  out()->nextHeaderIs(R::headerOf<unsigned long long>(own, 261));
  out() << Token::begin;
  // The writer fails here (an entity without identifier, say) and starts another record.
  R::attributeRecordIs(out(), own, 263, true);
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_EQ(peerIn()->header().attrId, 263);
  EXPECT_FALSE(peerIn()->recordNext());
  ASSERT_EQ(testHooks(out()).traceRecords().size(), 1u);
  EXPECT_EQ(testHooks(out()).traceRecords()[0].header.attrId, 263);
}

// The same with nothing but the bytes asked for, the one-number record going out from the frame
// kept for its attribute: the interrupted record is dropped all the same, and a closing token
// meant for it finds no record to close.
TEST_F(Sides, RecordInterruptedByAOneNumberRecordFromItsKeptFrameIsDropped) {
  testHooks(out()).traceIs(false);
  R::attributeRecordIs(out(), own, 263, false); // keeps the frame of 263
  out()->nextHeaderIs(R::headerOf<unsigned long long>(own, 261));
  out() << Token::begin << 7ull;
  R::attributeRecordIs(out(), own, 263, true);
  EXPECT_FALSE(out()->isRecordOpen());
  EXPECT_THROW(out() << Token::end, InternalException);
  for (const bool value : {false, true}) {
    ASSERT_TRUE(peerIn()->recordNext());
    EXPECT_EQ(peerIn()->header().attrId, 263);
    EXPECT_EQ(peerIn()->nextbool(), value);
  }
  EXPECT_FALSE(peerIn()->recordNext());
  EXPECT_EQ(out()->recordsWritten(), 2u);
}

TEST_F(Sides, WritesOutsideTheRecordOrderAreRefused) {
  EXPECT_THROW(out() << true, InternalException);
  EXPECT_THROW(out() << Token::end, InternalException);
  EXPECT_THROW(out() << Token::begin, InternalException);
  // A stated size that the payload does not match.
  EXPECT_THROW(R::recordIs(out(), R::headerOf<bool>(own, 263), true, 5u), InternalException);
  MsgHeader bad = R::headerOf<bool>(own, 263);
  bad.reserved = 1;
  EXPECT_THROW(out()->nextHeaderIs(bad), InternalException);
  EXPECT_EQ(peerIn()->bufferedSize(), 0u);
}

TEST_F(Sides, RetriedRecordIsWrittenAgainInScope48AndOnlyAFewTimes) {
  int attempts = 0;
  testHooks(out()).recordExceptionInjectIs(2);
  R::recordRetried([&] {
    ++attempts;
    EXPECT_EQ(Expect::currentId(), 48);
    R::attributeRecordIs(out(), own, 261, 7ull);
  });
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(out()->recordsWritten(), 1u);
  EXPECT_EQ(Expect::currentId(), Expect::none);

  attempts = 0;
  EXPECT_THROW(R::recordRetried([&] {
                 ++attempts;
                 testHooks(out()).recordExceptionInjectIs(1);
                 R::attributeRecordIs(out(), own, 261, 7ull);
               }),
               AttrLogRecordException);
  EXPECT_EQ(attempts, int(R::maxRecordAttempts));
  EXPECT_EQ(out()->recordsWritten(), 1u);

  attempts = 0;
  EXPECT_THROW(R::recordRetried([&] {
                 ++attempts;
                 throwEntityIdUnavailableException("none yet");
               }),
               EntityIdUnavailableException);
  EXPECT_EQ(attempts, 1);
}

} // namespace
} // namespace AttrLogTest

// The input as a reader of outside bytes: frames checked before they are handed out, every read
// bounded by its record, refusals that leave the input able to read the next record.
#include "AttrLogFixture.h"
#include "WireBytes.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/AttrLogWire.h"

#include <random>

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;
namespace Wire = Nax::AttrLogWire;
// A complete frame whose stated size (1) matches its one payload byte. The byte is 1 because
// `nextbool` refuses values other than 0 and 1, and the attribute identifier 263 lets a test tell
// this frame from the damaged one before it.
const Bytes goodFrame = frame({0x01}, {.attrId = 263, .sizeUnstated = 0, .payloadSize = 1});

struct InputTest : Sides {
  using Sides::Sides;
  // Puts the bytes straight into the reading side's buffer, past the record writer, so a test can
  // present frames the writer would not produce. Nothing is checked here; refusals come from
  // `recordNext` or from the reads that follow.
  void feed(const Bytes& b) {
    testHooks(peerIn()).bytesAppend(b.data(), static_cast<std::uint32_t>(b.size()));
  }
  // The good frame, read after whatever went before.
  void expectGoodFrameNext() {
    // `recordNext` also leaves the record before it, however much of that was read, so this works
    // after a read that failed halfway.
    std::optional<MsgHeader> h = peerIn()->recordNext();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->attrId, 263);
    EXPECT_TRUE(peerIn()->nextbool());
  }
};

// ---- frames

struct FrameCase {
  // Also becomes the suffix of the test's name, so it must be unique in its suite and hold nothing
  // but letters, digits and underscores.
  const char* name;
  Bytes bytes;
  // A part of the refusal's text, searched for rather than compared whole; it carries the
  // offending value, so a frame refused for another reason does not pass.
  const char* message;
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class BadFrames : public InputTest, public ::testing::WithParamInterface<FrameCase> {};

// The damaged frame and the good one are fed together, so the input has to find the start of the
// good frame by itself after the refusal.
TEST_P(BadFrames, RefusedWithoutHandingOutTheRecord) {
  const FrameCase& c = GetParam();
  feed(c.bytes + goodFrame);
  try {
    peerIn()->recordNext();
    FAIL() << "accepted";
  } catch (const AttrLogRecordException& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  // The refusal must leave no current record behind, or a caller that catches the exception could
  // go on reading from the damaged frame.
  EXPECT_FALSE(peerIn()->hasRecord());
  // A length out of bounds costs its frame only, like any other damage.
  expectGoodFrameNext();
  // Checked after the good frame was read: finding the way back to it must not count as further
  // refusals.
  EXPECT_EQ(peerIn()->framesRefused(), 1u);
  // The skipped bytes are those the frame really had, not those it claimed. The case that states a
  // length of 40000 must not take the good frame with it, and the one that states 10 must not
  // leave a tail that is refused again.
  EXPECT_EQ(peerIn()->bytesSkipped(), c.bytes.size());
}

// Each case departs from an acceptable frame in one respect. The messages show the defaults: with
// `.open = 2` the tokens read 2 and 3, with `.close = 0` they read 1 and 0, so a good frame opens
// with 1 and closes with 3.
INSTANTIATE_TEST_SUITE_P(
    All, BadFrames,
    ::testing::Values(
        FrameCase{"lengthBelowHeader", frame({}, {.length = 10}), "frame length 10"},
        FrameCase{"lengthAboveMaximum", frame({}, {.length = 40000}), "frame length 40000"},
        FrameCase{"sizeUnstatedTwo", frame({}, {.sizeUnstated = 2}), "sizeUnstated 2"},
        FrameCase{"statedSizeWrong", frame({1}, {.sizeUnstated = 0, .payloadSize = 3}),
                  "payloadSize 3"},
        FrameCase{"unstatedWithSize", frame({1}, {.payloadSize = 1}), "payloadSize 1"},
        FrameCase{"reservedSet", frame({}, {.reserved = 1}), "reserved byte 1"},
        FrameCase{"openingTokenWrong", frame({}, {.open = 2}), "tokens 2 and 3"},
        FrameCase{"closingTokenWrong", frame({}, {.close = 0}), "tokens 1 and 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame that has not fully come is no error: `recordNext` answers nothing, throws nothing and
// keeps the 10 bytes, so the rest can be appended and the frame read from its start.
TEST_F(InputTest, IncompleteFrameWaitsForTheRest) {
  const Bytes f = frame(u32(7));
  feed(Bytes(f.begin(), f.begin() + 10));
  EXPECT_FALSE(peerIn()->recordNext());
  EXPECT_EQ(peerIn()->bufferedSize(), 10u);
  feed(Bytes(f.begin() + 10, f.end()));
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_EQ(peerIn()->nextU32(), 7u);
}

// ---- reads within a record

enum class Refusal { record, range };

// One read that must fail on its payload. `Refusal::record` stands for `AttrLogRecordException`,
// thrown when the bytes run out; `Refusal::range` stands for `RangeException`, thrown when the
// bytes are there but their value or the requested move is not acceptable.
struct ReadCase {
  const char* name;
  Bytes payload;
  std::function<void(In&)> read;
  Refusal refusal;
  const char* message;
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

void pieceRead(In& in) {
  String8::Iterator text;
  Ptr<Nax::Connection::In>(&in) >> text;
}

// A text piece as it travels: the whole text's length, this piece's offset in it, the piece's
// length, then its bytes. `n` and `bytes` are separate so that a piece can claim more than it
// carries, as `piece(10, 0, 10, 3)` does.
Bytes piece(std::uint32_t total, std::uint32_t offset, std::uint32_t n, std::size_t bytes) {
  return u32(total) + u32(offset) + u32(n) + Bytes(bytes, 'a');
}

// The two lengths that open a compound record: where the identifier list ends and where the
// embedded arguments end, both counted from the payload's start. The list begins at 4, after the
// lengths, so one identifier ends it at 8.
Bytes u16s(std::uint16_t a, std::uint16_t b) {
  Bytes v(4);
  Wire::store(v.data(), a);
  Wire::store(v.data() + 2, b);
  return v;
}

// Binds the record's own identifier and always looks for 297. The capture is by value because the
// returned reader is kept in a `ReadCase` long after this call.
auto compound(AttributeId record) {
  return [record](In& in) { R::compoundRecordRead(in, record, 297); };
}

class BoundedReads : public InputTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BoundedReads, RefusedAndTheNextRecordReads) {
  const ReadCase& c = GetParam();
  // An empty payload still makes a record, so the case `noRecord` has a current record with 0
  // bytes left in it.
  feed(frame(c.payload) + goodFrame);
  ASSERT_TRUE(peerIn()->recordNext());
  const auto start = peerIn()->position();
  try {
    c.read(*peerIn());
    FAIL() << "read past the record or accepted bad data";
  } catch (const AttrLogRecordException& e) {
    EXPECT_EQ(c.refusal, Refusal::record) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  } catch (const RangeException& e) {
    EXPECT_EQ(c.refusal, Refusal::range) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  // A read may fail partway, having taken some of the payload, but must not have moved into the
  // bytes of the good frame behind it.
  EXPECT_LE(peerIn()->position(), start + c.payload.size());
  expectGoodFrameNext();
}

// The offsets in these cases are chosen to break one check each. `piece(4, 2, 5, 5)` would end at
// 7 in a text of 4; `piece(4, 1, 1, 1)` fits its text but starts at 1 while nothing is held yet.
// For compound records, a list end of 6 lies in the middle of the first identifier, which fills
// bytes 4 to 7.
INSTANTIATE_TEST_SUITE_P(
    All, BoundedReads,
    ::testing::Values(ReadCase{"noRecord",
                               {},
                               [](In& in) { in.nextU8(); },
                               Refusal::record,
                               "1 bytes to read"},
                      ReadCase{"u32FromTwoBytes",
                               {1, 2},
                               [](In& in) { in.nextU32(); },
                               Refusal::record,
                               "4 bytes to read, 2 left"},
                      ReadCase{"textLongerThanRecord", u32(100) + Bytes{'a', 'b'},
                               [](In& in) { in.nextString(); }, Refusal::record,
                               "text of 100 bytes"},
                      ReadCase{"hugeTextLength", u32(0xffffffff), [](In& in) { in.nextString(); },
                               Refusal::record, "text of 4294967295 bytes"},
                      ReadCase{"boolNotZeroOrOne",
                               {2},
                               [](In& in) { in.nextbool(); },
                               Refusal::range,
                               "bool value 2"},
                      ReadCase{"entityIdFromSevenBytes", Bytes(7, 0),
                               [](In& in) { in.nextEntityId(); }, Refusal::record,
                               "8 bytes to read, 7 left"},
                      ReadCase{"unknownEntity", Bytes{0, 0, 0, 0, 0, 0, 0, 0x55},
                               [](In& in) { in.nextEntity(); }, Refusal::range,
                               "unknown entity identifier 0x55"},
                      ReadCase{"pieceBeyondThePartialTextCap", piece(10, 0, 3, 3),
                               [](In& in) {
                                 // The limit must be set before the piece is read: it is compared
                                 // with what would be held, here 3 bytes, not with the text's
                                 // stated length of 10.
                                 in.partialTextLimitIs(2);
                                 pieceRead(in);
                               },
                               Refusal::range, "would hold 3 bytes, more than 2"},
                      ReadCase{"pieceOutsideItsText", piece(4, 2, 5, 5), pieceRead, Refusal::range,
                               "outside a text of 4 bytes"},
                      ReadCase{"pieceNotAtTheStart", piece(4, 1, 1, 1), pieceRead, Refusal::range,
                               "does not continue"},
                      ReadCase{"pieceCutShort", piece(10, 0, 10, 3), pieceRead, Refusal::record,
                               "piece of 10 bytes, 3 left"},
                      ReadCase{"sectionMarkExpected",
                               {0, 1},
                               [](In& in) { in.nextPayloadSection(); },
                               Refusal::range,
                               "section mark"},
                      ReadCase{"skipBackwards",
                               {1, 2, 3, 4},
                               [](In& in) {
                                 // Moves the offset to 2, so that the target 1 lies behind it.
                                 // Targets count from the payload's start, not from the current
                                 // position.
                                 in.nextU16();
                                 in.skipToPayloadOffset(1);
                               },
                               Refusal::range,
                               "backwards"},
                      ReadCase{"skipPastTheEnd",
                               {1, 2, 3, 4},
                               [](In& in) { in.skipToPayloadOffset(10); },
                               Refusal::record,
                               "skipping 10 bytes, 4 left"},
                      ReadCase{"sizeAnchorBounds",
                               {1, 2, 3, 4},
                               [](In& in) {
                                 // The record has 4 bytes, yet the read is refused with 2 left:
                                 // the anchor's bound counts, not the record's end. The anchor
                                 // goes away as the exception leaves the lambda, so the bound does
                                 // not reach the next record.
                                 ConnectionInSizeAnchor anchor(Ptr<Nax::Connection::In>(&in), 2);
                                 in.nextU32();
                               },
                               Refusal::record,
                               "2 left"},
                      ReadCase{"compoundListEndInsideLengths", u16s(2, 0), compound(144),
                               Refusal::range, "identifier list end 2"},
                      ReadCase{"compoundListEndMidIdentifier", u16s(6, 0) + u32(1), compound(144),
                               Refusal::range, "identifier list end 6"},
                      ReadCase{"compoundListEndPastPayload", u16s(40, 0) + u32(1), compound(144),
                               Refusal::range, "identifier list end 40"},
                      ReadCase{"compoundArgumentsEndInList", u16s(8, 6) + u32(1) + u32(0),
                               compound(144), Refusal::range, "arguments end 6"},
                      ReadCase{"compoundArgumentsEndPastPayload", u16s(8, 99) + u32(1) + u32(0),
                               compound(144), Refusal::range, "arguments end 99"},
                      ReadCase{"compoundWordMissing", u16s(8, 0) + u32(1), compound(144),
                               Refusal::record, "4 bytes to read, 0 left"},
                      ReadCase{"compoundArgumentsOverrun", u16s(8, 10) + u32(297) + u32(0) + u32(0),
                               [](In& in) {
                                 // The lengths, one identifier and the word after the list take 12
                                 // bytes, and the extra read below brings the offset to 16. Going
                                 // to the stated end at 10 would then mean going back.
                                 const R::CompoundSelection s = R::compoundRecordRead(in, 144, 297);
                                 in.nextU32(); // the embedded arguments run past their stated end
                                 R::compoundArgumentsSkip(in, s);
                               },
                               Refusal::range, "backwards"}),
    [](const auto& info) { return std::string(info.param.name); });

// A piece may claim a text of any length its header states: it is taken for the bytes it carries,
// and only what comes is held (the cap on partial texts bounds the rest).
TEST_F(InputTest, APieceOfTheLongestTextIsTakenForItsOwnBytes) {
  // Three bytes of a text with the longest permitted length: the stated total alone must cause
  // neither a refusal nor a loss.
  feed(frame(piece(Wire::longestText, 0, 3, 3)));
  ASSERT_TRUE(peerIn()->recordNext());
  String8::Iterator text;
  Ptr<Nax::Connection::In>(peerIn().get()) >> text;
  EXPECT_EQ(text.total(), Wire::longestText);
  EXPECT_EQ(text.view(), "aaa");
  EXPECT_FALSE(text.isFinished());
  EXPECT_EQ(peerIn()->losses(), 0u);
}

// ---- compound records that are well formed

struct CompoundCase {
  // May be negative. When the list names neither 297 nor -297, this value comes back as the
  // selection, sign included.
  AttributeId record;
  std::vector<std::int32_t> ids;
  AttributeId found;
};

void PrintTo(const CompoundCase& c, std::ostream* os) {
  *os << "record " << c.record << ", " << c.ids.size() << " identifiers, found " << c.found;
}

class CompoundRecords : public InputTest, public ::testing::WithParamInterface<CompoundCase> {};

TEST_P(CompoundRecords, FindsItsIdentifierAndReadsOnAfterTheList) {
  const CompoundCase& c = GetParam();
  // The extra word goes with a positive selection only; a negative one is written without it. The
  // reader must decide the same way, or everything after the list is read out of place.
  R::CompoundRecordWriter w(out(), EntityId{5, 0}, c.record, c.ids,
                            c.found > 0 ? std::optional<std::uint32_t>(0xdead) : std::nullopt);
  w.out() << String8("eth1");
  // Marks where the embedded arguments stop, so it has to come after "eth1" and before 42, which
  // belongs to the record itself.
  w.argumentsEnd();
  w.out() << 42u;
  w.end();
  ASSERT_TRUE(peerIn()->recordNext());
  const R::CompoundSelection s = R::compoundRecordRead(*peerIn(), c.record, 297);
  EXPECT_EQ(s.aid, c.found);
  // With the word left in place, 0xdead would be taken for a text length of 57005. With a word
  // dropped that was not written, the length of "eth1" would be lost.
  EXPECT_EQ(peerIn()->nextString(), "eth1") << "the dropped word must be the one after the list";
  R::compoundArgumentsSkip(*peerIn(), s);
  EXPECT_EQ(peerIn()->nextU32(), 42u);
}

// Looking for 297: {100, 297, 5} gives 297 and {-297} gives -297, so a negated entry also matches.
// A match keeps its own sign even in record -144, and a list without a match, or an empty one,
// gives the record's identifier.
INSTANTIATE_TEST_SUITE_P(
    All, CompoundRecords,
    ::testing::Values(CompoundCase{144, {100, 297, 5}, 297}, CompoundCase{144, {-297}, -297},
                      CompoundCase{144, {1, 2}, 144}, CompoundCase{-144, {1}, -144},
                      CompoundCase{-144, {297}, 297}, CompoundCase{144, {}, 144}));

// ---- positions

TEST_F(InputTest, ReadPositionComesBackWithinTheRecordOnly) {
  R::attributeRecordIs(out(), EntityId{5, 0}, 300, 7u);
  R::attributeRecordIs(out(), EntityId{5, 0}, 301, 8u);
  ASSERT_TRUE(peerIn()->recordNext());
  const auto at = peerIn()->position();
  EXPECT_EQ(peerIn()->nextU32(), 7u);
  peerIn()->positionIs(at);
  EXPECT_EQ(peerIn()->payloadOffset(), 0u);
  EXPECT_EQ(peerIn()->nextU32(), 7u);
  // The payload is 4 bytes, so `at + 4` is its end and `at + 5` the first position outside it.
  EXPECT_THROW(peerIn()->positionIs(at + 5), RangeException);
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_THROW(peerIn()->positionIs(at), RangeException) << "the last record is released";
  // The refused move left the position where it was, at the start of the second record.
  EXPECT_EQ(peerIn()->nextU32(), 8u);
}

// A move forward must not carry the position past a size bound: from there on every read would
// be unbounded.
TEST_F(InputTest, ReadPositionStaysWithinTheSizeBound) {
  R::attributeRecordIs(out(), EntityId{5, 0}, 300, 0x01020304u);
  R::attributeRecordIs(out(), EntityId{5, 0}, 301, 0x05060708u);
  ASSERT_TRUE(peerIn()->recordNext());
  const auto at = peerIn()->position();
  {
    ConnectionInSizeAnchor anchor(Ptr<Nax::Connection::In>(peerIn()), 2);
    EXPECT_EQ(peerIn()->remaining(), 2u);
    // Offset 3 is inside the 4-byte record but past the anchor's 2 bytes, so a check against the
    // record's end alone would let it through.
    EXPECT_THROW(peerIn()->positionIs(at + 3), RangeException);
    EXPECT_EQ(peerIn()->position(), at);
    // The bound itself is a permitted position: nothing is left to read there, and the next read
    // is refused although the record has 2 more bytes.
    peerIn()->positionIs(at + 2);
    EXPECT_EQ(peerIn()->remaining(), 0u);
    EXPECT_THROW(peerIn()->nextU32(), AttrLogRecordException);
  }
  EXPECT_EQ(peerIn()->remaining(), 2u) << "the record's own end holds again";
  peerIn()->positionIs(at);
  EXPECT_EQ(peerIn()->nextU32(), 0x01020304u);
  EXPECT_EQ(peerIn()->remaining(), 0u);
}

// 88 bytes: an empty record (44) and then a member-creation record whose identifier starts at 87.
constexpr std::uint32_t smallRingCapacity = 88;

// The same fixture on a ring so small that the second record has to wrap around its end.
struct SmallRing : InputTest {
  SmallRing() : InputTest(smallRingCapacity) {}
};

TEST_F(InputTest, EntityIdOverwriteStaysInTheCurrentRecord) {
  R::attributeRecordIs(out(), EntityId{5, 0}, 258, EntityId{0x11223344, 0x55667788});
  ASSERT_TRUE(peerIn()->recordNext());
  const auto at = peerIn()->position();
  EXPECT_EQ(peerIn()->nextEntityId(), (EntityId{0x11223344, 0x55667788}));
  // Writes at the given position, not at the read position, which already stands behind the
  // identifier; hence the move back before it is read again.
  peerIn()->entityIdOverwrite(at, EntityId{3, 9});
  peerIn()->positionIs(at);
  EXPECT_EQ(peerIn()->nextEntityId(), (EntityId{3, 9}));
  // An identifier takes 8 bytes and the payload is just that long: one byte later it would run
  // over the payload's end, one byte earlier it would touch the frame's header.
  EXPECT_THROW(peerIn()->entityIdOverwrite(at + 1, EntityId{}), RangeException);
  EXPECT_THROW(peerIn()->entityIdOverwrite(at - 1, EntityId{}), RangeException);
}

TEST_F(SmallRing, EntityIdOverwriteCrossesTheRingEnd) {
  R::recordIs(out(), MsgHeader{});
  ASSERT_TRUE(peerIn()->recordNext());
  // Finding no further record gives back the room of the first one. The next record needs more
  // than the 44 bytes left in the ring, so it depends on this.
  ASSERT_FALSE(peerIn()->recordNext());
  R::memberCreationRecordIs(out(), EntityId{5, 0}, 258, EntityId{0xa1a2a3a4, 0xb1b2b3b4},
                            String8(""));
  ASSERT_TRUE(peerIn()->recordNext());
  // The name comes before the identifier in the payload, so it must be read first; empty, it takes
  // just its 4-byte length.
  EXPECT_EQ(peerIn()->nextString(), "");
  const auto at = peerIn()->position();
  // The identifier starts at 87 and 87 + 8 = 95 exceeds 88: one byte lies at the ring's end and
  // seven at its beginning, so both the read and the overwrite must work in two parts.
  EXPECT_GT(at % smallRingCapacity + 8, smallRingCapacity)
      << "test layout: the identifier must wrap";
  EXPECT_EQ(peerIn()->nextEntityId(), (EntityId{0xa1a2a3a4, 0xb1b2b3b4}));
  peerIn()->entityIdOverwrite(at, EntityId{7, 1});
  peerIn()->positionIs(at);
  EXPECT_EQ(peerIn()->nextEntityId(), (EntityId{7, 1}));
}

TEST_F(InputTest, EntitiesAreFoundByIdentifierAndType) {
  Ptr<Thing> thing(new Thing("t"));
  right->demuxer()->entityIs(EntityId{21, 0}, thing);
  R::referenceRecordIs(out(), EntityId{5, 0}, 300, EntityId{21, 0}.value());
  // A reference of 0 means no entity: it reads as a null pointer, whereas a nonzero identifier
  // that nothing is bound to is refused.
  R::referenceRecordIs(out(), EntityId{5, 0}, 300, 0);
  R::referenceRecordIs(out(), EntityId{5, 0}, 300, EntityId{21, 0}.value());
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_EQ(peerIn()->nextEntity<Thing>().get(), thing.get());
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_FALSE(peerIn()->nextEntity<Thing>());
  ASSERT_TRUE(peerIn()->recordNext());
  try {
    // The identifier is known but its entity is a `Thing`, which must give an exception rather
    // than a null pointer, since null already stands for a reference to nothing.
    peerIn()->nextEntity<ThingAdapter>();
    FAIL();
  } catch (const AttrLogEntityException& e) {
    EXPECT_STREQ(e.what(), "Entity is the wrong type");
  }
  right->demuxer()->entityIs(EntityId{21, 0}, nullptr);
}

// Arbitrary bytes, as a peer or an attacker might send them, never get past the checks.
TEST_F(InputTest, ArbitraryBytesAreRefusedOrReadWithinBounds) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(1680);
  Demuxer& d = *right->demuxer();
  for (int round = 0; round < 300; ++round) {
    Bytes junk(random() % 120);
    for (auto& b : junk) {
      b = static_cast<std::uint8_t>(random());
    }
    // Half the time a well-formed frame around junk, so that readers get to run.
    const Bytes bytes = round % 2 ? frame(junk) : junk;
    if (bytes.size() > peerIn()->bufferedSize() + 0u &&
        bytes.size() > ConnectionSide::defaultCapacity - peerIn()->bufferedSize()) {
      break;
    }
    feed(bytes);
    // No exception may come out of this call, as nothing here catches one: refused records are
    // counted by the demuxer, and the loop goes on with whatever is still buffered.
    d.recordsHandle();
  }
  // Shows that some records did reach the demuxer; without it the test would also pass if nothing
  // had been handled at all.
  EXPECT_GT(d.recordsUnclaimed() + d.recordsRefused(), 0u);
}

} // namespace
} // namespace AttrLogTest

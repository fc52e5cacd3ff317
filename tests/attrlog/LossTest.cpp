// What an input does when something sent does not arrive: it says so, it never puts a text
// together from pieces of two values, and no bogus frame stops its direction for good.
#include "ChipPeersFixture.h"
#include "WireBytes.h"
#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"

#include <optional>
#include <string>
#include <vector>

namespace AttrLogTest {
namespace {

// Texts of one length whose first pieces of 10 differ: a text put together from pieces of both
// is neither.
const std::string oldRev = "old-serial-0998-AAAAAAAAAAAAAAAAAAAA";
const std::string newRev = "new-serial-0999-BBBBBBBBBBBBBBBBBBBB";

// The copy holds the first piece of the old text; the value changes and its text starts again;
// the new first piece is damaged on the way. The new text's later pieces fit the old text's
// first piece by length and offset, but must not be put together with it.
TEST(LossTest, NoTextIsPutTogetherFromPiecesOfTwoValues) {
  ChipPeers p;
  const Ptr<Phy88E1680ChipConfig> chip = p.chips->chipConfigIs("chip0", 0);
  deliverAll(p);
  const Ptr<Phy88E1680ChipConfig> copy = p.copyOf("chip0");
  ASSERT_TRUE(copy);
  const Ptr<Out>& out = p.left->out();
  testHooks(out).pieceSizeIs(10);
  testHooks(out).immediateTransmissionIs(false);
  chip->hwRevIs(String8(oldRev));
  testHooks(out).flowBudgetIs(1);
  p.driver->run();
  ASSERT_EQ(p.right->demuxer()->recordHandle(), true) << "the old text's first piece";
  // The record being read is held until the next one is taken.
  const std::uint32_t held = p.right->in()->bufferedSize();
  chip->hwRevIs(String8(newRev));
  testHooks(out).flowBudgetIs(std::nullopt);
  p.driver->run();
  ASSERT_GT(p.right->in()->bufferedSize(), held);
  // A bit of the first payload byte of the new text's first piece.
  p.right->in()->unreadByteDamage(held + AttrLogWire::payloadOffset, 0x01);
  const std::vector<std::string> refusals = deliverAll(p);

  EXPECT_NE(copy->hwRev().str(), "old-serial-0999-BBBBBBBBBBBBBBBBBBBB") << "spliced";
  EXPECT_TRUE(copy->hwRev().str().empty()) << copy->hwRev().str();
  EXPECT_EQ(p.right->in()->losses(), 1u);
  EXPECT_TRUE(p.right->outOfStep()) << "only a new connection makes the loss good";
  ASSERT_FALSE(refusals.empty());
  EXPECT_NE(refusals[0].find("checksum"), std::string::npos) << refusals[0];
  for (std::size_t i = 1; i < refusals.size(); ++i) {
    EXPECT_NE(refusals[i].find("does not continue"), std::string::npos) << refusals[i];
  }
  EXPECT_EQ(p.right->demuxer()->partialTextBytes(nullptr), 0u);
}

// What the writer sent after a frame that never arrived was written on top of that frame's change:
// the copy applies none of it, and keeps the state it had before the loss rather than one the
// original never had, until the owner makes the loss good and clears the flag.
TEST(LossTest, NothingAfterAFrameLostIsApplied) {
  ChipPeers p;
  p.chips->chipConfigIs("chip0", 0);
  p.chips->chipConfigIs("chip1", 1);
  deliverAll(p);
  ASSERT_TRUE(p.copyOf("chip0"));
  p.chips->chipConfigDel("chip0");
  p.chips->chipConfigIs("chip2", 2);
  p.driver->run();
  // A bit of the removal's payload: its frame is refused, and the creation's frames come after a
  // gap in the numbers.
  p.right->in()->unreadByteDamage(AttrLogWire::payloadOffset, 0x01);
  const std::vector<std::string> refusals = deliverAll(p);

  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("checksum"), std::string::npos) << refusals[0];
  EXPECT_TRUE(p.right->in()->framesMissed());
  EXPECT_GT(p.right->demuxer()->recordsDropped(), 0u);
  EXPECT_TRUE(p.copyOf("chip0")) << "the removal was lost";
  EXPECT_TRUE(p.copyOf("chip1"));
  EXPECT_FALSE(p.copyOf("chip2")) << "made on top of the lost removal";

  // The owner made the loss good: what comes in step is applied again.
  p.right->in()->outOfStepClear();
  EXPECT_FALSE(p.right->in()->framesMissed());
  p.chips->chipConfigIs("chip3", 3);
  p.driver->run();
  EXPECT_TRUE(deliverAll(p).empty());
  EXPECT_TRUE(p.copyOf("chip3"));
}

// Frames from a peer that numbers them as the writer does, one fault among them. Whatever the
// fault, the frames that check are handed out; the fault is one loss.
struct LossRow {
  const char* name;
  Bytes bytes;
  std::uint64_t losses;
  std::vector<AttributeId> received;
  // The sequence number that the next frame in step carries.
  std::uint32_t next;
};

Bytes numbered(std::uint32_t sequence, AttributeId aid, FrameFields f = {}) {
  f.sequence = sequence;
  f.attrId = aid;
  return frame(u32(aid), f);
}

std::vector<LossRow> lossRows() {
  FrameFields damaged;
  damaged.checksum = 0x12345678;
  FrameFields reserved;
  reserved.reserved = 1;
  const Bytes junk{0x01, 0x02, 0x03, 0x04, 0x05};
  return {
      {"none", numbered(0, 300) + numbered(1, 301) + numbered(2, 302), 0, {300, 301, 302}, 3},
      {"frameMissing", numbered(0, 300) + numbered(2, 302), 1, {300, 302}, 3},
      {"frameTwice", numbered(0, 300) + numbered(1, 301) + numbered(1, 301), 1, {300, 301, 301}, 2},
      {"firstMissing", numbered(1, 301) + numbered(2, 302), 1, {301, 302}, 3},
      {"damagedFrame",
       numbered(0, 300) + numbered(1, 301, damaged) + numbered(2, 302),
       1,
       {300, 302},
       3},
      {"malformedFrame",
       numbered(0, 300) + numbered(1, 301, reserved) + numbered(2, 302),
       1,
       {300, 302},
       3},
      {"junkBetween", numbered(0, 300) + junk + numbered(1, 301), 1, {300, 301}, 2},
      {"damagedThenMissing",
       numbered(0, 300) + numbered(1, 301, damaged) + numbered(3, 303),
       1,
       {300, 303},
       4},
  };
}

void PrintTo(const LossRow& row, std::ostream* os) { *os << row.name; }

struct LossSignal : Sides, ::testing::WithParamInterface<LossRow> {};

// The bytes handed to `in`, and the attributes of the frames it then hands out, past refusals.
std::vector<AttributeId> framesTake(In& in, const Bytes& bytes) {
  testHooks(in).bytesAppend(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  std::vector<AttributeId> received;
  for (int i = 0; i < 20; ++i) {
    try {
      const std::optional<MsgHeader> h = in.recordNext();
      if (!h) {
        break;
      }
      received.push_back(h->attrId);
    } catch (const AttrLogRecordException&) {
    }
  }
  return received;
}

TEST_P(LossSignal, EachLossIsCountedAndFlaggedAndTheRecordsAfterItAreHandedOut) {
  const LossRow& row = GetParam();
  EXPECT_EQ(framesTake(*peerIn(), row.bytes), row.received);
  EXPECT_EQ(peerIn()->losses(), row.losses);
  EXPECT_EQ(peerIn()->outOfStep(), row.losses != 0);
  EXPECT_EQ(right->outOfStep(), row.losses != 0);

  // The owner made the loss good: the flag stays down while the frames come in step.
  peerIn()->outOfStepClear();
  const Bytes after = numbered(row.next, 304);
  testHooks(peerIn()).bytesAppend(after.data(), static_cast<std::uint32_t>(after.size()));
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_FALSE(peerIn()->outOfStep());
  EXPECT_EQ(peerIn()->losses(), row.losses);
}

INSTANTIATE_TEST_SUITE_P(All, LossSignal, ::testing::ValuesIn(lossRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal explains the gap right after it, and no more: once a frame has checked, a later gap
// is a loss of its own, counted and flagged again after the owner made the first one good.
TEST_F(Sides, AGapAfterARefusalAndGoodFramesIsALossOfItsOwn) {
  FrameFields damaged;
  damaged.checksum = 0x12345678;
  framesTake(*peerIn(),
             numbered(0, 300) + numbered(1, 301, damaged) + numbered(2, 302) + numbered(3, 303));
  ASSERT_EQ(peerIn()->losses(), 1u);
  peerIn()->outOfStepClear();
  EXPECT_EQ(framesTake(*peerIn(), numbered(5, 305)), std::vector<AttributeId>{305});
  EXPECT_EQ(peerIn()->losses(), 2u);
  EXPECT_TRUE(peerIn()->outOfStep());
  EXPECT_TRUE(right->outOfStep());
}

// Frames numbered in step behind an incomplete frame at the front, and nothing more coming. A
// whole frame behind it that checks and carries the number expected next, or the one after it,
// shows that the writer went on past the front frame's claimed bytes: the front is refused then,
// however the bytes came and wherever they lie in the ring. Any other frame behind it may be part
// of it, and the input waits.
struct StallRow {
  const char* name;
  Bytes bytes;
  std::vector<AttributeId> received;
  std::uint64_t losses;
  bool framesMissed;
  // Bytes passed over, or held still when nothing is received.
  std::uint64_t skipped;
};

void PrintTo(const StallRow& row, std::ostream* os) { *os << row.name; }

// A frame's marker, length and complement, and nothing of what they claim.
Bytes bogusHeader(std::uint32_t length) {
  return u32(AttrLogWire::frameMarker) + u32(length) + u32(~length);
}

Bytes firstBytes(const Bytes& b, std::size_t n) {
  return Bytes(b.begin(), b.begin() + static_cast<long>(n));
}

std::vector<StallRow> stallRows() {
  constexpr std::uint32_t longest = AttrLogWire::maxFrameLength;
  FrameFields damaged;
  damaged.checksum = 0x12345678;
  const Bytes cut = firstBytes(frame(Bytes(600, 0x5a), {.attrId = 300}), 100);
  const Bytes twoInStep = numbered(0, 300) + numbered(1, 301);
  return {
      {"bogusLongest", bogusHeader(longest) + twoInStep, {300, 301}, 1, false, 12},
      {"bogus4KiB", bogusHeader(4096) + twoInStep, {300, 301}, 1, false, 12},
      {"bogusTwice",
       bogusHeader(longest) + bogusHeader(4096) + twoInStep,
       {300, 301},
       1,
       false,
       24},
      {"cutShort", cut + numbered(1, 301) + numbered(2, 302), {301, 302}, 1, true, 100},
      {"damagedBehind",
       bogusHeader(longest) + numbered(0, 300, damaged) + numbered(1, 301),
       {301},
       1,
       true,
       12 + numbered(0, 300).size()},
      {"numberedTwoAhead", cut + numbered(2, 302) + numbered(3, 303), {}, 0, false, 0},
  };
}

struct Stall : ::testing::TestWithParam<StallRow> {};

TEST_P(Stall, AFrontFrameOvertakenByTheWriterIsRefusedAtOnce) {
  const StallRow& row = GetParam();
  constexpr std::uint32_t capacity = ConnectionSide::defaultCapacity;
  static_assert(std::has_single_bit(capacity), "the ring is the capacity");
  const Bytes filler(capacity, 0);
  const auto size = static_cast<std::uint32_t>(row.bytes.size());
  for (const std::uint32_t piece : {1u, 7u, 64u, size}) {
    for (const std::uint32_t back : {0u, 3u, 12u, 13u, 30u, 50u, 101u, 130u}) {
      SCOPED_TRACE(::testing::Message()
                   << piece << "-byte pieces, " << back << " bytes before the ring's end");
      Ptr<BytePipe> pipe(new BytePipe(capacity));
      pipe->append(filler.data(), (capacity - back) % capacity);
      pipe->releaseTo(pipe->end());
      const Ptr<In> in(new In("stall", pipe));
      std::vector<AttributeId> received;
      for (std::uint32_t at = 0; at < size; at += piece) {
        testHooks(in).bytesAppend(row.bytes.data() + at, std::min(piece, size - at));
        for (int i = 0; i < 20; ++i) {
          try {
            const std::optional<MsgHeader> h = in->recordNext();
            if (!h) {
              break;
            }
            received.push_back(h->attrId);
          } catch (const AttrLogRecordException&) {
          }
        }
      }
      ASSERT_EQ(received, row.received);
      ASSERT_EQ(in->losses(), row.losses);
      ASSERT_EQ(in->framesRefused(), row.losses);
      ASSERT_EQ(in->outOfStep(), row.losses != 0);
      ASSERT_EQ(in->framesMissed(), row.framesMissed);
      if (row.received.empty()) {
        ASSERT_EQ(in->bufferedSize(), size) << "a frame that may be still arriving is waited for";
      } else {
        ASSERT_EQ(in->bytesSkipped(), row.skipped);
        ASSERT_EQ(in->bufferedSize(), 0u);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, Stall, ::testing::ValuesIn(stallRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The writer numbers every frame it puts into the pipe, on the path that builds a record value by
// value and on the one that builds it in one go, and nothing else: a refused record takes no
// number.
TEST_F(Sides, TheWriterNumbersEachFrameItSends) {
  namespace R = Hardware::Alaska::AttrLog;
  const EntityId own{5, 0};
  std::vector<std::uint32_t> sequences;
  for (int i = 0; i < 6; ++i) {
    testHooks(out()).traceIs(i % 2 == 1);
    if (i == 3) {
      testHooks(out()).recordExceptionInjectIs(1);
      EXPECT_THROW(R::attributeRecordIs(out(), own, 300, 7u), AttrLogRecordException);
    }
    R::attributeRecordIs(out(), own, 300, static_cast<unsigned>(i));
    ASSERT_TRUE(peerIn()->recordNext());
    // The record being read is held from its first byte.
    Bytes header(AttrLogWire::prefixSize);
    peerIn()->connectionPipe()->copyOut(peerIn()->connectionPipe()->begin(), header.data(),
                                        AttrLogWire::prefixSize);
    sequences.push_back(AttrLogWire::load<std::uint32_t>(header.data() + 12));
  }
  EXPECT_EQ(sequences, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(peerIn()->losses(), 0u);
}

// A header claiming the largest frame, in front of 1,000 changes, whatever the room from one
// largest message (the least in which a writer that waits for room for one ever writes) to 1 MiB:
// every record written behind the header is handled, the copy ends with the last value and
// nothing is owed; the bogus header is the one loss.
TEST(LossTest, NoBogusHeaderStopsADirectionForGood) {
  constexpr std::uint32_t largest = Out::defaultMaxMessageSize;
  for (const std::uint32_t room : {largest, largest + 1, largest + 12, largest + 15, largest + 16,
                                   largest + 400, 2 * largest - 1, 2 * largest, 2 * largest + 1,
                                   3 * largest + 7, ConnectionSide::defaultCapacity, 1u << 20}) {
    SCOPED_TRACE(room);
    ChipPeers p(room);
    const Ptr<Phy88E1680ChipConfig> chip = p.chips->chipConfigIs("chip0", 0);
    deliverAll(p);
    const Ptr<Phy88E1680ChipConfig> copy = p.copyOf("chip0");
    ASSERT_TRUE(copy);
    const Bytes bogus = u32(AttrLogWire::frameMarker) + u32(AttrLogWire::maxFrameLength) +
                        u32(~AttrLogWire::maxFrameLength);
    testHooks(p.right->in()).bytesAppend(bogus.data(), static_cast<std::uint32_t>(bogus.size()));
    const std::uint64_t before = p.left->out()->recordsWritten();
    std::uint64_t handled = 0;
    auto deliver = [&] {
      for (int i = 0; i < 10000; ++i) {
        try {
          if (!p.right->demuxer()->recordHandle()) {
            return;
          }
          ++handled;
        } catch (const AttrLogRecordException&) {
        }
      }
    };
    for (std::uint32_t i = 0; i < 1000; ++i) {
      chip->hwRevIs(String8("rev-" + std::to_string(i)));
      p.driver->run();
      deliver();
    }
    for (int round = 0; round < 4; ++round) {
      p.driver->run();
      deliver();
    }
    EXPECT_EQ(copy->hwRev().str(), "rev-999");
    EXPECT_EQ(handled, p.left->out()->recordsWritten() - before);
    EXPECT_GE(handled, 1u);
    EXPECT_EQ(p.driver->pendingCount(), 0u);
    EXPECT_EQ(p.right->in()->losses(), 1u);
    EXPECT_EQ(p.right->in()->framesRefused(), 1u);
  }
}

// Writes the piece [offset, offset + n) of `text` as the chip's hwRev record, in step with the
// records the output has written before it.
void hwRevPieceWrite(const Ptr<Out>& out, EntityId chip, const String8& text, std::uint32_t offset,
                     std::uint32_t n) {
  MsgHeader h;
  h.entityId = chip;
  h.attrId = Phy88E1680ChipConfig::AttrId::hwRev;
  testHooks(out).pieceSizeIs(n);
  out->nextHeaderIs(h);
  out << Token::begin;
  String8::IteratorConst at(text, offset);
  out->textPieceWrite(at);
  out << Token::end;
}

void hwRevPieceWrite(const ChipPeers& p, const Ptr<Phy88E1680ChipConfig>& chip, const String8& text,
                     std::uint32_t offset, std::uint32_t n) {
  const Ptr<Out>& out = p.left->out();
  hwRevPieceWrite(out, chip->naxNboAttrLogSa(out)->entityId(), text, offset, n);
}

// Sends the characters [from, to) of `text` as pieces of the chip's hwRev, the peer reading each
// as it comes; answers the peer's refusals.
std::vector<std::string> hwRevPiecesSend(ChipPeers& p, const Ptr<Phy88E1680ChipConfig>& chip,
                                         const String8& text, std::uint32_t from,
                                         std::uint32_t to) {
  std::vector<std::string> refusals;
  constexpr std::uint32_t piece = 16384;
  for (std::uint32_t at = from; at < to; at += piece) {
    hwRevPieceWrite(p, chip, text, at, std::min(piece, to - at));
    for (std::string& r : deliverAll(p)) {
      refusals.push_back(std::move(r));
    }
  }
  return refusals;
}

// The bytes held of texts received in part are bounded: a piece that would hold more is refused,
// a loss, and the other texts held are kept; within the bound, they go on and finish.
TEST(LossTest, APieceBeyondTheBoundOnPartialTextsIsRefused) {
  ChipPeers p;
  const std::vector<Ptr<Phy88E1680ChipConfig>> chips = p.chipsIs(6);
  // Five first pieces of 10 held, and room left for one text's other 31 bytes.
  constexpr std::uint32_t limit = 5 * 10 + 31;
  p.right->in()->partialTextLimitIs(limit);
  const std::string text = oldRev + "chip"; // 40 bytes
  for (std::size_t c = 0; c < 5; ++c) {
    hwRevPieceWrite(p, chips[c], text + std::to_string(c), 0, 10);
  }
  hwRevPieceWrite(p, chips[5], text + "5", 0, 35);
  const std::vector<std::string> refusals = deliverAll(p);
  ASSERT_EQ(refusals.size(), 1u) << ::testing::PrintToString(refusals);
  EXPECT_NE(refusals[0].find("texts received in part would hold 85 bytes, more than 81"),
            std::string::npos)
      << refusals[0];
  EXPECT_EQ(p.right->demuxer()->partialTextBytes(nullptr), 50u) << "the held texts stay";
  EXPECT_TRUE(p.right->outOfStep()) << "the refused piece's text never arrives";
  EXPECT_EQ(p.right->in()->losses(), 1u);
  EXPECT_FALSE(p.right->in()->framesMissed()) << "no frame went missing";

  // Each of the five finishes; the sixth's rest continues nothing.
  for (std::size_t c = 0; c < 6; ++c) {
    hwRevPieceWrite(p, chips[c], text + std::to_string(c), c < 5 ? 10 : 35, 41);
  }
  EXPECT_EQ(deliverAll(p).size(), 1u);
  for (std::size_t c = 0; c < chips.size(); ++c) {
    const Ptr<Phy88E1680ChipConfig> copy = p.copyOf(chips[c]->name().str().c_str());
    EXPECT_EQ(copy->hwRev().str(), c < 5 ? text + std::to_string(c) : "") << c;
  }
  EXPECT_EQ(p.right->demuxer()->partialTextBytes(nullptr), 0u);
}

// ChipPeers with one chip, whose copy the other side has made.
struct OneChip : ChipPeers {
  explicit OneChip(std::uint32_t capacity = ConnectionSide::defaultCapacity)
      : ChipPeers(capacity), chip(chips->chipConfigIs("chip0", 0)) {
    deliverAll(*this);
    copy = copyOf("chip0");
  }
  EntityId chipId() const { return chip->naxNboAttrLogSa(left->out())->entityId(); }

  Ptr<Phy88E1680ChipConfig> chip, copy;
};

// Changes behind a bogus header, then a quiet writer, on connections of the default room and of
// 1 MiB: the header claims bytes that never come, so the first frame behind it, which checks and
// carries the number expected next, has the header refused at once. No frame of the writer is
// missing, so the changes are applied; the header is the one loss.
TEST(LossTest, ChangesBehindABogusHeaderArriveFromAQuietWriter) {
  for (const std::uint32_t room : {ConnectionSide::defaultCapacity, 1u << 20}) {
    for (const std::uint32_t length : {AttrLogWire::maxFrameLength, 4096u}) {
      SCOPED_TRACE(::testing::Message() << room << " bytes of room, bogus length " << length);
      OneChip p(room);
      ASSERT_TRUE(p.copy);
      const Bytes bogus = bogusHeader(length);
      testHooks(p.right->in()).bytesAppend(bogus.data(), static_cast<std::uint32_t>(bogus.size()));
      for (int i = 0; i < 5; ++i) {
        p.chip->hwRevIs(String8("rev-" + std::to_string(i)));
        p.driver->run();
      }
      const std::vector<std::string> refusals = deliverAll(p);

      EXPECT_EQ(p.copy->hwRev().str(), "rev-4");
      ASSERT_EQ(refusals.size(), 1u) << ::testing::PrintToString(refusals);
      EXPECT_NE(refusals[0].find("incomplete frame"), std::string::npos) << refusals[0];
      EXPECT_EQ(p.right->in()->losses(), 1u);
      EXPECT_TRUE(p.right->outOfStep());
      EXPECT_FALSE(p.right->in()->framesMissed());
      EXPECT_EQ(p.right->demuxer()->recordsDropped(), 0u);
      EXPECT_EQ(p.right->in()->bytesSkipped(), bogus.size());
      EXPECT_EQ(p.right->in()->bufferedSize(), 0u);
    }
  }
}

// An output beside the original's, numbering its frames as the original does: what it writes
// reaches the copy only as the test hands the bytes over, cut short or a few at a time.
struct Tap {
  // In step with the original, less `behind` frames.
  explicit Tap(const ChipPeers& p, std::uint64_t behind = 0) {
    while (out->recordsWritten() + behind < p.left->out()->recordsWritten()) {
      Hardware::Alaska::AttrLog::attributeRecordIs(out, EntityId{}, 0, 0u);
    }
    taken();
  }
  // The bytes written since the last call.
  Bytes taken() {
    Bytes b(pipe->size());
    pipe->copyOut(pipe->begin(), b.data(), pipe->size());
    pipe->releaseTo(pipe->end());
    return b;
  }

  Ptr<BytePipe> pipe{new BytePipe(ConnectionSide::defaultCapacity)};
  Ptr<Out> out{new Out("tap", pipe, Ptr<In>(), "beta")};
};

// A text's record cut after its first 100 bytes, ten records behind it, then a quiet writer: the
// first of the ten checks and carries the number after the cut one, so the cut record is refused
// at once. A frame of the writer is missing, so nothing behind it is applied, and the owner is
// told.
TEST(LossTest, ARecordCutShortIsAFrameMissingFromAQuietWriter) {
  OneChip p;
  ASSERT_TRUE(p.copy);
  Tap tap(p);
  hwRevPieceWrite(tap.out, p.chipId(), std::string(4000, 'x'), 0, 4000);
  const Bytes cut = tap.taken();
  for (int i = 0; i < 10; ++i) {
    hwRevPieceWrite(tap.out, p.chipId(), "rev-" + std::to_string(i), 0, 5);
  }
  const Bytes sent = firstBytes(cut, 100) + tap.taken();
  testHooks(p.right->in()).bytesAppend(sent.data(), static_cast<std::uint32_t>(sent.size()));
  const std::vector<std::string> refusals = deliverAll(p);

  EXPECT_EQ(p.copy->hwRev().str(), "") << "nothing past the gap is applied";
  ASSERT_FALSE(refusals.empty());
  EXPECT_NE(refusals[0].find("incomplete frame"), std::string::npos) << refusals[0];
  EXPECT_EQ(p.right->in()->losses(), 1u);
  EXPECT_TRUE(p.right->outOfStep());
  EXPECT_TRUE(p.right->in()->framesMissed());
  EXPECT_EQ(p.right->demuxer()->recordsDropped(), 10u);
  EXPECT_EQ(p.right->in()->bufferedSize(), 0u);
}

// A text whose bytes hold a whole frame of the connection, numbered neither as the frame expected
// next nor as the one after it, is a record still arriving, however small the pieces it comes in:
// it is never refused for the frame inside it.
TEST(LossTest, ATextHoldingAFrameOfTheConnectionArrivesWholeInAnyPieces) {
  for (const std::uint32_t piece : {1u, 2u, 13u, 100u, 1000u}) {
    SCOPED_TRACE(::testing::Message() << piece << "-byte pieces");
    OneChip p;
    ASSERT_TRUE(p.copy);
    // The frame inside carries the number before the one expected next.
    Tap tap(p, 1);
    hwRevPieceWrite(tap.out, p.chipId(), "rev-0", 0, 5);
    const Bytes inner = tap.taken();
    const std::string text =
        "head-" + std::string(inner.begin(), inner.end()) + "-tail" + std::string(300, 'y');
    hwRevPieceWrite(tap.out, p.chipId(), text, 0, static_cast<std::uint32_t>(text.size()));
    const Bytes sent = tap.taken();
    std::vector<std::string> refusals;
    for (std::size_t at = 0; at < sent.size(); at += piece) {
      testHooks(p.right->in())
          .bytesAppend(sent.data() + at,
                       static_cast<std::uint32_t>(std::min<std::size_t>(piece, sent.size() - at)));
      const std::vector<std::string> more = deliverAll(p);
      refusals.insert(refusals.end(), more.begin(), more.end());
    }

    EXPECT_TRUE(refusals.empty()) << ::testing::PrintToString(refusals);
    EXPECT_EQ(p.copy->hwRev().str(), text);
    EXPECT_EQ(p.right->in()->losses(), 0u);
    EXPECT_FALSE(p.right->outOfStep());
  }
}

// The cap at its edge: four texts of 1 MiB held one byte short of whole and a fifth's first piece
// fill it exactly. The byte that finishes a text leaves less held than before, so it is taken,
// and so is each finishing piece after it.
TEST(LossTest, APieceThatFinishesItsTextIsTakenWithTheCapFull) {
  ChipPeers p;
  const std::vector<Ptr<Phy88E1680ChipConfig>> chips = p.chipsIs(5);
  constexpr std::uint32_t cap = AttrLogWire::defaultPartialTextLimit;
  constexpr std::uint32_t whole = cap / 4;
  ASSERT_EQ(p.right->in()->partialTextLimit(), cap);
  std::vector<String8> texts;
  for (char c = 0; c < 4; ++c) {
    texts.emplace_back(std::string(whole, static_cast<char>('a' + c)));
    EXPECT_TRUE(hwRevPiecesSend(p, chips[c], texts.back(), 0, whole - 1).empty());
  }
  texts.emplace_back(std::string(10, 'e'));
  EXPECT_TRUE(hwRevPiecesSend(p, chips[4], texts.back(), 0, 4).empty());
  ASSERT_EQ(p.right->demuxer()->partialTextBytes(nullptr), cap);

  for (std::size_t c = 0; c < texts.size(); ++c) {
    const auto total = static_cast<std::uint32_t>(texts[c].size());
    const std::uint32_t held = c < 4 ? whole - 1 : 4;
    EXPECT_EQ(hwRevPiecesSend(p, chips[c], texts[c], held, total), std::vector<std::string>{}) << c;
    EXPECT_TRUE(p.copyOf(chips[c]->name().c_str())->hwRev() == texts[c]) << c;
  }
  EXPECT_EQ(p.right->demuxer()->partialTextBytes(nullptr), 0u);
  EXPECT_FALSE(p.right->outOfStep());
}

// A cap lowered below a text the source sends whole: the pieces past it cannot be taken, and the
// copy lacks what a source at rest holds. That is a loss, and the owner hears of it; with the cap
// raised again and the flag cleared, the chip's whole state sent again brings the text.
TEST(LossTest, APieceRefusedByTheCapIsALoss) {
  ChipPeers p;
  const Ptr<Phy88E1680ChipConfig> chip = p.chipsIs(1).at(0);
  const Ptr<Phy88E1680ChipConfig> copy = p.copyOf("chip0");
  ASSERT_TRUE(copy);
  p.right->in()->partialTextLimitIs(64 * 1024);
  const String8 text(std::string(100000, 'r'));
  chip->hwRevIs(text);
  const std::vector<std::string> refusals = deliverAll(p);
  EXPECT_TRUE(p.driver->run()) << "the source is at rest";
  EXPECT_TRUE(deliverAll(p).empty());

  ASSERT_FALSE(refusals.empty());
  EXPECT_NE(refusals[0].find("texts received in part would hold"), std::string::npos)
      << refusals[0];
  EXPECT_TRUE(copy->hwRev().empty()) << copy->hwRev().size() << " bytes";
  EXPECT_EQ(p.right->in()->losses(), 1u);
  EXPECT_TRUE(p.right->outOfStep()) << "the copy differs from a source at rest";
  EXPECT_FALSE(p.right->in()->framesMissed()) << "no frame went missing: records still apply";
  EXPECT_EQ(p.right->demuxer()->partialTextBytes(nullptr), 0u);

  p.right->in()->partialTextLimitIs(AttrLogWire::defaultPartialTextLimit);
  p.right->in()->outOfStepClear();
  FlushDriver::fullStateOwed(*chip->naxNboAttrLogSa(p.left->out()));
  for (int round = 0; round < 20 && !p.driver->run(); ++round) {
    deliverAll(p);
  }
  EXPECT_TRUE(deliverAll(p).empty());
  EXPECT_TRUE(copy->hwRev() == text) << copy->hwRev().size() << " bytes";
  EXPECT_FALSE(p.right->outOfStep());
}

} // namespace
} // namespace AttrLogTest

// A byte stream that loses only what is damaged: good frames with damaged frames or stray bytes
// among them, read whole or as they trickle in, give every good frame in order, and the input's
// counters say how much was refused and skipped.
#include "AttrLogFixture.h"
#include "WireBytes.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"

#include <bit>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace AttrLogTest {
namespace {

// A good frame of the stream: attribute 400 + i, a 32-bit value 1000 + i.
Bytes goodFrame(int i) { return frame(u32(1000 + i), {.attrId = 400 + i}); }

Bytes bitFlipped(Bytes b, std::size_t at, int bit) {
  b[at] ^= static_cast<std::uint8_t>(1u << bit);
  return b;
}

// What a case does to a good frame; the result is sent in its place.
using Damage = std::function<Bytes(const Bytes&)>;

Damage cutShort(std::size_t n) {
  return [n](const Bytes& b) { return Bytes(b.begin(), b.end() - static_cast<long>(n)); };
}
Damage flip(std::size_t at, int bit) {
  return [at, bit](const Bytes& b) { return bitFlipped(b, at, bit); };
}
Damage flipFromEnd(std::size_t back, int bit) {
  return [back, bit](const Bytes& b) { return bitFlipped(b, b.size() - back, bit); };
}
Damage lengthOutside(std::uint32_t length) {
  return [length](const Bytes&) { return frame(u32(7), {.length = length}); };
}
Damage replacedBy(Bytes bytes) {
  return [bytes](const Bytes&) { return bytes; };
}
// Garbage between two good frames: the frame itself stays.
Damage garbageBefore(Bytes garbage) {
  return [garbage](const Bytes& b) { return garbage + b; };
}

struct DamageCase {
  std::string name;
  Damage damage;
  bool keepsFrame; // the good frame is still there after the damage
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

std::vector<DamageCase> damageCases() {
  std::vector<DamageCase> cases;
  for (std::size_t n = 1; n <= 17; ++n) {
    cases.push_back({"cutShortBy" + std::to_string(n), cutShort(n), false});
  }
  for (int bit : {0, 3, 12, 23, 31}) {
    const std::size_t byte = 4 + 3 - bit / 8;
    cases.push_back({"lengthBit" + std::to_string(bit), flip(byte, bit % 8), false});
    cases.push_back({"lengthCheckBit" + std::to_string(bit), flip(byte + 4, bit % 8), false});
  }
  const std::pair<const char*, std::size_t> fields[] = {
      {"entityId", 15}, {"attrId", 23},   {"sizeUnstated", 24}, {"payloadSize", 28},
      {"tag", 32},      {"reserved", 33}, {"openToken", 34}};
  for (const auto& [field, at] : fields) {
    cases.push_back({std::string(field) + "Bit", flip(at, 1), false});
  }
  cases.push_back({"payloadBit", flip(36, 6), false});
  cases.push_back({"closingTokenBit", flipFromEnd(5, 2), false});
  for (std::size_t back : {1, 4}) {
    cases.push_back({"checksumByte" + std::to_string(back), flipFromEnd(back, 7), false});
  }
  cases.push_back({"markerByte0", flip(0, 0), false});
  cases.push_back({"markerByte3", flip(3, 5), false});
  cases.push_back({"lengthBelowHeader", lengthOutside(10), false});
  cases.push_back({"lengthAboveMaximum", lengthOutside(40000), false});
  cases.push_back({"lengthHuge", lengthOutside(0xfffffff0), false});
  cases.push_back({"garbageByte", garbageBefore({0x42}), true});
  cases.push_back({"garbageRun", garbageBefore(Bytes(57, 0xd1)), true});
  cases.push_back({"markerAlone", garbageBefore(u32(0xd15ea5e1)), true});
  cases.push_back({"markerAndShortLength", garbageBefore(u32(0xd15ea5e1) + u32(30)), true});
  cases.push_back({"emptyFrameBadChecksum", replacedBy(frame({}, {.checksum = 0})), false});
  return cases;
}

struct Outcome {
  std::vector<AttributeId> received;
  std::vector<std::uint32_t> values;
  std::uint32_t refusals = 0;
};

// Reads every record the input holds; refusals are counted and reading goes on.
void readAll(In& in, Outcome& o) {
  for (;;) {
    try {
      const std::optional<MsgHeader> h = in.recordNext();
      if (!h) {
        return;
      }
      o.received.push_back(h->attrId);
      o.values.push_back(in.nextU32());
    } catch (const AttrLogRecordException&) {
      ++o.refusals;
    }
  }
}

struct Stream {
  Bytes bytes;
  std::vector<AttributeId> expected;
  std::vector<std::uint32_t> values;
  std::uint64_t damagedBytes = 0;
  std::uint32_t damages = 0;
};

// Good frames 0..7 with the damage done to frames 1, 3 and 6: never two damages side by side.
Stream streamWith(const DamageCase& c) {
  Stream s;
  for (int i = 0; i < 8; ++i) {
    const Bytes good = goodFrame(i);
    if (i == 1 || i == 3 || i == 6) {
      const Bytes damaged = c.damage(good);
      s.bytes = s.bytes + damaged;
      s.damagedBytes += damaged.size() - (c.keepsFrame ? good.size() : 0);
      ++s.damages;
      if (!c.keepsFrame) {
        continue;
      }
    } else {
      s.bytes = s.bytes + good;
    }
    s.expected.push_back(400 + i);
    s.values.push_back(1000 + static_cast<std::uint32_t>(i));
  }
  return s;
}

struct Framing : Sides, ::testing::WithParamInterface<DamageCase> {
  void feed(const Bytes& b, std::size_t from, std::size_t n) {
    testHooks(peerIn()).bytesAppend(b.data() + from, static_cast<std::uint32_t>(n));
  }
};

TEST_P(Framing, OnlyTheDamagedFramesAreLost) {
  const Stream s = streamWith(GetParam());
  feed(s.bytes, 0, s.bytes.size());
  Outcome o;
  readAll(*peerIn(), o);
  EXPECT_EQ(o.received, s.expected);
  EXPECT_EQ(o.values, s.values);
  EXPECT_EQ(o.refusals, s.damages);
  EXPECT_EQ(peerIn()->framesRefused(), s.damages);
  EXPECT_EQ(peerIn()->bytesSkipped(), s.damagedBytes);
  EXPECT_EQ(peerIn()->bufferedSize(), 0u) << "nothing is left waiting";
}

TEST_P(Framing, BytesThatTrickleInGiveTheSameFrames) {
  const Stream s = streamWith(GetParam());
  Outcome o;
  for (std::size_t at = 0; at < s.bytes.size(); at += 7) {
    feed(s.bytes, at, std::min<std::size_t>(7, s.bytes.size() - at));
    readAll(*peerIn(), o);
  }
  EXPECT_EQ(o.received, s.expected);
  EXPECT_EQ(o.values, s.values);
  EXPECT_GE(o.refusals, 1u);
  EXPECT_LE(o.refusals, 2 * s.damages) << "a damage is reported once, or once per part of it";
  EXPECT_EQ(peerIn()->bytesSkipped(), s.damagedBytes);
}

// The whole stream in an input whose capacity is not a power of two, from every place in its ring
// on: the frames and the damage that wrap around the ring's end are read as those that do not.
TEST_P(Framing, TheSameFramesWhereverTheStreamLiesInTheRing) {
  const Stream s = streamWith(GetParam());
  const auto capacity = static_cast<std::uint32_t>(s.bytes.size() + 13) | 1u;
  const std::uint32_t ring = std::bit_ceil(capacity);
  const Bytes filler(ring, 0);
  for (std::uint32_t shift = 0; shift < ring; ++shift) {
    SCOPED_TRACE(shift);
    Ptr<BytePipe> pipe(new BytePipe(capacity));
    for (std::uint32_t left = shift; left > 0;) { // the ring may be larger than the capacity
      const std::uint32_t n = std::min(left, capacity);
      pipe->append(filler.data(), n);
      pipe->releaseTo(pipe->end());
      left -= n;
    }
    const Ptr<In> in(new In("ring", pipe));
    testHooks(in).bytesAppend(s.bytes.data(), static_cast<std::uint32_t>(s.bytes.size()));
    Outcome o;
    readAll(*in, o);
    ASSERT_EQ(o.received, s.expected);
    ASSERT_EQ(o.values, s.values);
    ASSERT_EQ(o.refusals, s.damages);
    ASSERT_EQ(in->bytesSkipped(), s.damagedBytes);
    ASSERT_EQ(in->bufferedSize(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(All, Framing, ::testing::ValuesIn(damageCases()),
                         [](const auto& info) { return info.param.name; });

// Damage of every kind back to back, then at random: each good frame comes through whole.
TEST_F(Sides, DamageBackToBackCostsOnlyTheDamagedBytes) {
  const Bytes damaged = cutShort(9)(goodFrame(1)) + flip(23, 0)(goodFrame(2)) + Bytes(5, 0xee) +
                        flip(1, 1)(goodFrame(3)) + lengthOutside(3)(goodFrame(4));
  testHooks(peerIn()).bytesAppend(goodFrame(0).data(),
                                  static_cast<std::uint32_t>(goodFrame(0).size()));
  const Bytes rest = damaged + goodFrame(5);
  testHooks(peerIn()).bytesAppend(rest.data(), static_cast<std::uint32_t>(rest.size()));
  Outcome o;
  readAll(*peerIn(), o);
  EXPECT_EQ(o.received, (std::vector<AttributeId>{400, 405}));
  EXPECT_EQ(peerIn()->bytesSkipped(), damaged.size());
  EXPECT_EQ(peerIn()->framesRefused(), o.refusals);
  EXPECT_GE(o.refusals, 2u);
}

TEST_F(Sides, RandomDamageNeverCostsAnIntactFrame) {
  std::mt19937 random(1680);
  const std::vector<DamageCase> cases = damageCases();
  std::vector<AttributeId> expected;
  Outcome o;
  for (int round = 0; round < 400; ++round) {
    const Bytes good = goodFrame(round % 50);
    Bytes sent = good;
    if (random() % 3 == 0) {
      const DamageCase& c = cases[random() % cases.size()];
      sent = c.damage(good);
      if (c.keepsFrame) {
        expected.push_back(400 + round % 50);
      }
    } else {
      expected.push_back(400 + round % 50);
    }
    testHooks(peerIn()).bytesAppend(sent.data(), static_cast<std::uint32_t>(sent.size()));
    if (random() % 4 == 0) {
      readAll(*peerIn(), o);
    }
  }
  const Bytes last = goodFrame(99) + goodFrame(98);
  testHooks(peerIn()).bytesAppend(last.data(), static_cast<std::uint32_t>(last.size()));
  expected.push_back(499);
  expected.push_back(498);
  readAll(*peerIn(), o);
  EXPECT_EQ(o.received, expected);
  EXPECT_EQ(peerIn()->framesRefused(), o.refusals);
}

// A frame longer than the input can hold is refused at once: waiting for it would stop the input.
TEST(FramingLimits, FrameLongerThanTheInputIsRefusedAtOnce) {
  auto [left, right] = ConnectionSide::pairNew("alpha", "beta", 100);
  const Bytes bytes = frame(Bytes(200, 7)) + goodFrame(1);
  testHooks(right->in()).bytesAppend(bytes.data(), 100);
  Outcome o;
  readAll(*right->in(), o);
  EXPECT_EQ(o.refusals, 1u);
  for (std::size_t at = 100; at < bytes.size(); at += 50) {
    testHooks(right->in())
        .bytesAppend(bytes.data() + at,
                     static_cast<std::uint32_t>(std::min<std::size_t>(50, bytes.size() - at)));
    readAll(*right->in(), o);
  }
  EXPECT_EQ(o.refusals, 1u) << "the rest of the refused frame is skipped without a refusal";
  EXPECT_EQ(o.received, std::vector<AttributeId>{401});
}

// The frame length bound is exact: the longest frame is taken, one byte more is refused for its
// length even where the input could hold it.
TEST(FramingLimits, TheLongestFrameIsTakenAndOneByteMoreIsRefusedForItsLength) {
  constexpr std::uint32_t longest = Nax::AttrLogWire::maxFrameLength;
  auto [left, right] = ConnectionSide::pairNew("alpha", "beta", 4 * longest);
  const Bytes fits = frame(Bytes(longest - 24, 7), {.attrId = 401});
  const Bytes over = frame(Bytes(longest + 1 - 24, 7), {.attrId = 402});
  ASSERT_EQ(fits.size(), Nax::AttrLogWire::maxFrameSize);
  const Bytes bytes = fits + over + goodFrame(3);
  testHooks(right->in()).bytesAppend(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  std::vector<AttributeId> received;
  std::vector<std::string> refusals;
  for (;;) {
    try {
      const std::optional<MsgHeader> h = right->in()->recordNext();
      if (!h) {
        break;
      }
      received.push_back(h->attrId);
    } catch (const AttrLogRecordException& e) {
      refusals.push_back(e.what());
    }
  }
  EXPECT_EQ(received, (std::vector<AttributeId>{401, 403}));
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("frame length " + std::to_string(longest + 1)), std::string::npos)
      << refusals[0];
}

// The checksum is CRC-32C: the check value of "123456789", and the output's own frames agree
// with frames put together byte by byte.
TEST_F(Sides, ChecksumIsCrc32cAndTheOutputWritesTheSameBytes) {
  const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Nax::AttrLogWire::crc32c(0, digits, sizeof digits), 0xe3069283u);
  EXPECT_EQ(Nax::AttrLogWire::crc32cByTable(0, digits, sizeof digits), 0xe3069283u);
  // Every length from 0 to 40 and every alignment, against the bit-by-bit reference.
  std::uint8_t bytes[48];
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
  for (std::size_t from = 0; from < 8; ++from) {
    for (std::size_t n = 0; n <= 40; ++n) {
      const std::uint32_t expected = crc32cReference(bytes + from, n);
      ASSERT_EQ(Nax::AttrLogWire::crc32c(0, bytes + from, n), expected) << from << " " << n;
      ASSERT_EQ(Nax::AttrLogWire::crc32cByTable(0, bytes + from, n), expected) << from << " " << n;
    }
  }
  EXPECT_EQ(crc32cReference(digits, sizeof digits), 0xe3069283u);
  EXPECT_EQ(Nax::AttrLogWire::crc32c(Nax::AttrLogWire::crc32c(0, digits, 4), digits + 4, 5),
            0xe3069283u)
      << "a checksum continues over a ring's two parts";
  Ptr<BytePipe> pipe(new BytePipe(256));
  const Ptr<Out> writer(new Out("writer", pipe, nullptr, "reader"));
  Hardware::Alaska::AttrLog::attributeRecordIs(writer, EntityId{5, 0}, 403, 1003u);
  Bytes written(pipe->size());
  pipe->copyOut(pipe->begin(), written.data(), pipe->size());
  EXPECT_EQ(written, goodFrame(3));
}

} // namespace
} // namespace AttrLogTest

namespace AttrLogTest {
namespace {

// A record filled with values of one width up to its size limit: the largest frame is 32768 bytes
// from marker to checksum, 44 of them besides the payload.
constexpr std::uint32_t largestPayload = 32768 - 44;

struct FillCase {
  const char* name;
  std::uint32_t width;
  std::function<void(const Ptr<Out>&, std::uint32_t)> write;
  std::function<std::uint64_t(In&)> read;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

struct FilledRecord : Sides, ::testing::WithParamInterface<FillCase> {
  void fill(std::uint32_t count) {
    out()->nextHeaderIs(MsgHeader{});
    out() << Token::begin;
    for (std::uint32_t i = 0; i < count; ++i) {
      GetParam().write(out(), i);
    }
  }
};

TEST_P(FilledRecord, RefusesTheValueAfterTheLastThatFitsAndReadsBackOneThatFits) {
  const FillCase& c = GetParam();
  const std::uint32_t fits = largestPayload / c.width;
  fill(fits);
  EXPECT_THROW(c.write(out(), 0), RangeException);
  EXPECT_FALSE(out()->isRecordOpen()) << "the refused record is dropped whole";
  EXPECT_EQ(peerIn()->bufferedSize(), 0u);

  fill(fits);
  out() << Token::end;
  // The largest frame, but for the bytes of a value too wide for what is left.
  EXPECT_EQ(peerIn()->bufferedSize(), 32768u - largestPayload % c.width);
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_EQ(peerIn()->payloadSize(), fits * c.width);
  for (std::uint32_t i = 0; i < fits; ++i) {
    ASSERT_EQ(c.read(*peerIn()), i & ((std::uint64_t{1} << (8 * c.width - 1) << 1) - 1));
  }
  EXPECT_EQ(peerIn()->remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    All, FilledRecord,
    ::testing::Values(
        FillCase{"U8", 1,
                 [](const Ptr<Out>& o, std::uint32_t i) { o << static_cast<unsigned char>(i); },
                 [](In& in) { return in.nextU8(); }},
        FillCase{"U16", 2,
                 [](const Ptr<Out>& o, std::uint32_t i) { o << static_cast<unsigned short>(i); },
                 [](In& in) { return in.nextU16(); }},
        FillCase{"U32", 4, [](const Ptr<Out>& o, std::uint32_t i) { o << i; },
                 [](In& in) { return in.nextU32(); }},
        FillCase{
            "U64", 8,
            [](const Ptr<Out>& o, std::uint32_t i) { o << static_cast<unsigned long long>(i); },
            [](In& in) { return in.nextU64(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace AttrLogTest

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;

// Records of one number, of every width, written with the trace off (put together in one go,
// in place where the ring allows, from a frame kept per attribute) and on (value by value): the
// same bytes either way, at every place in the ring.
TEST(NumberRecords, AreTheSameBytesWithAndWithoutTheTraceAllAroundTheRing) {
  constexpr std::uint32_t capacity = 97; // odd, so that records start everywhere in the ring
  Ptr<BytePipe> quiet(new BytePipe(capacity));
  Ptr<BytePipe> traced(new BytePipe(capacity));
  const Ptr<Out> quietOut(new Out("quiet", quiet, nullptr, "peer"));
  const Ptr<Out> tracedOut(new Out("traced", traced, nullptr, "peer"));
  testHooks(tracedOut).traceIs(true);
  const std::function<void(const Ptr<Out>&, int)> writes[] = {
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{5, 0}, 303, i % 2 == 0);
      },
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{5, 0}, 263, static_cast<unsigned char>(i));
      },
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{5, 0}, 264, static_cast<unsigned short>(i * 301));
      },
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{5, 0}, 265, -i);
      },
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{7, 1}, -266, static_cast<unsigned int>(i) << 20);
      },
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{5, 0}, 267, 0x0102030405060708ull * i);
      },
      // Each right after the one before: the same attribute by another entity, then with another
      // width, then another attribute whose frame could be taken for it.
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{5, 0}, 303, static_cast<unsigned int>(i));
      },
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{9, 2}, 303, static_cast<unsigned int>(i));
      },
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{9, 2}, 303, 0x1122334455667788ull + i);
      },
      [](const Ptr<Out>& o, int i) {
        R::attributeRecordIs(o, EntityId{9, 2}, 311, 0x1122334455667788ull + i);
      },
  };
  for (int i = 0; i < 120; ++i) {
    SCOPED_TRACE(i);
    writes[i % std::size(writes)](quietOut, i);
    writes[i % std::size(writes)](tracedOut, i);
    ASSERT_EQ(quiet->size(), traced->size());
    Bytes a(quiet->size());
    Bytes b(traced->size());
    quiet->copyOut(quiet->begin(), a.data(), quiet->size());
    traced->copyOut(traced->begin(), b.data(), traced->size());
    ASSERT_EQ(a, b);
    quiet->releaseTo(quiet->end());
    traced->releaseTo(traced->end());
  }
  EXPECT_EQ(quietOut->recordsWritten(), 120u);
  EXPECT_TRUE(testHooks(quietOut).trace().empty());
  ASSERT_EQ(testHooks(tracedOut).traceRecords().size(), 120u);
  EXPECT_EQ(testHooks(tracedOut).traceRecords()[3].values,
            std::vector<TraceValue>{TraceValue::s32(-3)});
}

} // namespace
} // namespace AttrLogTest

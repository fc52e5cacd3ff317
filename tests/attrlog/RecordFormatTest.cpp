// Each kind of record: its header fields and payload order, as the output's trace shows them and
// as the peer's input reads them back from the bytes.
#include "AttrLogFixture.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"
#include "platform/PlatformAttrLog.h"

#include <array>

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;
using V = TraceValue;

// The owner and the member have different identifiers, so a creation record that mixed the two up
// would fail its case.
constexpr EntityId own{5, 0};
constexpr EntityId member{9, 0};

// Expected header of a record. Where sizeUnstated is 1 the cases pass a payloadSize of 0, and
// where it is 0 they pass the payload's byte count: 1 for a bool, 2 for a value-map entry of two
// bytes. The tag stays 0 except for member creations and transaction markers.
MsgHeader header(EntityId id, AttributeId aid, std::uint8_t sizeUnstated, std::uint32_t payloadSize,
                 std::uint32_t tag = 0) {
  MsgHeader h;
  h.entityId = id;
  h.attrId = aid;
  h.sizeUnstated = sizeUnstated;
  h.payloadSize = payloadSize;
  h.instantiationTag = tag;
  return h;
}

// One record and its expectation. The values serve twice, compared with the trace and handed to
// readAs for the peer's bytes, so their types and order must match the payload exactly.
struct KindCase {
  const char* name;
  std::function<void(const Ptr<Out>&)> write;
  MsgHeader header;
  std::vector<TraceValue> values;
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// A stated size is not simply a matter of fixed width: bool and raw byte payloads state theirs,
// while a double or an int leaves it unstated. Even a removal by PortId is unstated although its
// key is one byte, whereas the same call with an unsigned char states 1.
std::vector<KindCase> kindCases() {
  return {
      {"bool value",
       [](auto& o) { R::attributeRecordIs(o, own, 263, true); },
       header(own, 263, 0, 1),
       {V::boolean(true)}},
      {"double value",
       [](auto& o) { R::attributeRecordIs(o, own, 269, 1.5); },
       header(own, 269, 1, 0),
       {V::f64(1.5)}},
      {"enumeration as int",
       [](auto& o) { R::attributeRecordIs(o, own, 261, 3); },
       header(own, 261, 1, 0),
       {V::s32(3)}},
      {"unsigned 8 alone is stated",
       [](auto& o) { R::attributeRecordIs(o, own, 258, static_cast<unsigned char>(200)); },
       header(own, 258, 0, 1),
       {V::u8(200)}},
      {"string piece",
       [](auto& o) {
         // A named iterator is needed because the call moves it past what it wrote, which lets a
         // caller continue a long text. Here "model-x" goes out whole, so the piece carries its
         // length 7 and offset 0.
         String8::IteratorConst at(String8("model-x"));
         R::stringPieceRecordIs(o, own, 259, at);
       },
       header(own, 259, 1, 0),
       {V::piece(7, 0, "model-x")}},
      {"empty text is one empty piece",
       [](auto& o) {
         // Empty text still has to produce a record; otherwise the peer could not learn that a
         // string has become empty.
         String8::IteratorConst at(String8(""));
         R::stringPieceRecordIs(o, own, 259, at);
       },
       header(own, 259, 1, 0),
       {V::piece(0, 0, "")}},
      {"entity reference",
       [](auto& o) { R::referenceRecordIs(o, own, 261, 0x1234567890ull); },
       header(own, 261, 1, 0),
       {V::u64(0x1234567890ull)}},
      {"null reference",
       [](auto& o) { R::referenceRecordIs(o, own, 262, 0); },
       header(own, 262, 1, 0),
       {V::u64(0)}},
      {"member removal by name",
       [](auto& o) { R::memberRemovalRecordIs(o, own, 271, Name("core0")); },
       header(own, -271, 1, 0),
       {V::string("core0")}},
      {"member removal by port identifier is unstated",
       [](auto& o) { R::memberRemovalRecordIs(o, own, 263, PhyAlaskaTypes::PortId(3)); },
       header(own, -263, 1, 0),
       {V::u8(3)}},
      {"value-map removal by byte",
       [](auto& o) { R::memberRemovalRecordIs(o, own, 290, static_cast<unsigned char>(2)); },
       header(own, -290, 0, 1),
       {V::u8(2)}},
      {"referencing member",
       [](auto& o) { R::referencingMemberRecordIs(o, own, 263, 77); },
       header(own, 263, 1, 0),
       {V::u64(77)}},
      {"member creation",
       [](auto& o) {
         // The header names the owner and its collection. The new member's own identifier comes
         // last in the payload, after the constructor arguments.
         R::memberCreationRecordIs(o, own, 271, member, String8("chip0"),
                                   static_cast<unsigned char>(7));
       },
       header(own, 271, 1, 0, 151),
       {V::string("chip0"), V::u8(7), V::entity(member)}},
      {"creation with two type names",
       [](auto& o) {
         // The header is addressed to creationEntityId, so the new entity's identifier has to
         // travel in the payload. Section 1 precedes the type names, section 3 the constructor
         // arguments and section 4 the identifier.
         R::creationRecordIs(
             o, {"Hardware::Alaska::Phy88E1680PortConfig", "Hardware::Phy::PhyConfig"}, own,
             String8("p0"), 0ull, String8("api"), String8("1.2"), static_cast<unsigned char>(3));
       },
       header(creationEntityId, 136, 1, 0),
       {V::section(1), V::typeName("Hardware::Alaska::Phy88E1680PortConfig"),
        V::typeName("Hardware::Phy::PhyConfig"), V::section(3), V::string("p0"), V::u64(0),
        V::string("api"), V::string("1.2"), V::u8(3), V::section(4), V::entity(own)}},
      {"creation with one type name",
       [](auto& o) {
         // No count of type names is expected in the payload: the next section marker ends the
         // list, whether it holds one name or two.
         R::creationRecordIs(o, {"Hardware::Alaska::Phy88E1680PortLine"}, own, String8("l"));
       },
       header(creationEntityId, 136, 1, 0),
       {V::section(1), V::typeName("Hardware::Alaska::Phy88E1680PortLine"), V::section(3),
        V::string("l"), V::section(4), V::entity(own)}},
      {"value-map entry",
       [](auto& o) {
         R::valueMapEntryRecordIs(o, own, 290, static_cast<unsigned char>(1),
                                  static_cast<signed char>(-3));
       },
       header(own, 290, 0, 2),
       {V::u8(1), V::s8(-3)}},
      {"transaction marker",
       [](auto& o) { R::transactionMarkerIs(o, own, 258, StreamAdapter::attrTransactionEnd, 0); },
       header(own, 258, 1, 0, MsgHeader::transactionMarkerTag),
       {V::u8(2), V::u32(0)}},
      {"sync mode",
       [](auto& o) { R::syncModeRecordIs(o, own, StreamAdapter::SyncMode{2}); },
       header(own, 135, 1, 0),
       {V::u32(2)}},
      {"compound with arguments",
       [](auto& o) {
         // Both leading u16 values are positions counted from the payload's start. Two u16 and two
         // s32 take 4 + 8 = 12 bytes, the first position; the u32 word then reaches 16, and the
         // string "x" brings the arguments' end to 21.
         const std::array<std::int32_t, 2> ids{300, 297};
         R::CompoundRecordWriter c(o, own, 144, ids, 9);
         c.out() << String8("x");
         // Has to come after the last argument and before the bool, since the position reached
         // here is what the second u16 reports.
         c.argumentsEnd();
         c.out() << true;
         c.end();
       },
       header(own, 144, 1, 0),
       {V::u16(12), V::u16(21), V::s32(300), V::s32(297), V::u32(9), V::string("x"),
        V::boolean(true)}},
      {"negative compound has no word",
       [](auto& o) {
         // With one identifier the first u16 is 4 + 4 = 8. The second is 0, as argumentsEnd is not
         // called, and nullopt leaves out the u32 that would follow the identifiers.
         const std::array<std::int32_t, 1> ids{-297};
         R::CompoundRecordWriter c(o, own, -144, ids, std::nullopt);
         c.end();
       },
       header(own, -144, 1, 0),
       {V::u16(8), V::u16(0), V::s32(-297)}},
  };
}

class RecordKinds : public Sides, public ::testing::WithParamInterface<KindCase> {};

TEST_P(RecordKinds, HeaderAndPayloadInTraceAndBytes) {
  const KindCase& c = GetParam();
  c.write(out());

  const std::vector<TraceRecord> records = testHooks(out()).traceRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header, c.header);
  EXPECT_EQ(records[0].values, c.values);
  // Header, opening token, the values, closing token: nothing else.
  const std::vector<TraceEntry>& flat = testHooks(out()).trace();
  ASSERT_EQ(flat.size(), c.values.size() + 3);
  EXPECT_EQ(flat.front().kind, TraceEntry::Kind::header);
  EXPECT_EQ(flat[1].token, 1);
  EXPECT_EQ(flat.back().token, 3);

  const std::optional<MsgHeader> got = peerIn()->recordNext();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, c.header);
  EXPECT_EQ(readAs(*peerIn(), c.values), c.values);
  EXPECT_EQ(peerIn()->remaining(), 0u) << "payload longer than its values";
  EXPECT_FALSE(peerIn()->recordNext());
}

// Test names may hold only letters, digits and underscores, so "bool value" becomes "bool_value".
// Two case names must not become equal after this replacement. The cast is needed because isalnum
// is undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(All, RecordKinds, ::testing::ValuesIn(kindCases()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) {
      ch = '_';
    }
  }
  return n;
});

TEST_F(Sides, RecordsFollowEachOtherInOrderAndSizesAreBytes) {
  R::attributeRecordIs(out(), own, 263, false);
  R::valueMapEntryRecordIs(out(), own, 290, static_cast<unsigned char>(4),
                           static_cast<signed char>(5));
  // Neither payload is read, so reaching the second header also shows that recordNext skips what
  // is left of the first record.
  for (AttributeId aid : {263, 290}) {
    std::optional<MsgHeader> h = peerIn()->recordNext();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->attrId, aid);
    EXPECT_EQ(peerIn()->payloadSize(), h->payloadSize); // a stated size is the byte count
  }
}

TEST_F(Sides, LongTextGoesInPiecesThatTheReaderJoins) {
  testHooks(out()).pieceSizeIs(4);
  String8::IteratorConst at(String8("0123456789"));
  int records = 0;
  while (!at.atEnd()) {
    R::stringPieceRecordIs(out(), own, 259, at);
    ++records;
  }
  EXPECT_EQ(records, 3);
  String8::Iterator text;
  while (peerIn()->recordNext()) {
    EXPECT_FALSE(text.hasStarted() && text.isFinished());
    Ptr<Nax::Connection::In>(peerIn()) >> text;
  }
  EXPECT_TRUE(text.isFinished());
  EXPECT_EQ(text.value(), "0123456789");
}

TEST_F(Sides, TextThatCannotFitOneRecordIsRefusedWhole) {
  const std::string big(Out::defaultMaxMessageSize, 'x');
  EXPECT_THROW(R::attributeRecordIs(out(), own, 259, String8(big)), RangeException);
  EXPECT_FALSE(out()->isRecordOpen());
  EXPECT_EQ(out()->freeSpace(), ConnectionSide::defaultCapacity);
  EXPECT_FALSE(peerIn()->recordNext());
  // A piece record takes what fits; the rest waits for the next record.
  String8::IteratorConst at{String8(big)};
  testHooks(out()).pieceSizeIs(Out::defaultMaxMessageSize);
  R::stringPieceRecordIs(out(), own, 259, at);
  EXPECT_FALSE(at.atEnd());
  EXPECT_GT(at.offset(), 32000u);
}

TEST_F(Sides, PortIdentifierAboveThreeIsRefused) {
  for (unsigned char p : {3, 4}) { // the raw byte: no PortId holds 4
    R::attributeRecordIs(out(), own, 386, p);
  }
  ASSERT_TRUE(peerIn()->recordNext());
  EXPECT_EQ(PhyAlaskaTypes::portIdNext(*peerIn()), PhyAlaskaTypes::PortId(3));
  ASSERT_TRUE(peerIn()->recordNext());
  // Written out instead of EXPECT_THROW so that the message can be compared too.
  try {
    PhyAlaskaTypes::portIdNext(*peerIn());
    FAIL();
  } catch (const RangeException& e) {
    EXPECT_STREQ(e.what(), "PortId::value < 0 or > 3 not allowed");
  }
  // The refused byte is not consumed: the reader still stands at the start of the payload.
  EXPECT_EQ(peerIn()->payloadOffset(), 0u);
}

} // namespace
} // namespace AttrLogTest

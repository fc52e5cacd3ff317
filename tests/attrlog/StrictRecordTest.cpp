// A record is applied only when it is exactly what its header says: every value kind of the port
// configuration's table, the sync mode, a removal and a transaction marker, sent once as written
// and once with a byte left over or with size fields that disagree with its values. Enumerations
// end at their last enumerator.
#include "PeerFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <cstring>

namespace AttrLogTest {
namespace {

constexpr AttributeId overrideId = PhyConfig::AttrId::overrideEthIntfConfig;

// The payload bytes of a value, as the encodings give them.
std::uint32_t sizeOf(const TraceValue& v) {
  using T = TraceValue::Type;
  switch (v.type) {
  case T::boolean:
  case T::u8:
  case T::s8:
    return 1;
  case T::u16:
  case T::section:
    return 2;
  case T::u32:
  case T::s32:
    return 4;
  case T::text:
  case T::typeId:
    return 4 + static_cast<std::uint32_t>(v.text.size());
  case T::piece:
    return 12 + static_cast<std::uint32_t>(v.text.size());
  default:
    return 8;
  }
}

// Writes a traced value again, byte for byte.
void rewrite(const Ptr<Out>& out, const TraceValue& v) {
  using T = TraceValue::Type;
  switch (v.type) {
  case T::boolean:
    out << (v.number != 0);
    break;
  case T::u8:
  case T::s8:
    out << static_cast<unsigned char>(v.number);
    break;
  case T::u32:
  case T::s32:
    out << static_cast<unsigned int>(v.number);
    break;
  case T::u64:
  case T::f64:
    out << static_cast<unsigned long long>(v.number);
    break;
  case T::entityId:
    out << Nax::EntityId::of(v.number);
    break;
  case T::text:
    out << StringN(v.text);
    break;
  case T::piece:
    out << v.total << static_cast<unsigned int>(v.number)
        << static_cast<unsigned int>(v.text.size());
    for (char c : v.text) {
      out << static_cast<unsigned char>(c);
    }
    break;
  default:
    FAIL() << "no rewriter for " << v;
  }
}

enum class Tamper { none, byteLeftOver, sizeFieldsSwapped };

struct TamperCase {
  const char* name;
  Tamper tamper;
};

void PrintTo(const TamperCase& c, std::ostream* os) { *os << c.name; }

// Writes the record again, tampered with as `t` says.
void resend(const Ptr<Out>& out, const TraceRecord& r, Tamper t) {
  std::uint32_t size = 0;
  for (const TraceValue& v : r.values) {
    size += sizeOf(v);
  }
  MsgHeader h = r.header;
  const bool leftOver = t == Tamper::byteLeftOver;
  if (t == Tamper::sizeFieldsSwapped) {
    h.sizeUnstated = h.sizeUnstated == 0 ? 1 : 0;
  }
  h.payloadSize = h.sizeUnstated == 0 ? size + leftOver : 0;
  out->nextHeaderIs(h);
  out << Token::begin;
  for (const TraceValue& v : r.values) {
    rewrite(out, v);
  }
  if (leftOver) {
    out << static_cast<unsigned char>(0);
  }
  out << Token::end;
}

struct Strict : Peers {
  // The records the original's output wrote since the last call, taken off the copy's input
  // unread.
  std::vector<TraceRecord> taken() {
    std::vector<TraceRecord> records = testHooks(left->out()).traceRecords();
    while (right->in()->recordNext()) {
    }
    testHooks(left->out()).traceDel();
    return records;
  }
  // Sends the records tampered with; answers whether every one was refused, and expects that
  // nothing changed on the copy.
  void expectRefused(const std::vector<TraceRecord>& records, Tamper t) {
    const std::uint64_t version = copy->version();
    for (const TraceRecord& r : records) {
      resend(left->out(), r, t);
      EXPECT_THROW(right->demuxer()->recordHandle(), Nax::Exception) << r.header;
    }
    EXPECT_EQ(copy->version(), version) << "applied in part";
    EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));
    EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
  }
  void expectApplied(const std::vector<TraceRecord>& records) {
    for (const TraceRecord& r : records) {
      resend(left->out(), r, Tamper::none);
      EXPECT_NO_THROW(right->demuxer()->recordHandle()) << r.header;
    }
  }
};

const TamperCase tamperCases[] = {{"ByteLeftOver", Tamper::byteLeftOver},
                                  {"SizeFieldsSwapped", Tamper::sizeFieldsSwapped}};

struct StrictAttribute : Strict, ::testing::WithParamInterface<std::tuple<AttrRow, TamperCase>> {};

TEST_P(StrictAttribute, IsRefusedWholeAndTheRecordAsWrittenApplies) {
  const auto& [row, tamper] = GetParam();
  mount();
  row.set(*this, *original, true);
  const std::vector<TraceRecord> records = taken();
  ASSERT_FALSE(records.empty());
  expectRefused(records, tamper.tamper);
  EXPECT_FALSE(row.same(*original, *copy));
  expectApplied(records);
  EXPECT_TRUE(row.same(*original, *copy));
}

INSTANTIATE_TEST_SUITE_P(PortConfig, StrictAttribute,
                         ::testing::Combine(::testing::ValuesIn(attrRows()),
                                            ::testing::ValuesIn(tamperCases)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name +
                                  std::string(std::get<1>(info.param).name);
                         });

// Records that are not an attribute's value: each with its payload as written.
struct OtherRecordCase {
  const char* name;
  std::function<void(const Ptr<Out>&, EntityId)> write;
};

void PrintTo(const OtherRecordCase& c, std::ostream* os) { *os << c.name; }

const OtherRecordCase otherRecords[] = {
    {"SyncMode", [](const Ptr<Out>& out,
                    EntityId own) { R::syncModeRecordIs(out, own, StreamAdapter::SyncMode{2}); }},
    {"Removal",
     [](const Ptr<Out>& out, EntityId own) { R::recordIs(out, R::headerOf<>(own, -overrideId)); }},
    {"TransactionMarker",
     [](const Ptr<Out>& out, EntityId own) {
       R::transactionMarkerIs(out, own, 258, StreamAdapter::attrTransactionBegin, 1);
     }},
};

struct StrictOther : Strict,
                     ::testing::WithParamInterface<std::tuple<OtherRecordCase, TamperCase>> {};

TEST_P(StrictOther, IsRefusedWholeAndTheRecordAsWrittenIsTaken) {
  const auto& [record, tamper] = GetParam();
  mount();
  copy->overrideEthIntfConfigIs(Dulo::IntfId("eth5"));
  testHooks(right->out()).traceDel();
  record.write(left->out(), origin->entityId());
  const std::vector<TraceRecord> records = taken();
  ASSERT_EQ(records.size(), 1u);
  const std::uint32_t refused = right->demuxer()->recordsRefused();
  expectRefused(records, tamper.tamper);
  EXPECT_EQ(right->demuxer()->recordsRefused(), refused + 1);
  EXPECT_EQ(copy->overrideEthIntfConfig().name().str(), "eth5");
  expectApplied(records);
}

INSTANTIATE_TEST_SUITE_P(All, StrictOther,
                         ::testing::Combine(::testing::ValuesIn(otherRecords),
                                            ::testing::ValuesIn(tamperCases)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name +
                                  std::string(std::get<1>(info.param).name);
                         });

// An enumeration takes its last enumerator as it is; a number past it, up to the largest a record
// can hold, is counted as unknown and applied as it came.
struct EnumCase {
  const char* name;
  AttributeId aid;
  unsigned int last;
  std::function<unsigned int(const PhyConfig&)> value;
};

void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.name; }

struct EnumBounds : Strict, ::testing::WithParamInterface<EnumCase> {};

TEST_P(EnumBounds, PastTheLastEnumeratorIsCountedAndApplied) {
  const EnumCase& c = GetParam();
  mount();
  Demuxer& d = *right->demuxer();
  const std::uint32_t unknown = d.unknownEnums();
  for (const unsigned int past : {c.last + 1, 0xffffffffu}) {
    R::attributeRecordIs(left->out(), origin->entityId(), c.aid, past);
    EXPECT_NO_THROW(d.recordHandle());
    EXPECT_EQ(c.value(*copy), past);
  }
  EXPECT_EQ(d.unknownEnums(), unknown + 2);
  EXPECT_EQ(copy->version(), 2u);
  R::attributeRecordIs(left->out(), origin->entityId(), c.aid, c.last);
  EXPECT_NO_THROW(d.recordHandle());
  EXPECT_EQ(c.value(*copy), c.last);
  EXPECT_EQ(d.unknownEnums(), unknown + 2);
}

INSTANTIATE_TEST_SUITE_P(
    PortConfig, EnumBounds,
    ::testing::Values(
        EnumCase{"Loopback", 300, 2,
                 [](const PhyConfig& c) { return static_cast<unsigned int>(c.loopback()); }},
        EnumCase{"DiagsMode", 294, 1,
                 [](const PhyConfig& c) { return static_cast<unsigned int>(c.diagsMode()); }},
        EnumCase{"DriverRunMode", 296, 1,
                 [](const PhyConfig& c) { return static_cast<unsigned int>(c.driverRunMode()); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace AttrLogTest

// The status value types on an attribute log: each written with its writer and read back with its
// reader to the same value, and each reader refusing a short or out-of-range value with the Nax
// exception that says so, leaving the input where the value began.
#include "AttrLogFixture.h"

#include "attrlog/Record.h"
#include "model/JabberStatus.h"
#include "nax/AttrLogTestHooks.h"
#include "platform/StatusAttrLog.h"

#include <functional>
#include <limits>

namespace AttrLogTest {
namespace {

using Hardware::Alaska::JabberStatus;
using Hardware::PhyStatus::PcsLinkStatus;
using Orv::ConditionOrChangedStat;
using Orv::CountOrChangedStat;
namespace Rec = Hardware::Alaska::AttrLog;

// The tests call the readers directly on the peer's input, with no dispatch by identifier, so this
// number does not choose which reader runs.
constexpr AttributeId anyAttr = 300;

// The empty TestBody makes the fixture concrete, so a test can build one as a local object and
// give each table row its own output and input.
struct Case : Sides {
  void TestBody() override {}
  // Writes one record of `values` and makes it the peer's current record.
  template <class... T> void recordOf(const T&... values) {
    // The header is computed from the same argument types as the payload. A row that writes the
    // wrong types for a reader therefore still gives a well-formed record, and the refusal comes
    // from the reader.
    Rec::recordIs(out(), Rec::headerOf<T...>(EntityId{1, 0}, anyAttr), values...);
    // ASSERT_TRUE returns from this helper only; the caller carries on after a failure.
    ASSERT_TRUE(peerIn()->recordNext());
  }
};

PcsLinkStatus link(bool up, bool latched, std::uint32_t events) {
  PcsLinkStatus v;
  v.linkUp = up;
  v.linkLatchedDown = latched;
  v.linkDownEvents = events;
  return v;
}
// S appears only in the return type, so it cannot be deduced and each caller has to name it.
template <class S> S stat(bool current, std::uint32_t changes, double last) {
  S v;
  v.current = current;
  v.changes = changes;
  v.lastChange = last;
  return v;
}
CountOrChangedStat count(std::uint64_t n, std::uint32_t changes, double last) {
  CountOrChangedStat v;
  v.count = n;
  v.changes = changes;
  v.lastChange = last;
  return v;
}

// Writes `value` as a record, reads it back with `read`; true when the value read is the one
// written and the record is read to its end.
template <class T> bool roundTrips(const T& value, std::function<T(In&)> read) {
  Case t;
  t.recordOf(value);
  const T got = read(*t.peerIn());
  // The second condition catches a reader that returns the right value but leaves bytes behind. A
  // count, for instance, must use up 8 + 4 + 8 = 20 bytes.
  return got == value && t.peerIn()->remaining() == 0;
}

PcsLinkStatus readLink(In& in) { return nextValueOf(static_cast<PcsLinkStatus*>(nullptr), in); }
ConditionOrChangedStat readStat(In& in) {
  return nextValueOf(static_cast<ConditionOrChangedStat*>(nullptr), in);
}
CountOrChangedStat readCount(In& in) {
  return nextValueOf(static_cast<CountOrChangedStat*>(nullptr), in);
}
JabberStatus readJabber(In& in) { return JabberStatus(&in, Nax::StreamBogon{}); }

// Negated, this gives the lowest finite double, which numeric_limits::min() would not, being the
// smallest positive normal value.
constexpr double big = std::numeric_limits<double>::max();
constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();

// Hiding the value type behind a plain bool function lets rows of different types share one table.
struct RoundTripRow {
  const char* what;
  std::function<bool()> check;
};

// A plain function does not match std::function during deduction, so the link rows name T
// outright. The other rows put the reader in braces, which takes that parameter out of deduction
// and leaves T to come from the value. The latched-only row gives the two booleans different
// values, so a reader that took them in the opposite order to the writer would fail.
const RoundTripRow roundTripRows[] = {
    {"link, all clear", [] { return roundTrips<PcsLinkStatus>(link(false, false, 0), readLink); }},
    {"link, all set", [] { return roundTrips<PcsLinkStatus>(link(true, true, most), readLink); }},
    {"link, latched only",
     [] { return roundTrips<PcsLinkStatus>(link(false, true, 3), readLink); }},
    {"condition, zero",
     [] { return roundTrips(stat<ConditionOrChangedStat>(false, 0, 0.0), {readStat}); }},
    {"condition, extremes",
     [] { return roundTrips(stat<ConditionOrChangedStat>(true, most, -big), {readStat}); }},
    {"count, extremes",
     [] {
       return roundTrips(count(std::numeric_limits<std::uint64_t>::max(), most, big), {readCount});
     }},
    {"count, small", [] { return roundTrips(count(1, 2, 0.125), {readCount}); }},
    {"jabber, zero", [] { return roundTrips(JabberStatus(), {readJabber}); }},
    {"jabber, set",
     [] {
       JabberStatus j;
       j.current = true;
       j.changes = 41;
       j.lastChange = 1e9;
       return roundTrips(j, {readJabber});
     }},
};

TEST(StatusValueTest, EachValueReadsBackAsWritten) {
  for (const RoundTripRow& r : roundTripRows) {
    EXPECT_TRUE(r.check()) << r.what;
  }
}

TEST(StatusValueTest, TheJabberStatusTravelsAsItsBase) {
  Case t;
  JabberStatus j;
  j.current = true;
  j.changes = 6;
  j.lastChange = 0.5;
  t.recordOf(j);
  EXPECT_EQ(testHooks(t.out()).traceRecords().at(0).values,
            (std::vector<TraceValue>{TraceValue::boolean(true), TraceValue::u32(6),
                                     TraceValue::f64(0.5)}));
  EXPECT_EQ(readStat(*t.peerIn()), static_cast<const ConditionOrChangedStat&>(j));
}

TEST(StatusValueTest, EveryEnumeratorTravelsAsItsNumber) {
  for (unsigned n = 0; n <= 6; ++n) {
    EXPECT_EQ(static_cast<unsigned>(Interface::EthSpeedInstance(n)), n);
  }
  for (unsigned n = 0; n <= 2; ++n) {
    EXPECT_EQ(static_cast<unsigned>(Interface::EthDuplexInstance(n)), n);
  }
  // 7 is the first number past the accepted range. The all-ones value would be -1 if taken as
  // signed, and so would slip past a check of the upper bound alone.
  EXPECT_THROW(Interface::EthSpeedInstance(7), RangeException);
  EXPECT_THROW(Interface::EthSpeedInstance(0xffffffffu), RangeException);
  EXPECT_THROW(Interface::EthDuplexInstance(3), RangeException);
}

// A record that holds what a reader is given, the reader, and what it must raise.
enum class Raises { range, record };
struct RefusalRow {
  const char* what;
  std::function<void(Case&)> write;
  std::function<void(In&)> read;
  Raises raises;
};

// The range rows for a bad bool have the full length, so only the first byte can be at fault. The
// record rows run out of bytes: the cut count holds 8 + 4 + 4 = 16 of the 20 needed, so its first
// two fields are complete and the time finds 4 bytes where it needs 8.
const RefusalRow refusalRows[] = {
    {"link, a bool of 2", [](Case& t) { t.recordOf(static_cast<unsigned char>(2), true, 1u); },
     [](In& in) { readLink(in); }, Raises::range},
    {"link, without its count", [](Case& t) { t.recordOf(true, false); },
     [](In& in) { readLink(in); }, Raises::record},
    {"condition, a bool of 255",
     [](Case& t) { t.recordOf(static_cast<unsigned char>(255), 1u, 1.0); },
     [](In& in) { readStat(in); }, Raises::range},
    {"condition, without its time", [](Case& t) { t.recordOf(true, 5u); },
     [](In& in) { readStat(in); }, Raises::record},
    {"condition, empty", [](Case& t) { t.recordOf(); }, [](In& in) { readStat(in); },
     Raises::record},
    {"count, cut in its time", [](Case& t) { t.recordOf(7ull, 1u, 1u); },
     [](In& in) { readCount(in); }, Raises::record},
    {"jabber, without its time", [](Case& t) { t.recordOf(true, 5u); },
     [](In& in) { readJabber(in); }, Raises::record},
    {"jabber, a bool of 9", [](Case& t) { t.recordOf(static_cast<unsigned char>(9), 5u, 1.0); },
     [](In& in) { readJabber(in); }, Raises::range},
    {"interface status, an unknown identifier", [](Case& t) { t.recordOf(0x1234ull); },
     [](In& in) { Interface::ethPhyIntfStatusNext(in); }, Raises::range},
    {"interface status, cut short", [](Case& t) { t.recordOf(7u); },
     [](In& in) { Interface::ethPhyIntfStatusNext(in); }, Raises::record},
};

TEST(StatusValueTest, EachReaderRefusesAShortOrOutOfRangeValueAndStaysPut) {
  for (const RefusalRow& r : refusalRows) {
    SCOPED_TRACE(r.what);
    Case t;
    r.write(t);
    In& in = *t.peerIn();
    // Taken after the record has become current, so it measures the unread payload.
    const auto before = in.remaining();
    if (r.raises == Raises::range) {
      EXPECT_THROW(r.read(in), RangeException);
    } else {
      EXPECT_THROW(r.read(in), AttrLogRecordException);
    }
    // Some rows fail only after earlier fields were complete, so an unchanged count means the
    // reader went back to the start of the value, not just that it stopped.
    EXPECT_EQ(in.remaining(), before) << "nothing of the value is consumed";
  }
}

TEST(StatusValueTest, AReferenceOfZeroIsNoneAndAJabberReaderNeedsAnInput) {
  Case t;
  // Zero takes the same eight bytes as any other identifier and is consumed in full, but it yields
  // an empty reference, where the unknown 0x1234 in the refusal table raises a RangeException.
  t.recordOf(0ull);
  EXPECT_FALSE(Interface::ethPhyIntfStatusNext(*t.peerIn()));
  EXPECT_EQ(t.peerIn()->remaining(), 0u);
  EXPECT_THROW(JabberStatus(nullptr, Nax::StreamBogon{}), AttrLogRecordException);
}

} // namespace
} // namespace AttrLogTest

// JabberStatus: equality, the text form, and reading it back.
#include "model/JabberStatus.h"
#include "nax/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

namespace {

using Hardware::Alaska::JabberStatus;

// Fills the three fields in the order in which the text form writes them.
JabberStatus value(bool current, std::uint32_t changes, double lastChange) {
  JabberStatus v;
  v.current = current;
  v.changes = changes;
  v.lastChange = lastChange;
  return v;
}

// Reads a whole text as one value; refused text leaves as a RangeException, which the refusal test
// catches.
JabberStatus parse(const std::string& text) {
  return Nax::strepToValue<JabberStatus>(Nax::String8(text), nullptr);
}

// The common start of the text form, 44 characters long, which is where the column numbers
// expected below come from.
const std::string head = "Value('Hardware::Alaska::JabberStatus', ** {";

// The largest 32-bit count must appear unsigned, and a whole floating value keeps its decimal
// point: 0.0, not 0.
TEST(JabberStatusText, WritesTheFixedForm) {
  EXPECT_EQ(valueToStrep(JabberStatus()),
            head + "'current': False, 'changes': 0, 'lastChange': 0.0})");
  EXPECT_EQ(valueToStrep(value(true, 4294967295u, -2.5)),
            head + "'current': True, 'changes': 4294967295, 'lastChange': -2.5})");
}

// The text is shorter than the width of 200, so honouring width or fill would pad it with
// asterisks and break the comparison.
TEST(JabberStatusText, StreamWritesTheBytesWithoutFormatting) {
  const JabberStatus v = value(true, 7, 0.125);
  std::ostringstream os;
  os << std::setw(200) << std::setfill('*') << v;
  EXPECT_EQ(os.str(), valueToStrep(v).str());
}

// The values strain the number format: 0.1 has no exact binary form, 1e300 needs an exponent, and
// 5e-324 is the smallest positive double. Too few digits written would read back as a different
// value.
TEST(JabberStatusText, RoundTrips) {
  const JabberStatus cases[] = {
      JabberStatus(),
      value(true, 1, 1.5),
      value(false, 4294967295u, -2.25),
      value(true, 7, 0.1),
      value(false, 12, 1e300),
      value(true, 3, 5e-324),
      value(false, 0, 1700000000.123456),
  };
  for (const JabberStatus& v : cases) {
    SCOPED_TRACE(valueToStrep(v).str());
    EXPECT_EQ(parse(valueToStrep(v).str()), v);
  }
}

// Fields may come in any order, be absent and keep their default, or repeat, when the last one
// wins. Counts wrap modulo 2^32: 4294967296 gives 0 and -1 gives 4294967295.
TEST(JabberStatusText, AcceptsEveryGrammaticalForm) {
  const struct {
    std::string text;
    JabberStatus expected;
  } cases[] = {
      {head + "})", JabberStatus()},
      {head + "'lastChange': 2.5, 'current': True})", value(true, 0, 2.5)},
      {head + "'changes': 1, 'changes': 2})", value(false, 2, 0.0)},
      {head + "'current': True, 'current': False})", JabberStatus()},
      {"  Value ( 'Hardware::Alaska::JabberStatus' , ** { 'current' : True ,\t'changes' : 3 } ) ",
       value(true, 3, 0.0)},
      {head + "'changes': 4294967296})", value(false, 0, 0.0)},
      {head + "'changes': -1})", value(false, 4294967295u, 0.0)},
      {head + "'lastChange': 7})", value(false, 0, 7.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text), c.expected);
  }
}

TEST(JabberStatusText, RefusesBadTextWithItsMessage) {
  // Columns count from zero: the head fills 0 to 43, "})" 44 and 45, the blank 46, so the x stands
  // at 47. The blank is skipped before the junk is reported.
  const std::string junk = head + "}) x";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {head + "'jabber': 1})", "JabberStatus has no such attribute: jabber"},
      {head, "premature end of value type JabberStatus"},
      {head + "'current': True", "premature end of value type JabberStatus"},
      {head + "'current': True, })", "expected a quoted string"},
      {head + "'current': True 'changes': 1})", "expected \", \""},
      {head + ", 'current': True})", "expected a quoted string"},
      {junk, "junk at column 47 deserializing " + junk},
      {head + "})})", "junk at column 46 deserializing " + head + "})})"},
      {head + "'current': maybe})", "attribute current: U1 value must be True or False"},
      {head + "'changes': x})", "attribute changes: expected an integer"},
      {head + "'changes': 99999999999999999999})", "attribute changes: an integer out of range"},
      {head + "'lastChange': })", "attribute lastChange: expected a number"},
      {"Value('Other', ** {})", "expected \" 'Hardware::Alaska::JabberStatus'\""},
      {"", "expected \" Value\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // ADD_FAILURE is not fatal, so the remaining texts are still tried after one is wrongly
    // accepted.
    try {
      parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const Nax::RangeException& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

// The constructor moves the caller's iterator. It also takes the blank after the closing
// parenthesis, so what remains begins at the comma.
TEST(JabberStatusText, ReaderStopsRightAfterTheValue) {
  const Nax::String8 text(head + "'changes': 5}) , next");
  Nax::String8::IteratorConst it = text.begin();
  const JabberStatus v(it, text.end());
  EXPECT_EQ(v.changes, 5u);
  EXPECT_EQ(std::string(it, text.end()), ", next");
}

// Fields compare as numbers, not as bytes: 0.0 equals -0.0, and NaN differs from itself.
// Inequality is checked separately and must be the exact opposite, for NaN too.
TEST(JabberStatusEquality, ComparesTheThreeFieldsAndInequalityAgrees) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    JabberStatus a, b;
    bool equal;
  } cases[] = {
      {JabberStatus(), JabberStatus(), true},
      {value(true, 3, 1.5), value(true, 3, 1.5), true},
      {value(true, 3, 1.5), value(false, 3, 1.5), false},
      {value(true, 3, 1.5), value(true, 4, 1.5), false},
      {value(true, 3, 1.5), value(true, 3, 1.25), false},
      {value(false, 0, 0.0), value(false, 0, -0.0), true},
      {value(false, 0, nan), value(false, 0, nan), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(valueToStrep(c.a).str() + " vs " + valueToStrep(c.b).str());
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

} // namespace

/*
 * Moves a condition statistic between its object, its text form and its attribute-log form. The
 * text constructor matches the fixed opening, then reads name and value pairs up to the closing
 * brace, passing each name to readEntry, which picks the reader from the entries table.
 * valueToStrep writes the same names, so the table and the writer must change together. Comparison
 * and the log operators leave the work to the base class.
 */
#include "model/JabberStatus.h"
#include "platform/StatusAttrLog.h"

#include "nax/Exception.h"
#include "nax/GenericIf.h"

#include <ostream>
#include <string>

namespace Hardware::Alaska {

namespace {

using It = Nax::String8::CharIterator;

// The entries of the text form and how each value is read.
struct Entry {
  const char* name;
  void (*read)(JabberStatus& v, It& it, const It& end);
};
constexpr Entry entries[] = {
    {"current", [](JabberStatus& v, It& it, const It& end) { v.current = U1(it, end); }},
    // Only the low 32 bits of the number are kept.
    {"changes",
     [](JabberStatus& v, It& it, const It& end) {
       // The cast is modulo 2^32: 4294967297 becomes 1 and -1 becomes 4294967295.
       v.changes = static_cast<std::uint32_t>(Nax::sequenceToValue<long long>(it, end));
     }},
    {"lastChange",
     [](JabberStatus& v, It& it, const It& end) {
       v.lastChange = static_cast<double>(Nax::sequenceToValue<long double>(it, end));
     }},
};

void readEntry(JabberStatus& value, const Nax::String8& name, It& it, const It& end) {
  for (const Entry& e : entries) {
    if (name == e.name) {
      try {
        e.read(value, it, end);
      } catch (const Nax::RangeException& ex) {
        Nax::rethrowFromDeserializeAttr(ex, name);
      }
      return;
    }
  }
  Nax::throwRangeException("JabberStatus has no such attribute: " + name.str());
}

} // namespace

PHY_DESCRIPTOR_DEF(JabberStatus)

JabberStatus::JabberStatus(It& it, const It& end) {
  for (const char* literal :
       {" Value", " (", " 'Hardware::Alaska::JabberStatus'", " ,", " **", " {"}) {
    Nax::needString(it, end, literal);
  }
  // Entries may come in any order: a missing one keeps its default, a repeated one takes the last
  // value, and empty braces are accepted.
  for (bool first = true;; first = false) {
    Nax::needString(it, end, " ");
    // The end must be ruled out before the iterator is dereferenced below.
    if (it == end) {
      Nax::throwRangeException("premature end of value type JabberStatus");
    }
    if (*it == '}') {
      Nax::needString(it, end, "} ");
      Nax::needString(it, end, ") ");
      return;
    }
    if (!first) {
      Nax::needString(it, end, ", ");
    }
    const Nax::String8 name = Nax::sequenceToValue<Nax::String8>(it, end);
    Nax::needString(it, end, " : ");
    readEntry(*this, name, it, end);
  }
}

bool JabberStatus::operator==(const JabberStatus& other) const noexcept {
  // The casts pick the base's comparison; without them this operator would call itself.
  return static_cast<const Orv::ConditionOrChangedStat&>(*this) ==
         static_cast<const Orv::ConditionOrChangedStat&>(other);
}

bool JabberStatus::operator!=(const JabberStatus& other) const noexcept {
  return !(*this == other);
}

Nax::String8 valueToStrep(const JabberStatus& value) {
  std::string text("Value('Hardware::Alaska::JabberStatus', ** {'current': ");
  // The leading :: is needed because this namespace's own overload hides the global one from
  // ordinary lookup.
  text += ::valueToStrep(value.current).view();
  text += ", 'changes': ";
  text += Nax::valueToStrep(static_cast<unsigned long long>(value.changes)).view();
  text += ", 'lastChange': ";
  text += Nax::valueToStrep(value.lastChange).view();
  text += "})";
  return Nax::String8(text);
}

std::ostream& operator<<(std::ostream& os, const JabberStatus& value) {
  const Nax::String8 text = valueToStrep(value);
  // Unformatted output, so a width or fill set on the stream has no effect.
  return os.write(text.view().data(), static_cast<std::streamsize>(text.size()));
}

// A null input raises instead of being read; the default base after the comma only gives both
// branches one type.
JabberStatus::JabberStatus(Nax::NboAttrLog::In* in, Nax::StreamBogon)
    : Orv::ConditionOrChangedStat(
          in ? Orv::nextValueOf(static_cast<Orv::ConditionOrChangedStat*>(nullptr), *in)
             : (Nax::throwAttrLogRecordException("JabberStatus read without an input"),
                Orv::ConditionOrChangedStat())) {}

const Nax::Ptr<Nax::NboAttrLog::Out>& operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                 const JabberStatus& value) {
  return out << static_cast<const Orv::ConditionOrChangedStat&>(value);
}

} // namespace Hardware::Alaska

template Hardware::Alaska::JabberStatus
Nax::strepToValue<Hardware::Alaska::JabberStatus>(const Nax::String8&,
                                                  Hardware::Alaska::JabberStatus*);

/*
 * Turns values into text and reads them back from a character range. The readers take their
 * position by reference and move it past what they consumed, so calls can follow one another over
 * the same text, and bad input raises RangeException. The quoted-string and number readers move
 * the position only on success, while needString moves it as it matches.
 */
#include "nax/Text.h"

#include "nax/Entity.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <ostream>
#include <vector>

namespace Nax {

namespace {
String8 quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  for (char c : s) {
    if (c == '\'' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  out += '\'';
  return String8(out);
}

std::string typeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence the release through free. If it fails,
  // the mangled name is returned instead.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
} // namespace

String8 valueToStrep(const Name& name) { return quoted(name.view()); }
String8 valueToStrep(const String8& text) { return quoted(text.view()); }

String8 valueToStrepOfRawPtr(const Entity* entity, const std::type_info& type) {
  if (!entity) {
    return "None";
  }
  return String8("Ref('" + typeName(type) + "', " + valueToStrep(entity->fullName()).str() + ")");
}

std::ostream& operator<<(std::ostream& os, const Entity& entity) { return os << entity.fullName(); }

String8 valueToStrep(unsigned long long value) { return String8(std::to_string(value)); }

String8 valueToStrep(double value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, result.ptr);
  // A result of only digits and a minus sign would read as an integer, so 3.0, written as "3",
  // becomes "3.0". Text such as "0.5", "1e+30" or "inf" has other characters and stays as it is.
  if (text.find_first_not_of("-0123456789") == std::string::npos) {
    text += ".0";
  }
  return String8(text);
}

void needString(TextIt& it, const TextIt& end, const char* literal) {
  for (const char* p = literal; *p; ++p) {
    if (*p == ' ') {
      while (it != end && std::isspace(static_cast<unsigned char>(*it))) {
        ++it;
      }
    } else if (it != end && *it == *p) {
      ++it;
    } else {
      throwRangeException(std::string("expected \"") + literal + "\"");
    }
  }
}

template <> String8 sequenceToValue<String8>(TextIt& it, const TextIt& end) {
  if (it == end || (*it != '\'' && *it != '"')) {
    throwRangeException("expected a quoted string");
  }
  const char quote = *it;
  TextIt p = it + 1;
  std::string text;
  while (p != end && *p != quote) {
    // Steps over the backslash so that the next character, even the closing quote, is taken as
    // text. A backslash at the very end is kept as a character, and the string then fails as
    // unterminated.
    if (*p == '\\' && p + 1 != end) {
      ++p;
    }
    text += *p++;
  }
  if (p == end) {
    throwRangeException("unterminated quoted string");
  }
  it = p + 1;
  return String8(text);
}

namespace {
template <class T> T readNumber(TextIt& it, const TextIt& end, const char* what) {
  T value{};
  // Skips no leading white space and stops at the first character that does not fit: for an
  // integer, "12ab" gives 12 and leaves the position at "ab".
  const auto result = std::from_chars(it, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    throwRangeException(std::string(what) + " out of range");
  }
  if (result.ec != std::errc()) {
    throwRangeException(std::string("expected ") + what);
  }
  it = result.ptr;
  return value;
}
} // namespace

template <> long long sequenceToValue<long long>(TextIt& it, const TextIt& end) {
  return readNumber<long long>(it, end, "an integer");
}

template <> long double sequenceToValue<long double>(TextIt& it, const TextIt& end) {
  return readNumber<long double>(it, end, "a number");
}

void rethrowFromDeserializeAttr(const RangeException& e, const String8& name) {
  throwRangeException("attribute " + name.str() + ": " + e.message());
}

String8 detail::formatC(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  // Room for the text and its NUL: "abc" measures 3 and needs 4. A formatting error or empty
  // result gets one byte and returns an empty string.
  std::vector<char> buf(n > 0 ? static_cast<std::size_t>(n) + 1 : 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, again);
  va_end(again);
  return String8(std::string_view(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0));
}

} // namespace Nax

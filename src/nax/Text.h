// Text forms of values: writers (valueToStrep), readers working on a character range (needString,
// sequenceToValue), the whole-text parse (strepToValue) and printf-like formatting.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Exception.h"
#include "nax/String.h"

#include <iosfwd>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Nax {

class Entity;

// A string in single quotes, a quote or backslash in it escaped by a backslash: the form
// sequenceToValue<String8> reads back.
String8 valueToStrep(const Name& name);
String8 valueToStrep(const String8& text);
// An entity reference: "None" for null, else the type's name and the entity's full name.
String8 valueToStrepOfRawPtr(const Entity* entity, const std::type_info& type);
String8 valueToStrep(unsigned long long value);
// The shortest text that reads back as the same double, with ".0" added to an integral value.
String8 valueToStrep(double value);

// An entity prints as its full name.
std::ostream& operator<<(std::ostream& os, const Entity& entity);

using TextIt = String8::CharIterator;

// Consumes `literal` at `it`: a blank in it matches any run of white space, also an empty one;
// every other character matches only itself. A mismatch raises RangeException and leaves `it`
// where the mismatch is.
void needString(TextIt& it, const TextIt& end, const char* literal);

// Reads one value of type T at `it` and leaves `it` after it; bad text raises RangeException.
// String8: a quoted string ('...' or "...", a backslash takes the next character as it is).
template <class T> T sequenceToValue(TextIt& it, const TextIt& end);
template <> String8 sequenceToValue<String8>(TextIt& it, const TextIt& end);
template <> long long sequenceToValue<long long>(TextIt& it, const TextIt& end);
template <> long double sequenceToValue<long double>(TextIt& it, const TextIt& end);

// Raises the RangeException of a failed attribute read, naming the attribute.
[[noreturn]] void rethrowFromDeserializeAttr(const RangeException& e, const String8& name);

namespace detail {
String8 formatC(const char* fmt, ...);
template <class T> auto formatArg(const T& value) {
  if constexpr (std::is_base_of_v<StringN, T>) {
    return value.c_str();
  } else {
    return value;
  }
}
} // namespace detail

// printf-like; a string argument may be a Nax string.
template <class... Args> String8 format(const char* fmt, const Args&... args) {
  return detail::formatC(fmt, detail::formatArg(args)...);
}

// The value of a whole text: T's text reader must consume all of it.
template <class T> T strepToValue(const String8& text, T* = nullptr) {
  TextIt it = text.begin();
  const TextIt end = text.end();
  T value(it, end);
  if (it != end) {
    throwRangeException(format("junk at column %lld deserializing %s",
                               static_cast<long long>(it - text.begin()), text)
                            .str());
  }
  return value;
}

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

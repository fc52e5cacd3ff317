#include "nax/Text.h"

#include "nax/Entity.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <ostream>
#include <string>

namespace Nax {

namespace {
String8 quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  for (unsigned char c : s) {
    if (c == '\'' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  out += '\'';
  return String8(out);
}

std::string typeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
} // namespace

String8 valueToStrep(const Name& name) { return quoted(name.view()); }
String8 valueToStrep(const String8& text) { return quoted(text.view()); }
String8 valueToStrep(unsigned long long value) { return String8(std::to_string(value)); }

String8 valueToStrepOfRawPtr(const Entity* entity, const std::type_info& type) {
  if (!entity) {
    return "None";
  }
  return String8("Ref('" + typeName(type) + "', " + valueToStrep(entity->fullName()).str() + ")");
}

std::ostream& operator<<(std::ostream& os, const Entity& entity) { return os << entity.fullName(); }

} // namespace Nax

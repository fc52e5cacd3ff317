// Text forms of the platform's configuration values.
#include "platform/PhyConfig.h"
#include "platform/Types.h"

#include <iterator>
#include <ostream>
#include <string>

namespace {
// N is deduced from the table, so the bound follows when a name is added. The number is the
// position in the table, which must therefore list the names in enumerator order from 0 without
// gaps. A number past the end is printed in decimal: for Loopback, 2 gives "loopbackSystem" and 3
// gives "3".
template <std::size_t N>
std::ostream& printName(std::ostream& os, const char* const (&names)[N], std::uint32_t v) {
  return v < N ? os << names[v] : os << v;
}
} // namespace

namespace PhyAlaskaTypes {
// The std::uint8_t is promoted to int by std::to_string, so port 3 becomes the digit "3", not the
// character with code 3.
Nax::String8 valueToStrep(const PortId& id) { return Nax::String8(std::to_string(id.value())); }
} // namespace PhyAlaskaTypes

namespace Units {
std::ostream& operator<<(std::ostream& os, Celsius c) { return os << c.value(); }
} // namespace Units

namespace Dulo {
std::ostream& operator<<(std::ostream& os, const IntfId& id) { return os << id.name(); }
} // namespace Dulo

namespace Hardware::Phy {
namespace {
const char* const diagsModeNames[] = {"diagsModeOff", "diagsModeOn"};
const char* const driverRunModeNames[] = {"driverRunModeNormal", "driverRunModeStandby"};
const char* const loopbackNames[] = {"loopbackNone", "loopbackLine", "loopbackSystem"};
} // namespace
std::ostream& operator<<(std::ostream& os, DiagsMode v) {
  return printName(os, diagsModeNames, static_cast<std::uint32_t>(v));
}
std::ostream& operator<<(std::ostream& os, DriverRunMode v) {
  return printName(os, driverRunModeNames, static_cast<std::uint32_t>(v));
}
std::ostream& operator<<(std::ostream& os, Loopback v) {
  return printName(os, loopbackNames, static_cast<std::uint32_t>(v));
}
} // namespace Hardware::Phy

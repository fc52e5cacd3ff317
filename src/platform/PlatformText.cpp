// Text forms of the platform value types.
#include "platform/Types.h"

#include <ostream>

// These are the two words, in the same case, that U1's text constructor accepts, so a printed flag
// can be read back.
std::ostream& operator<<(std::ostream& os, U1 v) { return os << (v ? "True" : "False"); }

namespace PhyAlaskaTypes {
// A std::uint8_t would be streamed as a character; the conversion to unsigned makes port 3 print
// as the digit 3.
std::ostream& operator<<(std::ostream& os, PortId id) { return os << unsigned(id.value()); }
} // namespace PhyAlaskaTypes

namespace Orv {
std::ostream& operator<<(std::ostream& os, const ConditionOrChanged& v) {
  return os << "{current: " << v.current << ", changed: " << v.changed << "}";
}
std::ostream& operator<<(std::ostream& os, const ConditionOrChangedStat& v) {
  return os << "{current: " << v.current << ", changes: " << v.changes
            << ", lastChange: " << v.lastChange << "}";
}
std::ostream& operator<<(std::ostream& os, const CountOrChangedStat& v) {
  return os << "{count: " << v.count << ", changes: " << v.changes
            << ", lastChange: " << v.lastChange << "}";
}
} // namespace Orv

namespace Hardware::PhyStatus {
// The flags print through U1's operator, giving for example {linkUp: True, linkLatchedDown: False,
// linkDownEvents: 2}.
std::ostream& operator<<(std::ostream& os, const PcsLinkStatus& v) {
  return os << "{linkUp: " << v.linkUp << ", linkLatchedDown: " << v.linkLatchedDown
            << ", linkDownEvents: " << v.linkDownEvents << "}";
}
} // namespace Hardware::PhyStatus

namespace Interface {
namespace {
// Looked up by the enumeration's number, so the order matters: 3 prints ethSpeed1Gbps, and a name
// inserted in the middle would shift all those after it.
const char* const speedNames[] = {"ethSpeedUnknown", "ethSpeed10Mbps",  "ethSpeed100Mbps",
                                  "ethSpeed1Gbps",   "ethSpeed2p5Gbps", "ethSpeed5Gbps",
                                  "ethSpeed10Gbps"};
const char* const duplexNames[] = {"duplexUnknown", "duplexHalf", "duplexFull"};

template <std::size_t N>
std::ostream& printEnum(std::ostream& os, const char* const (&names)[N], std::uint32_t v) {
  // The check has to come before the indexing. With seven speed names, 6 is the last one found in
  // the table, and 7 is printed as the number 7 instead of reading past the end.
  if (v < N) {
    return os << names[v];
  }
  return os << v;
}
} // namespace
std::ostream& operator<<(std::ostream& os, EthSpeed v) {
  return printEnum(os, speedNames, static_cast<std::uint32_t>(v));
}
std::ostream& operator<<(std::ostream& os, EthDuplex v) {
  return printEnum(os, duplexNames, static_cast<std::uint32_t>(v));
}
} // namespace Interface

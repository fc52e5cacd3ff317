// Identifiers of the Alaska PHY family.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Exception.h"
#include "nax/String.h"

#include <compare>
#include <cstdint>
#include <iosfwd>

namespace Nax {
class NaxType;
}

namespace PhyAlaskaTypes {

// A port of a PHY core, 0 to maxValue. Any other value is refused where the identifier is made,
// by a caller and by a log reader alike, so every port identifier held can be replicated.
class PortId {
public:
  static constexpr std::uint8_t maxValue = 3;
  static constexpr const char* rangeMessage = "PortId::value < 0 or > 3 not allowed";

  constexpr PortId() noexcept = default;
  // Raises Nax::RangeException with rangeMessage for a value outside 0 to maxValue; a negative
  // value converts to a large unsigned one and is refused with it.
  constexpr PortId(unsigned v) : v_(checked(v)) {}
  constexpr std::uint8_t value() const noexcept { return v_; }
  static Nax::NaxType* _fwkType();
  friend constexpr bool operator==(PortId a, PortId b) noexcept = default;
  friend constexpr auto operator<=>(PortId a, PortId b) noexcept = default;

private:
  static constexpr std::uint8_t checked(unsigned v) {
    if (v > maxValue) {
      Nax::throwRangeException(rangeMessage);
    }
    return static_cast<std::uint8_t>(v);
  }

  std::uint8_t v_ = 0;
};

std::ostream& operator<<(std::ostream& os, PortId id);
// The port number in decimal, as messages show it.
Nax::String8 valueToStrep(const PortId& id);

} // namespace PhyAlaskaTypes

#include "Phy88E1680/detail/MacroScopeEnd.h"

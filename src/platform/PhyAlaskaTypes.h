// Identifiers of the Alaska PHY family.
#pragma once

#include "nax/String.h"

#include <compare>
#include <cstdint>
#include <iosfwd>

namespace Nax {
class NaxType;
}

namespace PhyAlaskaTypes {

// A port of a PHY core. Any byte is held; only log readers refuse values above 3.
class PortId {
public:
  static constexpr std::uint8_t maxValue = 3;

  constexpr PortId() noexcept = default;
  constexpr PortId(unsigned v) noexcept : v_(static_cast<std::uint8_t>(v)) {}
  constexpr std::uint8_t value() const noexcept { return v_; }
  static Nax::NaxType* _fwkType();
  friend constexpr bool operator==(PortId a, PortId b) noexcept = default;
  friend constexpr auto operator<=>(PortId a, PortId b) noexcept = default;

private:
  std::uint8_t v_ = 0;
};

std::ostream& operator<<(std::ostream& os, PortId id);
// The port number in decimal, as messages show it.
Nax::String8 valueToStrep(const PortId& id);

} // namespace PhyAlaskaTypes

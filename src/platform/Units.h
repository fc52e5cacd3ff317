// Physical units.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <iosfwd>

namespace Nax {
class NaxType;
}

namespace Units {

// A temperature in degrees Celsius. It converts to and from a double both ways, and compares as
// the double does: a NaN equals nothing, 0.0 equals -0.0.
class Celsius {
public:
  constexpr Celsius(double value = 0.0) noexcept : value_(value) {}
  constexpr operator double() const noexcept { return value_; }
  constexpr double value() const noexcept { return value_; }
  static Nax::NaxType* _fwkType();

private:
  double value_;
};

std::ostream& operator<<(std::ostream& os, Celsius c);

} // namespace Units

#include "Phy88E1680/detail/MacroScopeEnd.h"

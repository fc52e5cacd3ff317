// A one-bit value held in one byte.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/String.h"

#include <cstdint>
#include <iosfwd>

namespace Nax {
class NaxType;
}

class U1 {
public:
  constexpr U1() noexcept = default;
  constexpr U1(bool v) noexcept : v_(v ? 1 : 0) {}
  // Reads the text form, "True" or "False"; other text raises RangeException.
  U1(Nax::String8::CharIterator& it, const Nax::String8::CharIterator& end);
  static Nax::NaxType* _fwkType();
  constexpr explicit operator bool() const noexcept { return v_ != 0; }
  constexpr std::uint8_t value() const noexcept { return v_; }
  friend constexpr bool operator==(U1 a, U1 b) noexcept { return a.v_ == b.v_; }

private:
  std::uint8_t v_ = 0;
};

std::ostream& operator<<(std::ostream& os, U1 v);
Nax::String8 valueToStrep(const U1& v);

#include "Phy88E1680/detail/MacroScopeEnd.h"

// Interface identifiers.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/String.h"

#include <iosfwd>

namespace Nax {
class NaxType;
}

namespace Dulo {

// Names an interface; the empty identifier names none.
class IntfId {
public:
  IntfId() noexcept = default;
  IntfId(Nax::String8 name) noexcept : name_(std::move(name)) {}
  const Nax::String8& name() const noexcept { return name_; }
  static Nax::NaxType* _fwkType();
  bool empty() const noexcept { return name_.empty(); }
  friend bool operator==(const IntfId& a, const IntfId& b) noexcept { return a.name_ == b.name_; }

private:
  Nax::String8 name_;
};

std::ostream& operator<<(std::ostream& os, const IntfId& id);

} // namespace Dulo

#include "Phy88E1680/detail/MacroScopeEnd.h"

// Status values of a PHY's physical coding sublayer.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "platform/U1.h"

#include <cstdint>
#include <iosfwd>

namespace Nax {
class NaxType;
}

namespace Hardware::PhyStatus {

struct PcsLinkStatus {
  static Nax::NaxType* _fwkType();
  U1 linkUp;
  U1 linkLatchedDown;
  std::uint32_t linkDownEvents = 0;
  // Equality is member by member, so the event count takes part: two statuses with the same flags
  // still differ when one has seen a further link-down event.
  friend bool operator==(const PcsLinkStatus&, const PcsLinkStatus&) = default;
};

std::ostream& operator<<(std::ostream& os, const PcsLinkStatus& v);

} // namespace Hardware::PhyStatus

#include "Phy88E1680/detail/MacroScopeEnd.h"

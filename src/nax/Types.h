// Basic vocabulary shared by every part of the framework.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <cstdint>

namespace Nax {

// An attribute identifier. Signed: a negated collection identifier marks the removal of a member.
using AttributeId = std::int32_t;

// Lowest identifier of a type's own attributes.
inline constexpr AttributeId firstOwnAttributeId = 258;

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

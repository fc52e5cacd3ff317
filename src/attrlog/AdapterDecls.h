// The adapter type of the members of an owning collection, which the owner's adapter makes.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/ConfigAdapter.h"

namespace Hardware::Alaska::AttrLog {

// The adapter type of the members of an owning collection.
template <class Shape> using MemberAdapterOf = typename Shape::Element::NaxNboAttrLogSa;

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

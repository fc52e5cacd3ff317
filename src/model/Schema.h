// The model's vocabulary shared by every subsystem: the attribute kinds of the framework's table
// vocabulary (nax/AttrTable.h) under the model's names, and the fixed identifiers the model uses.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrTable.h"
#include "nax/Types.h"

namespace Hardware::Alaska::Schema {

using Nax::Table::AttrKind;
using Nax::Table::kindFlags;
using Nax::Table::KindFlags;
using Nax::Table::nameInRun;

// Framework attributes.
inline constexpr Nax::AttributeId hasAttrLogInterfaceId = 154;
inline constexpr Nax::AttributeId fwkKeyId = 0;

// Further fixed numbers.
inline constexpr Nax::AttributeId creationRecordId = 136;

} // namespace Hardware::Alaska::Schema

#include "Phy88E1680/detail/MacroScopeEnd.h"

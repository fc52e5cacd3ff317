// The declarative description of a model type, from which its descriptor is made, registered
// with the introspection reactor and named at load: base, constructor-argument texts and the own
// attributes with their kinds, value and key types and collection properties.
//
// Each type X states it once, as `Schema::TypeTable<X>::row`, next to its class. The model's
// vocabulary shared by every subsystem comes first.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrTable.h"
#include "nax/NaxType.h"
#include "nax/Types.h"

#include <span>

namespace Hardware::Alaska::Schema {

// The attribute kinds of the framework's table vocabulary (nax/AttrTable.h) under the model's
// names, and the fixed identifiers the model uses.
using Nax::Table::AttrKind;
using Nax::Table::kindFlags;
using Nax::Table::KindFlags;
using Nax::Table::nameInRun;

// Framework attributes.
inline constexpr Nax::AttributeId hasAttrLogInterfaceId = 154;
inline constexpr Nax::AttributeId fwkKeyId = 0;

// Further fixed numbers.
inline constexpr Nax::AttributeId creationRecordId = 136;

using Nax::Table::AttrRow;
using Nax::Table::constantKind;
using Nax::Table::CtorArg;
using Nax::Table::mutableKind;
using Nax::Table::TypeFn;

struct TypeRow {
  const char* shortName;
  TypeFn base;
  bool isEntity;
  std::span<const CtorArg> ctorArgs;
  std::span<const AttrRow> attrs; // in registration order: 154 first, fwkKey last
};

// Specialised by each model type with `static constexpr TypeRow row`.
template <class X> struct TypeTable;

constexpr bool isCollection(AttrKind kind) noexcept {
  return kind == AttrKind::owningCollection || kind == AttrKind::referencingCollection;
}

// The attributes whose descriptors the load keeps: every mutable attribute and collection.
constexpr bool isKept(AttrKind kind) noexcept {
  return kind == AttrKind::mutableValue || kind == AttrKind::mutableRef ||
         kind == AttrKind::valueMap || isCollection(kind);
}

constexpr std::size_t keptCount(const TypeRow& row) noexcept {
  std::size_t kept = 0;
  for (const AttrRow& a : row.attrs) {
    kept += isKept(a.kind);
  }
  return kept;
}

// The rows every entity type has.
inline constexpr AttrRow hasAttrLogInterfaceRow{hasAttrLogInterfaceId, "naxHasAttrLogInterface",
                                                AttrKind::framework, &Nax::Builtin<bool>::_fwkType};
inline constexpr AttrRow fwkKeyRow{fwkKeyId, "fwkKey", AttrKind::key,
                                   &Nax::Builtin<Nax::Name>::_fwkType};
inline constexpr CtorArg nameArg{"name", "Nax::Name"};
// The constructor arguments of a type made from its name alone.
inline constexpr CtorArg nameArgs[] = {nameArg};

// The row of the collection that description Shape describes, named `name`. An owning collection
// is keyed by its members' names and makes them with their own type's constructor arguments,
// unless Shape states `elementArgs`; a referencing one states its key's attribute, `keyAttrName`.
template <class Shape> constexpr AttrRow collectionRow(const char* name) noexcept {
  using Element = typename Shape::Element;
  std::span<const CtorArg> elementArgs;
  const char* keyAttrName = "name";
  if constexpr (requires { Shape::elementArgs; }) {
    elementArgs = Shape::elementArgs;
  } else if constexpr (Shape::owning) {
    elementArgs = TypeTable<Element>::row.ctorArgs;
  }
  if constexpr (requires { Shape::keyAttrName; }) {
    keyAttrName = Shape::keyAttrName;
  }
  return {Shape::id,
          name,
          Shape::owning ? AttrKind::owningCollection : AttrKind::referencingCollection,
          &Element::_fwkType,
          &Nax::fwkTypeOf<typename Shape::Map::Key>,
          keyAttrName,
          elementArgs};
}

} // namespace Hardware::Alaska::Schema

// The run-time row of each collection of a table X(coll, Coll, Shape).
#define PHY_COLLECTION_ROW(coll, Coll, Shape)                                                      \
  ::Hardware::Alaska::Schema::collectionRow<Shape>(#coll),

namespace Hardware::Alaska::Schema {} // namespace Hardware::Alaska::Schema

#include "Phy88E1680/detail/MacroScopeEnd.h"

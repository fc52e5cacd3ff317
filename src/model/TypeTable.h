// The declarative description of a model type, from which its descriptor is made, registered
// with the introspection reactor and named at load: base, constructor-argument texts and the own
// attributes with their kinds, value and key types and collection properties.
//
// Each type X states it once, as `Schema::TypeTable<X>::row`, next to its class.
#pragma once

#include "model/Schema.h"
#include "nax/NaxType.h"
#include "nax/Types.h"

#include <span>

namespace Hardware::Alaska::Schema {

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
  std::size_t n = 0;
  for (const AttrRow& a : row.attrs) {
    n += isKept(a.kind);
  }
  return n;
}

// The rows every entity type has.
inline constexpr AttrRow naxHasAttrLogInterfaceRow{naxHasAttrLogInterfaceId,
                                                   "naxHasAttrLogInterface", AttrKind::framework,
                                                   &Nax::Builtin<bool>::_fwkType};
inline constexpr AttrRow fwkKeyRow{fwkKeyId, "fwkKey", AttrKind::key,
                                   &Nax::Builtin<Nax::Name>::_fwkType};
inline constexpr CtorArg nameArg{"name", "Nax::Name"};
// The constructor arguments of a type made from its name alone.
inline constexpr CtorArg nameArgs[] = {nameArg};

// An owning collection of model type Element keyed by name, whose elements are made with
// Element's own constructor arguments.
template <class Element>
constexpr AttrRow owningCollectionRow(Nax::AttributeId id, const char* name) noexcept {
  return {id,
          name,
          AttrKind::owningCollection,
          &Element::_fwkType,
          &Nax::Builtin<Nax::Name>::_fwkType,
          "name",
          TypeTable<Element>::row.ctorArgs};
}

} // namespace Hardware::Alaska::Schema

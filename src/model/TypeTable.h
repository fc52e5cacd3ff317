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

using TypeFn = Nax::NaxType* (*)();

struct CtorArg {
  const char* name;
  const char* typeText;
};

struct AttrRow {
  Nax::AttributeId id;
  const char* name;
  AttrKind kind;
  TypeFn valueType; // a collection's element type
  TypeFn keyType = nullptr;
  // Collections: the key attribute's name and an owning collection's element arguments.
  const char* keyAttrName = nullptr;
  std::span<const CtorArg> elementArgs = {};
};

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

// The kind of an attribute of C++ type T: a counted entity reference or a plain value.
template <class T> constexpr AttrKind constantKind() noexcept {
  return Nax::IsPtr<T>::value ? AttrKind::constRef : AttrKind::constArg;
}
template <class T> constexpr AttrKind mutableKind() noexcept {
  return Nax::IsPtr<T>::value ? AttrKind::mutableRef : AttrKind::mutableValue;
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

// Defines a platform type's attributes from its rows, as the platform's own table holds them: no
// registration call is made.
inline void platformAttrsIs(Nax::NaxType* type, std::span<const AttrRow> rows) {
  for (const AttrRow& a : rows) {
    const KindFlags f = kindFlags(a.kind);
    Nax::frameworkAttrIs(type, a.name, a.valueType(), {f.first, f.second},
                         static_cast<Nax::NaxAttr::NaxAttrIntrospectionFlags>(f.introspection),
                         a.id);
  }
}

} // namespace Hardware::Alaska::Schema

// Row generators for the attribute tables: X(id, name, Name, Type, Param).
#define PHY_ATTR_ROW_CONSTANT(id, name, Name, Type, Param)                                         \
  {id, #name, ::Hardware::Alaska::Schema::constantKind<Type>(), &::Nax::fwkTypeOf<Type>},
#define PHY_ATTR_ROW_MUTABLE(id, name, Name, Type, Param)                                          \
  {id, #name, ::Hardware::Alaska::Schema::mutableKind<Type>(), &::Nax::fwkTypeOf<Type>},

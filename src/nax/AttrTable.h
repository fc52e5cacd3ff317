// The vocabulary of attribute tables, shared by the platform's types and the model's: the kinds of
// attribute with the registration flag words of each, the row a table holds per attribute, and the
// generators that make a type's members from its table.
//
// A type lists its attributes once, as an X-macro table of rows X(id, name, Name, Type, Param):
// the identifier, the accessor's name, the capitalised name its mutator, handler and setters are
// built from, the value type and the mutator's parameter type. Each generator below is one
// column of what the table makes: passed to the table, it makes that member for every row.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/NaxType.h"
#include "nax/String.h"
#include "nax/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>

// ---- Generators over a table X(id, name, Name, Type, Param)

// In the class body: the identifier constant, the accessor, the mutator's declaration, the field.
#define PHY_ATTR_ID(id, name, Name, Type, Param) static constexpr Nax::AttributeId name = id;
#define PHY_ATTR_ACCESSOR(id, name, Name, Type, Param)                                             \
  Type name() const noexcept {                                                                     \
    readCountInc();                                                                                \
    return name##_;                                                                                \
  }
// The mutator, inline: compare, store and version count at the caller; the notification of
// reactors is the out-of-line notifier, declared and defined by the two generators below.
#define PHY_ATTR_MUTATOR(id, name, Name, Type, Param)                                              \
  void name##Is(Param value) {                                                                     \
    if (valueStored(name##_, value)) [[unlikely]] {                                                \
      name##Notify();                                                                              \
    }                                                                                              \
  }
// The same, overridable: the platform's base types let a model's type replace a mutator.
#define PHY_ATTR_VIRTUAL_MUTATOR(...) virtual PHY_ATTR_MUTATOR(__VA_ARGS__)
#define PHY_ATTR_NOTIFIER_DECL(id, name, Name, Type, Param) void name##Notify();
#define PHY_ATTR_FIELD(id, name, Name, Type, Param) Type name##_{};
// In the reactor interface: the change handler.
#define PHY_ATTR_HANDLER(id, name, Name, Type, Param)                                              \
  virtual void on##Name() {}
// In the source file: the notifier of class Class, which keeps the dispatch in the library.
#define PHY_ATTR_NOTIFIER_DEF(Class, id, name, Name, Type, Param)                                  \
  void Class::name##Notify() { notifyListed(AttrId::name, &NotifieeConst::on##Name); }
// The attribute's name, as one element of a list of names, or as the case of a switch by
// identifier.
#define PHY_ATTR_NAME(id, name, Name, Type, Param) #name,
#define PHY_ATTR_NAME_CASE(id, name, Name, Type, Param)                                            \
  case id:                                                                                         \
    return #name;
// A row that a generator leaves out: the row kinds a table's user does not ask for.
#define PHY_NO_ROW(...)
// The run-time row of a constructor argument or of a mutable attribute.
#define PHY_ATTR_ROW_CONSTANT(id, name, Name, Type, Param)                                         \
  {id, #name, ::Nax::Table::constantKind<Type>(), &::Nax::fwkTypeOf<Type>},
#define PHY_ATTR_ROW_MUTABLE(id, name, Name, Type, Param)                                          \
  {id, #name, ::Nax::Table::mutableKind<Type>(), &::Nax::fwkTypeOf<Type>},
// The typed row of a constructor argument of X: its accessor alone.
#define PHY_ATTR_CONSTANT_ROW(id, name, Name, Type, Param)                                         \
  ::Nax::Table::typedRow<X, Type>(id, #name, &X::name, nullptr),
// The typed row of a mutable attribute of X, the class the table is specialised for.
#define PHY_ATTR_TYPED_ROW(id, name, Name, Type, Param)                                            \
  ::Nax::Table::typedRow<X, Type>(id, #name, &X::name, &X::name##Is),

// In the type's source file: attributeString() answering the identifiers of the cases given (each
// `case id: return name;`, as the tables' name cases make them), and asking Base for any other.
#define PHY_ATTRIBUTE_STRING_CASES_DEF(Class, Base, CASES)                                         \
  Nax::String8 Class::attributeString(Nax::AttributeId id) const {                                 \
    switch (id) {                                                                                  \
      CASES                                                                                        \
    default:                                                                                       \
      return Base::attributeString(id);                                                            \
    }                                                                                              \
  }

// In the type's source file: attributeString() answering the type's own identifiers, which run
// from firstOwnAttributeId in the order of the names given, and asking Base for any other.
#define PHY_ATTRIBUTE_STRING_DEF(Class, Base, ...)                                                 \
  Nax::String8 Class::attributeString(Nax::AttributeId id) const {                                 \
    static constexpr const char* names[] = {__VA_ARGS__};                                          \
    return Nax::Table::attributeStringOr<Base>(*this, names, id);                                  \
  }

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_NAX_ATTR_TABLE_INCLUDED
#define PHY88E1680_NAX_ATTR_TABLE_INCLUDED

namespace Nax::Table {

enum class AttrKind : std::uint8_t {
  framework,        // naxHasAttrLogInterface
  key,              // fwkKey
  constArg,         // constructor argument, read-only afterwards
  constRef,         // counted entity reference given to the constructor
  mutableValue,     // accessor, mutator, handler
  mutableRef,       // as a mutable value, holding a counted entity reference
  valueMap,         // key to plain value
  owningCollection, // find-or-create, owned elements
  referencingCollection,
};

// The two flag words an attribute of a kind is registered with, and its introspection flags.
struct KindFlags {
  std::uint32_t first;
  std::uint32_t second;
  int introspection; // -1: none passed
};

constexpr KindFlags kindFlags(AttrKind kind) noexcept {
  switch (kind) {
  case AttrKind::framework:
    return {0x00022001, 0x00000400, 8};
  case AttrKind::key:
    return {0x00200001, 0x00000400, 0};
  case AttrKind::constArg:
    return {0x00220109, 0x40000400, 2};
  case AttrKind::constRef:
    return {0x08220109, 0x40000400, 2};
  case AttrKind::mutableValue:
    return {0x00220143, 0x01000400, 2};
  case AttrKind::mutableRef:
    return {0x08220143, 0x01000400, 2};
  case AttrKind::valueMap:
    return {0x01A20143, 0x01000400, 2};
  case AttrKind::owningCollection:
    return {0x09A20143, 0x11000400, -1};
  case AttrKind::referencingCollection:
    return {0x09A20143, 0x01000400, -1};
  }
  return {0, 0, -1};
}

using TypeFn = NaxType* (*)();

// One constructor argument: its name and the text of its type.
struct CtorArg {
  const char* name;
  const char* typeText;
};

// One row of a type's table as the registration and the generic interface read it at run time.
struct AttrRow {
  AttributeId id;
  const char* name;
  AttrKind kind;
  TypeFn valueType; // a collection's element type
  TypeFn keyType = nullptr;
  // Collections: the key attribute's name and an owning collection's element arguments.
  const char* keyAttrName = nullptr;
  std::span<const CtorArg> elementArgs = {};
};

// What sharedId answers when every row has an identifier of its own (no row's is negative).
inline constexpr AttributeId noSharedId = -1;

// The first identifier that two of `rows` share (rows of any kind with an `id`), or noSharedId.
template <class Rows> constexpr AttributeId sharedId(const Rows& rows) noexcept {
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (rows[i].id == rows[j].id) {
        return rows[i].id;
      }
    }
  }
  return noSharedId;
}

// Instantiated with sharedId of a type's rows: fails to compile when two of them share an
// identifier, and its diagnostic names the identifier (the template argument `shared`).
template <AttributeId shared> constexpr bool identifierUsedOnce() noexcept {
  static_assert(shared == noSharedId, "attribute identifier already used by another attribute or "
                                      "collection of the type: the identifier is `shared`");
  return true;
}

// The kind of an attribute of C++ type T: a counted entity reference or a plain value.
template <class T> constexpr AttrKind constantKind() noexcept {
  return isPtr<T> ? AttrKind::constRef : AttrKind::constArg;
}
template <class T> constexpr AttrKind mutableKind() noexcept {
  return isPtr<T> ? AttrKind::mutableRef : AttrKind::mutableValue;
}

// Defines a framework type's attributes from its rows, as a platform type's own table holds
// them: no registration call is made.
inline void tableAttrsIs(NaxType* type, std::span<const AttrRow> rows) {
  for (const AttrRow& a : rows) {
    const KindFlags f = kindFlags(a.kind);
    frameworkAttrIs(type, a.name, a.valueType(), {f.first, f.second},
                    static_cast<NaxAttr::NaxAttrIntrospectionFlags>(f.introspection), a.id);
  }
}

// Answers `id` from a run of names that starts at the first own identifier (firstOwnAttributeId);
// null when the identifier is outside the run.
template <std::size_t N>
constexpr const char* nameInRun(const char* const (&names)[N], AttributeId id) noexcept {
  // Unsigned arithmetic: identifiers below the run wrap to large indexes instead of overflowing.
  const std::uint32_t index =
      static_cast<std::uint32_t>(id) - static_cast<std::uint32_t>(firstOwnAttributeId);
  return index < N ? names[index] : nullptr;
}

// The name of one of the type's own identifiers, which run from firstOwnAttributeId in `names`;
// any other identifier is answered by the base class.
template <class Base, std::size_t N>
String8 attributeStringOr(const Base& self, const char* const (&names)[N], AttributeId id) {
  if (const char* name = nameInRun(names, id)) {
    return name;
  }
  return self.Base::attributeString(id);
}

// ---- Typed rows, for the templates that walk a type's table at compile time

enum class ValueKind : std::uint8_t { scalar, string, reference };

template <class T> constexpr ValueKind valueKindOf() noexcept {
  if constexpr (std::is_same_v<T, String8>) {
    return ValueKind::string;
  } else if constexpr (isPtr<T>) {
    return ValueKind::reference;
  } else {
    return ValueKind::scalar;
  }
}

// One mutable attribute of type X as the attribute logs walk it: identifier, name, accessor and
// mutator, with the kind its value type gives.
template <class X, class T, class Get, class Set> struct TypedRow {
  using Entity = X;
  using Type = T;
  static constexpr ValueKind kind = valueKindOf<T>();
  AttributeId id;
  const char* name;
  Get get;
  Set set;
};

template <class X, class T, class Get, class Set>
constexpr TypedRow<X, T, Get, Set> typedRow(AttributeId id, const char* name, Get get, Set set) {
  return {id, name, get, set};
}

// The value type of an accessor.
template <class Get> struct MemberValue;
template <class T, class C> struct MemberValue<T (C::*)() const noexcept> {
  using type = std::decay_t<T>;
};
template <class T, class C> struct MemberValue<T (C::*)() const> { using type = std::decay_t<T>; };

// The tuple of the types Ts but void, which ends a list that a table generates.
template <class T>
using TypeOrNone = std::conditional_t<std::is_void_v<T>, std::tuple<>, std::tuple<T>>;
template <class... Ts>
using TypesBeforeVoid = decltype(std::tuple_cat(std::declval<TypeOrNone<Ts>>()...));

// The typed rows of X: `attrs`, a tuple of TypedRow in table order, and `Collections`, the
// descriptions of its collections in the order of the resync step. A type that streams
// specialises it; the primary table has neither.
template <class X> struct LogTable {
  static constexpr std::tuple<> attrs{};
  using Collections = std::tuple<>;
};

// The identifiers of X's typed rows, in table order.
template <class X> constexpr auto rowIdsOf() noexcept {
  return std::apply(
      [](const auto&... row) { return std::array<AttributeId, sizeof...(row)>{row.id...}; },
      LogTable<X>::attrs);
}

// The position of attribute `id` among X's rows; the row count when it has none.
template <class X> constexpr std::size_t rowIndexOf(AttributeId id) noexcept {
  constexpr auto ids = rowIdsOf<X>();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == id) {
      return i;
    }
  }
  return ids.size();
}

} // namespace Nax::Table

#endif // PHY88E1680_NAX_ATTR_TABLE_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

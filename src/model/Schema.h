// The model's vocabulary shared by every subsystem: attribute kinds with their registration flags,
// the framework attributes every type has, and the type names.
//
// Each entity header lists its own attributes once, in one table macro (identifier, name, value
// type, ...), from which the class members, the identifier constants and the names are generated.
#pragma once

#include "nax/Types.h"

#include <cstdint>

namespace Hardware::Alaska::Schema {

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

// Framework attributes.
inline constexpr Nax::AttributeId naxHasAttrLogInterfaceId = 154;
inline constexpr Nax::AttributeId fwkKeyId = 0;

// Further fixed numbers.
inline constexpr Nax::AttributeId zeroReferencesExceptionId = 5;
inline constexpr Nax::AttributeId syncModeMessageId = 135;
inline constexpr Nax::AttributeId creationRecordId = 136;

// Answers `id` from a run of names that starts at the first own identifier (258); null when the
// identifier is outside the run.
template <std::size_t N>
constexpr const char* nameInRun(const char* const (&names)[N], Nax::AttributeId id) noexcept {
  // Unsigned arithmetic: identifiers below the run wrap to large indexes instead of overflowing.
  const std::uint32_t index =
      static_cast<std::uint32_t>(id) - static_cast<std::uint32_t>(Nax::firstOwnAttributeId);
  return index < N ? names[index] : nullptr;
}

} // namespace Hardware::Alaska::Schema

// Generators used by the attribute tables: X(id, name, Name, Type, Param).
#define PHY_ATTR_ID(id, name, Name, Type, Param) static constexpr Nax::AttributeId name = id;
#define PHY_ATTR_NAME(id, name, Name, Type, Param) #name,
#define PHY_ATTR_ACCESSOR(id, name, Name, Type, Param)                                             \
  Type name() const noexcept {                                                                     \
    readCountInc();                                                                                \
    return name##_;                                                                                \
  }
#define PHY_ATTR_MUTATOR_DECL(id, name, Name, Type, Param) void name##Is(Param value);
#define PHY_ATTR_FIELD(id, name, Name, Type, Param) Type name##_{};
#define PHY_ATTR_HANDLER(id, name, Name, Type, Param)                                              \
  virtual void on##Name() {}
#define PHY_ATTR_MUTATOR_DEF(Class, id, name, Name, Type, Param)                                   \
  void Class::name##Is(Param value) {                                                              \
    attrIs(name##_, value, AttrId::name, &NotifieeConst::on##Name);                                \
  }

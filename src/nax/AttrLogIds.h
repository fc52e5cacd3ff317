// The names an attribute log's records carry: an entity's identifier on one output, a type's full
// name as a creation record carries it, the header every record opens with. Both directions and
// the output's trace share them, so they stand apart from the output and the input.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/String.h"
#include "nax/Types.h"

#include <cstdint>
#include <iosfwd>
#include <utility>

namespace Nax {

// An entity's identifier on one output. Only an identifier whose first word has its lowest bit set
// is assigned; the framework hands out such identifiers.
struct EntityId {
  std::uint32_t word0 = 0;
  std::uint32_t word1 = 0;

  constexpr bool isAssigned() const noexcept { return word0 & 1u; }
  // The 64-bit form that entity references carry.
  constexpr std::uint64_t value() const noexcept { return std::uint64_t{word1} << 32 | word0; }
  static constexpr EntityId of(std::uint64_t v) noexcept {
    return {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
  }
  friend constexpr bool operator==(EntityId, EntityId) noexcept = default;
};

std::ostream& operator<<(std::ostream& os, EntityId id);

// The full name of a type as a creation record carries it.
struct TypeId {
  TypeId() = default;
  TypeId(String8 n) : name(std::move(n)) {}
  TypeId(const char* n) : name(n) {}
  String8 name;
  friend bool operator==(const TypeId&, const TypeId&) = default;
};

namespace NboAttrLog {

struct MsgHeader {
  // The instantiationTag of a member-creation record.
  static constexpr std::uint32_t memberCreationTag = 151;
  // The instantiationTag of the framework's transaction markers.
  static constexpr std::uint32_t transactionMarkerTag = 0x74786d6b;

  EntityId entityId;
  AttributeId attrId = 0;
  std::uint8_t sizeUnstated = 1;
  std::uint32_t payloadSize = 0;
  std::uint32_t instantiationTag = 0;
  std::uint8_t reserved = 0;

  friend bool operator==(const MsgHeader&, const MsgHeader&) = default;
};

std::ostream& operator<<(std::ostream& os, const MsgHeader& h);

// The entity identifier of a creation record.
inline constexpr EntityId creationEntityId{1, 0};

} // namespace NboAttrLog

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

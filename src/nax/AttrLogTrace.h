// The output's trace: each record it wrote, value by value, and each framework call on its
// adapters, in the order they happened. Kept decoded rather than as bytes, so that a check of what
// went out reads values, not offsets. Off unless a test or a tool turns it on
// (nax/AttrLogTestHooks.h); while it is on, no record takes the output's plain path. The output's
// value writers name the kind of each value they write by TraceValue::Type.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogIds.h"
#include "nax/Types.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace Nax::NboAttrLog {

// One value of a record as the output's trace shows it.
struct TraceValue {
  enum class Type : std::uint8_t {
    boolean,
    u8,
    s8,
    u16,
    u32,
    s32,
    u64,
    f64,
    entityId,
    text,
    typeId,
    piece,
    section,
  };
  Type type = Type::u8;
  // The number; a double's bit pattern; an EntityId's 64-bit form; the piece's offset.
  std::uint64_t number = 0;
  // A text, a type name or a piece's characters.
  std::string text;
  // A piece's total length.
  std::uint32_t total = 0;

  static TraceValue of(Type type, std::uint64_t number, std::string_view text = {},
                       std::uint32_t total = 0) {
    TraceValue v;
    v.type = type;
    v.number = number;
    v.text = std::string(text);
    v.total = total;
    return v;
  }
  static TraceValue boolean(bool v) { return of(Type::boolean, v); }
  static TraceValue u8(std::uint8_t v) { return of(Type::u8, v); }
  static TraceValue s8(std::int8_t v) { return of(Type::s8, static_cast<std::uint8_t>(v)); }
  static TraceValue u16(std::uint16_t v) { return of(Type::u16, v); }
  static TraceValue u32(std::uint32_t v) { return of(Type::u32, v); }
  static TraceValue s32(std::int32_t v) { return of(Type::s32, static_cast<std::uint32_t>(v)); }
  static TraceValue u64(std::uint64_t v) { return of(Type::u64, v); }
  static TraceValue f64(double v);
  static TraceValue entity(EntityId v) { return of(Type::entityId, v.value()); }
  static TraceValue string(std::string_view v) { return of(Type::text, 0, v); }
  static TraceValue typeName(std::string_view v) { return of(Type::typeId, 0, v); }
  static TraceValue piece(std::uint32_t total, std::uint32_t offset, std::string_view v) {
    return of(Type::piece, offset, v, total);
  }
  static TraceValue section(std::uint8_t n) { return of(Type::section, n); }

  friend bool operator==(const TraceValue&, const TraceValue&) = default;
};

std::ostream& operator<<(std::ostream& os, const TraceValue& v);

// A framework operation on an adapter of the output, as the trace shows it.
struct TraceCall {
  enum class Kind : std::uint8_t {
    naxOnInit,
    doThis,
    doFixChildFlags,       // other: the child
    doEntityIdIs,          // number: the identifier
    doRemountSelf,         // number: 1 with an output, 0 without
    syncModeIs,            // number: the mode
    handleAttrTransaction, // aid, number: type, other number in `second`
    baseMessage,           // doBaseNaxNboAttrLogSaMsg: aid, number: size, second: 1 with input
    doThrowReadOnly,       // other: the descriptor
    notificationException, // aid
    zeroReferences,
    prepareImmediateTransmission, // aid, number: 1 when short of room; second: the answer
    entityIdRequest,              // other: the entity, number: the three flags as bits 2, 1, 0
    createFlowOut,                // aid: the start identifier; number: 1 when one was made
  };
  Kind kind = Kind::doThis;
  const void* adapter = nullptr;
  AttributeId aid = 0;
  std::uint64_t number = 0;
  std::uint64_t second = 0;
  const void* other = nullptr;

  friend bool operator==(const TraceCall&, const TraceCall&) = default;
};

// What an output wrote, in order: records from their header to their closing token (only records
// that were written through to the closing token) and framework calls on its adapters.
struct TraceEntry {
  enum class Kind : std::uint8_t { header, token, value, call };
  Kind kind = Kind::value;
  MsgHeader header;
  std::uint8_t token = 0;
  TraceValue value;
  TraceCall call;
  // For a value: its byte offset from the first payload byte.
  std::uint32_t payloadOffset = 0;
};

// One written record: its header and its values in order (section marks included).
struct TraceRecord {
  MsgHeader header;
  std::vector<TraceValue> values;
};

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The record primitives every attribute-log writer builds on, the model's adapters' and the
// platform's alike: the header of a record, a whole record of values, the record of one
// attribute's value (an enumeration as its number), of an entity reference, of one piece of a
// text, and the bounded retry of a record inside its expectation scope.
//
// A record is its header, the opening token 1, the payload values in order and the closing token 3
// (the bytes are in nax/AttrLogWire.h). The header's size fields follow one rule: a payload made
// only of one-byte built-in values (bool, unsigned char, signed char) states its byte count
// (sizeUnstated 0, payloadSize n); every other payload leaves it unstated (1, 0), even one of a
// one-byte platform value such as a port identifier.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogOut.h"
#include "nax/StreamAdapter.h"
#include "nax/StringIterator.h"
#include "nax/Types.h"

#include <cstdint>
#include <optional>
#include <type_traits>

namespace Nax::NboAttrLog {

using RecordOut = Ptr<Out>;

// The exception identifier of the expectation scope around records that are written again.
inline constexpr AttributeId recordRetryExpectId = 48;
// How often a record is written in all before its AttrLogRecordException passes.
inline constexpr unsigned maxRecordAttempts = 3;

template <class T>
inline constexpr bool isOneByteValue =
    std::is_same_v<T, bool> || std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char>;

// The header of a record with payload values of types V.
template <class... V>
constexpr MsgHeader headerOf(EntityId id, AttributeId aid, std::uint32_t tag = 0) noexcept {
  constexpr bool stated = sizeof...(V) > 0 && (isOneByteValue<std::decay_t<V>> && ...);
  MsgHeader h;
  h.entityId = id;
  h.attrId = aid;
  h.sizeUnstated = stated ? 0 : 1;
  h.payloadSize = stated ? static_cast<std::uint32_t>(sizeof...(V)) : 0;
  h.instantiationTag = tag;
  return h;
}

// The trace type of a value that its writer writes as one number, none for other values.
template <class V> constexpr std::optional<TraceValue::Type> numberTypeOf() {
  using T = TraceValue::Type;
  if constexpr (std::is_same_v<V, bool>) {
    return T::boolean;
  } else if constexpr (std::is_same_v<V, unsigned char>) {
    return T::u8;
  } else if constexpr (std::is_same_v<V, signed char>) {
    return T::s8;
  } else if constexpr (std::is_same_v<V, unsigned short>) {
    return T::u16;
  } else if constexpr (std::is_same_v<V, int>) {
    return T::s32;
  } else if constexpr (std::is_same_v<V, unsigned int>) {
    return T::u32;
  } else if constexpr (std::is_same_v<V, unsigned long long>) {
    return T::u64;
  } else {
    return std::nullopt;
  }
}

// A number's bits as its writer hands them to the output: a signed value as its unsigned form.
template <class V> constexpr std::uint64_t numberBitsOf(V v) noexcept {
  if constexpr (std::is_same_v<V, bool>) {
    return v ? 1 : 0;
  } else {
    return static_cast<std::make_unsigned_t<V>>(v);
  }
}

// Writes one record: `h`, token 1, the values with their writers, token 3. A record of one number
// is written by the output in one call.
template <class... V> void recordIs(const RecordOut& out, const MsgHeader& h, const V&... values) {
  using Token = Connection::Out::TransactToken;
  if constexpr (sizeof...(V) == 1) {
    constexpr auto type = numberTypeOf<std::decay_t<V>...>();
    if constexpr (type.has_value()) {
      out->template numberRecordWrite<*type>(h, numberBitsOf(values)...);
      return;
    }
  }
  out->nextHeaderIs(h);
  out << Token::begin;
  ((out << values), ...);
  out << Token::end;
}

// A value as its record carries it: an enumeration as its number (an int), anything else as it is.
template <class V> decltype(auto) recordValueOf(const V& value) noexcept {
  if constexpr (std::is_enum_v<V>) {
    return static_cast<int>(value);
  } else {
    return (value);
  }
}

// The value of an attribute (bool, scalar, enumeration, double, platform value).
template <class V>
void attributeRecordIs(const RecordOut& out, EntityId own, AttributeId aid, const V& value) {
  const auto& carried = recordValueOf(value);
  recordIs(out, headerOf<std::decay_t<decltype(carried)>>(own, aid), carried);
}

// An entity reference: the referenced entity's identifier on the output, 0 for none.
void referenceRecordIs(const RecordOut& out, EntityId own, AttributeId aid, std::uint64_t id);

// The identifier on `out` that a reference to `entity` carries: 0 for none, nothing while the
// entity has no identifier there yet (a writer then suspends, it does not throw).
template <class E>
std::optional<std::uint64_t> referenceIdOf(const Ptr<E>& entity, const Ptr<Out>& out) {
  if (!entity) {
    return 0;
  }
  return StreamAdapter::entityIdIfAvailable(*entity, out, false, true, true);
}

// One piece of a text from `position`, which moves past it.
void stringPieceRecordIs(const RecordOut& out, EntityId own, AttributeId aid,
                         String8::IteratorConst& position);

// Runs `write` inside an expectation scope for recordRetryExpectId. After an
// AttrLogRecordException the record is written again from its header, up to maxRecordAttempts
// times in all; the last exception passes, and so does every other exception.
void recordRetried(FunctionRef<void()> write);

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

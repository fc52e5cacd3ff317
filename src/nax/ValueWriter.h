// The writer of one attribute's value, shared by the model's adapters and the platform's: a
// scalar as its record, an entity reference waiting for its entity's identifier, a text in pieces
// that resumes where an earlier call stopped. What is owed and how it stays owed is the writer's
// policy, the one thing the adapters do differently:
//
//   policy.refusable(write)     writes a record; one that the output refuses leaves the value owed
//                               before the refusal goes on
//   policy.retried(write)       the same for a record that carries an entity identifier
//   policy.paid()               the value is written: nothing of it is owed any more
//   policy.waiting()            the referenced entity has no identifier on the output yet: the
//                               value stays owed until it has
//   policy.pieceAllowed(first)  whether one more piece of a text goes now (`first`: none has yet)
//   policy.keep(position)       a text stopped short of its end: owed from `position` on
//
// The value is read by the caller when it is written, so a value owed goes out with its latest.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Collection.h"
#include "nax/FlowOut.h"
#include "nax/RecordWriters.h"
#include "nax/String.h"
#include "nax/Types.h"

#include <optional>
#include <type_traits>

namespace Nax::NboAttrLog {

// `p` itself, or for a value that writeHolds a counted copy of it kept in `held`.
template <class V, class P> const P& heldWhileWriting(const P& p, P& held) {
  if constexpr (writeHolds<V>) {
    held = p;
    return held;
  } else {
    return p;
  }
}

// The record of entity reference `ref`, its identifier on the output fetched before the header:
// false, with nothing written, while the entity has no identifier there yet.
template <class E>
bool referenceRecordWrite(const Ptr<Out>& out, EntityId own, AttributeId aid, const Ptr<E>& ref) {
  const std::optional<std::uint64_t> id = referenceIdOf(ref, out);
  if (id) {
    referenceRecordIs(out, own, aid, *id);
  }
  return id.has_value();
}

// Where the text `text` of attribute `aid` goes on from: the position that `fo` (possibly null)
// kept for it, when it is still this text's, else the text's start. The kept position is taken out
// of `fo` either way.
inline String8::IteratorConst resumePosition(FlowOut* fo, AttributeId aid, const String8& text) {
  String8::IteratorConst position(text);
  if (fo) {
    if (std::optional<String8::IteratorConst> kept = fo->valueIterTake(aid);
        kept && kept->text() == text) {
      position = *kept;
    }
  }
  return position;
}

// Writes the text from `position` in pieces while the policy allows them. True when the text is
// complete.
template <class Policy>
bool textWrite(Policy& policy, const Ptr<Out>& out, EntityId own, AttributeId aid,
               String8::IteratorConst position) {
  if (position.atEnd() && position.offset() != 0) {
    policy.paid();
    return true;
  }
  for (bool first = true; policy.pieceAllowed(first); first = false) {
    policy.refusable([&] { stringPieceRecordIs(out, own, aid, position); });
    if (position.atEnd()) {
      policy.paid();
      return true;
    }
  }
  policy.keep(position);
  return false;
}

// Writes `value` of attribute `aid` (a text from where `fo` stopped it): true when nothing of it is
// owed any more.
template <class Policy, class T>
bool valueWrite(Policy& policy, const Ptr<Out>& out, EntityId own, AttributeId aid, const T& value,
                FlowOut* fo) {
  if constexpr (std::is_same_v<T, String8>) {
    return textWrite(policy, out, own, aid, resumePosition(fo, aid, value));
  } else {
    if constexpr (isPtr<T>) {
      bool available = true;
      policy.retried([&] { available = referenceRecordWrite(out, own, aid, value); });
      if (!available) {
        policy.waiting();
        return false;
      }
    } else {
      policy.refusable([&] { attributeRecordIs(out, own, aid, value); });
    }
    policy.paid();
    return true;
  }
}

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The readers of incoming records: the one frame that every adapter's handleAttrDeserialization
// runs, and the handling of each kind of value, generic over a type's attribute table.
//
// A reader works in one of two ways. Without an input it applies: it reads the record from the
// reverse log of its adapter's output and calls the entity's mutator while the adapter carries
// flag 0x10 (applying incoming), so the handler that the resulting notification reaches writes
// nothing back. With an input it answers: it reads the value, drops it, and runs the adapter's own
// handler, which writes the entity's current value (a string is not read: its handler runs at
// once). Every identifier that the type does not handle goes to doBaseNaxNboAttrLogSaMsg.
//
// The bytes come from the peer and are not trusted: every read stays inside the record, a record
// is read whole before anything is applied, and whatever is refused raises a Nax exception with
// the entity and the input left so that the next record is read as if the refused one had not
// come. Flags set for the call are restored on every way out.
//
// A type states only its attributes: the readers of its rows are made from its table
// (attrlog/TableAdapter.h).
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/Record.h"
#include "attrlog/config/FlagScope.h"
#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/Expect.h"
#include "nax/NboAttrLog.h"
#include "nax/StreamAdapter.h"
#include "nax/Types.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace Hardware::Alaska::AttrLog {

using InPtr = Nax::Ptr<Nax::NboAttrLog::In>;
using Nax::AttributeId;

// The exception identifier of the expectation scope around converting an enumeration.
inline constexpr AttributeId enumConversionExpectId = 12;
// Message-channel modes the readers set.
inline constexpr Nax::MsgChannel::Mode valueReadMode = 1;
inline constexpr Nax::MsgChannel::Mode syncModeReadMode = 3;
// The sync mode at which an entity filed in a framework directory sets its entry's mode, and the
// mode it sets.
inline constexpr Nax::StreamAdapter::SyncMode directoryStepMode{
    Nax::StreamAdapter::SyncMode::directoryStep};
inline constexpr std::uint32_t directoryEntryModeValue = 3;

// One call of a reader: the record, its input and what the frame found out about it.
class RecordRead {
public:
  RecordRead(Nax::Entity::NaxNboAttrLogSa& adapter, Nax::NboAttrLog::In& input, const InPtr& in,
             AttributeId aid, std::uint32_t size) noexcept
      : adapter_(adapter), input_(input), in_(in), aid_(aid), size_(size) {}

  // Applying (no input given) or answering.
  bool applying() const noexcept { return !in_; }
  // The identifier to handle the record as: the record's own, or what a compound record held.
  AttributeId aid() const noexcept { return aid_; }
  Nax::NboAttrLog::In& input() const noexcept { return input_; }
  Nax::Entity::NaxNboAttrLogSa& adapter() const noexcept { return adapter_; }

  // The next value of type T: bool, unsigned 8 or 32 bits, seconds, an entity reference of the
  // expected type, an enumeration (a number the platform's converter knows no enumerator of is
  // counted as unknown on the demuxer and taken as it came), or a platform value read by its
  // nextValueOf(T*, In&).
  template <class T> T valueNext();
  // After the value of an embedded record: skips to the end of its arguments when it states one.
  void argumentsSkip() {
    if (compound_) {
      compoundArgumentsSkip(input_, {aid_, argumentsEnd_});
    }
  }
  // After the last value: refuses the record unless it was read to its last byte and its header
  // states its size exactly when its values are one-byte values (`oneByte`) outside a compound
  // record.
  void endCheck(bool oneByte) const { input_.payloadEndCheck(oneByte && !compound_); }
  // Applying a string: reads one piece into the text kept for this entity and attribute and
  // answers the text once it is complete.
  std::optional<Nax::String8> stringPiece();
  // The sync-mode record: the mode for every adapter of this entity under the same identifier.
  void syncModeRead();
  // Sets the mode of the adapter's message-channel entry, when it has one.
  void modeIs(Nax::MsgChannel::Mode mode) const;
  // The entity identifier that ends the record, read without moving past it: the record is
  // refused unless the identifier is its last value.
  Nax::EntityId lastEntityIdPeek() const;
  // The demuxer of the adapter's input, null when it has none.
  Nax::NboAttrLog::Demuxer* demuxer() const noexcept { return demuxer_; }

private:
  friend void recordRead(Nax::Entity::NaxNboAttrLogSa&, AttributeId,
                         Nax::StreamAdapter::DeserializationOptions, std::uint32_t, const InPtr&,
                         AttributeId, Nax::FunctionRef<bool(RecordRead&)>);

  [[noreturn]] void refuse(const std::string& why) const;
  void directoryEntryMode();
  void flowInTidy();

  Nax::Entity::NaxNboAttrLogSa& adapter_;
  Nax::NboAttrLog::In& input_;
  const InPtr& in_;
  AttributeId aid_;
  std::uint32_t size_;
  std::uint32_t argumentsEnd_ = 0;
  bool compound_ = false;
  // Applying, the demuxer of the input read, which holds it; answering, the adapter's, held here.
  Nax::NboAttrLog::Demuxer* demuxer_ = nullptr;
  Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxerHeld_;
  // What the demuxer keeps of this entity's incoming texts: looked up by the string reader only.
  Nax::Ptr<Nax::NboAttrLog::FlowIn> flowIn_;
};

// The frame of every reader. `compoundOwn` is the identifier the type looks for in a compound
// record (+144 or -144); 0 hands compound records to the base unread. `rows` handles the record
// when its identifier is one of the type's and answers whether it was.
void recordRead(Nax::Entity::NaxNboAttrLogSa& adapter, AttributeId aid,
                Nax::StreamAdapter::DeserializationOptions options, std::uint32_t size,
                const InPtr& in, AttributeId compoundOwn, Nax::FunctionRef<bool(RecordRead&)> rows);

template <class T> T RecordRead::valueNext() {
  if constexpr (std::is_same_v<T, bool>) {
    return input_.nextbool();
  } else if constexpr (std::is_same_v<T, unsigned char>) {
    return input_.nextU8();
  } else if constexpr (std::is_same_v<T, unsigned int>) {
    return input_.nextU32();
  } else if constexpr (std::is_same_v<T, double>) {
    return input_.nextSeconds();
  } else if constexpr (std::is_same_v<T, Units::Celsius>) {
    return Units::Celsius(input_.nextdouble());
  } else if constexpr (Nax::isPtr<T>) {
    return input_.template nextEntity<typename T::element_type>();
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(!std::is_convertible_v<T, std::underlying_type_t<T>> &&
                      sizeof(std::underlying_type_t<T>) >= sizeof(std::uint32_t),
                  "a scoped enumeration of at least 32 bits holds every number that can come");
    const std::uint32_t n = input_.nextU32();
    try {
      Nax::Expect scope(enumConversionExpectId);
      return enumValueAt(static_cast<T*>(nullptr), n);
    } catch (const Nax::RangeException&) {
      // A newer peer may know enumerators this side does not: its value still arrives, as its
      // number (the underlying type is fixed, so every number is a value of T).
      if (demuxer_) {
        demuxer_->unknownEnumsInc(1);
      }
      return static_cast<T>(n);
    }
  } else {
    return nextValueOf(static_cast<T*>(nullptr), input_);
  }
}

// One attribute of type T: `apply(value)` in an applying call, `answer()` in an answering one
// (for a string, only while the adapter has its reactor).
template <class T, class A, class Apply, class Answer>
void attributeRead(RecordRead& read, A& adapter, Apply apply, Answer answer) {
  if constexpr (std::is_same_v<T, Nax::String8>) {
    read.modeIs(valueReadMode);
    if (!read.applying()) {
      if (adapter.pairedReactor()) {
        answer();
      }
    } else if (std::optional<Nax::String8> value = read.stringPiece()) {
      apply(*value);
    }
  } else {
    const T value = read.template valueNext<T>();
    read.argumentsSkip();
    read.endCheck(isOneByteValue<T>);
    if constexpr (Nax::isPtr<T>) {
      read.modeIs(valueReadMode);
    }
    if (read.applying()) {
      apply(value);
    } else {
      answer();
    }
  }
}

// A record without a value, such as a removal: `apply()` or `handler(adapter)`.
template <class A, class Apply, class Handler>
void valuelessRead(RecordRead& read, A& adapter, Apply apply, Handler handler) {
  read.endCheck(false);
  if (read.applying()) {
    apply();
  } else {
    handler(adapter);
  }
}

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

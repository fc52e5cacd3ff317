// The attribute-log records of the model: the one place that builds each kind of record, and the
// bounded reader of the compound record. Every writer of the stream adapters goes through these.
// They are built on the record primitives that the platform's writers use as well
// (nax/RecordWriters.h), which also hold the rule for the header's size fields.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/TypeTable.h"
#include "nax/NboAttrLog.h"
#include "nax/RecordWriters.h"
#include "nax/StreamAdapter.h"
#include "nax/StringIterator.h"
#include "nax/Types.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <type_traits>

namespace Hardware::Alaska::AttrLog {

using Nax::AttributeId;
using Nax::EntityId;
using Nax::NboAttrLog::MsgHeader;
using OutPtr = Nax::Ptr<Nax::NboAttrLog::Out>;
using Token = Nax::Connection::Out::TransactToken;

inline constexpr AttributeId syncModeRecordId = 135;
using Schema::creationRecordId;
inline constexpr AttributeId compoundRecordId = 144;

// The primitives shared with the platform's writers (nax/RecordWriters.h).
using Nax::NboAttrLog::attributeRecordIs;
using Nax::NboAttrLog::headerOf;
using Nax::NboAttrLog::isOneByteValue;
using Nax::NboAttrLog::maxRecordAttempts;
using Nax::NboAttrLog::recordIs;
using Nax::NboAttrLog::recordRetried;
using Nax::NboAttrLog::recordRetryExpectId;
using Nax::NboAttrLog::referenceIdOf;
using Nax::NboAttrLog::referenceRecordIs;
using Nax::NboAttrLog::stringPieceRecordIs;

// The removal of the member under `key` (a name, a port identifier, a byte): the negated
// collection identifier, the key.
template <class K>
void memberRemovalRecordIs(const OutPtr& out, EntityId owner, AttributeId collection,
                           const K& key) {
  recordIs(out, headerOf<K>(owner, -collection), key);
}

// A member of a referencing collection: its identifier on the output, no key.
void referencingMemberRecordIs(const OutPtr& out, EntityId owner, AttributeId collection,
                               std::uint64_t member);

// A member's creation by its owner: the member's constructor arguments, then its adapter's
// identifier; instantiationTag 151.
template <class... A>
void memberCreationRecordIs(const OutPtr& out, EntityId owner, AttributeId collection,
                            EntityId member, const A&... arguments) {
  recordIs(out, headerOf<A..., EntityId>(owner, collection, MsgHeader::memberCreationTag),
           arguments..., member);
}

// An entity's creation record: entity identifier (1, 0), attribute 136; section 1 the type names,
// section 3 the constructor arguments, section 4 the adapter's identifier.
template <class... A>
void creationRecordIs(const OutPtr& out, std::initializer_list<Nax::TypeId> typeNames, EntityId own,
                      const A&... arguments) {
  using Section = Nax::NboAttrLog::Out::PayloadSection;
  out->nextHeaderIs(headerOf<Nax::TypeId>(Nax::NboAttrLog::creationEntityId, creationRecordId));
  out << Token::begin;
  out->currentPayloadSectionIs(Section::typeNameSection);
  for (const Nax::TypeId& name : typeNames) {
    out << name;
  }
  out->currentPayloadSectionIs(Section::argumentSection);
  ((out << arguments), ...);
  out->currentPayloadSectionIs(Section::entityIdSection);
  out << own << Token::end;
}

// An entry of a value map: the key, then the value.
template <class K, class V>
void valueMapEntryRecordIs(const OutPtr& out, EntityId own, AttributeId aid, const K& key,
                           const V& value) {
  recordIs(out, headerOf<K, V>(own, aid), key, value);
}

// The framework's transaction marker: type 0 begins, 2 ends a full synchronisation, 1 aborts.
void transactionMarkerIs(const OutPtr& out, EntityId own, AttributeId aid,
                         Nax::StreamAdapter::AttrTransactionType type, unsigned int number);

// The sync mode, as an unsigned 32-bit number.
void syncModeRecordIs(const OutPtr& out, EntityId own, Nax::StreamAdapter::SyncMode mode);

// A compound record (+144 or -144): the end of the identifier list L and the end of the embedded
// constructor arguments M (unsigned 16, counted from the first payload byte, 0 for none), the
// signed 32-bit identifiers, the word that follows the list when the embedded record's identifier
// is positive, then the embedded payload, which the caller writes through out() before calling
// argumentsEnd() (if the record has arguments) and end().
class CompoundRecordWriter {
public:
  CompoundRecordWriter(const OutPtr& out, EntityId own, AttributeId recordId,
                       std::span<const std::int32_t> ids, std::optional<std::uint32_t> word);
  const OutPtr& out() const noexcept { return out_; }
  void argumentsEnd();
  void end();

private:
  OutPtr out_;
};

// What a reader found in a compound record: the identifier to handle the rest as (`own`, `-own`,
// or the record's own ±144 when the list holds neither), and where the embedded arguments end.
struct CompoundSelection {
  AttributeId aid = 0;
  std::uint32_t argumentsEnd = 0; // payload offset, 0 for none
};

// Reads a compound record's list from the current position, which must be the first payload
// byte, looking for `own` or `-own`; drops the word after the list when the identifier found is
// positive. Offsets that point outside the payload, into the two length fields, or into the middle
// of an identifier raise RangeException; a list or word cut short by the record's end raises
// AttrLogRecordException. Either way nothing has been handed on.
CompoundSelection compoundRecordRead(Nax::NboAttrLog::In& in, AttributeId recordId,
                                     AttributeId own);
// Skips to the end of the embedded arguments, when the record states one; refuses to go back.
void compoundArgumentsSkip(Nax::NboAttrLog::In& in, const CompoundSelection& selection);

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

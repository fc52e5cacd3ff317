#include "attrlog/Record.h"

#include "nax/Exception.h"

#include <string>

namespace Hardware::Alaska::AttrLog {

void referencingMemberRecordIs(const OutPtr& out, EntityId owner, AttributeId collection,
                               std::uint64_t member) {
  // std::uint64_t is unsigned long on some platforms; the cast gives the record template the same
  // type everywhere.
  attributeRecordIs(out, owner, collection, static_cast<unsigned long long>(member));
}

void transactionMarkerIs(const OutPtr& out, EntityId own, AttributeId aid,
                         Nax::StreamAdapter::AttrTransactionType type, unsigned int number) {
  Nax::NboAttrLog::transactionMarkerIs(out, own, aid, type, number);
}

void syncModeRecordIs(const OutPtr& out, EntityId own, Nax::StreamAdapter::SyncMode mode) {
  attributeRecordIs(out, own, syncModeRecordId, mode.value);
}

// ---- compound records

namespace {

constexpr std::uint32_t lengthFields = 4;

} // namespace

CompoundRecordWriter::CompoundRecordWriter(const OutPtr& out, EntityId own, AttributeId recordId,
                                           std::span<const std::int32_t> ids,
                                           std::optional<std::uint32_t> word)
    : out_(out) {
  out_->nextHeaderIs(headerOf<std::int32_t>(own, recordId));
  out_ << Token::begin;
  const auto listEnd = static_cast<std::uint32_t>(lengthFields + 4 * ids.size());
  // The offset must fit 16 bits: 16382 identifiers end at 65532, while 16383 would end at 65536.
  // The record is already open by now, so it is abandoned before the throw.
  if (listEnd > 0xffff) {
    out_->recordAbandon();
    Nax::throwRangeException("compound record with " + std::to_string(ids.size()) + " identifiers");
  }
  out_ << static_cast<unsigned short>(listEnd) << static_cast<unsigned short>(0);
  for (std::int32_t id : ids) {
    out_ << int{id};
  }
  if (word) {
    out_ << static_cast<unsigned int>(*word);
  }
}

void CompoundRecordWriter::argumentsEnd() {
  // Fills the zero that the constructor left at byte 2. With two identifiers, the word and 8 bytes
  // of arguments, the list ends at 12 and this writes 24.
  out_->payloadU16Patch(2, static_cast<std::uint16_t>(out_->payloadOffset()));
}

void CompoundRecordWriter::end() { out_ << Token::end; }

CompoundSelection compoundRecordRead(Nax::NboAttrLog::In& in, AttributeId recordId,
                                     AttributeId own) {
  if (in.payloadOffset() != 0) {
    Nax::throwRangeException("compound record read from payload offset " +
                             std::to_string(in.payloadOffset()));
  }
  const std::uint32_t listEnd = in.nextU16();
  const std::uint32_t argumentsEnd = in.nextU16();
  const std::uint32_t size = in.payloadSize();
  // In a payload of 20 bytes a list end of 12 passes; 3, 14 and 24 are refused.
  if (listEnd < lengthFields || (listEnd - lengthFields) % 4 != 0 || listEnd > size) {
    Nax::throwRangeException("compound record: identifier list end " + std::to_string(listEnd) +
                             " does not fit a payload of " + std::to_string(size) + " bytes");
  }
  if (argumentsEnd != 0 && (argumentsEnd < listEnd || argumentsEnd > size)) {
    Nax::throwRangeException("compound record: arguments end " + std::to_string(argumentsEnd) +
                             " outside " + std::to_string(listEnd) + " to " + std::to_string(size));
  }
  CompoundSelection found{recordId, argumentsEnd};
  while (in.payloadOffset() < listEnd) {
    const AttributeId id = in.nextint();
    if (id == own || id == -own) {
      // The first match wins and keeps its sign; the rest of the list is skipped so that the next
      // read starts right behind it.
      in.skipToPayloadOffset(listEnd);
      found.aid = id;
      break;
    }
  }
  // Without a match the record's own identifier decides, so 144 drops a word and -144 does not.
  if (found.aid > 0) {
    in.nextU32();
  }
  return found;
}

void compoundArgumentsSkip(Nax::NboAttrLog::In& in, const CompoundSelection& selection) {
  if (selection.argumentsEnd != 0) {
    in.skipToPayloadOffset(selection.argumentsEnd);
  }
}

} // namespace Hardware::Alaska::AttrLog

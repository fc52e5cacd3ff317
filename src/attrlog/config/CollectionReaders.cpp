#include "attrlog/config/CollectionReaders.h"

#include <string>
#include <utility>

namespace Hardware::Alaska::AttrLog {

void bindingCheck(RecordRead& read, Nax::EntityId id, const Nax::Entity* member) {
  const Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = read.adapter().streamDemuxer();
  if (!demuxer) {
    return;
  }
  const Nax::Ptr<Nax::StreamAdapter> bound = demuxer->reactor(id);
  const auto* adapter = dynamic_cast<const Nax::Entity::NaxNboAttrLogSa*>(bound.get());
  // A null member matches no adapter, so for a member still to be made, an identifier bound to
  // anything is refused.
  if (bound && (!adapter || !member || adapter->naxNotifierEntity() != member)) {
    const Nax::Entity* owner = read.adapter().naxNotifierEntity();
    Nax::throwRangeException("incoming record " + std::to_string(read.aid()) + " for " +
                             (owner ? owner->fullName().str() : std::string("?")) +
                             " refused: identifier already bound to another entity");
  }
}

void identifierRelease(RecordRead& read, Nax::EntityId id) {
  const Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = read.adapter().streamDemuxer();
  if (const Nax::Ptr<Nax::StreamAdapter> bound = demuxer ? demuxer->reactor(id) : nullptr) {
    // An unassigned identifier replaces the old one; the adapter itself stays.
    bound->entityIdIs(Nax::EntityId{});
  }
}

void ownerLookupCounted(RecordRead& read) {
  if (const auto* owner = dynamic_cast<const Nax::NotifyingEntity*>(
          std::as_const(read.adapter()).naxNotifierEntity())) {
    Nax::CollectionAccess::readCountInc(*owner);
  }
}

} // namespace Hardware::Alaska::AttrLog

#include "attrlog/Readers.h"

#include "attrlog/Record.h"
#include "nax/ByteConnection.h"
#include "nax/Dir.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Hardware::Alaska::AttrLog {

namespace {

using Adapter = Nax::Entity::NaxNboAttrLogSa;
using Nax::StreamAdapter;

[[noreturn]] void readOnlyRefuse(const Adapter& adapter, const Nax::Entity& entity) {
  const Nax::Ptr<Nax::NboAttrLog::Out> out = adapter.nboAttrLogOut();
  Nax::throwInternalException("write-update from readonly proxy: " + entity.fullName().str() +
                              " peerName: " + (out ? out->peerName().str() : std::string()));
}

// Inline, the refusal aside: every applied record asks, and mostly the flag is not set.
inline void readOnlyCheck(Adapter& adapter, AttributeId aid, const Nax::Entity& entity) {
  if (adapter.flag(StreamAdapter::readReadOnlyCheck) && !adapter.readOnlyRemoteOk(aid) &&
      !adapter.convertedToWritable(false)) {
    readOnlyRefuse(adapter, entity);
  }
}

// The demuxers this adapter's entity has adapters filed in, this adapter's own among them: the only
// demuxers of the process that can hold an adapter of this entity, and the only ones a sync-mode
// record may look into, since any other may belong to a tree in use on another thread.
std::vector<const Nax::NboAttrLog::Demuxer*> entityDemuxers(const Adapter& adapter) {
  std::vector<const Nax::NboAttrLog::Demuxer*> found;
  auto add = [&found](const StreamAdapter& sa) {
    const Nax::Ptr<Nax::NboAttrLog::Demuxer> d = sa.streamDemuxer();
    if (d && std::find(found.begin(), found.end(), d.get()) == found.end()) {
      found.push_back(d.get());
    }
  };
  add(adapter);
  if (const auto* entity = dynamic_cast<const Nax::NotifyingEntity*>(adapter.naxNotifierEntity())) {
    entity->reactorList().watchersEach([&](const Nax::PtrInterface::NotifieeConst& r) {
      if (const auto* sa = dynamic_cast<const StreamAdapter*>(&r)) {
        add(*sa);
      }
    });
  }
  return found;
}

} // namespace

void recordRead(Adapter& adapter, AttributeId aid, StreamAdapter::DeserializationOptions options,
                std::uint32_t size, const InPtr& in, AttributeId compoundOwn,
                Nax::FunctionRef<bool(RecordRead&)> rows) {
  Nax::Ptr<Adapter> self(&adapter);
  const InPtr answered = in; // the caller's input, held for the call
  // Applying, the reverse log of the adapter's output: the output, held here, holds it (an
  // output's reverse log is fixed when it is made).
  const Nax::Ptr<Nax::NboAttrLog::Out> out = in ? nullptr : adapter.nboAttrLogOut();
  Nax::NboAttrLog::In* const r = in ? in.get() : out ? out->reverseLogRaw() : nullptr;
  if (!r) {
    return;
  }
  Nax::Ptr<Nax::Entity> entity(adapter.naxNotifierEntity());
  std::optional<FlagScope> busy;
  if (!in) {
    if (adapter.flag(StreamAdapter::applyingIncoming)) {
      Nax::throwInternalException("entity reactor is already active");
    }
    busy.emplace(adapter, StreamAdapter::applyingIncoming);
    if (!entity) {
      Nax::throwInternalException("incoming record for a stream adapter without entity");
    }
    readOnlyCheck(adapter, aid, *entity);
  }
  RecordRead read(adapter, *r, in, aid, size);
  if (compoundOwn != 0 && (aid == compoundRecordId || aid == -compoundRecordId)) {
    const CompoundSelection found = compoundRecordRead(*r, aid, compoundOwn);
    read.aid_ = found.aid;
    read.argumentsEnd_ = found.argumentsEnd;
    read.compound_ = true;
    if (!in && found.aid != aid) {
      readOnlyCheck(adapter, found.aid, *entity); // the record's real target decides as well
    }
  }
  // Applying, the record comes from the reverse log of the adapter's output, whose demuxer is the
  // adapter's own; the input, which the output held here holds, holds its demuxer for good.
  if (in) {
    read.demuxerHeld_ = adapter.streamDemuxer();
    read.demuxer_ = read.demuxerHeld_.get();
  } else {
    read.demuxer_ = r->demuxer();
  }
  if (read.aid() == syncModeRecordId) {
    read.syncModeRead();
  } else if (!(entity && rows(read))) {
    adapter.doBaseNaxNboAttrLogSaMsg(read.aid(), options, size, in);
  }
}

void RecordRead::refuse(const std::string& why) const {
  const Nax::Entity* entity = adapter_.naxNotifierEntity();
  Nax::throwRangeException("incoming record " + std::to_string(aid_) + " for " +
                           (entity ? entity->fullName().str() : std::string("?")) +
                           " refused: " + why);
}

Nax::EntityId RecordRead::lastEntityIdPeek() const {
  const Nax::NboAttrLog::In::Position at = input_.position();
  const Nax::EntityId id = input_.nextEntityId();
  // Checked while the input stands behind the identifier; once the position is put back, the
  // identifier would count as unread.
  endCheck(false);
  input_.positionIs(at);
  return id;
}

void RecordRead::modeIs(Nax::MsgChannel::Mode mode) const {
  if (auto* entry =
          dynamic_cast<Nax::MsgChannel::Constrainer::NaxEntry*>(adapter_.msgChannelEntry())) {
    entry->modeIs(mode);
  }
}

// A flow-in that no longer keeps a text and is in no transaction is removed.
void RecordRead::flowInTidy() {
  if (flowIn_ && demuxer_ && !flowIn_->hasText() && flowIn_->aid() == 0 &&
      !flowIn_->handlingTransaction()) {
    demuxer_->flowInDel(adapter_.entityId());
    flowIn_.reset();
  }
}

std::optional<Nax::String8> RecordRead::stringPiece() {
  // Only a text begun for this very attribute is continued.
  if (demuxer_) {
    flowIn_ = demuxer_->flowIn(adapter_.entityId());
  }
  Nax::String8::Iterator local;
  Nax::String8::Iterator* text = flowIn_ ? flowIn_->text(aid_) : nullptr;
  const bool kept = text != nullptr;
  if (!kept) {
    text = &local;
  }
  auto drop = [&] {
    if (kept) {
      flowIn_->textDel(aid_);
      flowInTidy();
    }
  };
  if (size_ == 0) {
    endCheck(false);
  } else {
    std::uint32_t before = 0;
    try {
      // A piece at offset 0 begins the text again: what was kept of an earlier one is dropped.
      const auto at = input_.position();
      input_.nextU32();
      const std::uint32_t offset = input_.nextU32();
      input_.positionIs(at);
      if (offset == 0 && text->hasStarted()) {
        *text = Nax::String8::Iterator();
      }
      before = text->received();
      Nax::Ptr<Nax::Connection::In> piecesIn(&input_);
      {
        Nax::ConnectionInSizeAnchor anchor(piecesIn, size_);
        piecesIn >> *text;
      }
      endCheck(false);
    } catch (const Nax::Exception&) {
      drop();
      throw;
    }
    if (!text->isFinished() && text->received() == before) {
      // Pieces that add nothing would keep the text open for ever.
      drop();
      refuse("empty piece of an unfinished text");
    }
  }
  if (!text->isFinished()) {
    if (!kept) {
      if (!demuxer_) {
        refuse("no demuxer keeps the rest of the text");
      }
      flowIn_ = demuxer_->flowInIs(adapter_.entityId());
      Nax::NboAttrLog::naxFlowInIteratorIs(flowIn_, aid_, std::move(local));
    }
    return std::nullopt;
  }
  Nax::String8 value = text->value();
  if (flowIn_ && flowIn_->aid() == aid_) {
    // The text this flow-in was opened for is complete: it is done with, and goes unless it
    // still keeps another attribute's text.
    flowIn_->aidIs(0);
  }
  if (kept) {
    flowIn_->textDel(aid_);
  }
  flowInTidy();
  return value;
}

void RecordRead::syncModeRead() {
  const StreamAdapter::SyncMode mode = StreamAdapter::SyncModeInstance(input_.nextU32());
  endCheck(false);
  const Nax::EntityId own = adapter_.entityId();
  if (own.isAssigned()) {
    for (const Nax::Ptr<Nax::NboAttrLog::Demuxer>& d :
         Nax::globalNboAttrLogDemuxerManager().nboDemuxerIterator(entityDemuxers(adapter_))) {
      Nax::Ptr<StreamAdapter> found = d->reactor(own);
      auto* peer = dynamic_cast<Adapter*>(found.get());
      if (peer && peer->naxNotifierEntity() == adapter_.naxNotifierEntity()) {
        FlagScope changing(*peer, StreamAdapter::syncModeChange);
        peer->syncModeIs(mode);
      }
    }
  }
  modeIs(syncModeReadMode);
  if (mode == directoryStepMode) {
    directoryEntryMode();
  }
}

// An entity filed in a framework directory: its entry there takes the directory's mode, once
// the adapter has stopped applying.
void RecordRead::directoryEntryMode() {
  Nax::Entity* entity = adapter_.naxNotifierEntity();
  auto* dir = entity ? dynamic_cast<Nax::Dir*>(entity->parent()) : nullptr;
  if (!dir) {
    return;
  }
  adapter_.flagIs(StreamAdapter::applyingIncoming, false);
  const Nax::Ptr<Nax::Dir::Entry> entry = dir->entry(entity->name());
  // The entry is looked up by name, so it may hold a different entity; its mode is then left
  // alone.
  if (entry && entry->entity().get() == entity) {
    entry->modeIs(directoryEntryModeValue);
  }
}

} // namespace Hardware::Alaska::AttrLog

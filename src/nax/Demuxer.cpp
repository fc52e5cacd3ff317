#include "nax/Demuxer.h"

#include "nax/FlushDriver.h"

#include "nax/Exception.h"
#include "nax/FlowOut.h"

#include <algorithm>
#include <string>

namespace Nax {

NboAttrLog::DemuxerManager& globalNboAttrLogDemuxerManager() noexcept {
  // Never destroyed: a demuxer that a static object holds may go after every static object.
  static auto* manager = new NboAttrLog::DemuxerManager;
  return *manager;
}

Ptr<NboAttrLog::Demuxer> demuxFor(const Ptr<NboAttrLog::In>& in) {
  return in ? Ptr<NboAttrLog::Demuxer>(in->demuxer()) : Ptr<NboAttrLog::Demuxer>();
}

namespace NboAttrLog {

// ---- FlowIn

String8::Iterator* FlowIn::text(AttributeId aid) noexcept {
  for (auto& [a, text] : texts_) {
    if (a == aid) {
      return &text;
    }
  }
  return nullptr;
}

// The reference points into a vector: adding or deleting the text of another attribute can
// invalidate it.
String8::Iterator& FlowIn::textIs(AttributeId aid) {
  if (String8::Iterator* text = this->text(aid)) {
    return *text;
  }
  return texts_.emplace_back(aid, String8::Iterator()).second;
}

void FlowIn::textIs(AttributeId aid, String8::Iterator text) { textIs(aid) = std::move(text); }

void FlowIn::textDel(AttributeId aid) noexcept {
  std::erase_if(texts_, [aid](const auto& entry) { return entry.first == aid; });
}

std::uint64_t FlowIn::textBytes(const String8::Iterator* besides) const noexcept {
  std::uint64_t bytes = 0;
  for (const auto& [aid, text] : texts_) {
    bytes += &text == besides ? 0 : text.received();
  }
  return bytes;
}

// ---- Demuxer

Demuxer::Demuxer(In* in) : in_(in) { globalNboAttrLogDemuxerManager().demuxerIs(this); }

Demuxer::~Demuxer() { globalNboAttrLogDemuxerManager().demuxerDel(this); }

Ptr<StreamAdapter> Demuxer::reactor(EntityId id) const {
  auto at = reactors_.find(id);
  return at == reactors_.end() ? Ptr<StreamAdapter>() : at->second.adapter;
}

void Demuxer::reactorIs(EntityId id, const Ptr<StreamAdapter>& adapter) {
  Filed filed{adapter, dynamic_cast<Entity::NaxNboAttrLogSa*>(adapter.get())};
  if (auto at = reactors_.find(id); at != reactors_.end()) {
    std::swap(at->second, filed); // the replaced one is released after the table is consistent
  } else {
    reactors_.emplace(id, std::move(filed));
  }
}

Ptr<StreamAdapter> Demuxer::reactorDel(EntityId id) {
  auto at = reactors_.find(id);
  if (at == reactors_.end()) {
    return {};
  }
  Ptr<StreamAdapter> adapter = std::move(at->second.adapter);
  lastFiled_ = nullptr;
  reactors_.erase(at);
  // What arrived in part for the identifier belongs to the entity that held it, not to one that
  // the identifier may be bound to later.
  flowIns_.erase(id);
  return adapter;
}

void Demuxer::reactorDelAll() noexcept {
  Ptr<Demuxer> self(this); // an adapter may hold the last reference to the input that holds us
  lastFiled_ = nullptr;
  auto reactors = std::move(reactors_);
  auto entities = std::move(entities_);
  auto flowIns = std::move(flowIns_);
  reactors_.clear();
  entities_.clear();
  flowIns_.clear();
}

inline const Demuxer::Filed* Demuxer::filedFor(EntityId id) noexcept {
  if (!lastFiled_ || lastFiledId_ != id) {
    auto at = reactors_.find(id);
    if (at == reactors_.end()) {
      return nullptr;
    }
    lastFiled_ = &at->second;
    lastFiledId_ = id;
  }
  return lastFiled_;
}

Ptr<Entity> Demuxer::entity(EntityId id) const {
  if (auto at = reactors_.find(id); at != reactors_.end()) {
    if (Entity::NaxNboAttrLogSa* a = at->second.typedAdapter()) {
      return Ptr<Entity>(a->naxNotifierEntity());
    }
  }
  auto at = entities_.find(id);
  return at == entities_.end() ? Ptr<Entity>() : at->second;
}

void Demuxer::entityIs(EntityId id, const Ptr<Entity>& entity) {
  if (entity) {
    entities_[id] = entity;
  } else {
    entities_.erase(id);
  }
}

Ptr<FlowOut> Demuxer::createFlowOut(const Ptr<StreamAdapter>& adapter, const ConnectDesc& desc,
                                    bool flag, AttributeId start) {
  if (!adapter) {
    return {};
  }
  const bool made = !adapter->flowOut_;
  if (made) {
    adapter->flowOut_ = adapter->flowOutIs(adapter->nboAttrLogOut(), desc, flag, start);
    adapter->flushStart_ = 0;
  }
  adapter->traced(NboAttrLog::TraceCall::Kind::createFlowOut, start, made);
  return adapter->flowOut_;
}

Ptr<FlowIn> Demuxer::flowIn(EntityId id) const {
  auto at = flowIns_.find(id);
  return at == flowIns_.end() ? Ptr<FlowIn>() : at->second;
}

Ptr<FlowIn> Demuxer::flowInIs(EntityId id) {
  Ptr<FlowIn>& slot = flowIns_[id];
  if (!slot) {
    slot = Ptr<FlowIn>(new FlowIn);
  }
  return slot;
}

void Demuxer::flowInDel(EntityId id) noexcept { flowIns_.erase(id); }

std::uint64_t Demuxer::partialTextBytes(const String8::Iterator* besides) const noexcept {
  std::uint64_t bytes = 0;
  for (const auto& [id, flowIn] : flowIns_) {
    bytes += flowIn->textBytes(besides);
  }
  return bytes;
}

void Demuxer::partialTextsDrop() noexcept {
  std::erase_if(flowIns_, [](auto& entry) {
    FlowIn& flowIn = *entry.second;
    flowIn.textsDel();
    return flowIn.aid() == 0 && !flowIn.handlingTransaction();
  });
}

bool Demuxer::checkEphemeralEntityDeletion(const Ptr<Entity>&, EntityId, bool) const {
  return ephemeralDeletion_;
}

bool Demuxer::handlingFlowInFor(const Entity* entity, AttributeId aid) const noexcept {
  return entity && entity == deliveringEntity_ && aid == deliveringAid_;
}

bool Demuxer::recordHandle() {
  // The input holds this demuxer from the connection's making to its end: held, it keeps both.
  const Ptr<In> in(in_);
  bool handled = false;
  try {
    handled = recordTake(*in);
  } catch (...) {
    // Counted once here rather than in a handler of its own around the record: one unwinding
    // frame less on every record that goes through. A refused record frees its room as well.
    ++recordsRefused_;
    FlushDriver::roomReturned(*in->connectionPipe());
    throw;
  }
  FlushDriver::roomReturned(*in->connectionPipe());
  return handled;
}

inline bool Demuxer::recordTake(In& in) {
  if (!in.recordAdvance()) {
    return false;
  }
  const EntityId id = in.header().entityId;
  const AttributeId aid = in.header().attrId;
  if (in.framesMissed()) {
    // Applied without the lost frames before it, it could leave a state that neither side
    // ever had (a reference kept to a member removed since, say), which no synchronisation
    // mends: the connection is to be made again anyway.
    ++recordsDropped_;
    return true;
  }
  if (id == creationEntityId) {
    if (creationHandler_) {
      creationHandler_(Ptr<In>(&in));
    } else {
      ++recordsUnclaimed_;
    }
    return true;
  }
  const Filed* filed = filedFor(id);
  if (!filed) {
    // Nothing here answers to it, or no longer: a member's copy that left its collection has
    // let go of its identifier, and what still comes for it must not reach the detached copy.
    ++recordsUnclaimed_;
    throwRangeException("record for unknown entity identifier (" + std::to_string(id.word0) + ", " +
                        std::to_string(id.word1) + ")");
  }
  // Held while it applies the record, which may take it out of the table.
  const Ptr<StreamAdapter> adapter = filed->adapter;
  if (in.header().instantiationTag == MsgHeader::transactionMarkerTag) {
    const std::uint8_t type = in.nextU8();
    if (type > StreamAdapter::attrTransactionEnd) {
      throwRangeException("transaction marker of type " + std::to_string(type));
    }
    const std::uint32_t n = in.nextU32();
    in.payloadEndCheck(false);
    adapter->handleAttrTransaction(aid, StreamAdapter::AttrTransactionType(type), n);
    return true;
  }
  Entity::NaxNboAttrLogSa* const typed = filed->typedAdapter();
  DeliveryAnchor delivering(*this, typed ? typed->naxNotifierEntity() : nullptr, aid);
  adapter->handleAttrDeserialization(aid, 0, in.payloadSize(), Ptr<In>());
  return true;
}

std::uint32_t Demuxer::recordsHandle() { return recordsHandleKeeping(nullptr); }

std::uint32_t Demuxer::recordsHandle(std::string& firstRefusal) {
  return recordsHandleKeeping(&firstRefusal);
}

std::uint32_t Demuxer::recordsHandleKeeping(std::string* firstRefusal) {
  std::uint32_t handled = 0;
  for (;;) {
    try {
      if (!recordHandle()) {
        return handled;
      }
      ++handled;
    } catch (const Exception& e) {
      // Counted in recordsRefused(); the record is behind us and the next one is read next.
      if (firstRefusal && firstRefusal->empty()) {
        *firstRefusal = e.what();
      }
    }
  }
}

// ---- DemuxerManager

std::vector<Ptr<Demuxer>>
DemuxerManager::nboDemuxerIterator(std::span<const Demuxer* const> among) const {
  std::vector<Ptr<Demuxer>> found;
  const std::lock_guard lock(mutex_);
  for (Demuxer* d : demuxers_) {
    if (std::find(among.begin(), among.end(), d) != among.end()) {
      found.emplace_back(d); // one of the caller's own: counting it here is safe
    }
  }
  return found;
}

void DemuxerManager::demuxerIs(Demuxer* demuxer) {
  const std::lock_guard lock(mutex_);
  demuxers_.push_back(demuxer);
}

void DemuxerManager::demuxerDel(const Demuxer* demuxer) noexcept {
  const std::lock_guard lock(mutex_);
  std::erase(demuxers_, demuxer);
}

// ---- Connection

ConnectionSide::ConnectionSide(String8 name, Ptr<Out> out, Ptr<In> in)
    : name_(std::move(name)), out_(std::move(out)), in_(std::move(in)) {}

// The input may outlive this side in other hands, so its adapters are taken out explicitly.
ConnectionSide::~ConnectionSide() { close(); }

void ConnectionSide::close() noexcept {
  if (Demuxer* d = demuxer()) {
    d->reactorDelAll();
  }
}

std::pair<Ptr<ConnectionSide>, Ptr<ConnectionSide>>
ConnectionSide::pairNew(String8 nameA, String8 nameB, std::uint32_t capacity) {
  // The pipes cross: A's output writes aToB, which B's input reads. Each direction has the full
  // capacity to itself.
  Ptr<BytePipe> aToB(new BytePipe(capacity));
  Ptr<BytePipe> bToA(new BytePipe(capacity));
  Ptr<In> inA(new In(nameA, bToA));
  Ptr<In> inB(new In(nameB, aToB));
  inA->demuxerIs(Ptr<Demuxer>(new Demuxer(inA.get())));
  inB->demuxerIs(Ptr<Demuxer>(new Demuxer(inB.get())));
  Ptr<Out> outA(new Out(nameA, aToB, inA, nameB));
  Ptr<Out> outB(new Out(nameB, bToA, inB, nameA));
  outB->idSpaceIs(1);
  return {Ptr<ConnectionSide>(new ConnectionSide(nameA, outA, inA)),
          Ptr<ConnectionSide>(new ConnectionSide(nameB, outB, inB))};
}

} // namespace NboAttrLog

} // namespace Nax

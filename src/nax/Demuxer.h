// The demuxer of an attribute-log input: the adapters filed by entity identifier, the incoming
// flow, the dispatch of incoming records; and the connection that joins two sides.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/NboAttrLog.h"
#include "nax/PtrInterface.h"
#include "nax/StreamAdapter.h"
#include "nax/StringIterator.h"
#include "nax/Types.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Nax::NboAttrLog {

// What the demuxer keeps of one entity's incoming flow: the attribute and transaction state, and
// the strings that arrive in pieces, each with the attribute it belongs to.
class FlowIn : public PtrInterface {
public:
  AttributeId aid() const noexcept { return aid_; }
  void aidIs(AttributeId aid) noexcept { aid_ = aid; }
  bool handlingTransaction() const noexcept { return handlingTransaction_; }
  void handlingTransactionIs(bool on) noexcept { handlingTransaction_ = on; }

  // The partial text of `aid`, or null.
  String8::Iterator* text(AttributeId aid) noexcept;
  // The partial text of `aid`, made empty when there is none.
  String8::Iterator& textIs(AttributeId aid);
  void textIs(AttributeId aid, String8::Iterator text);
  void textDel(AttributeId aid) noexcept;
  void textsDel() noexcept { texts_.clear(); }
  bool hasText() const noexcept { return !texts_.empty(); }
  // The characters received of its partial texts, `besides` not counted.
  std::uint64_t textBytes(const String8::Iterator* besides) const noexcept;

private:
  AttributeId aid_ = 0;
  bool handlingTransaction_ = false;
  std::vector<std::pair<AttributeId, String8::Iterator>> texts_;
};

// The incoming-flow iterators in the form the readers use.
template <class It> void naxFlowInIteratorIs(const Ptr<FlowIn>& fi, AttributeId aid, It it) {
  static_assert(std::is_same_v<It, String8::Iterator>);
  fi->textIs(aid, std::move(it));
}
template <class It> It& naxFlowInIterator(const Ptr<FlowIn>& fi, AttributeId aid, bool) {
  static_assert(std::is_same_v<It, String8::Iterator>);
  return fi->textIs(aid);
}
template <class It> void naxFlowInIteratorDel(const Ptr<FlowIn>& fi, AttributeId aid) {
  static_assert(std::is_same_v<It, String8::Iterator>);
  fi->textDel(aid);
  fi->aidIs(0);
}

class Demuxer : public PtrInterface {
public:
  // The input holds its demuxer; the demuxer points back without a count.
  explicit Demuxer(In* in);
  ~Demuxer() override;

  In* in() const noexcept { return in_; }

  // A word of the framework's state; adapters made while it is at most 1 resynchronise.
  std::uint32_t state() const noexcept { return state_; }
  // The connection has settled: past the state in which adapters resynchronise.
  bool settled() const noexcept { return state_ > 1; }
  void stateIs(std::uint32_t state) noexcept { state_ = state; }
  // The sync mode that adapters of this connection start with.
  StreamAdapter::SyncMode syncMode() const noexcept { return syncMode_; }
  void syncModeIs(StreamAdapter::SyncMode mode) noexcept { syncMode_ = mode; }

  // The adapters by entity identifier. The demuxer holds each one counted until it is taken out
  // or the connection closes; taking one out drops what its incoming flow kept.
  Ptr<StreamAdapter> reactor(EntityId id) const;
  void reactorIs(EntityId id, const Ptr<StreamAdapter>& adapter);
  Ptr<StreamAdapter> reactorDel(EntityId id);
  void reactorDelAll() noexcept;
  std::size_t reactorCount() const noexcept { return reactors_.size(); }
  // The entity an identifier names on this connection: an adapter's entity, or one given an
  // identifier with entityIs.
  Ptr<Entity> entity(EntityId id) const;
  void entityIs(EntityId id, const Ptr<Entity>& entity);

  // Makes the adapter's flow-out through its flowOutIs, unless it has one: an existing flow-out is
  // kept with everything it owes. Answers the adapter's flow-out.
  Ptr<FlowOut> createFlowOut(const Ptr<StreamAdapter>& adapter, const ConnectDesc& desc, bool flag,
                             AttributeId start);

  Ptr<FlowIn> flowIn(EntityId id) const;
  Ptr<FlowIn> flowInIs(EntityId id);
  void flowInDel(EntityId id) noexcept;
  // The characters held of texts received in part, `besides` not counted.
  std::uint64_t partialTextBytes(const String8::Iterator* besides) const noexcept;
  // Drops every text received in part: after a loss, no piece may continue one begun before it.
  // A flow-in left with nothing to keep goes as well.
  void partialTextsDrop() noexcept;

  void unknownEnumsInc(std::uint32_t n) noexcept { unknownEnums_ += n; }
  std::uint32_t unknownEnums() const noexcept { return unknownEnums_; }

  bool checkEphemeralEntityDeletion(const Ptr<Entity>& entity, EntityId id, bool flag) const;
  void ephemeralEntityDeletionIs(bool answer) noexcept { ephemeralDeletion_ = answer; }

  // Takes the next complete record from the input and hands it on: a transaction marker to the
  // adapter's handleAttrTransaction, any other record to its handleAttrDeserialization without an
  // input (the adapter reads it from its reverse log). A creation record goes to the creation
  // handler, if any. Answers false when no complete record was there. An exception of the reader
  // passes to the caller, counted in recordsRefused(); the next call goes on with the next record.
  // The room the records read free on the connection resumes the flush driver of the output that
  // writes into it: what fails in that flush is the driver's to keep (FlushDriver::failures) and
  // never raises here, so that no record is taken for refused because a writer failed.
  bool recordHandle();
  // Handles every complete record; an exception ends only its own record. Answers the number of
  // records handled without exception.
  std::uint32_t recordsHandle();
  // The same, keeping the message of the first record it refuses in `firstRefusal` while that is
  // empty: what a program tells when recordsRefused() or recordsUnclaimed() grows.
  std::uint32_t recordsHandle(std::string& firstRefusal);
  std::uint32_t recordsRefused() const noexcept { return recordsRefused_; }
  // Records for an identifier that names no adapter: refused (RangeException, counted in
  // recordsRefused() too), and counted here.
  std::uint32_t recordsUnclaimed() const noexcept { return recordsUnclaimed_; }
  // Records read after frames of the writer went missing (In::framesMissed): passed over without
  // being applied, until the owner clears the input's flag.
  std::uint32_t recordsDropped() const noexcept { return recordsDropped_; }
  using CreationHandler = std::function<void(const Ptr<In>&)>;
  void creationHandlerIs(CreationHandler handler) { creationHandler_ = std::move(handler); }

  // True while a record of `aid` for `entity` is being applied by this demuxer.
  bool handlingFlowInFor(const Entity* entity, AttributeId aid) const noexcept;
  // True while a record is being applied to an entity: a writer asks no more than this unless so.
  bool delivering() const noexcept { return deliveringEntity_ != nullptr; }
  // Marks a record of `aid` for `entity` as being applied, for its lifetime.
  class DeliveryAnchor {
  public:
    DeliveryAnchor(Demuxer& demuxer, const Entity* entity, AttributeId aid) noexcept
        : demuxer_(demuxer), entity_(std::exchange(demuxer.deliveringEntity_, entity)),
          aid_(std::exchange(demuxer.deliveringAid_, aid)) {}
    ~DeliveryAnchor() {
      demuxer_.deliveringEntity_ = entity_;
      demuxer_.deliveringAid_ = aid_;
    }
    DeliveryAnchor(const DeliveryAnchor&) = delete;
    DeliveryAnchor& operator=(const DeliveryAnchor&) = delete;

  private:
    Demuxer& demuxer_;
    const Entity* entity_;
    AttributeId aid_;
  };

private:
  // An adapter as filed: counted, and as the entity type's adapter when it is one, found out once
  // when it is filed rather than for every record delivered to it.
  struct Filed {
    Ptr<StreamAdapter> adapter;
    Entity::NaxNboAttrLogSa* typed = nullptr;

    // The entity type's adapter, or null. One filed while it was still being made (or already
    // being taken apart) was not one yet: it is asked again.
    Entity::NaxNboAttrLogSa* typedAdapter() const noexcept {
      return typed ? typed : dynamic_cast<Entity::NaxNboAttrLogSa*>(adapter.get());
    }
  };

  // recordsHandle(), keeping the first refusal's message where one is asked for.
  std::uint32_t recordsHandleKeeping(std::string* firstRefusal);
  // One record of recordHandle(), without the flush it may resume; a refusal is counted there.
  bool recordTake(In& in);
  // The adapter filed under `id`, or null. The last one found is kept: records mostly come in
  // runs for one entity. Erasing an entry forgets it (the table's other changes leave its
  // entries where they are).
  const Filed* filedFor(EntityId id) noexcept;

  struct IdHash {
    std::size_t operator()(EntityId id) const noexcept {
      return std::hash<std::uint64_t>()(id.value());
    }
  };

  In* in_;
  std::unordered_map<EntityId, Filed, IdHash> reactors_;
  const Filed* lastFiled_ = nullptr;
  EntityId lastFiledId_;
  std::unordered_map<EntityId, Ptr<Entity>, IdHash> entities_;
  std::unordered_map<EntityId, Ptr<FlowIn>, IdHash> flowIns_;
  CreationHandler creationHandler_;
  const Entity* deliveringEntity_ = nullptr;
  AttributeId deliveringAid_ = 0;
  std::uint32_t state_ = 0;
  StreamAdapter::SyncMode syncMode_;
  std::uint32_t unknownEnums_ = 0;
  std::uint32_t recordsRefused_ = 0;
  std::uint32_t recordsUnclaimed_ = 0;
  std::uint32_t recordsDropped_ = 0;
  bool ephemeralDeletion_ = false;
};

// Every live demuxer of the process. Connections are made and closed on any thread, so the list
// is guarded; a walk touches only the demuxers it is given, because any other may be in use on
// another thread.
class DemuxerManager {
public:
  // The demuxers in the order they were made, of those in `among` only: the others are compared
  // by address and never read.
  std::vector<Ptr<Demuxer>> nboDemuxerIterator(std::span<const Demuxer* const> among) const;

private:
  friend class Demuxer;
  void demuxerIs(Demuxer* demuxer);
  void demuxerDel(const Demuxer* demuxer) noexcept;

  mutable std::mutex mutex_;
  std::vector<Demuxer*> demuxers_;
};

// One side of a connection: its output, and its input with the demuxer. Two sides made together
// are joined: what one side's output writes, the other side's input reads. Closing a side (or
// dropping its last reference) takes every adapter out of its demuxer.
class ConnectionSide : public PtrInterface {
public:
  static constexpr std::uint32_t defaultCapacity = 1u << 17;

  static std::pair<Ptr<ConnectionSide>, Ptr<ConnectionSide>>
  pairNew(String8 nameA, String8 nameB, std::uint32_t capacity = defaultCapacity);
  ~ConnectionSide() override;

  const String8& name() const noexcept { return name_; }
  const Ptr<Out>& out() const noexcept { return out_; }
  const Ptr<In>& in() const noexcept { return in_; }
  Demuxer* demuxer() const noexcept { return in_->demuxer(); }
  // The input found a loss (In::outOfStep): the peer's state reaches this side again only
  // through a new connection.
  bool outOfStep() const noexcept { return in_->outOfStep(); }
  void close() noexcept;

private:
  ConnectionSide(String8 name, Ptr<Out> out, Ptr<In> in);

  String8 name_;
  Ptr<Out> out_;
  Ptr<In> in_;
};

} // namespace Nax::NboAttrLog

namespace Nax {

NboAttrLog::DemuxerManager& globalNboAttrLogDemuxerManager() noexcept;
// The demuxer of an input; null for none.
Ptr<NboAttrLog::Demuxer> demuxFor(const Ptr<NboAttrLog::In>& in);

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

#include "nax/StreamAdapter.h"

#include <exception>
#include <string>

#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/FlowOut.h"
#include "nax/WriteGates.h"

namespace Nax {

namespace MsgChannel {

// Anchors form a per-thread stack through outer_, so they must close in reverse order on the
// thread that opened them. The entity is kept without a count and has to outlive the anchor.
DeserializingEidAnchor::DeserializingEidAnchor(EntityId id, const Ptr<Entity>& entity) noexcept
    : id_(id), entity_(entity.get()), outer_(current_) {
  current_ = this;
}

DeserializingEidAnchor::~DeserializingEidAnchor() { current_ = outer_; }

} // namespace MsgChannel

namespace {

Ptr<NboAttrLog::Demuxer> demuxerOf(const Ptr<NboAttrLog::Out>& out) {
  return out ? demuxFor(out->reverseLog()) : Ptr<NboAttrLog::Demuxer>();
}

} // namespace

StreamAdapter::StreamAdapter(Nax_BitSet bitset, unsigned int number,
                             const Ptr<NboAttrLog::Out>& out, PtrInterface* entry)
    : out_(out), entry_(entry), number_(number) {
  newRef(); // the construction hold, given up by constructionHoldRelease()
  NotifieeConst::nax_bitSetIs(bitset | notifying);
  referenceBitsIs(notificationActiveBit, false);
  if (Ptr<NboAttrLog::Demuxer> d = demuxerOf(out_)) {
    syncMode_ = d->syncMode();
  }
}

StreamAdapter::~StreamAdapter() {
  // flowOutIs() gave the flow-out a pointer to its adapter, and others may still hold the
  // flow-out, so that link is cut before the adapter goes.
  if (flowOut_) {
    flowOut_->adapterClear();
  }
}

void StreamAdapter::constructionHoldRelease() noexcept {
  // The flag makes a second call do nothing. It is cleared before deleteRef(), since that may give
  // up the last reference and no member may be touched afterwards.
  if (constructionHold_) {
    constructionHold_ = false;
    deleteRef();
  }
}

Ptr<NboAttrLog::Demuxer> StreamAdapter::streamDemuxer() const { return demuxerOf(out_); }

Ptr<NboAttrLog::FlowOut> StreamAdapter::flowOut() const { return flowOut_; }

void StreamAdapter::flowOutDel() noexcept {
  // The local pointer keeps the flow-out alive until adapterClear() has returned.
  if (Ptr<NboAttrLog::FlowOut> fo = std::move(flowOut_)) {
    fo->adapterClear();
  }
}

Ptr<NboAttrLog::FlowOut> StreamAdapter::flowOutIs(const Ptr<NboAttrLog::Out>& out,
                                                  const ConnectDesc& desc, bool flag,
                                                  AttributeId start) {
  return Ptr<NboAttrLog::FlowOut>(
      new NboAttrLog::FlowOut(out, Ptr<StreamAdapter>(this), desc, flag, start));
}

namespace {

// Files `adapter` under `id` in `to`, taking it out of `from` under its old identifier.
void refile(StreamAdapter& adapter, EntityId old, EntityId id, NboAttrLog::Demuxer* from,
            NboAttrLog::Demuxer* to) {
  Ptr<StreamAdapter> self(&adapter); // the demuxer may hold the only other reference
  if (from == to && old == id && (!to || to->reactor(id) == self)) {
    return; // filed as it was: what its incoming flow holds stays
  }
  if (from && old != EntityId{} && from->reactor(old) == self) {
    from->reactorDel(old);
  }
  if (to && id != EntityId{}) {
    to->reactorIs(id, self);
  }
}

// Null for an adapter that is not an entity's, and for one that no longer has its entity.
const Entity* entityOf(const StreamAdapter& adapter) noexcept {
  const auto* sa = dynamic_cast<const Entity::NaxNboAttrLogSa*>(&adapter);
  return sa ? sa->naxNotifierEntity() : nullptr;
}

// A peer cannot take over an identifier that an adapter of another live entity holds here: the
// records for that entity would reach the peer's.
void bindingCheck(const StreamAdapter& adapter, const NboAttrLog::Demuxer& to, EntityId id) {
  const Ptr<StreamAdapter> bound = to.reactor(id);
  if (!bound || bound.get() == &adapter) {
    return;
  }
  // An adapter without a live entity gives way, and so does another adapter of the same entity;
  // only a different live entity blocks the identifier.
  const Entity* held = entityOf(*bound);
  if (held && held != entityOf(adapter)) {
    throwRangeException("entity identifier (" + std::to_string(id.word0) + ", " +
                        std::to_string(id.word1) + ") already bound to another entity");
  }
}

} // namespace

// Passing the zero identifier takes the adapter out of the demuxer without filing it again.
// Without a demuxer only the stored identifier changes.
void StreamAdapter::entityIdIs(EntityId id) {
  Ptr<NboAttrLog::Demuxer> d = streamDemuxer();
  const EntityId old = std::exchange(entityId_, id);
  refile(*this, old, id, d.get(), d.get());
}

void StreamAdapter::doAssignEntityId() {
  if (out_) {
    entityIdIs(out_->entityIdNew());
  }
}

void StreamAdapter::doEntityIdIs(EntityId id, const Ptr<NboAttrLog::Demuxer>& demuxer, bool) {
  traced(NboAttrLog::TraceCall::Kind::doEntityIdIs, 0, id.value());
  // The check comes before any state changes, so when it throws the adapter keeps its old
  // identifier and entry. The trace entry above is made even for a refused identifier.
  if (demuxer && id != EntityId{}) {
    bindingCheck(*this, *demuxer, id);
  }
  Ptr<NboAttrLog::Demuxer> d = streamDemuxer();
  const EntityId old = std::exchange(entityId_, id);
  // The old entry is removed from this output's demuxer while the new one goes into the demuxer
  // passed in, which may be a different one or null.
  refile(*this, old, id, d.get(), demuxer.get());
}

void StreamAdapter::syncModeIs(SyncMode mode) {
  syncMode_ = mode;
  traced(NboAttrLog::TraceCall::Kind::syncModeIs, 0, mode.value);
}

// Without an output the answer is false, which stops the flush.
bool StreamAdapter::continueFlowOut() const { return out_ && out_->flowContinues(); }

void StreamAdapter::doThrowReadOnly(const NaxAttr* attr) {
  // The attempt is traced before the throw, so it is noted in both settings of readOnlyThrows_.
  // With that flag off the call returns and the caller carries on.
  traced(NboAttrLog::TraceCall::Kind::doThrowReadOnly, 0, 0, 0, attr);
  if (readOnlyThrows_) {
    throwInternalException("write to a read-only copy" +
                           (out_ ? " on " + out_->name().str() : std::string()));
  }
}

AttributeId StreamAdapter::handleAttrFlowOut(AttributeId) { return 0; }
void StreamAdapter::freeResyncState(const Ptr<NboAttrLog::FlowOut>&) {}
bool StreamAdapter::naxInstantiateSerialize() { return true; }
void StreamAdapter::naxOnInit() { traced(NboAttrLog::TraceCall::Kind::naxOnInit); }
void StreamAdapter::doThis() { traced(NboAttrLog::TraceCall::Kind::doThis); }
void StreamAdapter::doFixChildFlags(const Ptr<StreamAdapter>& child) {
  traced(NboAttrLog::TraceCall::Kind::doFixChildFlags, 0, 0, 0, child.get());
}
void StreamAdapter::doSerializeOrphan() {}
void StreamAdapter::doNotification(AttributeId, void*) {}

void StreamAdapter::handleAttrDeserialization(AttributeId aid, DeserializationOptions options,
                                              std::uint32_t size, const Ptr<NboAttrLog::In>& in) {
  doBaseNaxNboAttrLogSaMsg(aid, options, size, in);
}

void StreamAdapter::handleAttrTransaction(AttributeId aid, AttrTransactionType type,
                                          unsigned int number) {
  traced(NboAttrLog::TraceCall::Kind::handleAttrTransaction, aid, type, number);
}

// Nothing is read from `in`; the trace entry gets the record's size, and 1 or 0 for whether a
// stream was given.
void StreamAdapter::doBaseNaxNboAttrLogSaMsg(AttributeId aid, DeserializationOptions,
                                             std::uint32_t size, const Ptr<NboAttrLog::In>& in) {
  traced(NboAttrLog::TraceCall::Kind::baseMessage, aid, size, in ? 1 : 0);
}

bool StreamAdapter::readOnlyRemoteOk(AttributeId) const noexcept { return readOnlyRemoteOk_; }

void StreamAdapter::hasNotificationActiveIs(bool on) {
  PtrInterface::hasNotificationActiveIs(on);
  // Switching off keeps the identifier, so switching on again does not ask for another. If there
  // was no output to ask, the next switch-on tries again.
  if (on && entityId_ == EntityId{}) {
    doAssignEntityId();
  }
}

AttributeId StreamAdapter::scheduledFlowOutRun() {
  // `fo` and `self` hold the flow-out and the adapter through the virtual call, which may drop
  // other references to either.
  Ptr<NboAttrLog::FlowOut> fo = flowOut_;
  if (!fo) {
    return 0;
  }
  Ptr<StreamAdapter> self(this);
  const AttributeId next = handleAttrFlowOut(flushStart_);
  // An answer of 12 makes the next run start at 12; 0 means the pass is complete, and the next run
  // starts from the beginning.
  flushStart_ = next;
  // The flow-out stays if the handler put another in its place or if attributes are still dirty,
  // as can happen when they change during the flush.
  if (next == 0 && flowOut_ == fo && !fo->hasDirtyAttributes()) {
    flowOutDel();
  }
  return next;
}

void StreamAdapter::traced(NboAttrLog::TraceCall::Kind kind, AttributeId aid, std::uint64_t number,
                           std::uint64_t second, const void* other) const {
  if (out_ && out_->traceOn()) {
    out_->callTraced({kind, this, aid, number, second, other});
  }
}

// ---- Entity::NaxNboAttrLogSa

Entity::NaxNboAttrLogSa::~NaxNboAttrLogSa() = default;

// The cast gives null both when there is no notifier and when the notifier is not an Entity.
Entity* Entity::NaxNboAttrLogSa::naxNotifierEntity() noexcept {
  return const_cast<Entity*>(dynamic_cast<const Entity*>(notifierRaw()));
}

const Entity* Entity::NaxNboAttrLogSa::naxNotifierEntity() const noexcept {
  return dynamic_cast<const Entity*>(notifierRaw());
}

bool Entity::NaxNboAttrLogSa::handlingFlowInFor(AttributeId aid) const {
  const NboAttrLog::Demuxer* d = Gate::deliveringDemuxer(*this);
  return d && d->handlingFlowInFor(naxNotifierEntity(), aid);
}

bool Entity::NaxNboAttrLogSa::convertedToWritable(bool) const noexcept { return writable_; }

void Entity::NaxNboAttrLogSa::sendTransactionMarker(AttributeId aid, AttrTransactionType type,
                                                    unsigned int number) {
  if (Ptr<NboAttrLog::Out> out = nboAttrLogOut()) {
    NboAttrLog::transactionMarkerIs(out, entityId(), aid, type, number);
  }
}

void Entity::NaxNboAttrLogSa::doRemountSelf(const Ptr<NboAttrLog::Out>& out) {
  traced(NboAttrLog::TraceCall::Kind::doRemountSelf, 0, out ? 1 : 0);
  // The demuxer may hold the last other reference, and the next step takes the adapter out of it.
  Ptr<NaxNboAttrLogSa> self(this);
  // This has to run before the output is replaced, because entityIdIs() finds the old demuxer
  // through the current output.
  entityIdIs(EntityId{});
  flowOutDel();
  nboAttrLogOutIs(out);
  // An adapter that is switched off stays without an identifier until
  // hasNotificationActiveIs(true) assigns one.
  if (out && hasNotificationActive()) {
    doAssignEntityId();
  }
}

bool Entity::NaxNboAttrLogSa::ownerLeft() const {
  const Ptr<const NboAttrLog::Out> out = nboAttrLogOut();
  Ptr<const NaxNboAttrLogSa> adapter(this);
  // Climbs one owner per turn. For C in B in root A, it goes from C's adapter to B's and then A's,
  // which is no owned member, and answers false. If B has been taken out of A, B has no parent and
  // the answer is true. An owner without an adapter on this output also ends the climb with false.
  while (adapter && adapter->isOwnedMember()) {
    const Entity* entity = adapter->naxNotifierEntity();
    if (!entity) {
      return false;
    }
    const Entity* owner = entity->parent();
    if (!owner) {
      return true;
    }
    adapter = owner->naxNboAttrLogSa(out);
  }
  return false;
}

void Entity::NaxNboAttrLogSa::onNotificationException(AttributeId id) {
  traced(NboAttrLog::TraceCall::Kind::notificationException, id);
  // The dispatch took the writer's exception, and the mutator's caller hears nothing of it: kept
  // on the output, so that a copy lacking the change is never a silent one.
  if (const Ptr<NboAttrLog::Out>& out = nboAttrLogOut()) {
    out->writeFailureNote(id, std::current_exception());
  }
}

void Entity::NaxNboAttrLogSa::onZeroReferences() {
  traced(NboAttrLog::TraceCall::Kind::zeroReferences);
  // Only a weak adapter lets go of its entity; for others the event is just traced.
  if (isWeakReference()) {
    notifierIs(nullptr);
  }
}

Entity::NaxNboAttrLogSa::HandlingScheduledFlowOutAnchor::HandlingScheduledFlowOutAnchor(
    NaxNboAttrLogSa& adapter) noexcept
    : adapter_(adapter), previous_(adapter.flag(handlingScheduledFlowOut)) {
  // previous_ was read before this change, so nested anchors restore correctly. The flag reflects
  // whether a flow-out existed at opening and is not updated if the flow-out is dropped while the
  // anchor is open.
  adapter_.flagIs(handlingScheduledFlowOut, bool(adapter_.flowOut()));
}

Entity::NaxNboAttrLogSa::HandlingScheduledFlowOutAnchor::~HandlingScheduledFlowOutAnchor() {
  adapter_.flagIs(handlingScheduledFlowOut, previous_);
}

// ---- Entity::entityId

std::optional<std::uint64_t>
StreamAdapter::entityIdIfAvailable(const Entity& entity, const Ptr<const NboAttrLog::Out>& out,
                                   bool constructorArgument, bool reference, bool assign) {
  if (!out) {
    throwRangeException("null ValidPtr");
  }
  // The three flags are packed into one number, so constructorArgument and assign without
  // reference give 4 + 1 = 5. They serve only the trace: no identifier is assigned here, even with
  // `assign` set.
  out->callTraced({NboAttrLog::TraceCall::Kind::entityIdRequest, nullptr, 0,
                   std::uint64_t{constructorArgument} << 2 | std::uint64_t{reference} << 1 |
                       std::uint64_t{assign},
                   0, &entity});
  // The output's own registration is asked first: "unavailable" there hides even an identifier
  // that the adapter has, and a registered identifier wins over the adapter's.
  const NboAttrLog::Out::RegisteredId registered = out->entityIdRegisteredFind(entity);
  if (registered.unavailable) {
    return std::nullopt;
  }
  if (registered.id) {
    return registered.id->value();
  }
  Ptr<const Entity::NaxNboAttrLogSa> adapter = entity.naxNboAttrLogSa(out);
  if (adapter && adapter->entityId().isAssigned()) {
    return adapter->entityId().value();
  }
  return std::nullopt;
}

std::uint64_t Entity::entityId(const Ptr<const NboAttrLog::Out>& out, bool constructorArgument,
                               bool reference, bool assign) const {
  if (std::optional<std::uint64_t> id =
          StreamAdapter::entityIdIfAvailable(*this, out, constructorArgument, reference, assign)) {
    return *id;
  }
  // `out` is not null at this point, since a null output has already raised RangeException in the
  // lookup above.
  throwEntityIdUnavailableException("entity " + fullName().str() + " has no identifier on " +
                                    out->name().str() + " yet");
}

} // namespace Nax

// Stream adapters: the framework part of every adapter that replicates an entity onto an
// attribute-log output, with the operations its writers and readers call, and the message-channel
// pieces that adapters pass on.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/NboAttrLog.h"
#include "nax/Notifiee.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/Types.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace Nax {

class NaxAttr;

namespace NboAttrLog {
class Demuxer;
class FlowOut;

// Whether a writer holds what it writes for (the output, the adapter or the entity) by a count
// while it writes a value of type V: a number's write calls nothing that could let go of them; a
// text's or a reference's looks up other entities' adapters and may resume a flush.
template <class V>
inline constexpr bool writeHolds = !std::is_arithmetic_v<V> && !std::is_enum_v<V>;
} // namespace NboAttrLog

struct EntityUriPath {
  EntityUriPath(String8 p = {}) : path(std::move(p)) {}
  String8 path;
  friend bool operator==(const EntityUriPath&, const EntityUriPath&) = default;
};

// Where a flow-out's records go; the adapters pass two empty paths.
struct ConnectDesc {
  ConnectDesc() = default;
  ConnectDesc(EntityUriPath l, EntityUriPath r) : local(std::move(l)), remote(std::move(r)) {}
  EntityUriPath local;
  EntityUriPath remote;
  friend bool operator==(const ConnectDesc&, const ConnectDesc&) = default;
};

namespace MsgChannel {

using Mode = std::uint32_t;

class Constrainer {
public:
  class NaxEntry;
};

// An adapter's place in a message channel; readers set its mode.
class Constrainer::NaxEntry : public PtrInterface {
public:
  Mode mode() const noexcept { return mode_; }
  virtual void modeIs(Mode mode) { mode_ = mode; }

private:
  Mode mode_ = 0;
};

// Names the identifier and the entity being made while a record is applied.
class DeserializingEidAnchor {
public:
  DeserializingEidAnchor(EntityId id, const Ptr<Entity>& entity) noexcept;
  ~DeserializingEidAnchor();
  DeserializingEidAnchor(const DeserializingEidAnchor&) = delete;
  DeserializingEidAnchor& operator=(const DeserializingEidAnchor&) = delete;

  // The innermost open anchor on this thread, or null.
  static const DeserializingEidAnchor* current() noexcept { return current_; }
  EntityId id() const noexcept { return id_; }
  Entity* entity() const noexcept { return entity_; }

private:
  EntityId id_;
  Entity* entity_;
  const DeserializingEidAnchor* outer_;
  static inline thread_local const DeserializingEidAnchor* current_ = nullptr;
};

} // namespace MsgChannel

class StreamAdapter : public PtrInterface::NotifieeConst {
public:
  struct SyncMode {
    // The modes the adapters act on; any other value is kept as it came.
    enum Known : std::uint32_t {
      directoryStep = 1, // a directory's entry takes the directory's mode
      resyncMark = 2,    // the resync step marks the collections' members instead of sweeping
    };
    std::uint32_t value = 0;
    friend bool operator==(SyncMode, SyncMode) = default;
  };
  enum AttrTransactionType : std::uint8_t {
    attrTransactionBegin = 0,
    attrTransactionAbort = 1,
    attrTransactionEnd = 2,
  };
  using DeserializationOptions = std::uint32_t;

  // The flag word's bits, by what they do.
  static constexpr Nax_BitSet writeReadOnlyCheck = 0x4;
  static constexpr Nax_BitSet readReadOnlyCheck = 0x8;
  static constexpr Nax_BitSet applyingIncoming = 0x10;
  static constexpr Nax_BitSet syncMark = 0x20;
  static constexpr Nax_BitSet weakReference = 0x40;
  static constexpr Nax_BitSet writeSuppressed = 0x100;
  static constexpr Nax_BitSet syncModeChange = 0x2000;
  static constexpr Nax_BitSet registrationKept = 0x80000;
  static constexpr Nax_BitSet deferredWritePath = 0x100000;
  static constexpr Nax_BitSet handlingScheduledFlowOut = 0x400000;
  static constexpr Nax_BitSet noInstantiationRecord = 0x2000000;
  static constexpr Nax_BitSet notifying = 0x4000000;
  static constexpr Nax_BitSet forceDeferral = 0x8000000;
  // What an owner's adapter passes of its flag word to the adapters of its members: made by the
  // single-member step, and through the type descriptor's childAttrLogIs.
  static constexpr Nax_BitSet memberFlagMask = 0xfa8fc3cf;
  static constexpr Nax_BitSet childAttrLogFlagMask = 0xfa8ffbff;
  // The start identifier of a flow-out that a writer opens: nothing owed yet.
  static constexpr AttributeId writerFlowOutStart = 0x7fffffff;

  // Keeps the flag word `bitset` with `notifying` added (every reactor is made notifying), the
  // output and the message-channel entry; takes the sync mode of the output's demuxer. The adapter
  // starts with notification off and without an entity identifier.
  StreamAdapter(Nax_BitSet bitset, unsigned int number, const Ptr<NboAttrLog::Out>& out,
                PtrInterface* entry);
  ~StreamAdapter() override;

  // Makes an adapter of class X. The constructor may hand the new adapter out as a counted
  // pointer; a hold that the framework part takes during construction keeps it alive until the
  // caller's pointer holds it.
  template <class X, class... A> static Ptr<X> adapterNew(A&&... args) {
    Ptr<X> adapter(new X(std::forward<A>(args)...));
    adapter->constructionHoldRelease();
    return adapter;
  }
  void constructionHoldRelease() noexcept;

  bool flag(Nax_BitSet mask) const noexcept { return notificationFlags() & mask; }
  void flagIs(Nax_BitSet mask, bool on) noexcept {
    nax_bitSetIs(on ? notificationFlags() | mask : notificationFlags() & ~mask);
  }

  unsigned int number() const noexcept { return number_; }
  PtrInterface* msgChannelEntry() const noexcept { return entry_; }
  const Ptr<NboAttrLog::Out>& nboAttrLogOut() const noexcept { return out_; }
  // The demuxer of the output's reverse log, or null.
  virtual Ptr<NboAttrLog::Demuxer> streamDemuxer() const;

  // The pending-write object, null unless writes are owed.
  Ptr<NboAttrLog::FlowOut> flowOut() const;
  // The same without a count, for a writer that neither keeps it nor lets go of it meanwhile.
  NboAttrLog::FlowOut* flowOutRaw() const noexcept { return flowOut_.get(); }
  void flowOutDel() noexcept;
  // Makes this adapter's kind of flow-out; the demuxer's createFlowOut calls it.
  virtual Ptr<NboAttrLog::FlowOut> flowOutIs(const Ptr<NboAttrLog::Out>& out,
                                             const ConnectDesc& desc, bool flag, AttributeId start);

  // `entity`'s identifier on `out`, as Entity::entityId answers it, or nothing while it has none
  // there: the writers' way to suspend on a reference without raising
  // EntityIdUnavailableException. A null output still raises RangeException.
  static std::optional<std::uint64_t> entityIdIfAvailable(const Entity& entity,
                                                          const Ptr<const NboAttrLog::Out>& out,
                                                          bool constructorArgument, bool reference,
                                                          bool assign);

  // The adapter's own identifier on its output.
  EntityId entityId() const noexcept { return entityId_; }
  // Files the adapter under `id` in its output's demuxer (and out of its old identifier).
  virtual void entityIdIs(EntityId id);
  // Gives the adapter a new identifier of its output.
  virtual void doAssignEntityId();
  // Takes the identifier that the peer chose, filed in `demuxer`.
  virtual void doEntityIdIs(EntityId id, const Ptr<NboAttrLog::Demuxer>& demuxer, bool flag);

  SyncMode syncMode() const noexcept { return syncMode_; }
  virtual void syncModeIs(SyncMode mode);
  static SyncMode SyncModeInstance(unsigned int value) noexcept { return SyncMode{value}; }

  // False asks a flush to stop.
  bool continueFlowOut() const;
  // Raises InternalException for a write to a read-only copy (a test can make it return). The
  // descriptor may be null.
  void doThrowReadOnly(const Ptr<const NaxAttr>& attr) { doThrowReadOnly(attr.get()); }
  void doThrowReadOnly(const NaxAttr* attr);

  // The framework's share of a flush: it owes nothing of its own and answers 0.
  virtual AttributeId handleAttrFlowOut(AttributeId start);
  virtual void freeResyncState(const Ptr<NboAttrLog::FlowOut>& flowOut);
  virtual bool naxInstantiateSerialize();
  virtual void naxOnInit();
  virtual void doThis();
  virtual void doFixChildFlags(const Ptr<StreamAdapter>& child);
  virtual void doSerializeOrphan();
  virtual void doNotification(AttributeId aid, void* key);
  // The reader of incoming records; this base hands every record to doBaseNaxNboAttrLogSaMsg.
  virtual void handleAttrDeserialization(AttributeId aid, DeserializationOptions options,
                                         std::uint32_t size, const Ptr<NboAttrLog::In>& in);
  virtual void handleAttrTransaction(AttributeId aid, AttrTransactionType type,
                                     unsigned int number);
  virtual void doBaseNaxNboAttrLogSaMsg(AttributeId aid, DeserializationOptions options,
                                        std::uint32_t size, const Ptr<NboAttrLog::In>& in);
  bool readOnlyRemoteOk(AttributeId aid) const noexcept;
  bool hasUnifiedEntityId() const noexcept { return unifiedEntityId_; }

  // Sets or clears bit 29; switching on gives the adapter an identifier when it has none.
  void hasNotificationActiveIs(bool on) override;
  bool isStreamAdapter() const noexcept override { return true; }

  // One scheduled flush: asks handleAttrFlowOut to write from where the last call stopped and
  // drops the flow-out once nothing is owed. Answers handleAttrFlowOut's answer (0 without a
  // flow-out).
  AttributeId scheduledFlowOutRun();

  // Test hooks.
  void readOnlyRemoteOkIs(bool ok) noexcept { readOnlyRemoteOk_ = ok; }
  void unifiedEntityIdIs(bool unified) noexcept { unifiedEntityId_ = unified; }
  void readOnlyThrowsIs(bool throws) noexcept { readOnlyThrows_ = throws; }

protected:
  void nboAttrLogOutIs(const Ptr<NboAttrLog::Out>& out) { out_ = out; }
  // Notes a framework call on this adapter in its output's trace.
  void traced(NboAttrLog::TraceCall::Kind kind, AttributeId aid = 0, std::uint64_t number = 0,
              std::uint64_t second = 0, const void* other = nullptr) const;

private:
  friend class NboAttrLog::Demuxer;

  Ptr<NboAttrLog::Out> out_;
  Ptr<NboAttrLog::FlowOut> flowOut_;
  PtrInterface* entry_;
  EntityId entityId_;
  SyncMode syncMode_;
  AttributeId flushStart_ = 0;
  unsigned int number_;
  bool constructionHold_ = true;
  bool readOnlyRemoteOk_ = false;
  bool unifiedEntityId_ = false;
  bool readOnlyThrows_ = true;
};

// The framework part of the stream adapter of an entity type: what the adapters' writers, readers
// and lookups call besides the generic part.
class Entity::NaxNboAttrLogSa : public StreamAdapter {
public:
  using StreamAdapter::StreamAdapter;
  ~NaxNboAttrLogSa() override;

  // The entity (the notifier), without a count, or null.
  virtual Entity* naxNotifierEntity() noexcept;
  virtual const Entity* naxNotifierEntity() const noexcept;

  // True while this adapter's demuxer applies an incoming record of `aid` to this entity.
  bool handlingFlowInFor(AttributeId aid) const;
  // False when this side may not write (a test sets it).
  bool convertedToWritable(bool convert) const noexcept;
  void writableIs(bool writable) noexcept { writable_ = writable; }
  // True to write now; the output's flow answers (not short of room, unless a test fixed it).
  bool prepareImmediateTransmission(AttributeId aid, bool shortOfRoom) {
    const Ptr<NboAttrLog::Out>& out = nboAttrLogOut();
    const bool answer = out && out->immediateTransmission(aid, shortOfRoom);
    if (out && out->traceOn()) {
      traced(NboAttrLog::TraceCall::Kind::prepareImmediateTransmission, aid, shortOfRoom, answer);
    }
    return answer;
  }
  // Writes a transaction marker: type 0 begins and 2 ends a full synchronisation, 1 aborts.
  void sendTransactionMarker(AttributeId aid, AttrTransactionType type, unsigned int number);
  // Moves the adapter to `out` (none: detaches it): it leaves its demuxer, drops its flow-out and
  // its identifier, and takes a new identifier of `out` when it is switched on.
  virtual void doRemountSelf(const Ptr<NboAttrLog::Out>& out);

  // An owner's adapter made or found this one for a member of its owning collection.
  void ownedMemberIs(bool owned) noexcept { ownedMember_ = owned; }
  bool isOwnedMember() const noexcept { return ownedMember_; }
  // True when the entity, or an owner of it on the way up to the mounted root, has left its
  // owning collection: the owner's removal record removes the peer's copy, so nothing written
  // for this entity on this output would reach a copy any more.
  bool ownerLeft() const;

  // Marks the adapter (and, in an entity type's adapter, its reactor) as a zombie, or unmarks it.
  virtual void naxDoZombieReactors(bool zombie) { naxMarkedForDeletionIs(zombie); }

  void onNotificationException(AttributeId id) override;
  // The entity has lost its last reference: a weak adapter lets go of it, so that nothing reaches
  // it after it is gone.
  void onZeroReferences() override;

  // Sets handlingScheduledFlowOut exactly while the adapter has a flow-out; restores it after.
  class HandlingScheduledFlowOutAnchor {
  public:
    explicit HandlingScheduledFlowOutAnchor(NaxNboAttrLogSa& adapter) noexcept;
    ~HandlingScheduledFlowOutAnchor();
    HandlingScheduledFlowOutAnchor(const HandlingScheduledFlowOutAnchor&) = delete;
    HandlingScheduledFlowOutAnchor& operator=(const HandlingScheduledFlowOutAnchor&) = delete;

  private:
    NaxNboAttrLogSa& adapter_;
    bool previous_;
  };

private:
  bool writable_ = true;
  bool ownedMember_ = false;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

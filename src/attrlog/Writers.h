// The writers of the configuration adapters: one gate sequence and one write-or-defer step, shared
// by the attribute writers (scalars, strings in pieces, entity references) and the collection
// member writers (removals, referencing members, member creation with the member's own adapter).
//
// A type's table adapter (attrlog/TableAdapter.h) calls them with its rows: each writer names
// only its attribute (identifier and accessor) or its collection.
//
// Rules every writer follows:
//   - the flag word is read afresh at each test; the two first gates leave it as it was, every
//     exit after them (an exception included) clears applyingIncoming;
//   - a value is read from the entity when it is written, so a deferred attribute goes out once,
//     with its latest value;
//   - a dirty bit is cleared, and a dirty key removed, once its record is written;
//   - a flow-out is asked for with start writerFlowOutStart; its resume attribute is set only
//     when this call made it, so a pending write elsewhere keeps its resume point;
//   - a record that the output refuses (AttrLogRecordException) leaves its attribute owed, as a
//     deferral would, before the refusal goes on;
//   - records that carry an entity identifier are written inside Expect(recordRetryExpectId) and
//     written again after AttrLogRecordException, a bounded number of times, past which they stay
//     owed as after any refusal; an identifier that
//     the output does not have yet suspends the flow-out (data bit FlowOut::suspended) with the
//     attribute or key still owed;
//   - an identifier is fetched before the record's header, so no record is left half-written.
#pragma once

#include "attrlog/AdapterDecls.h"
#include "attrlog/ConfigAdapter.h"
#include "attrlog/Creation.h"
#include "attrlog/Flush.h"
#include "attrlog/Record.h"
#include "model/ModelTypeList.h"
#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/Expect.h"
#include "nax/FlowOut.h"
#include "nax/StreamAdapter.h"
#include "nax/ValueWriter.h"
#include "nax/WriteGates.h"
#include "platform/PlatformAttrLog.h"
#include "platform/Types.h"

#include <type_traits>
#include <vector>

namespace Hardware::Alaska::AttrLog {

using namespace Nax::Gate;

// The descriptor the load kept for attribute `aid` of the adapter's entity type, reached without a
// search over the model's types.
template <Nax::AttributeId aid, class A> const Nax::NaxAttr* keptAttr(const A&) noexcept {
  return keptAttrOf<typename A::NaxPairedEntity, aid>();
}

// Marks an attribute's dirty bit in the flow-out.
inline auto dirtyBit(Nax::AttributeId aid) {
  return [aid](auto& fo, bool dirty) { fo.naxDirtyBitSet0().bitIs(aid, dirty); };
}

// After a record was written: what it owed is no longer owed.
template <class A, class Mark> void written(A& sa, Mark mark) {
  if (auto* fo = sa.flowOutRaw()) {
    mark(*fo, false);
  }
}

// ---- Attribute writers

// The record of a referenced entity (nax/ValueWriter.h), written again after
// AttrLogRecordException. False, with nothing written, while the entity has no identifier on the
// output yet: the caller suspends, nothing is thrown.
template <class E>
bool referenceWrite(const OutPtr& out, Nax::EntityId own, Nax::AttributeId aid,
                    const Nax::Ptr<E>& ref) {
  bool available = true;
  recordRetried([&] { available = Nax::NboAttrLog::referenceRecordWrite(out, own, aid, ref); });
  return available;
}

// Outside a flush a piece goes out at once only when this much is free.
inline constexpr std::uint32_t immediatePieceRoom = 0xbfff;

// How a model adapter's attribute stays owed (the value writer's policy, nax/ValueWriter.h): its
// dirty bit in the flow-out; a reference waits suspended; a text goes in pieces while a flush has
// room, outside one at most one piece when plenty is free.
template <class A> struct DirtyBitPolicy {
  using FlowOutPtr = decltype(std::declval<A&>().flowOut());
  A& sa;
  Nax::AttributeId aid;
  const OutPtr& out;
  FlowOutPtr flushing{}; // the flow-out a flush writes from, null outside one

  void refusable(auto write) { owedOnRefusal(sa, aid, dirtyBit(aid), write); }
  // Refused past its retries, a record that carries an identifier stays owed as any refused one.
  void retried(auto write) {
    refusable([&] { recordRetried(write); });
  }
  void paid() {
    if (auto* fo = sa.flowOutRaw()) {
      fo->naxDirtyBitSet0().bitIs(aid, false);
      fo->valueIterTake(aid);
    }
  }
  void waiting() { suspend(sa, aid, dirtyBit(aid)); }
  bool pieceAllowed(bool first) const {
    if (flushing) {
      return sa.continueFlowOut() && out->maxMessageSize() <= out->freeSpace();
    }
    return first && out->hasBuffer() && out->freeSpace() > immediatePieceRoom;
  }
  void keep(const Nax::String8::IteratorConst& position) {
    if (flushing) {
      flushing->valueIterIs(aid, position);
    } else if (auto owed = owedIn(sa, aid)) {
      owed->naxDirtyBitSet0().bitIs(aid, true);
      owed->outstandingKeysIs(1);
      owed->valueIterIs(aid, position);
    }
  }
};

// The change handler of a scalar or entity-reference attribute `aid`, read by `get`.
template <Nax::AttributeId aid, auto get, class A> void attributeWrite(A& sa) {
  using X = typename A::NaxPairedEntity;
  if (entryGate(sa, aid) == EntryGate::stop) {
    return;
  }
  ApplyingIncomingClear clear(sa);
  if (!writeGateOpen(sa)) {
    return;
  }
  using V = std::decay_t<std::invoke_result_t<decltype(get), const X&>>;
  OutPtr heldOut;
  const OutPtr& out = Nax::NboAttrLog::heldWhileWriting<V>(sa.nboAttrLogOut(), heldOut);
  Nax::Ptr<X> heldEntity;
  const X* const entity = sa.naxNotifierEntity();
  if constexpr (Nax::NboAttrLog::writeHolds<V>) {
    heldEntity = sa.notifier();
  }
  if (!out || !entity) {
    return;
  }
  writableCheck(sa, keptAttr<aid>(sa));
  if (!writeNow(sa, out, aid, Ask::attribute, dirtyBit(aid))) {
    return;
  }
  // A reference's write holds the demuxer that may answer its identifier.
  const Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = Nax::isPtr<V> ? sa.streamDemuxer() : nullptr;
  DirtyBitPolicy<A> policy{sa, aid, out};
  Nax::NboAttrLog::valueWrite(policy, out, sa.entityId(), aid, std::invoke(get, *entity), nullptr);
}

// The string writer of attribute `aid`, read by `get`: true when nothing of the value is left to
// write. Outside a flush it sends at most one piece and leaves the rest, with its position, to the
// flush; a flush sends pieces while the output lets it. A saved position whose text is no longer
// the attribute's value is dropped and the current value is sent from its start.
template <Nax::AttributeId aid, auto get, class A> bool stringWrite(A& sa) {
  using X = typename A::NaxPairedEntity;
  if (entryGate(sa, aid) == EntryGate::stop) {
    return false;
  }
  ApplyingIncomingClear clear(sa);
  if (!writeGateOpen(sa)) {
    return true;
  }
  OutPtr out = sa.nboAttrLogOut();
  Nax::Ptr<X> entity = sa.notifier();
  if (!out || !entity) {
    return true;
  }
  writableCheck(sa, keptAttr<aid>(sa));
  auto fo =
      sa.flag(Nax::StreamAdapter::deferredWritePath) ? decltype(sa.flowOut())() : sa.flowOut();
  if (fo && !sa.flag(Nax::StreamAdapter::handlingScheduledFlowOut)) {
    sa.prepareImmediateTransmission(aid, true);
    fo->naxDirtyBitSet0().bitIs(aid, true);
    return false;
  }
  DirtyBitPolicy<A> policy{sa, aid, out, fo};
  return Nax::NboAttrLog::valueWrite(policy, out, sa.entityId(), aid, std::invoke(get, *entity),
                                     fo.get());
}

// ---- Collection member writers

// The flags an owner's adapter passes to its members' adapters, computed from its flags now.
inline Nax::Entity::Nax_BitSet memberBits(const Sa& owner) noexcept {
  return Nax::PtrInterface::NotifieeConst::notificationBitMask() &
         Nax::StreamAdapter::memberFlagMask & owner.notificationFlags();
}

// The member's adapter on `out` of its own class, or null.
template <class Shape>
Nax::Ptr<MemberAdapterOf<Shape>> memberAdapterFind(const typename Shape::Element& member,
                                                   const OutPtr& out) {
  return Nax::ptr_cast<MemberAdapterOf<Shape>>(adapterOf(member, out));
}

// The member's adapter on `out`: found with its notification flags merged from `bits`, or made
// and switched on. `made` tells which.
template <class Shape>
Nax::Ptr<MemberAdapterOf<Shape>>
memberAdapterFindOrMake(Nax::Entity::Nax_BitSet bits,
                        const Nax::Ptr<typename Shape::Element>& member, unsigned int number,
                        const OutPtr& out, Nax::PtrInterface* entry, bool& made) {
  using MA = MemberAdapterOf<Shape>;
  made = false;
  if (Nax::Ptr<MA> child = memberAdapterFind<Shape>(*member, out)) {
    child->notificationFlagsIs(bits);
    return child;
  }
  Nax::Ptr<MA> child = Nax::StreamAdapter::adapterNew<MA>(bits, member, number, out, entry);
  child->hasNotificationActiveIs(true);
  made = true;
  return child;
}

// `<coll>NboAttrLogAdapterIs`: finds or makes the member's adapter on the owner's own output and
// announces the member with its member-creation record (its constructor arguments, then the
// adapter's identifier), unless a found adapter's merged flags hold noInstantiationRecord. A
// member whose arguments carry an entity reference writes its record inside
// Expect(recordRetryExpectId), again after AttrLogRecordException.
template <class Shape>
Nax::Ptr<MemberAdapterOf<Shape>> memberAdapterIs(Sa& owner, Nax::Entity::Nax_BitSet bits,
                                                 const Nax::Ptr<typename Shape::Element>& member,
                                                 unsigned int number, Nax::PtrInterface* entry) {
  using E = typename Shape::Element;
  const OutPtr out = owner.nboAttrLogOut();
  if constexpr (Construction<E>::carriesReference) {
    // An argument's identifier that the output lacks raises before a new adapter takes an
    // identifier of its own: a reference to the member would name it before the peer has it.
    if (!memberAdapterFind<Shape>(*member, out)) {
      Construction<E>::arguments(*member, out);
    }
  }
  bool made = false;
  auto child = memberAdapterFindOrMake<Shape>(bits, member, number, out, entry, made);
  child->ownedMemberIs(true);
  if (made) {
    child->naxOnInit();
  } else if (child->flag(Nax::StreamAdapter::noInstantiationRecord)) {
    return child;
  }
  auto write = [&] {
    std::apply(
        [&](const auto&... args) {
          memberCreationRecordIs(out, owner.entityId(), Shape::id, child->entityId(), args...);
        },
        Construction<E>::arguments(*member, out));
  };
  if constexpr (Construction<E>::carriesReference) {
    recordRetried(write);
  } else {
    write();
  }
  return child;
}

// `<coll>NboAttrLogAdapterDel`: takes the member's adapter on `out` (the owner's output unless
// given) off its output.
template <class Shape>
Nax::Ptr<MemberAdapterOf<Shape>>
memberAdapterDel(Sa& owner, const Nax::Ptr<typename Shape::Element>& member, OutPtr out = nullptr) {
  if (!member) {
    return {};
  }
  if (!out) {
    out = owner.nboAttrLogOut();
  }
  auto child = memberAdapterFind<Shape>(*member, out);
  if (child) {
    child->doRemountSelf(OutPtr());
  }
  return child;
}

// Takes the adapters of an owning collection's members (from `it` on, in the collection's order)
// off the output `out` that the owner's adapter was on, each member looked up again by its name
// with the owner's accessor `find`. Does nothing for a referencing collection, whose members
// belong to others.
template <class Shape, class It, class Find>
void membersDetach(Sa& owner, It it, const OutPtr& out, Find find) {
  if constexpr (Shape::owning) {
    if (!out) {
      return;
    }
    std::vector<KeyOf<Shape>> names;
    for (; it; ++it) {
      names.push_back(Shape::element(*it)->name());
    }
    for (const KeyOf<Shape>& name : names) {
      memberAdapterDel<Shape>(owner, find(name), out);
    }
  }
}

// Drops what a flow-out keeps for resuming `aid`: a collection's bookmark or a string's saved
// position, when it is that attribute's.
template <class Shape> void bookmarkFree(Nax::NboAttrLog::FlowOut& fo) {
  if (fo.attrId() == Shape::id && fo.bookmark<KeyOf<Shape>>(Shape::id)) {
    fo.bookmarkDel();
  }
}
inline void valueIterFree(Nax::NboAttrLog::FlowOut& fo, Nax::AttributeId aid) {
  if (fo.attrId() == aid && fo.valueIter(aid)) {
    fo.valueIterDel();
  }
}

// The member's adapter on the owner's output for the bind path, through the member's own
// find-or-make, so that an adapter of another class there is replaced rather than joined: one
// entity has one adapter on one output.
template <class Shape>
Nax::Ptr<MemberAdapterOf<Shape>>
memberAdapterBind(Sa& owner, const OutPtr& out, const Nax::Ptr<typename Shape::Element>& member) {
  return Nax::ptr_cast<MemberAdapterOf<Shape>>(
      member->naxNboAttrLogSaIs(memberBits(owner), 1, out, owner.msgChannelEntry()));
}

// While the owner applies a member-creation record from its peer: the member's adapter takes the
// identifier that the peer chose, which the record carries where the reader left the input. Where
// the owner's own identifier is not assigned, the peer's bytes are replaced by it.
template <class Shape>
void memberBind(Sa& owner, const OutPtr& out, const Nax::Ptr<typename Shape::Element>& member) {
  Nax::Ptr<Nax::NboAttrLog::In> in = out->reverseLog();
  if (!member || !in) {
    return;
  }
  auto child = memberAdapterBind<Shape>(owner, out, member);
  child->ownedMemberIs(true);
  Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = Nax::demuxFor(in);
  const auto at = in->position();
  const Nax::EntityId id = in->nextEntityId();
  child->doEntityIdIs(id, demuxer, true);
  if (!owner.entityId().isAssigned()) {
    in->entityIdOverwrite(at, owner.entityId());
  }
  child->flagIs(Nax::StreamAdapter::syncMark, false);
}

// Whether the full synchronisation of collection `aid` is done on flow-out `fo` (its has-synced
// bit).
template <class F> bool hasSynced(const F& fo, Nax::AttributeId aid) {
  return (fo.naxDirtyBitSet0().value() & fo.naxDirtyBitSet0().bitOf(aid)) != 0;
}

// Whether the owner owes the full synchronisation of collection `aid`, or is in the middle of it.
// A member written meanwhile owes its whole state, as the synchronisation's own members do: the
// peer may hold a member under that name from before, which only the member's own
// synchronisations bring up to date.
template <class A> bool fullSyncOwed(A& owner, Nax::AttributeId aid) {
  const auto fo = owner.flowOut();
  return fo && !hasSynced(*fo, aid);
}

// The record of one member of an owning collection: its adapter and member-creation record (the
// whole step again after AttrLogRecordException), then the owner's finishing of the child. False
// when it suspended on an identifier that the output does not have yet.
template <class Shape, class A, class Mark>
bool memberCreationWrite(A& owner, Nax::AttributeId aid, Mark mark,
                         const Nax::Ptr<typename Shape::Element>& member) {
  Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = owner.streamDemuxer();
  Nax::Ptr<MemberAdapterOf<Shape>> child;
  try {
    recordRetried([&] {
      child = memberAdapterIs<Shape>(owner, memberBits(owner), member, 1, owner.msgChannelEntry());
    });
  } catch (const Nax::EntityIdUnavailableException&) {
    suspend(owner, aid, mark);
    return false;
  }
  owner.doFixChildFlags(child);
  if (owner.syncMode() == resyncMarkMode ||
      owner.flag(Nax::StreamAdapter::handlingScheduledFlowOut) || fullSyncOwed(owner, aid)) {
    child->doThis();
  }
  return true;
}

// A value map (Shape::valueMap): a collection whose members are its own entry nodes, each with a
// value(); an entry goes out as its key and value, a removal as its key.
template <class Shape> inline constexpr bool isValueMap = requires { requires Shape::valueMap; };
template <class Shape>
using ValueOf =
    std::remove_cvref_t<decltype(std::declval<const typename Shape::Element&>().value())>;

// What the single-member step of a value map writes for a key: the value, or the key's removal
// (its value then unused).
template <class Shape> struct MapEntry {
  ValueOf<Shape> value;
  bool removed;
};
// What the single-member step of collection Shape writes for a key: a value map's entry, or the
// member (null: the key has left the collection).
template <class Shape>
using MemberWritten =
    std::conditional_t<isValueMap<Shape>, MapEntry<Shape>, Nax::Ptr<typename Shape::Element>>;

// `naxHandle<Coll>SerializeSing`: writes one member of collection Shape; `mark(fo, dirty)` puts
// the key into the flow-out's dirty set or takes it out.
template <class Shape, class A, class Mark>
void memberWrite(A& owner, const KeyOf<Shape>& key, const MemberWritten<Shape>& member,
                 Mark markKey) {
  constexpr Nax::AttributeId aid = Shape::id;
  auto mark = [&](auto& fo, bool dirty) { markKey(fo, key, dirty); };
  if (entryGate(owner, aid) == EntryGate::stop) {
    return;
  }
  ApplyingIncomingClear clear(owner);
  const bool bind = Shape::owning && owner.flag(Nax::StreamAdapter::applyingIncoming);
  if (!bind && !writeGateOpen(owner)) {
    return;
  }
  OutPtr out = owner.nboAttrLogOut();
  if (!out) {
    return;
  }
  if constexpr (Shape::owning) {
    if (bind) {
      memberBind<Shape>(owner, out, member);
      return;
    }
  }
  writableCheck(owner, keptAttr<aid>(owner));
  if (!writeNow(owner, out, aid, Ask::member, mark)) {
    return;
  }
  if constexpr (isValueMap<Shape>) {
    owedOnRefusal(owner, aid, mark, [&] {
      if (member.removed) {
        memberRemovalRecordIs(out, owner.entityId(), aid, key);
      } else {
        valueMapEntryRecordIs(out, owner.entityId(), aid, key, member.value);
      }
    });
  } else if (!member) {
    owedOnRefusal(owner, aid, mark, [&] {
      if constexpr (Shape::owning) {
        memberRemovalRecordIs(out, owner.entityId(), aid, key);
      } else {
        recordRetried([&] { memberRemovalRecordIs(out, owner.entityId(), aid, key); });
      }
    });
  } else if constexpr (Shape::owning) {
    // Refused past the retries: the member stays owed, so that a flush announces it.
    if (!owedOnRefusal(owner, aid, mark,
                       [&] { return memberCreationWrite<Shape>(owner, aid, mark, member); })) {
      return;
    }
  } else {
    Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = owner.streamDemuxer();
    if (!owedOnRefusal(owner, aid, mark,
                       [&] { return referenceWrite(out, owner.entityId(), aid, member); })) {
      suspend(owner, aid, mark);
      return;
    }
  }
  written(owner, mark);
}

// ---- Full synchronisation of a collection

namespace SyncDetail {

// The member at `key`'s place in the map's order: the member itself, or the first after it when
// it has gone (in a hash map found across buckets, in the map's current order).
template <class Map> auto* placeOf(const Map& map, const typename Map::Key& key) noexcept {
  auto* node = map.find(key);
  return node ? node : map.after(key);
}

template <class Shape> auto elementOf(typename Shape::Node& node) {
  return Nax::Ptr<typename Shape::Element>(Shape::element(node));
}

// The end of the full synchronisation: the end marker, and then no full synchronisation owed. A
// refused marker leaves the synchronisation owed, so that the peer's sweep is not lost with it.
template <class Shape, class A, class F> void syncEnd(A& sa, F& fo) {
  sa.sendTransactionMarker(Shape::id, Nax::StreamAdapter::attrTransactionEnd, 0);
  fo.naxDirtyBitSet0().bitIs(Shape::id, true);
}

// The walk over every member from `at` on. A member whose step deferred or suspended keeps its
// key dirty and stops the walk on itself; otherwise the walk stops after a member when the output
// takes no more. Answers true when it passed the last member without stopping; `result` holds
// the synchronisation's answer when it stopped.
template <class Shape, class A, class F, class Step>
bool walk(A& sa, F& fo, const typename Shape::Map& map, typename Shape::Node* at, Step step,
          bool& result) {
  const auto& dirty = fo.template dirtySet<Shape>();
  while (at) {
    const Nax::Ptr<typename Shape::Node> held(at);
    const KeyOf<Shape> key = Shape::Map::keyOf(*at);
    step(key, elementOf<Shape>(*at));
    const bool stopped = suspended(fo) || dirty.contains(key);
    typename Shape::Node* next = stopped ? placeOf(map, key) : map.after(key);
    if (stopped || !sa.continueFlowOut()) {
      if (next) {
        fo.bookmarkIs(Shape::id, KeyOf<Shape>(Shape::Map::keyOf(*next)));
        result = false;
      } else {
        syncEnd<Shape>(sa, fo);
        result = dirty.empty();
      }
      return false;
    }
    at = next;
  }
  return true;
}

// The incremental pass: the dirty keys in the collection's order, each looked up and written;
// keys made dirty meanwhile are taken in a further round. Stops, keeping the key, when a step
// deferred or suspended, or when the output takes no more.
template <class Shape, class A, class F, class Lookup, class Step>
bool dirtyKeysWrite(A& sa, F& fo, const typename Shape::Map& map, Lookup lookup, Step step) {
  const auto& dirty = fo.template dirtySet<Shape>();
  while (!dirty.empty()) {
    for (const KeyOf<Shape>& key : dirty.keysInOrderOf(map)) {
      if (!dirty.contains(key)) {
        continue;
      }
      if (!sa.continueFlowOut()) {
        return false;
      }
      step(key, lookup(key));
      if (suspended(fo) || dirty.contains(key)) {
        return false;
      }
    }
  }
  return true;
}

} // namespace SyncDetail

// `naxHandle<Coll>SerializeColl()` of collection Shape, whose members `map` holds (`lookup(key)`
// finds one, null when absent) and whose single-member step is `step(key, member)`. Without a
// flow-out every member is written, without markers. With one: unless the full synchronisation
// is skipped or done, the begin marker (or the bookmark's place), the members in the map's order,
// the end marker; then, when the flush works on this collection, the dirty keys. Answers true
// when the collection needs nothing more for now.
template <class Shape, class A, class Lookup, class Step>
bool collectionSync(A& sa, const typename Shape::Map& map, Lookup lookup, Step step) {
  constexpr Nax::AttributeId aid = Shape::id;
  if (entryGate(sa, aid) == EntryGate::stop) {
    return false;
  }
  if (!writeGateOpen(sa)) {
    return true;
  }
  OutPtr out = sa.nboAttrLogOut();
  if (!out) {
    return true;
  }
  writableCheck(sa, keptAttr<aid>(sa));
  auto fo = sa.flowOut();
  if (!fo) {
    for (auto* at = map.first(); at; at = map.after(Shape::Map::keyOf(*at))) {
      const Nax::Ptr<typename Shape::Node> held(at);
      step(KeyOf<Shape>(Shape::Map::keyOf(*at)), SyncDetail::elementOf<Shape>(*at));
    }
    return true;
  }
  const bool skipped = fo->naxDataBits() & Nax::NboAttrLog::FlowOut::fullSyncSkipped;
  if (!skipped && !hasSynced(*fo, aid)) {
    typename Shape::Node* at = nullptr;
    if (const KeyOf<Shape>* mark = fo->template bookmark<KeyOf<Shape>>(aid)) {
      const KeyOf<Shape> key = *mark;
      fo->bookmarkDel();
      at = SyncDetail::placeOf(map, key);
    } else {
      sa.sendTransactionMarker(aid, Nax::StreamAdapter::attrTransactionBegin, 0);
      at = map.first();
    }
    bool result = false;
    if (!SyncDetail::walk<Shape>(sa, *fo, map, at, step, result)) {
      return result;
    }
  }
  if (fo->attrId() != aid) {
    return true;
  }
  if (!hasSynced(*fo, aid)) {
    SyncDetail::syncEnd<Shape>(sa, *fo);
  }
  return SyncDetail::dirtyKeysWrite<Shape>(sa, *fo, map, lookup, step);
}

} // namespace Hardware::Alaska::AttrLog

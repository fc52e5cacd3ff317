// The readers of a collection's records, generic over the collection's description: the
// member-creation record of an owning collection (the member found or made, its adapter bound at
// the identifier the peer chose), the reference record of a referencing one, the entry record (key
// and value) of a value map, and the key-deletion record of all. A type's table adapter
// (attrlog/TableAdapter.h) files them among its readers.
//
// A member-creation record is checked whole before anything is made: its arguments with their
// range checks, the identifier after them, its end, and that the identifier is not already bound
// to another entity on this connection.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/AdapterDecls.h"
#include "attrlog/Creation.h"
#include "attrlog/Readers.h"
#include "attrlog/Writers.h" // isValueMap
#include "nax/Collection.h"
#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/Expect.h"
#include "nax/StreamAdapter.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace Hardware::Alaska::AttrLog {

// The exception identifier of the expectation scope around making a member.
inline constexpr AttributeId memberCreationExpectId = 16;

// The end of a list of collection descriptions.
struct NoShape {
  static constexpr bool owning = false;
  static constexpr AttributeId id = 0;
};

// The identifier a compound record names for a type: its first owning collection's, 0 without.
template <class... Shapes> constexpr AttributeId compoundIdOf() noexcept {
  AttributeId id = 0;
  ((id = id == 0 && Shapes::owning ? Shapes::id : id), ...);
  return id;
}

// Refuses an identifier that the connection has bound to an adapter of another entity than
// `member` (null: the member does not exist yet).
void bindingCheck(RecordRead& read, Nax::EntityId id, const Nax::Entity* member);
// The adapter bound to `id` (after bindingCheck: the replaced member's) gives the identifier up.
void identifierRelease(RecordRead& read, Nax::EntityId id);
// A member-creation record looks its key up as the collection's accessor does: the owner counts
// the read.
void ownerLookupCounted(RecordRead& read);

// What a collection reader does to one collection of the entity.
template <class Shape, class Is, class Find, class Del, class Handler> struct CollectionOps {
  Is is;           // is(args...): coll##Is
  Find find;       // find(key): the node filed under key, or null
  Del del;         // del(key): coll##Del
  Handler handler; // handler(key): the adapter's on<Coll>(key)
};
template <class Shape, class Is, class Find, class Del, class Handler>
CollectionOps<Shape, Is, Find, Del, Handler> collectionOps(Is is, Find find, Del del,
                                                           Handler handler) {
  return {is, find, del, handler};
}

template <class Shape, class Ops> void keyDeletionRead(RecordRead& read, Ops& ops) {
  const KeyOf<Shape> key = argumentRead<KeyOf<Shape>>(read.input());
  read.argumentsSkip();
  read.endCheck(isValueMap<Shape>); // a value map's records state their size, as scalars do
  if (read.applying()) {
    ops.del(key);
  } else {
    ops.handler(key);
  }
}

// The value of a value map's entry, as its node holds it.
template <class Shape>
using MapValueOf = std::remove_cvref_t<decltype(std::declval<typename Shape::Node&>().value())>;

template <class T> T mapValueRead(Nax::NboAttrLog::In& in) {
  if constexpr (std::is_same_v<T, signed char>) {
    return static_cast<signed char>(in.nextS8());
  } else {
    return argumentRead<T>(in);
  }
}

// A value map's entry record: the key, then the value; applying sets the entry and clears its
// mark, so that the end of a full synchronisation keeps it.
template <class Shape, class Ops> void valueEntryRead(RecordRead& read, Ops& ops) {
  Nax::NboAttrLog::In& in = read.input();
  const KeyOf<Shape> key = argumentRead<KeyOf<Shape>>(in);
  const MapValueOf<Shape> value = mapValueRead<MapValueOf<Shape>>(in);
  read.argumentsSkip();
  read.endCheck(true);
  if (!read.applying()) {
    ops.handler(key);
    return;
  }
  ops.is(key, value);
  if (auto* node = ops.find(key)) {
    node->naxMarkedForDeletionIs(false);
  }
}

template <class Shape, class Ops> void referenceRead(RecordRead& read, Ops& ops) {
  const Nax::Ptr<typename Shape::Element> member =
      read.input().template nextEntity<typename Shape::Element>();
  read.endCheck(false);
  read.modeIs(valueReadMode);
  if (!read.applying()) {
    // An identifier that names nothing here leaves no key to answer for.
    if (member) {
      ops.handler(Shape::key(*member));
    }
    return;
  }
  ops.is(member);
  if (auto* node = ops.find(Shape::key(*member))) {
    node->naxMarkedForDeletionIs(false);
  }
}

// Makes the record's member, or finds it under its key (`found`: the member there now), with the
// bind path binding its adapter at `id`.
template <class Shape, class Ops, class Args>
Nax::Ptr<typename Shape::Element> memberMake(RecordRead& read, Ops& ops, const Args& args,
                                             Nax::EntityId id, typename Shape::Element* found) {
  Nax::Entity::NaxNboAttrLogSa& adapter = read.adapter();
  const KeyOf<Shape>& key = std::get<0>(args);
  auto create = [&] { return std::apply([&](const auto&... a) { return ops.is(a...); }, args); };
  const auto at = read.input().position();
  try {
    Nax::Expect scope(memberCreationExpectId);
    if (const Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = adapter.streamDemuxer()) {
      demuxer->checkEphemeralEntityDeletion(Nax::Ptr<Nax::Entity>(found), id, true);
    }
    Nax::Ptr<typename Shape::Element> member;
    {
      Nax::MsgChannel::DeserializingEidAnchor anchor(
          id, Nax::Ptr<Nax::Entity>(adapter.naxNotifierEntity()));
      member = create();
    }
    if (adapter.flag(Nax::StreamAdapter::applyingIncoming)) {
      ops.handler(key); // no notification came: the member existed with these arguments
    }
    return member;
  } catch (const Nax::NameInUseException&) {
    // The name is held by a member made with other arguments: the peer's member replaces it and
    // takes over the identifier the replaced one may hold.
    read.input().positionIs(at);
    identifierRelease(read, id);
    ops.del(key);
    adapter.flagIs(Nax::StreamAdapter::applyingIncoming, true);
    Nax::Ptr<typename Shape::Element> member = create();
    if (adapter.flag(Nax::StreamAdapter::applyingIncoming)) {
      ops.handler(key);
    }
    return member;
  }
}

// Whether `member`, found under the record's key, is the record's member: it holds the record's
// arguments (a type whose arguments are values it keeps finds a member under the name without
// comparing them), and its adapter on this connection is unbound or bound at `id` (bound at
// another, it copies another of the peer's entities: one removed and made again there, its
// removal merged into this record).
template <class Element, class Args>
bool recordsMember(RecordRead& read, const Element& member, const Args& args, Nax::EntityId id) {
  const Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> sa =
      member.naxNboAttrLogSa(read.adapter().nboAttrLogOut());
  const bool boundElsewhere = sa && sa->entityId().isAssigned() && sa->entityId() != id;
  return !boundElsewhere && Construction<Element>::holds(member, args);
}

template <class Shape, class Ops> void memberCreationRead(RecordRead& read, Ops& ops) {
  Nax::NboAttrLog::In& in = read.input();
  const auto args = Construction<typename Shape::Element>::argumentsRead(in);
  read.argumentsSkip();
  if (Construction<typename Shape::Element>::carriesReference) {
    read.modeIs(valueReadMode);
  }
  if (!read.applying()) {
    Nax::Expect scope(memberCreationExpectId);
    ops.handler(std::get<0>(args));
    return;
  }
  const auto at = in.position();
  const Nax::EntityId id = in.nextEntityId();
  read.endCheck(false);
  ownerLookupCounted(read);
  auto* node = ops.find(std::get<0>(args));
  typename Shape::Element* found = node ? Shape::element(*node) : nullptr;
  // Checked before ours goes, so that a refused record leaves it in place.
  bindingCheck(read, id, found);
  if (found && !recordsMember(read, *found, args, id)) {
    // Ours goes with its values and gives up the identifier it may hold; the peer's is made afresh.
    identifierRelease(read, id);
    ops.del(std::get<0>(args));
    read.adapter().flagIs(Nax::StreamAdapter::applyingIncoming, true);
    found = nullptr;
  }
  in.positionIs(at); // the bind path reads the identifier from here
  const Nax::Ptr<typename Shape::Element> member = memberMake<Shape>(read, ops, args, id, found);
  in.positionIs(at);
  in.nextEntityId(); // the record is read to its end, bound or not
  if (member) {
    member->naxMarkedForDeletionIs(false);
  }
  read.modeIs(valueReadMode);
}

// One collection's records: true when the record was one of them.
template <class Shape, class Ops> bool collectionRead(RecordRead& read, Ops ops) {
  if (read.aid() == Shape::id) {
    if constexpr (Shape::owning) {
      memberCreationRead<Shape>(read, ops);
    } else if constexpr (isValueMap<Shape>) {
      valueEntryRead<Shape>(read, ops);
    } else {
      referenceRead<Shape>(read, ops);
    }
    return true;
  }
  if (read.aid() == -Shape::id) {
    keyDeletionRead<Shape>(read, ops);
    return true;
  }
  return false;
}

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

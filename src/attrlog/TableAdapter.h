// The stream adapter of a type with a table: every behaviour that the type's attributes and
// collections give it, made by walking its typed rows (Nax::Table::LogTable<X>) at compile time.
//
//   writers     rowWrite<I>: attributeWrite or stringWrite (attrlog/Writers.h) of row I;
//               memberWrite and collectionSync of each collection;
//   readers     handleAttrDeserialization looks the record's identifier up in one table of
//               reader functions (rowRead<I> per attribute, collectionRead per collection);
//   the rest    doNotification, the flush's steps, the remount, the freeing of resume state and
//               the transactions, each one walk over the same rows.
//
// To watch one change leave and arrive, break on AttrLog::attributeWrite (or stringWrite) on the
// sending side and AttrLog::attributeRead on the receiving one: each is one function per
// attribute, whatever path (mutator, flush, answer) led to it.
//
// A type's adapter class derives from TableAdapter<X::NaxNboAttrLogSa, X> and declares in its body
// only the names its reactor and its callers use (the generators at the end), each a call into
// the walks here.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/ConfigAdapter.h"
#include "attrlog/Flush.h"
#include "attrlog/Readers.h"
#include "attrlog/Writers.h"
#include "attrlog/config/CollectionReaders.h"
#include "attrlog/config/Transaction.h"
#include "nax/AttrTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Hardware::Alaska::AttrLog {

template <class X> inline constexpr const auto& rowsOf = Nax::Table::LogTable<X>::attrs;
template <class X>
inline constexpr std::size_t rowCountOf =
    std::tuple_size_v<std::remove_cvref_t<decltype(rowsOf<X>)>>;

using Nax::Table::rowIndexOf;

// ---- Rows

// The writer of row I of the adapter's entity type: true when nothing of its value is left to
// write (a scalar's always is).
template <std::size_t I, class A> bool rowWrite(A& sa) {
  constexpr auto row = std::get<I>(rowsOf<typename A::NaxPairedEntity>);
  if constexpr (row.kind == Nax::Table::ValueKind::string) {
    return stringWrite<row.id, row.get>(sa);
  } else {
    attributeWrite<row.id, row.get>(sa);
    return true;
  }
}

// The reader of row I of the typed rows Rows: applying, the entity's mutator; answering, the
// adapter's handling of the attribute as if it had just changed (its doNotification).
template <const auto& Rows, std::size_t I, class A> void rowRead(RecordRead& read, A& adapter) {
  constexpr auto row = std::get<I>(Rows);
  using T = typename decltype(row)::Type;
  attributeRead<T>(
      // The entity is held by the reader's frame for the call.
      read, adapter, [&](const T& value) { (adapter.naxNotifierEntity()->*row.set)(value); },
      [&] { adapter.doNotification(row.id, nullptr); });
}

// ---- Collections

// What X's collection Shape holds: the entity's Nax::Collection, or what the description offers
// in its place (a value map's view).
template <class Shape, class X> decltype(auto) membersOf(X& entity) {
  if constexpr (requires { Shape::members(entity); }) {
    return Shape::members(entity);
  } else {
    return (entity.members(std::type_identity<Shape>{}));
  }
}

// The member filed under `key`, null when there is none. A value map's entry is looked up in the
// map itself, which leaves the entity's read count alone.
template <class Shape, class Members>
Nax::Ptr<typename Shape::Element> memberAt(Members& members, const KeyOf<Shape>& key) {
  if constexpr (isValueMap<Shape>) {
    return Nax::Ptr<typename Shape::Element>(members.map().find(key));
  } else {
    return members.member(key);
  }
}

// Adds the member that `args` describe: found or made in an owning collection, the referenced
// entity in a referencing one, the entry in a value map.
template <class Shape, class Members, class... Args>
auto memberIs(Members& members, const Args&... args) {
  if constexpr (isValueMap<Shape>) {
    members.is(args...);
  } else if constexpr (Shape::owning) {
    return Nax::ValidPtr<typename Shape::Element>(members.findOrCreate(args...));
  } else {
    members.insertOrReplace(args...);
  }
}

// The reader of collection Shape's records (its identifier, and negated, its key deletions).
template <class Shape, class A> void collectionRowRead(RecordRead& read, A& adapter) {
  auto& entity = *adapter.notifier();
  decltype(auto) members = membersOf<Shape>(entity);
  collectionRead<Shape>(
      read,
      collectionOps<Shape>([&](const auto&... a) { return memberIs<Shape>(members, a...); },
                           [&](const auto& key) { return members.map().find(key); },
                           [&](const auto& key) { members.del(key); },
                           [&](const auto& key) { adapter.template memberChanged<Shape>(key); }));
}

// One entry of an adapter's table of readers.
template <class A> struct ReaderEntry {
  Nax::AttributeId id;
  void (*read)(RecordRead&, A&);
};

// The readers of the typed rows Rows, in table order.
template <const auto& Rows, class A> constexpr auto attributeReaders() noexcept {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<ReaderEntry<A>, sizeof...(I)>{
        ReaderEntry<A>{std::get<I>(Rows).id, &rowRead<Rows, I, A>}...};
  }
  (std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(Rows)>>>{});
}

// The readers of X's rows and then its collections' records, each collection under its
// identifier and its negation.
template <class X, class A> constexpr auto readersOf() noexcept {
  return []<class... Shapes>(std::type_identity<std::tuple<Shapes...>>) {
    constexpr auto rows = attributeReaders<rowsOf<X>, A>();
    std::array<ReaderEntry<A>, rows.size() + 2 * sizeof...(Shapes)> all{};
    std::size_t filled = 0;
    for (const ReaderEntry<A>& e : rows) {
      all[filled++] = e;
    }
    ((all[filled++] = {Shapes::id, &collectionRowRead<Shapes, A>},
      all[filled++] = {-Shapes::id, &collectionRowRead<Shapes, A>}),
     ...);
    return all;
  }(std::type_identity<CollectionsOf<X>>{});
}

// The position of `aid` among the rows Rows, their count when none has it: one look into a table
// over the span of their identifiers, which lie close together.
template <const auto& Rows> std::size_t rowIndexIn(Nax::AttributeId aid) noexcept {
  static constexpr auto ids = std::apply(
      [](const auto&... row) { return std::array<Nax::AttributeId, sizeof...(row)>{row.id...}; },
      Rows);
  constexpr std::size_t count = ids.size();
  static_assert(count < 256, "the index holds a row's position in one byte");
  constexpr Nax::AttributeId low = count ? *std::min_element(ids.begin(), ids.end()) : 0;
  constexpr Nax::AttributeId high = count ? *std::max_element(ids.begin(), ids.end()) : -1;
  static constexpr auto index = [] {
    std::array<std::uint8_t, static_cast<std::size_t>(high - low + 1)> at{};
    at.fill(static_cast<std::uint8_t>(count));
    for (std::size_t i = count; i-- > 0;) { // the first row of an identifier is the one found
      at[static_cast<std::size_t>(ids[i] - low)] = static_cast<std::uint8_t>(i);
    }
    return at;
  }();
  // In unsigned arithmetic: an identifier from the peer may be any 32-bit number.
  const std::uint32_t offset = static_cast<std::uint32_t>(aid) - static_cast<std::uint32_t>(low);
  return offset < index.size() ? index[offset] : count;
}

// Reads the record with the reader of its identifier among `readers`: the one at `row` when the
// caller found it there (N: not found), else the first with the identifier; false when none has
// it.
template <class A, std::size_t N>
bool tableRead(RecordRead& read, A& adapter, const std::array<ReaderEntry<A>, N>& readers,
               std::size_t row = N) {
  if (row < N) {
    readers[row].read(read, adapter);
    return true;
  }
  for (const ReaderEntry<A>& e : readers) {
    if (e.id == read.aid()) {
      e.read(read, adapter);
      return true;
    }
  }
  return false;
}

constexpr StepKind stepKindOf(Nax::Table::ValueKind kind) noexcept {
  return kind == Nax::Table::ValueKind::string ? StepKind::string : StepKind::scalar;
}

// The flush's steps of adapter A over its entity type's table, in identifier order (a collection
// may sit between two attributes).
template <class A> constexpr auto flushStepsOf() noexcept {
  using X = typename A::NaxPairedEntity;
  return []<std::size_t... I, class... Shapes>(std::index_sequence<I...>,
                                               std::type_identity<std::tuple<Shapes...>>) {
    return stepsById(std::array<FlushStep<A>, sizeof...(I) + sizeof...(Shapes)>{
        FlushStep<A>{std::get<I>(rowsOf<X>).id, stepKindOf(std::get<I>(rowsOf<X>).kind),
                     &rowWrite<I, A>}...,
        FlushStep<A>{Shapes::id, StepKind::collection,
                     [](A& sa) { return sa.template collectionSync<Shapes>(); },
                     Shapes::owning}...});
  }
  (std::make_index_sequence<rowCountOf<X>>{}, std::type_identity<CollectionsOf<X>>{});
}

// ---- The adapter

template <class Self, class X, class Base = Nax::Entity::NaxNboAttrLogSa>
class TableAdapter : public ConfigAdapter<Self, X, Base> {
  using Skeleton = ConfigAdapter<Self, X, Base>;

public:
  using Skeleton::Skeleton;
  using NaxAdapterBase = TableAdapter;
  template <class Shape> using KeyOf = AttrLog::KeyOf<Shape>;
  template <class Shape> using ValueOf = AttrLog::ValueOf<Shape>;
  template <class Shape> using MemberOf = Nax::Ptr<typename Shape::Element>;
  template <class Shape> using MemberAdapterPtr = Nax::Ptr<MemberAdapterOf<Shape>>;

  // The writer of attribute `id`: true when nothing of its value is left to write.
  template <Nax::AttributeId id> bool attributeChanged() {
    return rowWrite<rowIndexOf<X>(id)>(this->self());
  }

  // The key of collection Shape changed: its member there now, or its removal, is written.
  template <class Shape> void memberChanged(const KeyOf<Shape>& key) {
    if (const Nax::Ptr<X> owner = this->notifier()) {
      decltype(auto) members = membersOf<Shape>(*owner);
      memberOut<Shape>(key, memberAt<Shape>(members, key));
    }
  }
  // Writes one member of collection Shape, null meaning that the key has left it; a value map's
  // member goes as its entry.
  template <class Shape> void memberOut(const KeyOf<Shape>& key, const MemberOf<Shape>& member) {
    if constexpr (isValueMap<Shape>) {
      entryOut<Shape>(key, member ? member->value() : ValueOf<Shape>{}, !member);
    } else {
      memberStep<Shape>(key, member);
    }
  }
  // Writes the entry `key` of value map Shape: its value, or its removal.
  template <class Shape>
  void entryOut(const KeyOf<Shape>& key, const ValueOf<Shape>& value, bool removed) {
    memberStep<Shape>(key, MapEntry<Shape>{value, removed});
  }
  // The full synchronisation of collection Shape: true when it needs nothing more for now.
  template <class Shape> bool collectionSync() {
    const Nax::Ptr<X> owner = this->notifier();
    if (!owner) {
      return true;
    }
    decltype(auto) members = membersOf<Shape>(*owner);
    return AttrLog::collectionSync<Shape>(
        this->self(), members.map(), [&](const auto& key) { return memberAt<Shape>(members, key); },
        [this](const auto& key, const auto& member) {
          this->template memberOut<Shape>(key, member);
        });
  }

  // The adapter of a member of owning collection Shape on the owner's output (attrlog/Writers.h);
  // `out` is the owner's own output, which every caller passes.
  template <class Shape>
  Nax::Ptr<MemberAdapterOf<Shape>>
  memberAdapterMade(Nax::Entity::Nax_BitSet bits, const MemberOf<Shape>& member,
                    unsigned int number, const OutPtr&, Nax::PtrInterface* entry) {
    return memberAdapterIs<Shape>(this->self(), bits, member, number, entry);
  }
  template <class Shape>
  Nax::Ptr<MemberAdapterOf<Shape>> memberAdapterGone(const MemberOf<Shape>& member) {
    return memberAdapterDel<Shape>(this->self(), member);
  }

  static std::span<const FlushStep<Self>> flushSteps() noexcept {
    static constexpr auto steps = flushStepsOf<Self>();
    static_assert(Nax::Table::identifierUsedOnce<Nax::Table::sharedId(steps)>());
    return steps;
  }

  // The handler of attribute or collection `aid` (a collection's identifier negated too, `key`
  // pointing to its key); any other identifier does nothing.
  void doNotification(Nax::AttributeId aid, void* key) override {
    static constexpr auto writers = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<bool (*)(Self&), sizeof...(I)>{&rowWrite<I, Self>...};
    }
    (std::make_index_sequence<rowCountOf<X>>{});
    if (const std::size_t i = rowIndexAt(aid); i < writers.size()) {
      writers[i](this->self());
      return;
    }
    forEachType<CollectionsOf<X>>([&]<class Shape>(std::type_identity<Shape>) {
      if ((aid == Shape::id || aid == -Shape::id) && key) {
        memberChanged<Shape>(*static_cast<const KeyOf<Shape>*>(key));
      }
    });
  }

  void handleAttrDeserialization(Nax::AttributeId aid,
                                 Nax::StreamAdapter::DeserializationOptions options,
                                 std::uint32_t size,
                                 const Nax::Ptr<Nax::NboAttrLog::In>& in) override {
    // The rows' readers come first, in row order, so a row's index is its reader's.
    static constexpr auto readers = readersOf<X, Self>();
    recordRead(this->self(), aid, options, size, in, compoundId(), [this](RecordRead& read) {
      const std::size_t row = rowIndexAt(read.aid());
      return tableRead(read, this->self(), readers, row < rowCountOf<X> ? row : readers.size());
    });
  }

  // The peer's transaction markers: the flow-in's bookkeeping, then the reconciliation of the
  // collection named; the base gets every marker, `number` unchanged.
  void handleAttrTransaction(Nax::AttributeId aid, Nax::StreamAdapter::AttrTransactionType type,
                             unsigned int number) override {
    const Nax::Ptr<Self> held(&this->self());
    if (!transactionBookkeeping(this->self(), aid, type, stringIds())) {
      return;
    }
    if (const Nax::Ptr<X> entity = this->notifier()) {
      forEachType<CollectionsOf<X>>([&]<class Shape>(std::type_identity<Shape>) {
        if (aid == Shape::id) {
          decltype(auto) members = membersOf<Shape>(*entity);
          collectionReconcile<Shape>(
              this->self(), *entity, type, [&] { return members.begin(); },
              [&](auto& it) { members.del(it); });
        }
      });
    }
    Nax::Entity::NaxNboAttrLogSa::handleAttrTransaction(aid, type, number);
  }

  // The adapter moves to `out`, and its owning collections' members' adapters leave the output it
  // was on (each of them taking its own members' along).
  void doRemountSelf(const Nax::Ptr<Nax::NboAttrLog::Out>& out) override {
    const Nax::Ptr<Nax::NboAttrLog::Out> old = this->nboAttrLogOut();
    Skeleton::doRemountSelf(out);
    if (const Nax::Ptr<X> owner = this->notifier()) {
      forEachType<CollectionsOf<X>>([&]<class Shape>(std::type_identity<Shape>) {
        if constexpr (Shape::owning) {
          decltype(auto) members = membersOf<Shape>(*owner);
          membersDetach<Shape>(this->self(), members.begin(), old,
                               [&](const auto& key) { return members.member(key); });
        }
      });
    }
  }

  // What `fo` keeps for resuming at its resume attribute, when that is one of the collections or
  // one of the string attributes.
  void freeResyncState(const Nax::Ptr<Nax::NboAttrLog::FlowOut>& fo) override {
    if (!fo) {
      return;
    }
    forEachType<CollectionsOf<X>>(
        [&]<class Shape>(std::type_identity<Shape>) { bookmarkFree<Shape>(*fo); });
    for (Nax::AttributeId id : stringIds()) {
      if (id != 0) {
        valueIterFree(*fo, id);
      }
    }
  }

private:
  template <class Shape>
  void memberStep(const KeyOf<Shape>& key, const MemberWritten<Shape>& member) {
    memberWrite<Shape>(this->self(), key, member, [](auto& fo, const auto& k, bool dirty) {
      if (dirty) {
        fo.template dirtySet<Shape>().valueIs(k, true);
      } else {
        fo.template dirtySet<Shape>().del(k);
      }
    });
  }

  // The row of `aid`; the row count for none.
  static std::size_t rowIndexAt(Nax::AttributeId aid) noexcept {
    return rowIndexIn<rowsOf<X>>(aid);
  }
  // The identifier a compound record names for the type: its first owning collection's.
  static constexpr Nax::AttributeId compoundId() noexcept {
    return []<class... Shapes>(std::type_identity<std::tuple<Shapes...>>) {
      return compoundIdOf<Shapes..., NoShape>();
    }(std::type_identity<CollectionsOf<X>>{});
  }
  // The identifiers of the string attributes, ending with 0.
  static std::span<const Nax::AttributeId> stringIds() noexcept {
    static constexpr auto ids = [] {
      constexpr auto all = rowIdsOf<X>();
      std::array<Nax::AttributeId, all.size() + 1> strings{};
      std::size_t count = 0;
      std::apply(
          [&](const auto&... row) {
            ((row.kind == Nax::Table::ValueKind::string ? void(strings[count++] = row.id) : void()),
             ...);
          },
          rowsOf<X>);
      return strings;
    }();
    return ids;
  }
};

// The reactor of a table adapter of class Adapter, listening as Notifiee: each handler passes the
// change on to the adapter.
template <class Self, class Adapter, class Notifiee>
class TableReactor : public Nax::StreamAdapterReactor<Self, Adapter, Notifiee> {
public:
  using Nax::StreamAdapterReactor<Self, Adapter, Notifiee>::StreamAdapterReactor;
  template <class Shape> using KeyOf = AttrLog::KeyOf<Shape>;

protected:
  template <class Shape> void memberForward(const KeyOf<Shape>& key) {
    if (const Nax::Ptr<Adapter> adapter = this->naxReactorAdapter()) {
      adapter->template memberChanged<Shape>(key);
    }
  }
};

} // namespace Hardware::Alaska::AttrLog

// Generators of the names a table adapter's class body declares, each a call into the walks
// above. From an attribute row X(id, name, Name, Type, Param): its change handler, and a
// string's writer answering whether nothing is left to write.
#define PHY_SA_ATTRIBUTE(id, name, Name, Type, Param)                                              \
  virtual void on##Name() { attributeChanged<id>(); }
#define PHY_SA_STRING(id, name, Name, Type, Param)                                                 \
  bool naxHandle##Name##Serialize() { return attributeChanged<id>(); }
// From a collection row X(coll, Coll, Shape): the key's change handler, the single-member writer
// and the full synchronisation.
#define PHY_SA_COLLECTION(coll, Coll, Shape)                                                       \
  virtual void on##Coll(KeyOf<Shape> key) { memberChanged<Shape>(key); }                           \
  void naxHandle##Coll##SerializeSing(KeyOf<Shape> k, const MemberOf<Shape>& m) {                  \
    memberOut<Shape>(k, m);                                                                        \
  }                                                                                                \
  bool naxHandle##Coll##SerializeColl() { return collectionSync<Shape>(); }
// The same for a value map, whose single-member writer takes the key, its value and whether the
// key has left the map.
#define PHY_SA_VALUE_MAP(coll, Coll, Shape)                                                        \
  virtual void on##Coll(KeyOf<Shape> key) { memberChanged<Shape>(key); }                           \
  void naxHandle##Coll##SerializeSing(KeyOf<Shape> key, ValueOf<Shape> value, bool removed) {      \
    entryOut<Shape>(key, value, removed);                                                          \
  }                                                                                                \
  bool naxHandle##Coll##SerializeColl() { return collectionSync<Shape>(); }
// From an owning collection's row: its members' adapters, made and taken off; the lookup always
// answers null.
#define PHY_SA_MEMBER_ADAPTER(coll, Coll, Shape)                                                   \
  auto coll##NboAttrLogAdapterIs(const auto&... a) { return memberAdapterMade<Shape>(a...); }      \
  auto coll##NboAttrLogAdapter(const auto&) const { return MemberAdapterPtr<Shape>(); }            \
  auto coll##NboAttrLogAdapterDel(const MemberOf<Shape>& m) { return memberAdapterGone<Shape>(m); }
// In the reactor, from a collection row: the key's change handler passes the change on.
#define PHY_SA_COLLECTION_FORWARD(coll, Coll, Shape)                                               \
  void on##Coll(KeyOf<Shape> key) override { memberForward<Shape>(key); }

#include "Phy88E1680/detail/MacroScopeEnd.h"

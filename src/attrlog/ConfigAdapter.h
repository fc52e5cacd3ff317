// The stream adapters of the configuration types, on one mechanism.
//
// A type X states only what is its own: its typed table (Nax::Table::LogTable<X>: its mutable
// attributes' rows and its collections' descriptions, in the order of the resync step), and the
// names its adapter's class bodies declare from its X-macro tables. Everything else is here, in
// attrlog/TableAdapter.h and in nax/PairedStreamAdapter.h:
//
//   X::NaxNboAttrLogSa : TableAdapter<X::NaxNboAttrLogSa, X> : ConfigAdapter<...>
//     the adapter: reactor and entity wiring, activation, zombie marks, the resync step at
//     construction and in syncModeIs, flowOutIs making the type's flow-out, flowOut() typed, and
//     every walk over the table (attrlog/TableAdapter.h);
//   X::NaxNboAttrLogSa::FlowOut : ConfigFlowOut<X, the table's collections...>
//     the pending-write object: the dirty word DirtyBits<X> (as FlowOut::NaxDirtyBitSet0) and one
//     dirty set per collection, in the collection's own order;
//   the entity hooks (PHY_ATTR_LOG_HOOKS in X's class body, PHY_ATTR_LOG_HOOKS_DEF(X) in the
//     adapter's source, both from nax/AdapterHooks.h): lookup by output and by message channel,
//     attachment, removal.
//
// The port configuration is the one exception: its adapter is the platform's PHY configuration
// adapter (platform/PhyConfigAdapter.h) paired with a reactor of its own, and keeps the platform
// part's flow-out and sync mode handling; its reader walks the platform's table.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/Creation.h"
#include "attrlog/Flush.h"
#include "attrlog/config/OpenMarks.h"
#include "model/ModelType.h"
#include "nax/AdapterHooks.h"
#include "nax/AttrTable.h"
#include "nax/Demuxer.h"
#include "nax/DirtySet.h"
#include "nax/Exception.h"
#include "nax/FlowOut.h"
#include "nax/FlushDriver.h"
#include "nax/HashMap.h"
#include "nax/NboAttrLog.h"
#include "nax/PairedStreamAdapter.h"
#include "nax/StreamAdapter.h"
#include "nax/Types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>

namespace Hardware::Alaska::AttrLog {

using Nax::Hooks::adapterDel;
using Nax::Hooks::adapterIs;
using Nax::Hooks::adapterOf;
using Nax::Hooks::adapterOnMsgChannel;
using Nax::Hooks::AdapterPtr;
using Nax::Hooks::ConstOutPtr;

// The sync mode in which the resync step marks the collections' members instead of sweeping them.
inline constexpr Nax::StreamAdapter::SyncMode resyncMarkMode{
    Nax::StreamAdapter::SyncMode::resyncMark};

// ---- Dirty state

template <class M> inline constexpr bool isHashMap = false;
template <class N, class T> inline constexpr bool isHashMap<Nax::HashMap<N, T>> = true;

template <class Shape> using KeyOf = typename Shape::Map::Key;
// A collection's dirty set keeps its keys in the collection's own order.
template <class Shape>
using DirtySetOf =
    Nax::DirtySet<KeyOf<Shape>, isHashMap<typename Shape::Map> ? Nax::DirtyOrder::hash
                                                               : Nax::DirtyOrder::ascending>;
template <class Shape> using DirtyNodeOf = typename DirtySetOf<Shape>::Node;

// A flow-out's dirty word. Bit n belongs to the n-th own identifier from FirstBitId (constructor
// arguments left out); bit 0 and the bits above the last attribute or collection stay clear. The
// attributes FirstBitId..LastAttrId have dirty bits (set: owed), except the collections among
// them, `Collections`; the collections have has-synced bits (set: no full synchronisation owed).
// The word has 32 bits, or 64 when the identifiers need more.
template <Nax::AttributeId FirstBitId, Nax::AttributeId LastAttrId, Nax::AttributeId... Collections>
class DirtyWord {
public:
  using Word = std::conditional_t<(LastAttrId - FirstBitId + 2 > 32), std::uint64_t, std::uint32_t>;
  static_assert(LastAttrId - FirstBitId + 2 <= 64, "a dirty word holds at most 63 identifiers");

  static constexpr Word bitOf(Nax::AttributeId id) noexcept {
    return Word{1} << (id - FirstBitId + 1);
  }
  // The attributes that a flow-out made from `start` owes: those from `start` on, compared
  // unsigned, so that no start below them can wrap past them.
  static constexpr Word attributesFrom(Nax::AttributeId start) noexcept {
    Word bits = 0;
    for (Nax::AttributeId id = FirstBitId; id <= LastAttrId; ++id) {
      if (static_cast<std::uint32_t>(start) <= static_cast<std::uint32_t>(id) &&
          ((id != Collections) && ...)) {
        bits |= bitOf(id);
      }
    }
    return bits;
  }
  static constexpr Word attributeMask = attributesFrom(0);

  constexpr Word value() const noexcept { return word_; }
  constexpr operator Word() const noexcept { return word_; }
  void valueIs(Word word) noexcept { word_ = word; }
  void bitIs(Nax::AttributeId id, bool on) noexcept {
    word_ = on ? word_ | bitOf(id) : word_ & ~bitOf(id);
  }

private:
  Word word_ = 0;
};

// The lowest and highest identifier of X's typed rows; without rows, the first own identifier
// and the one before it.
using Nax::Table::rowIdsOf;
template <class X> constexpr Nax::AttributeId lowestRowId() noexcept {
  constexpr auto ids = rowIdsOf<X>();
  return ids.empty() ? Nax::firstOwnAttributeId : *std::min_element(ids.begin(), ids.end());
}
template <class X> constexpr Nax::AttributeId highestRowId() noexcept {
  constexpr auto ids = rowIdsOf<X>();
  return ids.empty() ? Nax::firstOwnAttributeId - 1 : *std::max_element(ids.begin(), ids.end());
}

// Calls f(std::type_identity<T>{}) for each type T of the tuple type Types, in order.
template <class Types, class F> constexpr void forEachType(F&& f) {
  [&]<class... Ts>(std::type_identity<std::tuple<Ts...>>) {
    (f(std::type_identity<Ts>{}), ...);
  }(std::type_identity<Types>{});
}
template <class X> using CollectionsOf = typename Nax::Table::LogTable<X>::Collections;

// The dirty word of X: its bits run from its lowest row's identifier, its collections hold
// has-synced bits.
template <class X, class Shapes = CollectionsOf<X>> struct DirtyWordOf;
template <class X, class... Shapes> struct DirtyWordOf<X, std::tuple<Shapes...>> {
  using type = DirtyWord<lowestRowId<X>(), highestRowId<X>(), Shapes::id...>;
};
template <class X> using DirtyWordFor = typename DirtyWordOf<X>::type;

// The dirty word of type X, with its named setters (specialised by the types with own attributes
// or collections); a type without either keeps it 0.
template <class X> struct DirtyBits : DirtyWordFor<X> {};

template <class T, class... Ts> constexpr std::size_t indexOf() noexcept {
  constexpr bool same[] = {std::is_same_v<T, Ts>...};
  for (std::size_t i = 0; i < sizeof...(Ts); ++i) {
    if (same[i]) {
      return i;
    }
  }
  return sizeof...(Ts);
}

// The pending-write object of type X's adapter: the framework part, the dirty word and one dirty
// set per collection of Shapes.
template <class X, class... Shapes> class ConfigFlowOut : public Nax::NboAttrLog::FlowOut {
public:
  using NaxDirtyBitSet0 = DirtyBits<X>;

  // Everything from `start` on is owed: the attributes from there are dirty, the collections from
  // there unsynced.
  ConfigFlowOut(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                const Nax::Ptr<Nax::Entity::NaxNboAttrLogSa>& adapter, const Nax::ConnectDesc& desc,
                bool flag, Nax::AttributeId start)
      : FlowOut(out, adapter, desc, flag, start) {
    const auto from = static_cast<std::uint32_t>(start);
    using Word = typename NaxDirtyBitSet0::Word;
    dirty_.valueIs(
        NaxDirtyBitSet0::attributesFrom(start) |
        (Word{0} | ... |
         (from > static_cast<std::uint32_t>(Shapes::id) ? hasSynced<Shapes>() : Word{0})));
  }

  template <class Shape> using DirtySet = DirtySetOf<Shape>;
  template <class Shape> using DirtyNode = DirtyNodeOf<Shape>;

  // The dirty set of collection Shape.
  template <class Shape> DirtySetOf<Shape>& dirtySet() noexcept { return naxDirtySet<Shape>(); }
  template <class Shape> const DirtySetOf<Shape>& dirtySet() const noexcept {
    return naxDirtySet<Shape>();
  }

  NaxDirtyBitSet0& naxDirtyBitSet0() noexcept { return dirty_; }
  const NaxDirtyBitSet0& naxDirtyBitSet0() const noexcept { return dirty_; }

  // Something is owed: the framework's part, a dirty attribute, a dirty key, or a collection that
  // has not synced.
  bool hasDirtyAttributes() const override {
    return FlowOut::hasDirtyAttributes() || (dirty_ & NaxDirtyBitSet0::attributeMask) != 0 ||
           std::apply([](const auto&... set) { return !(set.empty() && ...); }, sets_) ||
           (~dirty_.value() & (typename NaxDirtyBitSet0::Word{0} | ... | hasSynced<Shapes>())) != 0;
  }

protected:
  template <class Shape> DirtySetOf<Shape>& naxDirtySet() noexcept {
    return std::get<indexOf<Shape, Shapes...>()>(sets_);
  }
  template <class Shape> const DirtySetOf<Shape>& naxDirtySet() const noexcept {
    return std::get<indexOf<Shape, Shapes...>()>(sets_);
  }

private:
  template <class Shape> static constexpr auto hasSynced() noexcept {
    return NaxDirtyBitSet0::bitOf(Shape::id);
  }

  NaxDirtyBitSet0 dirty_;
  std::tuple<DirtySetOf<Shapes>...> sets_;
};

// The flow-out of X's adapter, with a dirty set for each collection of X's table.
template <class X, class Shapes = CollectionsOf<X>> struct FlowOutOf;
template <class X, class... Shapes> struct FlowOutOf<X, std::tuple<Shapes...>> {
  using type = ConfigFlowOut<X, Shapes...>;
};

// ---- The adapter

// The skeleton of the stream adapter of configuration type X: the reactor and entity wiring
// (nax/PairedStreamAdapter.h), the flow-out of the type's table, the flush over its steps, the
// resync step at construction and in syncModeIs. TableAdapter (attrlog/TableAdapter.h) adds what
// X's table makes of it; an adapter without rows of its own derives from this alone.
template <class Self, class X, class Base = Nax::Entity::NaxNboAttrLogSa>
class ConfigAdapter : public Nax::PairedStreamAdapter<Self, X, Base> {
  using Paired = Nax::PairedStreamAdapter<Self, X, Base>;

public:
  using NaxAdapterBase = ConfigAdapter;
  using FlowOutBase = typename FlowOutOf<X>::type;
  // The flow-out and reactor of a type that names none of its own: the table's dirty word and
  // sets, and a reactor that hears the entity without handlers of its own.
  using FlowOut = FlowOutBase;
  class NaxNboAttrLogSaAdapter_
      : public Nax::StreamAdapterReactor<NaxNboAttrLogSaAdapter_, Self, typename X::Notifiee> {
  public:
    using Nax::StreamAdapterReactor<NaxNboAttrLogSaAdapter_, Self,
                                    typename X::Notifiee>::StreamAdapterReactor;
  };
  using Paired::Paired;

  // The pending-write object as the type's own flow-out, or null.
  auto flowOut() const {
    using F = typename Self::FlowOut;
    return Nax::Ptr<F>(static_cast<F*>(this->Nax::StreamAdapter::flowOut().get()));
  }
  // The same without a count.
  auto* flowOutRaw() const noexcept {
    return static_cast<typename Self::FlowOut*>(this->Nax::StreamAdapter::flowOutRaw());
  }
  Nax::Ptr<Nax::NboAttrLog::FlowOut> flowOutIs(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                               const Nax::ConnectDesc& desc, bool flag,
                                               Nax::AttributeId start) override {
    return Nax::Ptr<Nax::NboAttrLog::FlowOut>(new typename Self::FlowOut(
        out, Nax::Ptr<Nax::Entity::NaxNboAttrLogSa>(this), desc, flag, start));
  }

  void syncModeIs(Nax::StreamAdapter::SyncMode mode) override {
    Base::syncModeIs(mode);
    resync();
  }

  // The flush's steps: a table adapter's come from its table; an adapter without one owes
  // nothing of its own.
  static std::span<const FlushStep<Self>> flushSteps() noexcept { return {}; }

  Nax::AttributeId handleAttrFlowOut(Nax::AttributeId start) override {
    const Nax::Ptr<Self> held(&self());
    return attrFlowOut<Self>(self(), start, Self::flushSteps(), [](Self& sa, Nax::AttributeId s) {
      return sa.Base::handleAttrFlowOut(s);
    });
  }
  bool naxInstantiateSerialize() override {
    const bool answer = Base::naxInstantiateSerialize();
    return instantiateSerialize<Self>(self(), Self::flushSteps(), answer);
  }
  // The adapter sends its entity's whole state: a flush driver on its output makes it owed.
  void doThis() override {
    Base::doThis();
    Nax::NboAttrLog::FlushDriver::fullStateOwedIfDriven(self());
  }

  // The deletion marks that a peer's open synchronisation set (attrlog/config/Transaction.h).
  OpenMarks& openMarks() noexcept { return openMarks_; }

  // The entity's creation record (attrlog/Creation.h).
  void doSerializeOrphan() override {
    if (Nax::Ptr<X> entity = this->notifier(); entity && this->nboAttrLogOut()) {
      creationRecordWrite(*this, *entity);
    }
  }

protected:
  Self& self() noexcept { return static_cast<Self&>(*this); }

  void attach(const Nax::Ptr<X>& entity) {
    Paired::attach(entity);
    resync();
  }

  // While incoming records are being applied on a connection that has not settled yet, each
  // collection is marked (resyncMarkMode) or swept, as a peer's begin or end marker would.
  void resync() {
    Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = this->streamDemuxer();
    if constexpr (std::tuple_size_v<CollectionsOf<X>> != 0) {
      if (!demuxer || demuxer->settled() || !this->flag(Nax::StreamAdapter::applyingIncoming)) {
        return;
      }
      const auto type = this->syncMode() == resyncMarkMode
                            ? Nax::StreamAdapter::attrTransactionBegin
                            : Nax::StreamAdapter::attrTransactionEnd;
      forEachType<CollectionsOf<X>>([&]<class Shape>(std::type_identity<Shape>) {
        this->handleAttrTransaction(Shape::id, type, 0);
      });
    }
  }

private:
  OpenMarks openMarks_;
};

} // namespace Hardware::Alaska::AttrLog

// Members a type's adapter classes declare from its tables, in their class bodies. In DirtyBits<X>:
// an attribute's dirty bit's setter, from its row X(id, name, Name, Type, Param), and a
// collection's has-synced bit's setter, from its row X(coll, Coll, Shape).
#define PHY_SA_DIRTY_SETTER(id, name, Name, Type, Param)                                           \
  void naxIs##Name##DirtyIs(bool dirty) noexcept { this->bitIs(id, dirty); }
#define PHY_SA_HAS_SYNCED_SETTER(coll, Coll, Shape)                                                \
  void nax##Coll##HasSyncedIs(bool synced) noexcept { this->bitIs(Shape::id, synced); }
// In a flow-out, from a collection row: the dirty set's node type and its operations by the
// collection's name (removal by a key, or by an iterator whose current key goes while it stays
// put); the set itself is dirtySet<Shape>().
#define PHY_SA_DIRTY_SET(coll, Coll, Shape)                                                        \
  using NaxNaxIs##Coll##Dirty = DirtyNode<Shape>;                                                  \
  void naxIs##Coll##DirtyIs(const auto& key, bool value) {                                         \
    dirtySet<Shape>().valueIs(key, value);                                                         \
  }                                                                                                \
  auto newNaxIs##Coll##Dirty(const auto& key, bool value) {                                        \
    return dirtySet<Shape>().nodeNew(key, value);                                                  \
  }                                                                                                \
  bool naxIs##Coll##DirtyDel(auto&& at) { return dirtySet<Shape>().del(at); }

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The stream adapters of the configuration types, on one mechanism.
//
// A type X states only what is its own: the collections handled by the resync step (and kept in
// dirty sets), the range of attributes with dirty bits, and its change handlers, generated from its
// attribute and collection tables. Everything else is here and in nax/PairedStreamAdapter.h:
//
//   X::NaxNboAttrLogSa : ConfigAdapter<X::NaxNboAttrLogSa, X, Base, CollectionShapes...>
//     the adapter: reactor and entity wiring, activation, zombie marks, the resync step at
//     construction and in syncModeIs, flowOutIs making the type's flow-out, flowOut() typed;
//   X::NaxNboAttrLogSa::FlowOut : ConfigFlowOut<X, CollectionShapes...>
//     the pending-write object: the dirty word DirtyBits<X> (as FlowOut::NaxDirtyBitSet0) and one
//     dirty set per collection, in the collection's own order;
//   the entity hooks (PHY_ATTR_LOG_HOOKS in X's class body, PHY_ATTR_LOG_HOOKS_DEF(X) in the
//     adapter's source, both from nax/AdapterHooks.h): lookup by output and by message channel,
//     attachment, removal.
//
// The port configuration is the one exception: its adapter is the platform's PHY configuration
// adapter (platform/PhyConfigAdapter.h) paired with a reactor of its own, and keeps the platform
// part's flow-out and sync mode handling.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/Creation.h"
#include "attrlog/Flush.h"
#include "attrlog/config/OpenMarks.h"
#include "model/ModelType.h"
#include "nax/AdapterHooks.h"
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
inline constexpr Nax::StreamAdapter::SyncMode resyncMarkMode{2};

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

// The lowest and highest identifier of a table's rows (`ids` ends with the 0 that no row has);
// without rows, the first own identifier and the one before it.
template <std::size_t N> constexpr Nax::AttributeId lowestRowId(const Nax::AttributeId (&ids)[N]) {
  Nax::AttributeId low = Nax::firstOwnAttributeId;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    low = i == 0 || ids[i] < low ? ids[i] : low;
  }
  return low;
}
template <std::size_t N> constexpr Nax::AttributeId highestRowId(const Nax::AttributeId (&ids)[N]) {
  Nax::AttributeId high = Nax::firstOwnAttributeId - 1;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    high = i == 0 || ids[i] > high ? ids[i] : high;
  }
  return high;
}

// The dirty word of type X, with its named setters (specialised by the types with own attributes
// or collections); a type without either keeps it 0.
template <class X>
struct DirtyBits : DirtyWord<Nax::firstOwnAttributeId, Nax::firstOwnAttributeId - 1> {};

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
                bool b, Nax::AttributeId start)
      : FlowOut(out, adapter, desc, b, start) {
    const auto from = static_cast<std::uint32_t>(start);
    using Word = typename NaxDirtyBitSet0::Word;
    dirty_.valueIs(
        NaxDirtyBitSet0::attributesFrom(start) |
        (Word{0} | ... |
         (from > static_cast<std::uint32_t>(Shapes::id) ? hasSynced<Shapes>() : Word{0})));
  }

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

// ---- The adapter

// The stream adapter of configuration type X: it hears X's changes through its reactor and turns
// each into a record on its output, at once or, when the output cannot take it now, by way of the
// flow-out that the flush writes from.
//
// For example: a chip's configReady changes.
//
//   chip->configReadyIs(true);
//     the chip notifies its reactors, its adapter's reactor (NaxNboAttrLogSaAdapter_) first;
//     the reactor calls the adapter's onConfigReady(), which PHY_SA_ATTRIBUTE_WRITER made from
//       the chip's table row VALUE(263, configReady, ConfigReady, bool, bool);
//     attributeWrite<263, &Phy88E1680ChipConfig::configReady> (attrlog/Writers.h) passes the
//       gates and writes the record: header (the adapter's identifier, attribute 263), value true;
//     short of room, it sets the attribute's dirty bit (naxIsConfigReadyDirtyIs) in the flow-out
//       instead, and the flush calls onConfigReady() again to write the value of that moment.
template <class Self, class X, class Base, class... Shapes>
class ConfigAdapter : public Nax::PairedStreamAdapter<Self, X, Base> {
  using Paired = Nax::PairedStreamAdapter<Self, X, Base>;

public:
  using NaxAdapterBase = ConfigAdapter;
  using FlowOutBase = ConfigFlowOut<X, Shapes...>;
  using Paired::Paired;

  // The pending-write object as the type's own flow-out, or null.
  auto flowOut() const {
    using F = typename Self::FlowOut;
    return Nax::Ptr<F>(static_cast<F*>(this->Nax::StreamAdapter::flowOut().get()));
  }
  Nax::Ptr<Nax::NboAttrLog::FlowOut> flowOutIs(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                               const Nax::ConnectDesc& desc, bool b,
                                               Nax::AttributeId start) override {
    return Nax::Ptr<Nax::NboAttrLog::FlowOut>(new typename Self::FlowOut(
        out, Nax::Ptr<Nax::Entity::NaxNboAttrLogSa>(this), desc, b, start));
  }

  void syncModeIs(Nax::StreamAdapter::SyncMode mode) override {
    Base::syncModeIs(mode);
    naxResync();
  }

  // The flush's steps: a type with attributes or collections declares its own (PHY_SA_FLUSH_DEF
  // in attrlog/Writers.h); a type without either owes nothing of its own.
  static std::span<const FlushStep<Self>> naxFlushSteps() noexcept { return {}; }

  Nax::AttributeId handleAttrFlowOut(Nax::AttributeId start) override {
    const Nax::Ptr<Self> held(&self());
    return attrFlowOut<Self>(
        self(), start, Self::naxFlushSteps(),
        [](Self& sa, Nax::AttributeId s) { return sa.Base::handleAttrFlowOut(s); });
  }
  bool naxInstantiateSerialize() override {
    const bool answer = Base::naxInstantiateSerialize();
    return instantiateSerialize<Self>(self(), Self::naxFlushSteps(), answer);
  }
  // The adapter sends its entity's whole state: a flush driver on its output makes it owed.
  void doThis() override {
    Base::doThis();
    Nax::NboAttrLog::FlushDriver::fullStateOwed(self());
  }

  // The deletion marks that a peer's open synchronisation set (attrlog/config/Transaction.h).
  OpenMarks& naxOpenMarks() noexcept { return openMarks_; }

  // The entity's creation record (attrlog/Creation.h).
  void doSerializeOrphan() override {
    if (Nax::Ptr<X> entity = this->notifier(); entity && this->nboAttrLogOut()) {
      creationRecordWrite(*this, *entity);
    }
  }

protected:
  Self& self() noexcept { return static_cast<Self&>(*this); }

  void naxAttach(const Nax::Ptr<X>& entity) {
    Paired::naxAttach(entity);
    naxResync();
  }

  // While incoming records are being applied on a connection that has not settled yet (demuxer
  // state at most 1), each collection is marked (sync mode 2) or swept, as a peer's begin or end
  // marker would.
  void naxResync() {
    Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = this->streamDemuxer();
    if constexpr (sizeof...(Shapes) != 0) {
      if (!demuxer || demuxer->state() > 1 || !this->flag(Nax::StreamAdapter::applyingIncoming)) {
        return;
      }
      const auto type = this->syncMode() == resyncMarkMode
                            ? Nax::StreamAdapter::attrTransactionBegin
                            : Nax::StreamAdapter::attrTransactionEnd;
      (this->handleAttrTransaction(Shapes::id, type, 0), ...);
    }
  }

private:
  OpenMarks openMarks_;
};

} // namespace Hardware::Alaska::AttrLog

// Members generated from a type's collection table X(coll, Coll, Shape).
// In DirtyBits<X>: the has-synced bit's setter.
#define PHY_SA_HAS_SYNCED_SETTER(coll, Coll, Shape)                                                \
  void nax##Coll##HasSyncedIs(bool synced) noexcept { this->bitIs(Shape::id, synced); }
// In the flow-out: the dirty set's node class and operations.
#define PHY_SA_DIRTY_SET(coll, Coll, Shape)                                                        \
  using NaxNaxIs##Coll##Dirty = Hardware::Alaska::AttrLog::DirtyNodeOf<Shape>;                     \
  using NaxIs##Coll##DirtyIterator =                                                               \
      typename Hardware::Alaska::AttrLog::DirtySetOf<Shape>::Iterator;                             \
  /* Sets the key's value, adding the key when it is absent. */                                    \
  void naxIs##Coll##DirtyIs(const Hardware::Alaska::AttrLog::KeyOf<Shape>& key, bool value) {      \
    naxDirtySet<Shape>().valueIs(key, value);                                                      \
  }                                                                                                \
  /* Makes the key's node (replacing one of an equal key) and answers it. */                       \
  Nax::Ptr<NaxNaxIs##Coll##Dirty> newNaxIs##Coll##Dirty(                                           \
      const Hardware::Alaska::AttrLog::KeyOf<Shape>& key, bool value) {                            \
    return naxDirtySet<Shape>().nodeNew(key, value);                                               \
  }                                                                                                \
  /* Removes the key (or the iterator's current key, the iterator staying put); answers its */     \
  /* value, false when there was none. */                                                          \
  bool naxIs##Coll##DirtyDel(const Hardware::Alaska::AttrLog::KeyOf<Shape>& key) {                 \
    return naxDirtySet<Shape>().del(key);                                                          \
  }                                                                                                \
  bool naxIs##Coll##DirtyDel(NaxIs##Coll##DirtyIterator& it) {                                     \
    return naxDirtySet<Shape>().del(it);                                                           \
  }                                                                                                \
  const Hardware::Alaska::AttrLog::DirtySetOf<Shape>& naxIs##Coll##Dirty() const noexcept {        \
    return naxDirtySet<Shape>();                                                                   \
  }
// In the adapter: the collection's change handler, empty until the member writers fill it.
#define PHY_SA_COLLECTION_HANDLER_DECL(coll, Coll, Shape)                                          \
  virtual void on##Coll(Hardware::Alaska::AttrLog::KeyOf<Shape> key);
#define PHY_SA_EMPTY_COLLECTION_HANDLER(coll, Coll, Shape)                                         \
  void NAX_SA_CLASS::on##Coll(Hardware::Alaska::AttrLog::KeyOf<Shape>) {}
// In the reactor: the per-key handler passes the change on to the adapter's, called directly.
#define PHY_SA_COLLECTION_FORWARD(coll, Coll, Shape)                                               \
  void on##Coll(Hardware::Alaska::AttrLog::KeyOf<Shape> key) override {                            \
    if (auto adapter = this->naxReactorAdapter()) {                                                \
      adapter->decltype(adapter)::element_type::on##Coll(key);                                     \
    }                                                                                              \
  }

// Generated from a type's attribute table X(id, name, Name, Type, Param), in DirtyBits<X>: the
// attribute's dirty bit's setter.
#define PHY_SA_DIRTY_SETTER(id, name, Name, Type, Param)                                           \
  void naxIs##Name##DirtyIs(bool dirty) noexcept { this->bitIs(id, dirty); }

// The dirty word of type X, its bits numbered from the lowest identifier of its attribute table
// ATTRS, with a setter per attribute of ATTRS and per collection of COLLECTIONS.
#define PHY_SA_ROW_ID(id, name, Name, Type, Param) id,
#define PHY_SA_COLLECTION_ID(coll, Coll, Shape) , Shape::id
// The collections' descriptions as the adapter base's list, in the order of the resync step.
#define PHY_SA_SPEC_ITEM(coll, Coll, Shape) , Shape
#define PHY_SA_DIRTY_BITS(X, ATTRS, COLLECTIONS)                                                   \
  namespace AttrLog {                                                                              \
  inline constexpr Nax::AttributeId X##RowIds[] = {ATTRS(PHY_SA_ROW_ID) 0};                        \
  template <>                                                                                      \
  struct DirtyBits<X> : DirtyWord<lowestRowId(X##RowIds),                                          \
                                  highestRowId(X##RowIds) COLLECTIONS(PHY_SA_COLLECTION_ID)> {     \
    ATTRS(PHY_SA_DIRTY_SETTER)                                                                     \
    COLLECTIONS(PHY_SA_HAS_SYNCED_SETTER)                                                          \
  };                                                                                               \
  }

// In X's adapter class: what its tables ATTRS and COLLECTIONS make of it, the nested reactor and
// flow-out classes (PHY_SA_REACTOR_AND_FLOW_OUT), the constructor and the change handlers.
#define PHY_SA_ADAPTER_MEMBERS(X, ATTRS, COLLECTIONS)                                              \
  class NaxNboAttrLogSaAdapter_;                                                                   \
  class FlowOut;                                                                                   \
  NAX_SA_CONSTRUCTOR_DECL(X)                                                                       \
  ATTRS(NAX_SA_HANDLER_DECL)                                                                       \
  COLLECTIONS(PHY_SA_COLLECTION_HANDLER_DECL)

// The tables of a type without attributes or without collections.
#define PHY_SA_NO_ATTRS(X)
#define PHY_SA_NO_COLLECTIONS(X)

// The reactor and the flow-out of X's adapter, both wholly given by X's attribute table ATTRS and
// collection table COLLECTIONS.
#define PHY_SA_REACTOR_AND_FLOW_OUT(X, ATTRS, COLLECTIONS)                                         \
  class X::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_                                                \
      : public Nax::StreamAdapterReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa, X::Notifiee> {  \
  public:                                                                                          \
    using StreamAdapterReactor::StreamAdapterReactor;                                              \
    ATTRS(NAX_SA_FORWARD)                                                                          \
    COLLECTIONS(PHY_SA_COLLECTION_FORWARD)                                                         \
  };                                                                                               \
  class X::NaxNboAttrLogSa::FlowOut : public FlowOutBase {                                         \
  public:                                                                                          \
    using FlowOutBase::FlowOutBase;                                                                \
    COLLECTIONS(PHY_SA_DIRTY_SET)                                                                  \
  };

#include "Phy88E1680/detail/MacroScopeEnd.h"

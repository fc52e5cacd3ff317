// The one mechanism behind every entity type's generic wrapper: the table rows a type states, the
// attribute dispatch by identifier and operation code, the relay of changes and their deferred
// delivery. Included only by the per-type table files, which instantiate it for their type.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "genericif/CollectionOps.h"
#include "genericif/EntityGenericIf.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Hardware::Alaska::Generic {

using Nax::AttributeId;
using Op = Nax::GenericIf::AttributeOp;

// ---- Table rows -------------------------------------------------------------------------------

// A scalar attribute of entity type E: read through its accessor, written (when `set` is given)
// through its mutator, so that a write is compared, counted, notified and streamed like any other.
template <class E> struct ScalarRow {
  AttributeId id;
  const char* name;
  // Null for an attribute that can only be written. A value comes back in the reader's kept holder.
  Nax::Ptr<Nax::GenericIf> (*get)(const E& entity, bool isConst, Nax::HeldValue& held);
  // Checks the value completely before it calls the mutator; null for a read-only attribute.
  void (*set)(E& entity, const Nax::GenericIf* value, const char* name);
};

template <class M> struct MemberOf;
template <class C, class T> struct MemberOf<T C::*> { using Type = T; };

// A collection's keyed relay: the adapter's pending key and pending count of that collection.
template <AttributeId Id, auto KeyMember, auto CountMember> struct KeyedRelay {
  static constexpr AttributeId id = Id;
  using Key = typename MemberOf<decltype(KeyMember)>::Type;
  static constexpr auto key = KeyMember;
  static constexpr auto count = CountMember;
};

template <class E, auto Get>
Nax::Ptr<Nax::GenericIf> getVia(const E& entity, bool isConst, Nax::HeldValue& held) {
  return held.genericIfOf((entity.*Get)(), isConst);
}

template <class E, auto Get, auto Set>
void setVia(E& entity, const Nax::GenericIf* value, const char* name) {
  using T = std::remove_cvref_t<decltype((std::declval<const E&>().*Get)())>;
  (entity.*Set)(argumentOf<T>(value, name));
}

template <class E, auto Get> constexpr ScalarRow<E> readOnly(AttributeId id, const char* name) {
  return {id, name, &getVia<E, Get>, nullptr};
}
template <class E, auto Get, auto Set>
constexpr ScalarRow<E> readWrite(AttributeId id, const char* name) {
  return {id, name, &getVia<E, Get>, &setVia<E, Get, Set>};
}

// The table of a type that serves no attribute of its own.
template <class E> struct NoAttributes {
  static constexpr std::array<ScalarRow<E>, 0> scalars{};
  static constexpr std::array<CollectionRow<E>, 0> collections{};
  static constexpr std::array<AttributeId, 0> relayed{};
  using Keyed = std::tuple<>;
};

// ---- Attribute dispatch -----------------------------------------------------------------------

template <class Row, class Rows> const Row* rowOf(const Rows& rows, AttributeId id) noexcept {
  // A search, not an index: an identifier outside the table (negative, 0, 154, any other) simply
  // finds no row.
  const auto it =
      std::find_if(std::begin(rows), std::end(rows), [id](const Row& r) { return r.id == id; });
  return it == std::end(rows) ? nullptr : &*it;
}

// The identifier of E's own attribute of that name, scalar or collection.
template <class E> AttributeId ownAttributeId(const Nax::String8& name) noexcept {
  AttributeId found = Nax::GenericIf::unknownAttributeId;
  const auto search = [&](const auto& rows) {
    for (const auto& r : rows) {
      if (found == Nax::GenericIf::unknownAttributeId && name == r.name) {
        found = r.id;
      }
    }
  };
  search(Table<E>::scalars);
  search(Table<E>::collections);
  return found;
}

// The checks of a scalar attribute in their order: index, code, value; the entity is touched only
// once every check has passed. A wrapper without entity refuses with its type's short name.
template <class E>
Nax::Ptr<Nax::GenericIf> scalarOp(const ScalarRow<E>& row, E* entity, const Op& op,
                                  const Nax::Ptr<const Nax::GenericIf>& index,
                                  const Nax::Ptr<Nax::GenericIf>& value, bool isConst,
                                  Nax::HeldValue& held) {
  if (index) {
    Nax::GenericIf::throwBadIndexAttrException(row.name);
  }
  // A row without `get` can only be written, one without `set` only read.
  const bool get = op.opId == Op::opGet && row.get;
  if (!get && !(op.opId == Op::opSet && row.set)) {
    Nax::GenericIf::throwOpNotSupportedException(row.name, op.opId, false);
  }
  if (!entity) {
    Nax::GenericIf::throwTypeException(E::_fwkType()->name().c_str());
  }
  if (get) {
    return row.get(*entity, isConst, held);
  }
  row.set(*entity, value.get(), row.name);
  return nullptr;
}

// The dispatch every wrapper shares after its const rule: E's own scalars and collections, then
// `fallback` for every other identifier.
template <class E, class Fallback>
Nax::Ptr<Nax::GenericIf>
tableOp(E* entity, bool isConst, const Op& op, const Nax::Ptr<const Nax::GenericIf>& index,
        const Nax::Ptr<Nax::GenericIf>& value, Nax::HeldValue& held, Fallback&& fallback) {
  if (const auto* row = rowOf<ScalarRow<E>>(Table<E>::scalars, op.aid)) {
    return scalarOp(*row, entity, op, index, value, isConst, held);
  }
  if (const auto* row = rowOf<CollectionRow<E>>(Table<E>::collections, op.aid)) {
    return row->op(*row, entity, isConst, op, index, value);
  }
  return fallback();
}

inline void constRule(const Nax::GenericIf& self, const Op& op) {
  if (Op::modifies(op.opId) && self.isConst()) {
    Nax::GenericIf::throwConstException("attempting to modify a const instance");
  }
}

// The subobject of `entity` that descriptor `asked` stands for: E's own type, Nax::Entity or
// Nax::PtrInterface; false for any other descriptor. For a base it is the pointer to the base
// subobject, never the derived object's address.
template <class E>
bool subobjectFor(const E* entity, const Nax::NaxType* asked, const void*& found) noexcept {
  if (asked == E::_fwkType()) {
    found = entity;
  } else if (asked == Nax::Entity::_fwkType()) {
    found = static_cast<const Nax::Entity*>(entity);
  } else if (asked == Nax::GenericIf::ptrInterfaceType()) {
    found = static_cast<const Nax::PtrInterface*>(entity);
  } else {
    return false;
  }
  return true;
}

template <class X>
concept HasBaseInterface = requires {
  typename Table<X>::Base;
};

// The generic interface of the platform's PHY configuration on an entity, the base interface of
// the port configuration; defined with its table.
Nax::Ptr<Nax::GenericIf> phyConfigGenericIf(Hardware::Phy::PhyConfig* entity, bool isConst);

// ---- Adapter ----------------------------------------------------------------------------------

// Bit of the notification flags that keeps the registration while notification is off.
inline constexpr Nax::PtrInterface::NotifieeConst::Nax_BitSet registrationKeptFlag = 0x80000;
// The notification flags of a new wrapper or adapter: notifying.
inline constexpr Nax::PtrInterface::NotifieeConst::Nax_BitSet notifyingFlag = 0x4000000;

// Switches a wrapper's or adapter's notification; false when it already was so.
inline bool notificationSwitched(Nax::PtrInterface::NotifieeConst& self, bool on) {
  if (on == self.hasNotificationActive()) {
    return false;
  }
  self.Nax::PtrInterface::hasNotificationActiveIs(on);
  const auto flags = self.notificationFlags();
  if (on) {
    if (flags & registrationKeptFlag) {
      self.isRegisteredNotifieeIs(true);
    }
    return true;
  }
  self.nax_bitSetIs(self.isRegisteredNotifiee() ? (flags | registrationKeptFlag)
                                                : (flags & ~registrationKeptFlag));
  self.isRegisteredNotifieeIs(false);
  return true;
}

template <class X>
AdapterBase<X>::AdapterBase(const Nax::Ptr<X>& entity, Wrapper<X>* wrapper) : wrapper_(wrapper) {
  this->nax_bitSetIs(notifyingFlag);
  // No notifier yet: only the flag; the notifier then links the adapter at the tail.
  this->isRegisteredNotifieeIs(true);
  this->notifierIs(entity);
  this->isWeakReferenceIs(true);
}

template <class X>
template <class A>
Nax::Ptr<AdapterBase<X>> AdapterBase<X>::make(const Nax::Ptr<X>& entity, Wrapper<X>* w) {
  Nax::Ptr<AdapterBase> adapter(new A(entity, w));
  adapter->hasNotificationActiveIs(true);
  return adapter;
}

template <class X> void AdapterBase<X>::hasNotificationActiveIs(bool on) {
  if (notificationSwitched(*this, on) && wrapper_ && !this->naxMarkedForDeletion()) {
    wrapper_->hasNotificationActiveIs(on);
  }
}

template <class X> void AdapterBase<X>::naxDoZombieReactors(bool marked) {
  if (marked == this->naxMarkedForDeletion()) {
    return;
  }
  if (this->notifierRaw()) {
    hasNotificationActiveIs(!marked);
  }
  this->naxMarkedForDeletionIs(marked);
}

template <class X> void AdapterBase<X>::onNotificationException(Nax::AttributeId id) {
  if (wrapper_) {
    wrapper_->Nax::PtrInterface::NotifieeConst::onNotificationException(id);
  }
}

template <class X> void AdapterBase<X>::onZeroReferences() {
  if (wrapper_) {
    wrapper_->Nax::PtrInterface::NotifieeConst::onZeroReferences();
  }
  hasNotificationActiveIs(false);
}

template <class X> void AdapterBase<X>::relay(Nax::AttributeId id) {
  if (wrapper_) {
    wrapper_->onScalar(id);
  }
}

template <class X> template <class R> void AdapterBase<X>::relay(typename R::Key key) {
  if (wrapper_) {
    wrapper_->template onKeyed<R>(std::move(key));
  }
}

template <class X> void AdapterBase<X>::relayWhole(Nax::AttributeId id) {
  if (wrapper_) {
    wrapper_->onWhole(id);
  }
}

// ---- Wrapper ----------------------------------------------------------------------------------

template <class X>
Wrapper<X>::Wrapper(const Nax::Ptr<X>& entity, bool isConst) : Nax::GenericIfEntity(isConst) {
  nax_bitSetIs(notifyingFlag);
  adapter_ =
      AdapterBase<X>::template make<typename X::GenericIf_::GenericIf_Adapter_>(entity, this);
  isRegisteredNotifieeIs(false);
  notifierIs(entity);
}

template <class X> Wrapper<X>::~Wrapper() {
  isWeakReferenceIs(false);
  if (adapter_) {
    adapter_->notifierIs(nullptr);
    adapter_->naxReactorAdapterIs(nullptr);
    adapter_.reset();
  }
  unlinkOnDestroy(); // only unwatches: the wrapper is never listed
}

template <class X> Nax::ListRaw* Wrapper<X>::notifierList() const noexcept {
  const X* entity = obj();
  return entity ? &entity->reactorList() : nullptr;
}

// The notifier is always an X or null: notifierIs accepts nothing else.
template <class X> X* Wrapper<X>::obj() const noexcept {
  return const_cast<X*>(static_cast<const X*>(notifierRaw()));
}

template <class X> void Wrapper<X>::notifierIs(const Nax::Ptr<const Nax::PtrInterface>& n) {
  if (adapter_) {
    adapter_->notifierIs(n);
  }
  // Like the entity type's reactors, the wrapper accepts only an X: anything else makes it a
  // wrapper without entity.
  Nax::GenericIfEntity::notifierIs(Nax::Ptr<const X>(dynamic_cast<const X*>(n.get())));
  isRegisteredNotifieeIs(false);
}

template <class X> void Wrapper<X>::hasNotificationActiveIs(bool on) {
  if (notificationSwitched(*this, on) && adapter_) {
    adapter_->hasNotificationActiveIs(on);
  }
}

template <class X> void Wrapper<X>::naxDoZombieReactors(bool marked) {
  if (marked == naxMarkedForDeletion()) {
    return;
  }
  if (adapter_) {
    adapter_->naxDoZombieReactors(marked);
  }
  naxMarkedForDeletionIs(marked);
}

template <class X> Nax::Ptr<Nax::GenericIf> Wrapper<X>::clone() const {
  return newGenericIf<X>(obj(), isConst());
}

template <class X> Nax::NaxType* Wrapper<X>::type() const { return X::_fwkType(); }

template <class X>
const void* Wrapper<X>::voidPtrIs(const Nax::Ptr<const Nax::NaxType>& asked) const {
  const X* entity = obj();
  const void* found = nullptr;
  if (subobjectFor(entity, asked.get(), found)) {
    return found;
  }
  if constexpr (HasBaseInterface<X>) {
    using Base = typename Table<X>::Base;
    if (asked.get() == Base::_fwkType()) {
      return static_cast<const Base*>(entity);
    }
  }
  throwTypeException(X::_fwkType()->name().c_str());
}

template <class X> Nax::AttributeId Wrapper<X>::attributeId(const Nax::String8& name) const {
  const bool hasOwn = std::size(Table<X>::scalars) + std::size(Table<X>::collections) != 0;
  if (hasOwn) {
    const AttributeId own = ownAttributeId<X>(name);
    if (own != unknownAttributeId) {
      return own;
    }
    if (const Nax::Ptr<Nax::NaxAttr> attr = type()->typeAttr()->attr(Nax::Name(name))) {
      return attr->id();
    }
  }
  if constexpr (HasBaseInterface<X>) {
    return baseGenericIf()->attributeId(name);
  } else {
    return Nax::GenericIfEntity::attributeId(name);
  }
}

template <class X>
Nax::Ptr<Nax::GenericIf> Wrapper<X>::attributeOp(const AttributeOp& op,
                                                 const Nax::Ptr<const Nax::GenericIf>& index,
                                                 const Nax::Ptr<Nax::GenericIf>& value) {
  constRule(*this, op);
  return tableOp(obj(), isConst(), op, index, value, held_, [&]() -> Nax::Ptr<Nax::GenericIf> {
    if constexpr (HasBaseInterface<X>) {
      return baseGenericIf()->attributeOp(op, index, value);
    } else {
      return Nax::GenericIfEntity::attributeOp(op, index, value);
    }
  });
}

template <class X> Nax::Ptr<Nax::GenericIf> Wrapper<X>::baseGenericIf() {
  if constexpr (HasBaseInterface<X>) {
    return Table<X>::baseInterface(obj(), isConst());
  } else {
    return Nax::GenericIfEntity::baseGenericIf();
  }
}

template <class X> Nax::Ptr<const Nax::GenericIf> Wrapper<X>::baseGenericIf() const {
  return const_cast<Wrapper*>(this)->baseGenericIf();
}

// ---- Iteration --------------------------------------------------------------------------------

template <class X> bool Wrapper<X>::ownCollection(Nax::AttributeId id) const noexcept {
  return rowOf<CollectionRow<X>>(Table<X>::collections, id) != nullptr;
}

template <class X>
Nax::GenericIf::AttributeIteratorConst
Wrapper<X>::iteratorAt(Nax::AttributeId id, const Nax::Ptr<const GenericIf>* key) const {
  const auto* row = rowOf<CollectionRow<X>>(Table<X>::collections, id);
  return {Nax::Ptr<const GenericIf>(this), id, row->start(*row, obj(), key)};
}

template <class X>
Nax::GenericIf::AttributeIteratorConst
Wrapper<X>::attributeIteratorConst(Nax::AttributeId id) const {
  return ownCollection(id) ? iteratorAt(id, nullptr) : GenericIf::attributeIteratorConst(id);
}

template <class X>
Nax::GenericIf::AttributeIteratorConst
Wrapper<X>::attributeIteratorKeyConst(Nax::AttributeId id,
                                      const Nax::Ptr<const GenericIf>& key) const {
  return ownCollection(id) ? iteratorAt(id, &key) : GenericIf::attributeIteratorKeyConst(id, key);
}

template <class X>
Nax::Ptr<Nax::GenericIf> Wrapper<X>::attributeIterator_iterObj(const AttributeIteratorConst& it) {
  if (!ownCollection(it.aid)) {
    return GenericIf::attributeIterator_iterObj(it);
  }
  return it.state ? it.state->obj(isConst()) : nullptr;
}

template <class X>
Nax::GenericIf::AttributeIteratorConst
Wrapper<X>::attributeIterator_iterInc(const AttributeIteratorConst& it) const {
  if (!ownCollection(it.aid)) {
    return GenericIf::attributeIterator_iterInc(it);
  }
  if (it.state) {
    it.state->inc();
  }
  return {};
}

template <class X>
Nax::Ptr<const Nax::GenericIf>
Wrapper<X>::attributeIterator_iterKey(const AttributeIteratorConst& it) const {
  if (!ownCollection(it.aid)) {
    return GenericIf::attributeIterator_iterKey(it);
  }
  return it.state ? it.state->key() : nullptr;
}

template <class X>
Nax::GenericIf::AttributeIteratorConst
Wrapper<X>::attributeIterator_iterClone(const AttributeIteratorConst& it) const {
  if (!ownCollection(it.aid)) {
    return GenericIf::attributeIterator_iterClone(it);
  }
  return {it.owner, it.aid, it.state ? it.state->clone() : nullptr};
}

template <class X>
bool Wrapper<X>::attributeIterator_nonNull(const AttributeIteratorConst& it) const {
  if (!ownCollection(it.aid)) {
    return GenericIf::attributeIterator_nonNull(it);
  }
  return it.state && it.state->nonNull();
}

template <class X>
Nax::GenericIf::AttributeIteratorConst
Wrapper<X>::attributeIterator_iterDel(const AttributeIteratorConst& it) const {
  if (!ownCollection(it.aid)) {
    return GenericIf::attributeIterator_iterDel(it);
  }
  if (it.state) {
    it.state->release();
  }
  return {};
}

// ---- Relay and deferred delivery --------------------------------------------------------------

template <class X> void Wrapper<X>::onScalar(Nax::AttributeId id) {
  if (naxOnAttribute(id, nullptr)) {
    return;
  }
  actsm();
  onAttribute(id);
}

template <class X> template <class R> void Wrapper<X>::onKeyed(typename R::Key key) {
  AdapterBase<X>& adapter = *adapter_;
  adapter.*R::key = key;
  if (naxOnAttribute(R::id, &(adapter.*R::count))) {
    return;
  }
  actsm();
  // Keys come back with the wrapper's const flag.
  const Nax::Ptr<const Nax::GenericIf> keyIf(Nax::valueGenericIf(key, isConst()));
  onAttribute(R::id, keyIf);
}

template <class X>
template <class R>
bool Wrapper<X>::deliverKeyed(Nax::AttributeId id, bool whole) {
  if (id != R::id) {
    return false;
  }
  AdapterBase<X>& adapter = *adapter_;
  const typename R::Key key = adapter.*R::key;
  const unsigned char count = std::exchange(adapter.*R::count, 0);
  if (whole || count > 1) {
    onAttribute(R::id);
  } else if (count == 1) {
    onKeyed<R>(key);
  }
  return true;
}

template <class X> void Wrapper<X>::deliver(Nax::AttributeId id, bool whole) {
  const bool keyed =
      std::apply([&](auto... relays) { return (deliverKeyed<decltype(relays)>(id, whole) || ...); },
                 typename Table<X>::Keyed{});
  if (!keyed) {
    onScalar(id);
  }
}

template <class X> void Wrapper<X>::handleNotification(Nax::ActivityConfig* config) {
  constexpr auto& relayed = Table<X>::relayed;
  if constexpr (std::size(relayed) == 0) {
    DeferringNotifiee::handleNotification(config);
  } else {
    const AttributeId id = pendingAttributeId();
    pendingAttributeIdIs(nothingPending);
    Nax::ActivitySm* activity = actsm();
    if (id == allPending || id == allWholePending) {
      pendingAttributeIdIs(id);
      DeferringNotifiee::handleNotification(config);
      for (const AttributeId r : relayed) {
        redispatch(activity);
        deliver(r, id == allWholePending);
      }
    } else if (std::find(std::begin(relayed), std::end(relayed), id) != std::end(relayed)) {
      deliver(id, false);
    } else {
      pendingAttributeIdIs(id);
      DeferringNotifiee::handleNotification(config);
    }
  }
}

// ---- Factories --------------------------------------------------------------------------------

template <class X> Nax::Ptr<Nax::GenericIf> newGenericIf(Nax::PtrInterface* object, bool isConst) {
  const Nax::Ptr<X> entity(dynamic_cast<X*>(object));
  Nax::Ptr<typename X::GenericIf_> wrapper =
      Nax::newCounted<typename X::GenericIf_>(entity, isConst);
  wrapper->hasNotificationActiveIs(true);
  return wrapper;
}

template <class X>
Nax::Ptr<Nax::GenericIf> genericIfOfText(const Nax::String8& text, bool isConst) {
  const Nax::Ptr<Nax::Entity> entity = Nax::entityOfStrep(text);
  if (entity && !dynamic_cast<X*>(entity.get())) {
    Nax::cannotConvert(text, X::_fwkType()->name().c_str());
  }
  return newGenericIf<X>(entity.get(), isConst);
}

} // namespace Hardware::Alaska::Generic

// In the per-type table file, after the adapter class: the mechanism made for the type.
#define PHY_GENERIC_IF_INSTANTIATE(X)                                                              \
  template class Generic::Wrapper<X>;                                                              \
  template class Generic::AdapterBase<X>;                                                          \
  template Nax::Ptr<Nax::GenericIf> Generic::newGenericIf<X>(Nax::PtrInterface*, bool);            \
  template Nax::Ptr<Nax::GenericIf> Generic::genericIfOfText<X>(const Nax::String8&, bool);

// In a table file: the adapter class of X with the given handlers, and X's instantiation.
#define PHY_GENERIC_ADAPTER(X, ...)                                                                \
  class X::GenericIf_::GenericIf_Adapter_ final : public Generic::AdapterBase<X> {                 \
  public:                                                                                          \
    using AdapterBase::AdapterBase;                                                                \
    __VA_ARGS__                                                                                    \
  };                                                                                               \
  PHY_GENERIC_IF_INSTANTIATE(X)

// Generators over a type's collection table X(coll, Coll, Shape): the collection's table row, its
// identifier in the relay order, its keyed relay (one element of the table's `Keyed` tuple) and
// its adapter handlers.
#define PHY_GENERIC_COLLECTION(coll, Coll, Shape)                                                  \
  Generic::collectionRow<Self, Shape, &Self::coll, &Self::coll##Is,                                \
                         static_cast<Nax::Ptr<Shape::Element> (Self::*)(const Shape::Map::Key&)>(  \
                             &Self::coll##Del),                                                    \
                         &Self::coll##Map>(#coll, #coll "_Name"),
#define PHY_GENERIC_COLLECTION_ID(coll, Coll, Shape) Shape::id,
#define PHY_GENERIC_KEYED_TYPE(coll, Coll, Shape)                                                  \
  , std::tuple<PHY_GENERIC_KEYED_RELAY_OF(Coll, Shape::id)> {}
#define PHY_GENERIC_COLLECTION_RELAY(coll, Coll, Shape) PHY_GENERIC_KEYED_RELAY(Coll, Shape::id)
// The keyed relays that a table's keyed-type rows give, as one tuple type.
#define PHY_GENERIC_KEYED_TUPLE(...) decltype(std::tuple_cat(std::tuple<>() __VA_ARGS__))

// The table and the adapter of entity type X: SCALARS its scalar rows, ATTRS its table of mutable
// attributes X(id, name, Name, Type, Param), whose changes are relayed, and COLLECTIONS its
// collection table; the relay order is the attributes', then the collections'.
#define PHY_GENERIC_ENTITY(X, SCALARS, ATTRS, COLLECTIONS)                                         \
  template <> struct Generic::Table<X> {                                                           \
    using Self = X;                                                                                \
    static constexpr ScalarRow<Self> scalars[] = {SCALARS};                                        \
    static constexpr CollectionRow<Self> collections[] = {COLLECTIONS(PHY_GENERIC_COLLECTION)};    \
    using Keyed = PHY_GENERIC_KEYED_TUPLE(COLLECTIONS(PHY_GENERIC_KEYED_TYPE));                    \
    static constexpr AttributeId relayed[] = {ATTRS(PHY_GENERIC_ID)                                \
                                                  COLLECTIONS(PHY_GENERIC_COLLECTION_ID)};         \
  };                                                                                               \
  PHY_GENERIC_ADAPTER(X, ATTRS(PHY_GENERIC_RELAY) COLLECTIONS(PHY_GENERIC_COLLECTION_RELAY))

// The table and the adapter of a directory Dir, drawn from its collection table.
#define PHY_GENERIC_DIRECTORY(Dir, COLLECTIONS)                                                    \
  template <> struct Generic::Table<Dir> {                                                         \
    using Self = Dir;                                                                              \
    static constexpr std::array<ScalarRow<Self>, 0> scalars{};                                     \
    static constexpr CollectionRow<Self> collections[] = {COLLECTIONS(PHY_GENERIC_COLLECTION)};    \
    using Keyed = PHY_GENERIC_KEYED_TUPLE(COLLECTIONS(PHY_GENERIC_KEYED_TYPE));                    \
    static constexpr AttributeId relayed[] = {COLLECTIONS(PHY_GENERIC_COLLECTION_ID)};             \
  };                                                                                               \
  PHY_GENERIC_ADAPTER(Dir, COLLECTIONS(PHY_GENERIC_COLLECTION_RELAY))

// Adapter handlers, generated from the type's attribute table X(id, name, Name, Type, Param).
#define PHY_GENERIC_RELAY(id, name, Name, Type, Param)                                             \
  void on##Name() override { relay(id); }
// The keyed relay of collection Coll with identifier id, over the pending key and count that the
// type's reactor interface holds for it; `Self` is the table's entity type.
#define PHY_GENERIC_KEYED_RELAY_OF(Coll, id)                                                       \
  Generic::KeyedRelay<id, &Self::NotifieeConst::pending##Coll##Key,                                \
                      &Self::NotifieeConst::pending##Coll##Count>
// The handlers of collection Coll with identifier id.
#define PHY_GENERIC_KEYED_RELAY(Coll, id)                                                          \
  void on##Coll(PHY_GENERIC_KEYED_RELAY_OF(Coll, id)::Key key) override {                          \
    relay<PHY_GENERIC_KEYED_RELAY_OF(Coll, id)>(std::move(key));                                   \
  }                                                                                                \
  void on##Coll() override { relayWhole(id); }
// Table rows from the same attribute tables; `Self` is the table's entity type.
#define PHY_GENERIC_READ_WRITE(id, name, Name, Type, Param)                                        \
  Generic::readWrite<Self, &Self::name, &Self::name##Is>(id, #name),
#define PHY_GENERIC_READ_ONLY(id, name, Name, Type, Param)                                         \
  Generic::readOnly<Self, &Self::name>(id, #name),
#define PHY_GENERIC_ID(id, name, Name, Type, Param) id,

#include "Phy88E1680/detail/MacroScopeEnd.h"

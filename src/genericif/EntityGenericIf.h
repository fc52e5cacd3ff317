// The generic wrappers of the model's entity types. For each entity type X, `X::GenericIf_` stands
// for one entity and holds it; its adapter `X::GenericIf_::GenericIf_Adapter_` is a reactor of the
// entity, at the tail of its list, that relays every change to the wrapper. Every request makes a
// new wrapper with a new adapter: nothing is cached.
//
// One mechanism serves the nine types: Wrapper<X> and AdapterBase<X> below, driven by X's table
// (Generic::Table<X>, stated in src/genericif/<Type>GenericIf.cpp with the type's adapter).
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelTypeList.h"
#include "nax/Deferral.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska::Generic {

// The per-type table: scalar attributes, collections, relays and delivery order.
template <class X> struct Table;

template <class X> class Wrapper;

// The part of X's adapter that every type shares: construction, activation, zombie marking, the
// back pointer and the relays the per-type handlers call.
template <class X> class AdapterBase : public X::Notifiee {
public:
  using Self = X;

  AdapterBase(const Nax::Ptr<X>& entity, Wrapper<X>* wrapper);

  // A new adapter of class A on the entity for the wrapper, linked at the tail of its list.
  template <class A> static Nax::Ptr<AdapterBase> make(const Nax::Ptr<X>& entity, Wrapper<X>* w);

  void hasNotificationActiveIs(bool on) override;
  void naxDoZombieReactors(bool marked);
  void onNotificationException(Nax::AttributeId id) override;
  void onZeroReferences() override;
  const Nax::PtrInterface* naxReactor() const noexcept override { return wrapper_; }
  const Nax::PtrInterface::NotifieeConst* naxRawReactor() const noexcept override {
    return wrapper_;
  }

  Wrapper<X>* naxReactorAdapter() const noexcept { return wrapper_; }
  void naxReactorAdapterIs(Wrapper<X>* wrapper) noexcept { wrapper_ = wrapper; }

protected:
  void relay(Nax::AttributeId id);
  template <class R> void relay(typename R::Key key);
  void relayWhole(Nax::AttributeId id);

private:
  // Raw: the wrapper owns the adapter and clears this pointer when it goes.
  Wrapper<X>* wrapper_;
};

template <class X> class Wrapper : public Nax::GenericIfEntity {
public:
  Wrapper(const Nax::Ptr<X>& entity, bool isConst);
  ~Wrapper() override;

  X* obj() const noexcept;
  AdapterBase<X>* adapter() const noexcept { return adapter_.get(); }

  void notifierIs(const Nax::Ptr<const Nax::PtrInterface>& notifier) override;
  // The wrapper is never linked into its entity's reactor list: only its adapter is, and the
  // entity's dispatch knows its reactors as the entity type's reactors. Its flag stays false.
  void isRegisteredNotifieeIs(bool) const override {
    Nax::GenericIfEntity::isRegisteredNotifieeIs(false);
  }
  void hasNotificationActiveIs(bool on) override;
  void naxDoZombieReactors(bool marked) override;
  Nax::Ptr<Nax::GenericIf> clone() const override;

  Nax::NaxType* type() const override;
  const void* voidPtrIs(const Nax::Ptr<const Nax::NaxType>& asked) const override;
  Nax::AttributeId attributeId(const Nax::String8& name) const override;
  Nax::Ptr<Nax::GenericIf> attributeOp(const AttributeOp& op,
                                       const Nax::Ptr<const Nax::GenericIf>& index,
                                       const Nax::Ptr<Nax::GenericIf>& value) override;
  Nax::Ptr<Nax::GenericIf> baseGenericIf() override;
  Nax::Ptr<const Nax::GenericIf> baseGenericIf() const override;

  // Iteration over the type's own collections; any other identifier goes to the framework.
  AttributeIteratorConst attributeIteratorConst(Nax::AttributeId id) const override;
  AttributeIteratorConst
  attributeIteratorKeyConst(Nax::AttributeId id,
                            const Nax::Ptr<const GenericIf>& key) const override;
  using GenericIf::attributeIterator_iterObj;
  Nax::Ptr<GenericIf> attributeIterator_iterObj(const AttributeIteratorConst& it) override;
  AttributeIteratorConst attributeIterator_iterInc(const AttributeIteratorConst& it) const override;
  Nax::Ptr<const GenericIf>
  attributeIterator_iterKey(const AttributeIteratorConst& it) const override;
  AttributeIteratorConst
  attributeIterator_iterClone(const AttributeIteratorConst& it) const override;
  bool attributeIterator_nonNull(const AttributeIteratorConst& it) const override;
  AttributeIteratorConst attributeIterator_iterDel(const AttributeIteratorConst& it) const override;

  void handleNotification(Nax::ActivityConfig* config) override;

  // The relays: a change of a scalar, of one member of a collection, of a whole collection.
  void onScalar(Nax::AttributeId id);
  template <class R> void onKeyed(typename R::Key key);
  void onWhole(Nax::AttributeId id) { onAttribute(id); }

protected:
  // The wrapper watches its entity without being listed, so that an entity that goes while the
  // wrapper holds it weakly is forgotten instead of left dangling.
  Nax::ListRaw* notifierList() const noexcept override;

private:
  AttributeIteratorConst iteratorAt(Nax::AttributeId id,
                                    const Nax::Ptr<const GenericIf>* key) const;
  bool ownCollection(Nax::AttributeId id) const noexcept;

  void deliver(Nax::AttributeId id, bool whole);
  template <class R> bool deliverKeyed(Nax::AttributeId id, bool whole);

  Nax::Ptr<AdapterBase<X>> adapter_;
  // The holder of the values this wrapper reads, handed out again once its reader lets it go.
  Nax::HeldValue held_;
};

} // namespace Hardware::Alaska::Generic

// X::GenericIf_, its adapter class (defined with the type's table) and the instantiation that the
// type's table file makes.
#define PHY_GENERIC_IF_CLASS(X)                                                                    \
  class X::GenericIf_ final : public Generic::Wrapper<X> {                                         \
  public:                                                                                          \
    class GenericIf_Adapter_;                                                                      \
    using Generic::Wrapper<X>::Wrapper;                                                            \
  };                                                                                               \
  extern template class Generic::Wrapper<X>;                                                       \
  extern template class Generic::AdapterBase<X>;

namespace Hardware::Alaska {
PHY_GENERIC_IF_CLASS(Phy88E1680PortConfig)
PHY_GENERIC_IF_CLASS(Phy88E1680PortLine)
PHY_GENERIC_IF_CLASS(Phy88E1680PortSystem)
PHY_GENERIC_IF_CLASS(Phy88E1680PortStatus)
PHY_GENERIC_IF_CLASS(Phy88E1680PortConfigDir)
PHY_GENERIC_IF_CLASS(Phy88E1680PortStatusDir)
PHY_GENERIC_IF_CLASS(Phy88E1680CoreConfig)
PHY_GENERIC_IF_CLASS(Phy88E1680ChipConfig)
PHY_GENERIC_IF_CLASS(Phy88E1680ChipConfigDir)
} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

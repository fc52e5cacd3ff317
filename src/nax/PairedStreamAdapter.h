// A stream adapter of an entity type and the reactor through which it hears its entity.
//
// The adapter is never in the entity's reactor list; its reactor is, at the head, and passes every
// notification on. The adapter counts its reactor and, unless it is weak (flag weakReference), its
// entity; the reactor counts nothing: it holds its entity weakly and its adapter by a raw pointer,
// which the adapter clears when it goes. Activation and zombie marks pass from one to the other and
// stop where the state asked for is already in force.
//
// An adapter class X::NaxNboAttrLogSa derives from PairedStreamAdapter<X::NaxNboAttrLogSa, X,
// Base> and declares its reactor class NaxNboAttrLogSaAdapter_, which derives from
// StreamAdapterReactor<NaxNboAttrLogSaAdapter_, X::NaxNboAttrLogSa, X::Notifiee> and forwards the
// entity's handlers. The adapter's constructor calls attach(entity) from its body, where the
// object already is of its own class, so that whatever the attachment sets off reaches the
// adapter's own handlers. Adapters are made with StreamAdapter::adapterNew.
//
// Base is the framework part, or the adapter of the entity's base type: then that adapter's own
// reactor is kept out of the entity's list, so that only the derived adapter's reactor is in it.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/PtrInterface.h"
#include "nax/StreamAdapter.h"

#include <type_traits>

namespace Nax {

template <class A> inline constexpr bool isPairedStreamAdapter = requires {
  typename A::NaxPairedEntity;
};

template <class Self, class Adapter, class Notifiee> class StreamAdapterReactor : public Notifiee {
public:
  using AdapterType = Adapter;
  using EntityType = typename Adapter::NaxPairedEntity;

  // A new reactor: active, notifying, registered at the head of the entity's list, holding the
  // entity weakly and pointing back to `adapter`.
  static Ptr<Self> NaxNboAttrLogSaAdapter_Is(const Ptr<EntityType>& entity,
                                             const Ptr<Adapter>& adapter) {
    Ptr<Self> reactor(new Self(entity, adapter));
    reactor->hasNotificationActiveIs(true);
    return reactor;
  }

  StreamAdapterReactor(const Ptr<EntityType>& entity, const Ptr<Adapter>& adapter)
      : adapter_(adapter.get()) {
    this->nax_bitSetIs(StreamAdapter::notifying);
    this->isRegisteredNotifieeIs(true); // the notifier is still null: only the flag
    this->notifierIs(entity);
    this->isWeakReferenceIs(true);
  }

  // The adapter, what decides the reactor's place at the head of the list.
  const PtrInterface* naxReactor() const noexcept override { return adapter_; }
  const PtrInterface::NotifieeConst* naxRawReactor() const noexcept override { return adapter_; }
  Ptr<Adapter> naxReactorAdapter() const noexcept { return Ptr<Adapter>(adapter_); }
  Adapter* naxReactorAdapterRaw() const noexcept { return adapter_; }
  void naxReactorAdapterIs(const Ptr<Adapter>& adapter) noexcept {
    if (adapter.get() != adapter_) {
      adapter_ = adapter.get();
    }
  }

  // The reactor changes its own state before it tells the adapter, so the adapter's call back
  // returns at once. Switched off, it leaves the list and remembers whether it was in it.
  void hasNotificationActiveIs(bool on) override {
    if (on == this->hasNotificationActive()) {
      return;
    }
    PtrInterface::hasNotificationActiveIs(on);
    if (on) {
      if (this->notificationFlags() & StreamAdapter::registrationKept) {
        this->isRegisteredNotifieeIs(true);
      }
    } else {
      const auto flags = this->notificationFlags();
      this->nax_bitSetIs(this->isRegisteredNotifiee() ? flags | StreamAdapter::registrationKept
                                                      : flags & ~StreamAdapter::registrationKept);
      this->isRegisteredNotifieeIs(false);
    }
    if (adapter_ && !this->naxMarkedForDeletion()) {
      adapter_->hasNotificationActiveIs(on);
    }
  }

  // Marking switches the reactor (and through it the adapter) off first; unmarking switches only
  // the reactor back on, as it is still marked when it would tell the adapter.
  virtual void naxDoZombieReactors(bool zombie) {
    if (zombie == this->naxMarkedForDeletion()) {
      return;
    }
    if (this->notifierRaw()) {
      hasNotificationActiveIs(!zombie);
    }
    this->naxMarkedForDeletionIs(zombie);
  }

  void onNotificationException(AttributeId id) override {
    if (adapter_) {
      adapter_->Nax::Entity::NaxNboAttrLogSa::onNotificationException(id);
    }
  }

  // The entity has lost its last reference: the adapter hears of it, the reactor switches off.
  void onZeroReferences() override {
    if (adapter_) {
      adapter_->Nax::Entity::NaxNboAttrLogSa::onZeroReferences();
    }
    hasNotificationActiveIs(false);
  }

private:
  Adapter* adapter_;
};

template <class Self, class X, class Base = Entity::NaxNboAttrLogSa>
class PairedStreamAdapter : public Base {
public:
  using NaxPairedEntity = X;
  using NaxAdapterBase = PairedStreamAdapter;
  using Nax_BitSet = PtrInterface::NotifieeConst::Nax_BitSet;

  PairedStreamAdapter(Nax_BitSet bitset, const Ptr<X>&, unsigned int number,
                      const Ptr<NboAttrLog::Out>& out,
                      PtrInterface* entry) requires(!isPairedStreamAdapter<Base>)
      : Base(bitset, number, out, entry) {}
  PairedStreamAdapter(Nax_BitSet bitset, const Ptr<X>& entity, unsigned int number,
                      const Ptr<NboAttrLog::Out>& out,
                      PtrInterface* entry) requires isPairedStreamAdapter<Base>
      : Base(bitset, entity, number, out, entry) {}

  ~PairedStreamAdapter() override {
    this->isWeakReferenceIs(false);
    if (auto* reactor = pairedReactor()) {
      reactor->isRegisteredNotifieeIs(false);
      reactor->notifierIs(nullptr);
      reactor->naxReactorAdapterIs(nullptr);
      reactor_.reset();
    }
    if (const X* x = naxNotifierEntity()) {
      x->reactorList().unwatch(this);
    }
  }

  // The entity, counted, or null.
  Ptr<X> notifier() const noexcept { return Ptr<X>(const_cast<X*>(naxNotifierEntity())); }
  X* naxNotifierEntity() noexcept override {
    return const_cast<X*>(static_cast<const X*>(this->notifierRaw()));
  }
  const X* naxNotifierEntity() const noexcept override {
    return static_cast<const X*>(this->notifierRaw());
  }

  // The reactor, null only before attach and after destruction began.
  auto* pairedReactor() const noexcept {
    return static_cast<typename Self::NaxNboAttrLogSaAdapter_*>(reactor_.get());
  }

  // Passes the notifier to the reactor and keeps it (counted unless weak). The adapter accepts
  // only an X, and never enters a reactor list; it only watches the entity's, so that an entity
  // that goes while a weak adapter still names it is forgotten rather than left dangling.
  void notifierIs(const Ptr<const PtrInterface>& notifier) override {
    if (auto* reactor = pairedReactor()) {
      reactor->notifierIs(notifier);
    }
    const X* x = dynamic_cast<const X*>(notifier.get());
    if (const X* old = naxNotifierEntity(); x != old) {
      if (old) {
        old->reactorList().unwatch(this);
      }
      this->notifierMove(x);
      if (x) {
        x->reactorList().watch(this);
      }
    }
    baseReactorOut();
    this->isRegisteredNotifieeIs(false);
  }

  void hasNotificationActiveIs(bool on) override {
    if (on == this->hasNotificationActive()) {
      return;
    }
    Base::hasNotificationActiveIs(on);
    if (auto* reactor = pairedReactor()) {
      reactor->hasNotificationActiveIs(on);
    }
  }

  void naxDoZombieReactors(bool zombie) override {
    if (zombie == this->naxMarkedForDeletion()) {
      return;
    }
    if (auto* reactor = pairedReactor()) {
      reactor->naxDoZombieReactors(zombie);
    }
    this->naxMarkedForDeletionIs(zombie);
  }

protected:
  // The constructor's steps after the framework part: the reactor, the weak reference, the
  // notifier. Called from the body of Self's constructor.
  void attach(const Ptr<X>& entity) {
    using Reactor = typename Self::NaxNboAttrLogSaAdapter_;
    reactor_ = Reactor::NaxNboAttrLogSaAdapter_Is(entity, Ptr<Self>(static_cast<Self*>(this)));
    if (this->flag(StreamAdapter::weakReference)) {
      this->isWeakReferenceIs(true);
    }
    baseReactorOut();
    this->isRegisteredNotifieeIs(false);
    notifierIs(entity);
  }

private:
  void baseReactorOut() const {
    if constexpr (isPairedStreamAdapter<Base>) {
      if (auto* reactor = Base::pairedReactor()) {
        reactor->isRegisteredNotifieeIs(false);
      }
    }
  }

  Ptr<PtrInterface::NotifieeConst> reactor_;
};

// The constructor of X's adapter class, declared in the class and defined in the source file: the
// framework part (through the adapter's base), then the attachment with the object already of its
// own class.
#define NAX_SA_CONSTRUCTOR_DECL(X)                                                                 \
  NaxNboAttrLogSa(Nax_BitSet bitset, const Nax::Ptr<X>& entity, unsigned int number,               \
                  const Nax::Ptr<Nax::NboAttrLog::Out>& out, Nax::PtrInterface* entry);
#define NAX_SA_CONSTRUCTOR_DEF(X)                                                                  \
  X::NaxNboAttrLogSa::NaxNboAttrLogSa(                                                             \
      Nax_BitSet bitset, const Nax::Ptr<X>& entity, unsigned int number,                           \
      const Nax::Ptr<Nax::NboAttrLog::Out>& out, Nax::PtrInterface* entry)                         \
      : NaxAdapterBase(bitset, entity, number, out, entry) {                                       \
    attach(entity);                                                                                \
  }

// The members of an adapter's reactor, for a table X(id, name, Name, Type, Param) of attributes:
// each handler passes the change on to the adapter's handler of the same name, called directly.
// A number's write calls nothing that could let go of the adapter, so the adapter is called
// through the pointer; any other value's write holds it by a count while the handler runs.
#define NAX_SA_FORWARD(id, name, Name, Type, Param)                                                \
  void on##Name() override {                                                                       \
    if constexpr (Nax::NboAttrLog::writeHolds<Type>) {                                             \
      if (auto adapter = this->naxReactorAdapter()) {                                              \
        adapter->decltype(adapter)::element_type::on##Name();                                      \
      }                                                                                            \
    } else if (auto* adapter = this->naxReactorAdapterRaw()) {                                     \
      using A [[maybe_unused]] = std::remove_pointer_t<decltype(adapter)>;                         \
      adapter->A::on##Name();                                                                      \
    }                                                                                              \
  }
// The adapter's change handler of each attribute, defined in its source file.
#define NAX_SA_HANDLER_DECL(id, name, Name, Type, Param) virtual void on##Name();

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

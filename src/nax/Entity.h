// Entities: named counted objects with a version counter, a parent and reactors.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Notifiee.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/Types.h"

#include <bit>
#include <cstdint>
#include <type_traits>

// The six attribute-log hooks of an entity type that streams: the lookup of its adapter by output
// and by message channel, the find-or-make of its adapter on an output and its removal. A type
// declares them with PHY_ATTR_LOG_HOOKS in a public section of its class body; its adapter's
// source defines them with PHY_ATTR_LOG_HOOKS_DEF(X) (nax/AdapterHooks.h).
#define PHY_ATTR_LOG_HOOKS                                                                         \
  class NaxNboAttrLogSa;                                                                           \
  bool naxHasAttrLogInterface() const override { return true; }                                    \
  Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSa(                                    \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) const override;                             \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSa(                                          \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) override;                                   \
  Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSaForMsgChannel(                       \
      const Nax::Ptr<Nax::Entity::NaxNboAttrLogSa>& other) const override;                         \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSaIs(                                        \
      Nax_BitSet bitset, unsigned int number, const Nax::Ptr<Nax::NboAttrLog::Out>& out,           \
      Nax::PtrInterface* entry) override;                                                          \
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> naxNboAttrLogSaDel(                                       \
      const Nax::Ptr<const Nax::NboAttrLog::Out>& out) override;

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_NAX_ENTITY_INCLUDED
#define PHY88E1680_NAX_ENTITY_INCLUDED

namespace Nax {

namespace NboAttrLog {
class Out;
}
class NaxType;

class Entity : public PtrInterface {
public:
  class NotifieeConst;
  // Base of every stream adapter (nax/StreamAdapter.h): a reactor whose naxReactor() is one of
  // these stands at the head of its entity's reactor list.
  class NaxNboAttrLogSa;
  using Nax_BitSet = PtrInterface::NotifieeConst::Nax_BitSet;

  // The framework word every entity constructor sets.
  static constexpr std::uint32_t frameworkWordValue = 136;

  explicit Entity(Name name) noexcept : name_(std::move(name)) {}
  ~Entity() override;

  virtual Name name() const { return name_; }
  // The name the entity was made with, without a copy: the key that name-keyed maps compare.
  const Name& nameRef() const noexcept { return name_; }
  Entity* parent() const noexcept { return parent_; }
  // The parent is not counted: an owner outlives what it owns.
  virtual void parentIs(Entity* parent) noexcept { parent_ = parent; }
  AttributeId parentAttrId() const noexcept { return parentAttrId_; }
  virtual void parentAttrIdIs(AttributeId id) noexcept { parentAttrId_ = id; }
  // Names from the root down, joined by '/'.
  virtual String8 fullName() const;

  // The name of an attribute identifier; the framework answers for its own attributes and gives
  // the empty string for identifiers it does not know.
  virtual String8 attributeString(AttributeId id) const;

  // Told when the last reference is gone.
  virtual void zeroReferencesIs(bool) {}

  // The descriptor of the entity's most derived type.
  virtual NaxType* fwkType() const;
  static NaxType* _fwkType();

  std::uint32_t version() const noexcept { return version_; }
  std::uint32_t readCount() const noexcept { return readCount_; }
  std::uint32_t frameworkWord() const noexcept { return frameworkWord_; }

  // Attribute-log hooks, overridden by the types that stream.
  virtual bool naxHasAttrLogInterface() const { return false; }
  virtual Ptr<const NaxNboAttrLogSa> naxNboAttrLogSa(const Ptr<const NboAttrLog::Out>& out) const;
  virtual Ptr<NaxNboAttrLogSa> naxNboAttrLogSa(const Ptr<const NboAttrLog::Out>& out);
  virtual Ptr<const NaxNboAttrLogSa>
  naxNboAttrLogSaForMsgChannel(const Ptr<NaxNboAttrLogSa>& channelEntry) const;
  virtual Ptr<NaxNboAttrLogSa> naxNboAttrLogSaIs(Nax_BitSet flags, unsigned int number,
                                                 const Ptr<NboAttrLog::Out>& out,
                                                 PtrInterface* msgChannelEntry);
  // Takes the entity's adapter for `out` out of the output's demuxer; answers it, or null.
  virtual Ptr<NaxNboAttrLogSa> naxNboAttrLogSaDel(const Ptr<const NboAttrLog::Out>& out);

  // The entity's identifier on `out` (nax/StreamAdapter.h); raises EntityIdUnavailableException
  // while it has none there.
  std::uint64_t entityId(const Ptr<const NboAttrLog::Out>& out, bool constructorArgument,
                         bool reference, bool assign) const;

protected:
  void versionInc() noexcept { ++version_; }
  void readCountInc() const noexcept { ++readCount_; }
  void handleZeroRef() const noexcept override;

private:
  // Ordered so that the four-byte fields pair up: an entity type's size matters, there are many.
  Name name_;
  std::uint32_t version_ = 0;
  mutable std::uint32_t readCount_ = 0;
  std::uint32_t frameworkWord_ = frameworkWordValue;
  AttributeId parentAttrId_ = 0;
  Entity* parent_ = nullptr;
};

class Entity::NotifieeConst : public PtrInterface::NotifieeConst {
public:
  virtual void onParent() {}
  virtual void onVersion() {}
};

// The reactor side of entity type X: accepts only an X as notifier and lives in X's list.
template <class X, class Base = Entity::NotifieeConst> class EntityNotifiee : public Base {
public:
  ~EntityNotifiee() override { this->unlinkOnDestroy(); }

  void notifierIs(const Ptr<const PtrInterface>& notifier) override {
    this->notifierMove(dynamic_cast<const X*>(notifier.get()));
  }
  String8 name() const override {
    const X* n = notifier();
    return n ? String8(n->name()) : String8();
  }
  const X* notifier() const noexcept { return static_cast<const X*>(this->notifierRaw()); }

protected:
  ListRaw* notifierList() const noexcept override {
    const X* n = notifier();
    return n ? &n->reactorList() : nullptr;
  }
};

// An entity with a reactor list: the mutator pattern and the dispatch of its handlers. The
// handler's class R (the entity type's NotifieeConst) is deduced from the handler; only reactors of
// that class are ever linked into the list.
class NotifyingEntity : public Entity {
  friend struct CollectionAccess; // collections count and announce their owner's changes

public:
  using Entity::Entity;
  ~NotifyingEntity() override;

  ListRaw& reactorList() const noexcept { return reactors_; }

  void zeroReferencesIs(bool) override;

protected:
  // Compare, store, count the version, notify. The new value's own equality decides, except that
  // a floating value with the same bits as the stored one is no change (a NaN equals itself).
  // Only the test for reactors stays inline; the dispatch is out of line.
  template <class R, class T, class V>
  void attrIs(T& field, const V& value, AttributeId id, void (R::*handler)()) {
    if (valueStored(field, value)) [[unlikely]] {
      notifyListed(id, handler);
    }
  }

  // The inline part of a mutator: compare, store, count the version. True when the value changed
  // and reactors are listed, so that the caller makes its out-of-line call to notifyListed().
  template <class T, class V> bool valueStored(T& field, const V& value) {
    if (sameValue(field, value)) {
      return false;
    }
    field = value;
    versionInc();
    return reactors_.head() != nullptr;
  }

  // Out of line, with the walk folded in: one call from the mutator reaches the handlers.
  template <class R>
  [[gnu::noinline, gnu::flatten]] void notifyListed(AttributeId id, void (R::*handler)()) {
    dispatchEach(reactors_, id,
                 [handler](PtrInterface::NotifieeConst& r) { (static_cast<R&>(r).*handler)(); });
  }

  template <class R> void notify(AttributeId id, void (R::*handler)()) {
    if (reactors_.count() == 0) {
      return;
    }
    notifyListed(id, handler);
  }

  // Each reactor receives its own copy of the key.
  template <class R, class K, class Key>
  void notify(AttributeId id, void (R::*handler)(K), const Key& key) {
    if (reactors_.count() == 0) {
      return;
    }
    dispatchEach(reactors_, id, [handler, &key](PtrInterface::NotifieeConst& r) {
      (static_cast<R&>(r).*handler)(K(key));
    });
  }

private:
  template <class T, class V> static bool sameValue(const T& field, const V& value) noexcept {
    if constexpr (std::is_floating_point_v<T> ||
                  (std::is_class_v<T> && std::is_convertible_v<const T&, double>)) {
      const double stored = static_cast<double>(field);
      const double given = static_cast<double>(static_cast<const T&>(value));
      return given == stored ||
             std::bit_cast<std::uint64_t>(given) == std::bit_cast<std::uint64_t>(stored);
    } else {
      return value == field;
    }
  }

  mutable ListRaw reactors_;
};

} // namespace Nax

#endif // PHY88E1680_NAX_ENTITY_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

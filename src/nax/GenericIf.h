// The framework's generic reflective interface: a counted object through which a generic client
// reads and changes a value or an entity by attribute identifier and operation code, and hears of
// its changes. Every refusal is an exception of the GenericIfException family, raised through one
// of GenericIf's throwing functions with a bare name.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Deferral.h"
#include "nax/Entity.h"
#include "nax/Exception.h"
#include "nax/NaxType.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/Text.h"
#include "nax/Types.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

namespace Nax {

class GenericIfException : public Exception {
public:
  using Exception::Exception;
};
// A value or a holder of another type than the one asked for, or a missing value.
class GenericIfTypeException : public GenericIfException {
public:
  using GenericIfException::GenericIfException;
};
class GenericIfBadIndexException : public GenericIfException {
public:
  using GenericIfException::GenericIfException;
};
class GenericIfConstException : public GenericIfException {
public:
  using GenericIfException::GenericIfException;
};
class GenericIfUnknownArgException : public GenericIfException {
public:
  using GenericIfException::GenericIfException;
};
class GenericIfOpNotSupportedException : public GenericIfException {
public:
  GenericIfOpNotSupportedException(std::string name, std::int32_t opId, bool flag)
      : GenericIfException(std::move(name)), opId_(opId), flag_(flag) {}
  std::int32_t opId() const noexcept { return opId_; }
  bool flag() const noexcept { return flag_; }

private:
  std::int32_t opId_;
  bool flag_;
};
// An attribute identifier that nobody serves; the text is the identifier in decimal.
class GenericIfNoAttributeException : public GenericIfException {
public:
  explicit GenericIfNoAttributeException(AttributeId id)
      : GenericIfException(std::to_string(id)), id_(id) {}
  AttributeId id() const noexcept { return id_; }

private:
  AttributeId id_;
};

class GenericIf : public DeferringNotifiee {
public:
  struct AttributeOp {
    using OpId = std::int32_t;
    static constexpr OpId opGet = 0;
    static constexpr OpId opCount = 1;
    static constexpr OpId opVersion = 2;
    static constexpr OpId opContains = 3;
    static constexpr OpId opEqual = 100;
    static constexpr OpId opSet = 128;
    static constexpr OpId opDel = 129;
    // Signed: a negative code does not modify.
    static constexpr bool modifies(OpId op) noexcept { return op > 127; }

    AttributeId aid;
    OpId opId;
  };

  class List;
  class List_;

  // The position of an iterator over a collection attribute, made by the holder that serves the
  // collection. It keeps its current member and the collection's owner counted, so it stays safe
  // to use whatever happens to the collection meanwhile.
  class IteratorState {
  public:
    virtual ~IteratorState() = default;
    virtual bool nonNull() const noexcept = 0;
    // Moves to the member after the current one, also when that one has left the collection;
    // at the end it stays at the end.
    virtual void inc() = 0;
    virtual Ptr<GenericIf> obj(bool isConst) const = 0;
    virtual Ptr<const GenericIf> key() const = 0;
    virtual std::shared_ptr<IteratorState> clone() const = 0;
    // Lets go of the member and the owner: the state then stands at its end for good.
    virtual void release() noexcept = 0;
  };

  // A const iterator over collection `aid` of `owner`, which answers every operation on it. A
  // value without state stands at its end.
  struct AttributeIteratorConst {
    Ptr<const GenericIf> owner;
    AttributeId aid = 0;
    std::shared_ptr<IteratorState> state;
  };

  // A client of the generic interface: told of every change the interface announces. The key is
  // null for a scalar attribute or a whole collection.
  class Reactor : public PtrInterface {
  public:
    virtual void onAttribute(const GenericIf& source, AttributeId id,
                             const Ptr<const GenericIf>& key) = 0;
  };

  // What attributeId answers for a name that no attribute bears.
  static constexpr AttributeId unknownAttributeId = -1;

  explicit GenericIf(bool isConst) noexcept : isConst_(isConst) {}

  bool isConst() const noexcept { return isConst_; }

  virtual NaxType* type() const = 0;
  // The held object when `type` is the holder's type or one of its bases, as a pointer to that
  // type; otherwise the holder's type exception.
  virtual const void* voidPtrIs(const Ptr<const NaxType>& type) const = 0;
  virtual String8 attributeString(AttributeId id) const;
  virtual AttributeId attributeId(const String8& name) const;
  // The framework's answer for what a holder does not serve: a refusal naming the identifier.
  virtual Ptr<GenericIf> attributeOp(const AttributeOp& op, const Ptr<const GenericIf>& index,
                                     const Ptr<GenericIf>& value);
  virtual String8 strRep() const;
  virtual void naxDoZombieReactors(bool marked);
  virtual Ptr<GenericIf> clone() const = 0;

  // Iteration over a collection attribute: an iterator at the first member or at the member with
  // `key`, and the operations on it. The framework serves no collection: it refuses every
  // identifier as one nobody serves.
  virtual AttributeIteratorConst attributeIteratorConst(AttributeId id) const;
  virtual AttributeIteratorConst attributeIteratorKeyConst(AttributeId id,
                                                           const Ptr<const GenericIf>& key) const;
  virtual Ptr<GenericIf> attributeIterator_iterObj(const AttributeIteratorConst& it);
  Ptr<const GenericIf> attributeIterator_iterObj(const AttributeIteratorConst& it) const;
  // Advances `it` in place; the result is a value without state.
  virtual AttributeIteratorConst attributeIterator_iterInc(const AttributeIteratorConst& it) const;
  virtual Ptr<const GenericIf> attributeIterator_iterKey(const AttributeIteratorConst& it) const;
  virtual AttributeIteratorConst
  attributeIterator_iterClone(const AttributeIteratorConst& it) const;
  virtual bool attributeIterator_nonNull(const AttributeIteratorConst& it) const;
  // Releases the state: every copy of `it` then stands at its end. The result has no state.
  virtual AttributeIteratorConst attributeIterator_iterDel(const AttributeIteratorConst& it) const;

  // Announce a change to the reactors of this interface.
  virtual void onAttribute(AttributeId id);
  void onAttribute(AttributeId id, const Ptr<const GenericIf>& key);

  void reactorIs(const Ptr<Reactor>& reactor);
  void reactorDel(const Reactor* reactor) noexcept;

  // The descriptor of Nax::PtrInterface, the last base every counted object answers for.
  static NaxType* ptrInterfaceType();

  [[noreturn]] static void throwTypeException(const char* name);
  [[noreturn]] static void throwBadIndexAttrException(const char* name);
  [[noreturn]] static void throwOpNotSupportedException(const char* name, AttributeOp::OpId op,
                                                        bool flag);
  [[noreturn]] static void throwConstException(const char* text);
  [[noreturn]] static void throwUnknownArgException(const char* name);
  [[noreturn]] static void throwNoAttributeException(AttributeId id);

  // True while the object is as it was made, its count aside: switched on, nothing marked,
  // registered, watched, deferred or listening, and counted as an object made now would be. A
  // holder in that state that only its keeper holds can take a new value and be handed out again.
  bool asMade() const noexcept {
    return (referenceWord() & ~countMask) == notificationActiveBit && notificationFlags() == 0 &&
           !notifierRaw() && !isRegisteredNotifiee() && !isWeakReference() &&
           pendingAttributeId() == nothingPending && observed().baseDeliveries == 0 &&
           observed().redispatches == 0 && reactors_.empty() &&
           countsAtomically() ==
               VFPtrInterface::enableThreadSafePointers.load(std::memory_order_relaxed);
  }

private:
  void announce(AttributeId id, const Ptr<const GenericIf>& key);

  bool isConst_;
  std::vector<Ptr<Reactor>> reactors_;
};

// A generic interface that is a counted object of its own. While its constructor runs it holds a
// reference to itself, so that a constructor may hand out counted references to the object under
// construction without the last release deleting it; newCounted gives that reference up once the
// object is built.
class GenericIfPtrInterface : public GenericIf {
public:
  explicit GenericIfPtrInterface(bool isConst) noexcept : GenericIf(isConst) { newRef(); }

  // The generic interface of the base type on the same entity, for a type that has one.
  virtual Ptr<GenericIf> baseGenericIf();
  virtual Ptr<const GenericIf> baseGenericIf() const;

  template <class T, class... Args> friend Ptr<T> newCounted(Args&&... args);

private:
  void constructionHoldDel() noexcept {
    if (std::exchange(constructing_, false)) {
      deleteRef();
    }
  }
  bool constructing_ = true;
};

// Entity references in text: "None", or "Ref('<type>', '<full name>')" as valueToStrepOfRawPtr
// writes them. The framework keeps no registry of entities: a resolver given here finds an entity
// by its full name.
using EntityResolver = Ptr<Entity> (*)(const String8& fullName);
void entityResolverIs(EntityResolver resolver) noexcept;
// The entity a text names; null for "None", for a name nothing bears and while no resolver is
// given. Characters left over raise RangeException "junk at column %lld deserializing %s".
Ptr<Entity> entityOfStrep(const String8& text);
// Refuses a text that names an object of another type than `typeName`.
[[noreturn]] void cannotConvert(const String8& text, const char* typeName);

// Makes a T and answers the only reference to it.
template <class T, class... Args> Ptr<T> newCounted(Args&&... args) {
  Ptr<T> object(new T(std::forward<Args>(args)...));
  object->constructionHoldDel();
  return object;
}

// The generic interface of an entity, which is its notifier. The framework serves the attributes
// every entity has: naxHasAttrLogInterface (154) and fwkKey (0, the name), for reading.
class GenericIfEntity : public GenericIfPtrInterface {
public:
  using GenericIfPtrInterface::GenericIfPtrInterface;

  const Entity* entity() const noexcept { return dynamic_cast<const Entity*>(notifierRaw()); }

  String8 attributeString(AttributeId id) const override;
  AttributeId attributeId(const String8& name) const override;
  Ptr<GenericIf> attributeOp(const AttributeOp& op, const Ptr<const GenericIf>& index,
                             const Ptr<GenericIf>& value) override;
  String8 strRep() const override;
};

// An argument list: a queue of generic interfaces, each possibly null.
class GenericIf::List : public PtrInterface {
public:
  std::vector<Ptr<GenericIf>> queue;
  static NaxType* _fwkType();
};

class GenericIf::List_ final : public GenericIfPtrInterface {
public:
  List_(std::vector<Ptr<GenericIf>> args, bool isConst);
  static Ptr<List_> listOf(std::vector<Ptr<GenericIf>> args, bool isConst = false);

  NaxType* type() const override;
  const void* voidPtrIs(const Ptr<const NaxType>& type) const override;
  Ptr<GenericIf> clone() const override;

private:
  Ptr<List> list_;
};

namespace detail {
template <class T>
concept HasValueToStrep = requires(const T& v) {
  { valueToStrep(v) } -> std::convertible_to<String8>;
};
template <class T>
concept Printable = requires(std::ostream& os, const T& v) {
  os << v;
};

template <class T> String8 textOf(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "True" : "False";
  } else if constexpr (HasValueToStrep<T>) {
    return valueToStrep(v);
  } else if constexpr (std::is_enum_v<T> && !Printable<T>) {
    return String8(std::to_string(static_cast<std::underlying_type_t<T>>(v)));
  } else if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char>) {
    return String8(std::to_string(int(v)));
  } else {
    std::ostringstream os;
    os << v;
    return String8(os.str());
  }
}
} // namespace detail

// The generic interface of a value: holds its own copy, answers only for the value's type.
template <class T> class ValueGenericIf final : public GenericIfPtrInterface {
public:
  ValueGenericIf(const T& value, bool isConst) : GenericIfPtrInterface(isConst), value_(value) {}

  const T& value() const noexcept { return value_; }
  NaxType* type() const override { return fwkTypeOf<T>(); }
  const void* voidPtrIs(const Ptr<const NaxType>& asked) const override {
    if (asked.get() != type()) {
      throwTypeException(type()->name().c_str());
    }
    return &value_;
  }
  String8 strRep() const override { return detail::textOf(value_); }
  Ptr<GenericIf> clone() const override { return newCounted<ValueGenericIf>(value_, isConst()); }

private:
  friend class HeldValue;
  T value_;
};

template <class T> Ptr<GenericIf> valueGenericIf(const T& value, bool isConst) {
  return newCounted<ValueGenericIf<T>>(value, isConst);
}

// The value holder that a generic interface hands out for its reads of values, kept for the next
// read: once its caller has let go of it and left it as it was made, the next read of a value of
// the same type and constness gives it the new value and hands it out again, so that reading
// allocates only while callers keep the earlier answers. A holder a caller still holds keeps its
// value: the read then makes a new one, which is kept in its place.
class HeldValue {
public:
  template <class T> Ptr<GenericIf> holderOf(const T& value, bool isConst) {
    if (kept_ && tag_ == &tagOf<T> && kept_->references() == 1 && kept_->isConst() == isConst &&
        kept_->asMade()) {
      static_cast<ValueGenericIf<T>&>(*kept_).value_ = value;
      return kept_;
    }
    Ptr<ValueGenericIf<T>> made = newCounted<ValueGenericIf<T>>(value, isConst);
    kept_ = made;
    tag_ = &tagOf<T>;
    return made;
  }
  // A value or an entity reference, wrapped as genericIfOf wraps it.
  template <class T> Ptr<GenericIf> genericIfOf(const T& value, bool isConst);

private:
  // One address per value type: what the kept holder holds, without asking it. Not const, so
  // that no linker can fold two of them into one.
  template <class T> static inline char tagOf = 0;

  Ptr<GenericIf> kept_;
  const char* tag_ = nullptr;
};

// The framework's generic interface of an entity of a type that brings none of its own: it
// answers for E, Nax::Entity and Nax::PtrInterface.
template <class E> class EntityRefGenericIf final : public GenericIfEntity {
public:
  EntityRefGenericIf(const Ptr<E>& entity, bool isConst) : GenericIfEntity(isConst) {
    notifierIs(entity);
  }

  E* obj() const noexcept { return const_cast<E*>(static_cast<const E*>(entity())); }
  NaxType* type() const override { return E::_fwkType(); }
  const void* voidPtrIs(const Ptr<const NaxType>& asked) const override {
    const E* e = obj();
    if (asked.get() == E::_fwkType()) {
      return e;
    }
    if (asked.get() == Entity::_fwkType()) {
      return static_cast<const Entity*>(e);
    }
    if (asked.get() == ptrInterfaceType()) {
      return static_cast<const PtrInterface*>(e);
    }
    throwTypeException(E::_fwkType()->name().c_str());
  }
  Ptr<GenericIf> clone() const override {
    return newCounted<EntityRefGenericIf>(Ptr<E>(obj()), isConst());
  }
};

// The generic interface of an entity held by a counted reference: null for null. A type with a
// generic wrapper of its own (a nested GenericIf_) is wrapped through its descriptor.
template <class E> Ptr<GenericIf> entityGenericIf(const Ptr<E>& entity, bool isConst) {
  if (!entity) {
    return nullptr;
  }
  if constexpr (requires { typename E::GenericIf_; }) {
    return entity->fwkType()->genericIf_(const_cast<std::remove_const_t<E>*>(entity.get()),
                                         isConst);
  } else {
    return newCounted<EntityRefGenericIf<E>>(entity, isConst);
  }
}

// A value or an entity reference, wrapped.
template <class T> Ptr<GenericIf> genericIfOf(const T& value, bool isConst) {
  if constexpr (isPtr<T>) {
    return entityGenericIf(value, isConst);
  } else {
    return valueGenericIf(value, isConst);
  }
}

template <class T> Ptr<GenericIf> HeldValue::genericIfOf(const T& value, bool isConst) {
  if constexpr (isPtr<T>) {
    return entityGenericIf(value, isConst);
  } else {
    return holderOf(value, isConst);
  }
}

// The object a generic interface holds, asked for as a T; the holder refuses another type.
template <class T> const T& heldValue(const GenericIf& holder) {
  return *static_cast<const T*>(holder.voidPtrIs(Ptr<const NaxType>(fwkTypeOf<T>())));
}

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

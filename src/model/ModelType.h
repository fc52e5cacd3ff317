// The descriptor of a model type X: `X::_Type` derives from ModelType<X>, which builds the
// framework base from X's table row, and `X::_fwkType()` reaches the one instance through
// descriptor(). With it, the generators of what every entity class of the model states: its
// hooks, reactor classes and descriptor, and the members of its collections.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/TypeTable.h"
#include "nax/Collection.h"
#include "nax/Entity.h"
#include "nax/NaxType.h"
#include "nax/Text.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

// In the body of a descriptor whose entities a creation record can make again: the maker, which
// reads the record's constructor arguments (entityFromLog). Base is the descriptor's base.
#define PHY_NEW_ENTITY_FROM_LOG_DECL(Base)                                                         \
public:                                                                                            \
  Nax::Ptr<Nax::Entity> newEntity(const Nax::Ptr<Nax::NboAttrLog::In>& in,                         \
                                  Nax::Entity::Nax_BitSet, unsigned int, Nax::PtrInterface*)       \
      const override {                                                                             \
    return Schema::entityFromLog<Base::ModelEntity>(*in);                                          \
  }                                                                                                \
  using Base::newEntity;

// In an entity type's class body: its descriptor class and the two ways to reach the descriptor;
// a reference to any base yields the most derived type's.
#define PHY_ENTITY_DESCRIPTOR_MEMBERS                                                              \
  class _Type;                                                                                     \
  class GenericIf_;                                                                                \
  NAX_ENTITY_TYPE_MEMBERS

// After a directory's class (in namespace Hardware::Alaska): its table, a name and the owning
// collection of its collection table COLLECTIONS, and its descriptor.
#define PHY_DIRECTORY_TYPE(Dir, COLLECTIONS)                                                       \
  template <> struct Schema::TypeTable<Dir> {                                                      \
    static constexpr AttrRow attrs[] = {hasAttrLogInterfaceRow, COLLECTIONS(PHY_COLLECTION_ROW)};  \
    static constexpr TypeRow row{#Dir, &Nax::Entity::_fwkType, true, nameArgs, attrs};             \
  };                                                                                               \
  class Dir::_Type : public Schema::DirectoryType<Dir> {};

// In the type's source file: the library-private pointer to Class's one descriptor and the
// accessor that makes it on the first call.
#define PHY_DESCRIPTOR_DEF(Class)                                                                  \
  namespace {                                                                                      \
  Class::_Type* Class##Descriptor = nullptr;                                                       \
  }                                                                                                \
  Nax::NaxType* Class::_fwkType() { return Schema::descriptor(Class##Descriptor); }

// The members every configuration entity class starts with: its attribute-log hooks, its reactor
// interfaces and its type descriptor (model/ModelType.h).
#define PHY_MODEL_ENTITY_MEMBERS                                                                   \
  PHY_ATTR_LOG_HOOKS                                                                               \
  class NotifieeConst;                                                                             \
  class Notifiee;                                                                                  \
  PHY_ENTITY_DESCRIPTOR_MEMBERS

// The members of an entity type's collections on the entity and on its reactors. A type states
// each collection once, as its description (a Shape: key, element, element constructor arguments,
// identifier), and the macros below generate the members from the one mechanism in
// nax/Collection.h.
#define PHY_PARAMS_AFTER_NAME(...) Nax::Name name __VA_OPT__(, ) __VA_ARGS__
#define PHY_ARGS_AFTER_NAME(...) name __VA_OPT__(, ) __VA_ARGS__

// In the owner's class body: the members of collection `coll` (held in `coll_`, an
// Nax::Collection<Shape>) that both kinds of collection have.
#define PHY_COLLECTION_MEMBERS(coll, Shape)                                                        \
  Nax::Ptr<Shape::Element> coll(const Shape::Map::Key& key) { return coll##_.member(key); }        \
  Nax::Ptr<Shape::Element> coll##Del(const Shape::Map::Key& key) { return coll##_.del(key); }      \
  Nax::Ptr<Shape::Element> coll##Del(Shape::Map::Iterator& it) { return coll##_.del(it); }         \
  void coll##DelAll() { coll##_.delAll(); }                                                        \
  void coll##Notify(const Shape::Map::Key& key) { coll##_.notify(key); }                           \
  Shape::Map::Iterator coll##Iter() const { return coll##_.begin(); }                              \
  const Shape::Map& coll##Map() const noexcept { return coll##_.map(); }                           \
  Nax::Collection<Shape>& members(std::type_identity<Shape>) noexcept { return coll##_; }

// An owning collection whose elements are made from a name and PARAMS (a parenthesised
// parameter list, possibly empty), passed on as ARGS (the parenthesised parameter names).
#define PHY_OWNING_COLLECTION(coll, Coll, Shape, PARAMS, ARGS)                                     \
  Nax::ValidPtr<Shape::Element> coll##Is(PHY_PARAMS_AFTER_NAME PARAMS) {                           \
    return coll##_.findOrCreate(PHY_ARGS_AFTER_NAME ARGS);                                         \
  }                                                                                                \
  Nax::Ptr<Shape::Node> new##Coll(PHY_PARAMS_AFTER_NAME PARAMS) {                                  \
    return coll##_.create(PHY_ARGS_AFTER_NAME ARGS);                                               \
  }                                                                                                \
  PHY_COLLECTION_MEMBERS(coll, Shape)

// A referencing collection, keyed by its elements' own key.
#define PHY_REFERENCING_COLLECTION(coll, Coll, Shape)                                              \
  void coll##Is(const Nax::Ptr<Shape::Element>& element) { coll##_.insertOrReplace(element); }     \
  Nax::Ptr<Shape::Node> new##Coll(const Nax::Ptr<Shape::Element>& element) {                       \
    return coll##_.create(element);                                                                \
  }                                                                                                \
  PHY_COLLECTION_MEMBERS(coll, Shape)

// In the owner's NotifieeConst: the three handlers of collection Coll, and the (key, pending
// count) pair through which the generic interface defers the notification of one member.
#define PHY_COLLECTION_HANDLERS(Coll, KeyType)                                                     \
  virtual void on##Coll(KeyType) {}                                                                \
  virtual void on##Coll##naxImmediate() {}                                                         \
  virtual void on##Coll() {}                                                                       \
  KeyType pending##Coll##Key{};                                                                    \
  unsigned char pending##Coll##Count = 0;

// In the owner's source file: the collection description's per-key handler call, `on<Coll>(key)`.
#define PHY_COLLECTION_HANDLER_DEF(Owner, Shape, Coll)                                             \
  void Shape::onMember(Nax::PtrInterface::NotifieeConst& reactor, const Shape::Map::Key& key) {    \
    static_cast<Owner::NotifieeConst&>(reactor).on##Coll(key);                                     \
  }

// Generators over a type's collection table X(coll, Coll, Shape), which lists each collection once
// by its accessor's name, its capitalised name and its description.
// In the owner's NotifieeConst: the handlers and pending pair of each collection.
#define PHY_COLLECTION_HANDLERS_ROW(coll, Coll, Shape)                                             \
  PHY_COLLECTION_HANDLERS(Coll, Shape::Map::Key)
// In the owner's source file: each per-key handler call, on the reactor of the description's
// Owner.
#define PHY_COLLECTION_HANDLER_DEF_ROW(coll, Coll, Shape)                                          \
  PHY_COLLECTION_HANDLER_DEF(Shape::Owner, Shape, Coll)
// The collection's description, as one element of a list of types ending with void.
#define PHY_COLLECTION_TYPE(coll, Coll, Shape) Shape,
// The collection's case in attributeString().
#define PHY_COLLECTION_NAME_CASE(coll, Coll, Shape)                                                \
  case Shape::id:                                                                                  \
    return #coll;

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_MODEL_MODEL_TYPE_INCLUDED
#define PHY88E1680_MODEL_MODEL_TYPE_INCLUDED

namespace Hardware::Alaska {

// Registers the model with the introspection reactor, at most once per process and only while
// an enabled consumer is attached. Library-internal.
[[gnu::visibility("hidden")]] void naxInitQuandrel();
// Held while the model's descriptors are made or registered: the load makes them all, but a type
// whose making failed there is made on first use, which two threads may reach at once. Recursive:
// making a descriptor may run the registration, which makes descriptors.
[[gnu::visibility("hidden")]] std::recursive_mutex& registrationMutex();

namespace Generic {
// The generic wrappers of entity type X (src/genericif/): a new one on the object, when it is an
// X, and on the entity a text names.
template <class X> Nax::Ptr<Nax::GenericIf> newGenericIf(Nax::PtrInterface* object, bool isConst);
template <class X> Nax::Ptr<Nax::GenericIf> genericIfOfText(const Nax::String8& text, bool isConst);
// The generic wrapper of a value type X holding a copy of `*value` (the zero value for null), and
// what X's list constructor makes from an argument list, for the types that have one.
template <class X> Nax::Ptr<Nax::GenericIf> genericIfOfValue(const void* value, bool isConst);
template <class X> Nax::Ptr<Nax::GenericIf> genericIfOfList(const Nax::GenericIf* args);
template <class X> inline constexpr bool hasListConstructor = false;
} // namespace Generic

class JabberStatus;
class Phy88E1680ChipConfig;
template <> inline constexpr bool Generic::hasListConstructor<JabberStatus> = true;
template <> inline constexpr bool Generic::hasListConstructor<Phy88E1680ChipConfig> = true;

namespace Schema {

// A new entity of type X made from the constructor arguments that `in` holds next (defined with
// the attribute logs, attrlog/config/CreationRecords.cpp).
template <class X> Nax::Ptr<Nax::Entity> entityFromLog(Nax::NboAttrLog::In& in);

template <class X> class ModelType : public Nax::NaxType {
  // Every attribute and collection of X has an identifier of its own.
  static_assert(Nax::Table::identifierUsedOnce<Nax::Table::sharedId(TypeTable<X>::row.attrs)>());

public:
  using ModelEntity = X;
  // A new member `child` of X's owning collection `attr` gets its stream adapter on `out`, made
  // through the adapter of its owner (the child's parent) there; any other attribute goes to the
  // base type's descriptor. Defined with the attribute logs (attrlog/config/ChildAttrLog.cpp).
  void childAttrLogIs(const Nax::Ptr<const Nax::NaxAttr>& attr,
                      const Nax::Ptr<Nax::PtrInterface>& child,
                      const Nax::Ptr<Nax::NboAttrLog::Out>& out) const override;
  // Raised by every call that the descriptor hands on to its base.
  std::uint32_t readCount() const noexcept { return readCount_; }
  Nax::Ptr<Nax::GenericIf> genericIf_(Nax::PtrInterface* object, bool isConst) const override {
    if constexpr (std::is_base_of_v<Nax::Entity, X>) {
      return Generic::newGenericIf<X>(object, isConst);
    } else {
      return Nax::NaxType::genericIf_(object, isConst);
    }
  }
  Nax::Ptr<Nax::GenericIf> genericIf(const Nax::String8& text, bool isConst) const override {
    if constexpr (std::is_base_of_v<Nax::Entity, X>) {
      return Generic::genericIfOfText<X>(text, isConst);
    } else {
      const X value = Nax::strepToValue<X>(text);
      return Generic::genericIfOfValue<X>(&value, isConst);
    }
  }
  Nax::Ptr<Nax::GenericIf> genericIf(const void* value, bool isConst) const override {
    if constexpr (std::is_base_of_v<Nax::Entity, X>) {
      return Nax::NaxType::genericIf(value, isConst);
    } else {
      return Generic::genericIfOfValue<X>(value, isConst);
    }
  }
  // The const flag is not used: a list constructor makes a new, changeable object.
  Nax::Ptr<Nax::GenericIf> genericIf(const Nax::GenericIf* args, bool isConst) const override {
    if constexpr (Generic::hasListConstructor<X>) {
      return Generic::genericIfOfList<X>(args);
    } else {
      return Nax::NaxType::genericIf(args, isConst);
    }
  }

protected:
  // The base's descriptor is fetched before the name is built.
  ModelType() : ModelType(TypeTable<X>::row.base()) {}

private:
  explicit ModelType(Nax::NaxType* base)
      : Nax::NaxType(Nax::Name(TypeTable<X>::row.shortName), nullptr, base, {}) {}

  mutable std::uint32_t readCount_ = 0;
};

// The next string of `in`, as a name.
Nax::Name nameRead(const Nax::Ptr<Nax::NboAttrLog::In>& in);

// The descriptor of a directory, which the framework may also ask for a directory made from a
// name alone: parentless, in no collection, with nothing notified. The directory is not used.
template <class X> class DirectoryType : public ModelType<X> {
public:
  Nax::Ptr<Nax::Entity> newEntity(const Nax::Name& name, Nax::Dir*) const override {
    return Nax::Ptr<Nax::Entity>(new X(name));
  }
  // The same from a creation record, whose only constructor argument is the name.
  Nax::Ptr<Nax::Entity> newEntity(const Nax::Ptr<Nax::NboAttrLog::In>& in, Nax::Entity::Nax_BitSet,
                                  unsigned int, Nax::PtrInterface*) const override {
    return Nax::Ptr<Nax::Entity>(new X(nameRead(in)));
  }
};

// The process-wide descriptor held in `slot` (the type's own plain pointer), made on the first
// call: the registration gets its chance first, and may make the descriptor itself. A made
// descriptor keeps one reference for ever and is listed in its base's derived-type queue.
template <class D> Nax::NaxType* descriptor(D*& slot) {
  if (D* made = std::atomic_ref<D*>(slot).load(std::memory_order_acquire)) {
    return made;
  }
  const std::lock_guard lock(registrationMutex());
  naxInitQuandrel();
  if (slot) {
    return slot;
  }
  D* type = new D; // a throwing constructor frees the storage through the sized delete
  type->keptForTheProcess();
  if (Nax::NaxType* base = type->base()) {
    base->derivedTypeQEnq(Nax::Ptr<Nax::NaxType>(type));
  }
  // Published whole: a thread that finds the slot set finds the descriptor kept and listed.
  std::atomic_ref<D*>(slot).store(type, std::memory_order_release);
  return type;
}

} // namespace Schema
} // namespace Hardware::Alaska

#endif // PHY88E1680_MODEL_MODEL_TYPE_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

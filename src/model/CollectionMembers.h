// The members of an entity type's collections on the entity and on its reactors. A type states
// each collection once, as its description (a Shape: key, element, element constructor arguments,
// identifier), and the macros below generate the members from the one mechanism in
// nax/Collection.h.
#pragma once

#include "model/Schema.h"
#include "nax/Collection.h"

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
  KeyType nax##Coll##Key{};                                                                        \
  unsigned char nax##Coll##Pending = 0;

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

// The generic interface's operations on an entity's collections, by operation code: count,
// change counter, lookup, membership, insertion and removal. One mechanism serves every collection:
// a row of a type's collection table names the collection's own members (accessor, find-or-create
// or insert, removal, map), and every change goes through them, so that it is compared, counted,
// notified and streamed like a direct call.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/TypeTable.h"
#include "nax/Collection.h"
#include "nax/GenericIf.h"

#include <cstddef>
#include <memory>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Hardware::Alaska::Generic {

using Nax::AttributeId;
using Op = Nax::GenericIf::AttributeOp;

// The value a generic interface gives for an argument or a new value of type T, a copy: an entity
// reference takes null when no value is given, any other type refuses it naming `name`.
template <class T> T argumentOf(const Nax::GenericIf* value, const char* name) {
  if constexpr (Nax::isPtr<T>) {
    using Element = typename T::element_type;
    const Element* held = nullptr;
    if (value) {
      held = static_cast<const Element*>(
          value->voidPtrIs(Nax::Ptr<const Nax::NaxType>(Element::_fwkType())));
    }
    return T(const_cast<Element*>(held));
  } else {
    if (!value) {
      Nax::GenericIf::throwTypeException(name);
    }
    return Nax::heldValue<T>(*value);
  }
}

template <class E> struct CollectionRow;
// The operations on one collection of an entity of type E, by code.
template <class E>
using CollectionOpFn = Nax::Ptr<Nax::GenericIf> (*)(const CollectionRow<E>& row, E* entity,
                                                    bool isConst, const Op& op,
                                                    const Nax::Ptr<const Nax::GenericIf>& index,
                                                    const Nax::Ptr<Nax::GenericIf>& value);

// An iterator's state on a collection of `entity` (none: at its end), at its first member or, when
// `key` is given, at the member with that key.
template <class E>
using CollectionStartFn = std::shared_ptr<Nax::GenericIf::IteratorState> (*)(
    const CollectionRow<E>& row, const E* entity, const Nax::Ptr<const Nax::GenericIf>* key);

// A collection attribute of entity type E: its name, the name under which a missing key is
// refused, the names of an owning collection's arguments in order, its operations and its
// iterators.
template <class E> struct CollectionRow {
  AttributeId id;
  const char* name;
  const char* keyName;
  std::span<const Nax::Table::CtorArg> argNames;
  CollectionOpFn<E> op;
  CollectionStartFn<E> start;
};

// The parameters of a member function, without references and qualifiers.
template <class F> struct Params;
template <class C, class R, class... A> struct Params<R (C::*)(A...)> {
  using Decayed = std::tuple<std::remove_cvref_t<A>...>;
};
template <class C, class R, class... A>
struct Params<R (C::*)(A...) const> : Params<R (C::*)(A...)> {};
template <auto F> using ParamsOf = typename Params<decltype(F)>::Decayed;

// The entity an operation works on; a wrapper without entity refuses with its type's short name.
template <class E> E& present(E* entity) {
  if (!entity) {
    Nax::GenericIf::throwTypeException(E::_fwkType()->name().c_str());
  }
  return *entity;
}

// The key an operation names in its index; refused naming the key when no index is given.
template <class Key> Key keyOf(const Nax::Ptr<const Nax::GenericIf>& index, const char* keyName) {
  if (!index) {
    Nax::GenericIf::throwTypeException(keyName);
  }
  return Nax::heldValue<Key>(*index);
}

// The arguments of an argument list, copied: the call reads only the copy, so that a change of the
// client's list meanwhile does not reach it.
inline std::vector<Nax::Ptr<Nax::GenericIf>> argumentsOf(const Nax::GenericIf* value) {
  if (!dynamic_cast<const Nax::GenericIf::List_*>(value)) {
    Nax::GenericIf::throwTypeException("Nax::GenericIf::List_");
  }
  const auto* list = static_cast<const Nax::GenericIf::List*>(
      value->voidPtrIs(Nax::Ptr<const Nax::NaxType>(Nax::GenericIf::List::_fwkType())));
  return list->queue;
}

// The arguments of types Args, read in order from `args`, each refused under its name in `names`
// when missing; a list longer than Args is refused naming `listName`. Nothing is called before
// every argument has been read.
template <class Args, std::size_t... I>
Args parsedArguments(const std::vector<Nax::Ptr<Nax::GenericIf>>& args,
                     [[maybe_unused]] std::span<const Nax::Table::CtorArg> names,
                     const char* listName, std::index_sequence<I...>) {
  // A braced list reads the arguments from left to right.
  Args parsed{argumentOf<std::tuple_element_t<I, Args>>(I < args.size() ? args[I].get() : nullptr,
                                                        names[I].name)...};
  if (args.size() > sizeof...(I)) {
    Nax::GenericIf::throwUnknownArgException(listName);
  }
  return parsed;
}
template <class Args>
Args parsedArguments(const Nax::GenericIf* list, std::span<const Nax::Table::CtorArg> names,
                     const char* listName) {
  return parsedArguments<Args>(argumentsOf(list), names, listName,
                               std::make_index_sequence<std::tuple_size_v<Args>>{});
}

// A collection of entities, reached through the entity's own members: the accessor `Member`,
// find-or-create (owning) or insert (referencing) `Insert`, removal by key `Del` and the map
// `MapOf`.
template <class E, class Shape, auto Member, auto Insert, auto Del, auto MapOf>
struct MemberAccess {
  using Key = typename Shape::Map::Key;
  using Element = typename Shape::Element;

  static const auto& map(const E& entity) { return (entity.*MapOf)(); }
  static Nax::Ptr<Nax::GenericIf> member(typename Shape::Node& node, bool isConst) {
    return Nax::entityGenericIf(Nax::Ptr<Element>(Shape::element(node)), isConst);
  }
  static Nax::Ptr<Nax::GenericIf> get(E& entity, const Key& key, bool isConst) {
    return Nax::entityGenericIf((entity.*Member)(key), isConst);
  }
  static Nax::Ptr<Nax::GenericIf> del(E& entity, const Key& key, bool isConst) {
    return Nax::entityGenericIf((entity.*Del)(key), isConst);
  }
  // Owning: the member found or made from the argument list. Referencing: the element filed under
  // its own key; null is the collection's to refuse.
  static Nax::Ptr<Nax::GenericIf> set(const CollectionRow<E>& row, E* entity,
                                      const Nax::Ptr<const Nax::GenericIf>& index,
                                      const Nax::Ptr<Nax::GenericIf>& value, bool isConst) {
    if (index) {
      Nax::GenericIf::throwBadIndexAttrException(row.name);
    }
    if constexpr (Shape::owning) {
      const auto args = parsedArguments<ParamsOf<Insert>>(value.get(), row.argNames, row.name);
      E& owner = present(entity);
      const Nax::Ptr<Element> member = std::apply(
          [&owner](const auto&... a) { return Nax::Ptr<Element>((owner.*Insert)(a...)); }, args);
      return Nax::entityGenericIf(member, isConst);
    } else {
      const auto element = argumentOf<Nax::Ptr<Element>>(value.get(), row.name);
      (present(entity).*Insert)(element);
      return nullptr;
    }
  }
};

// A map of plain values by key, reached through the entity's accessor `Get`, mutator `Set`,
// removal `Del` and map `MapOf`; an absent key reads and removes as the value type's zero.
template <class E, auto Get, auto Set, auto Del, auto MapOf> struct ValueMapAccess {
  using Key = std::tuple_element_t<0, ParamsOf<Set>>;
  using Value = std::tuple_element_t<1, ParamsOf<Set>>;

  static const auto& map(const E& entity) { return (entity.*MapOf)(); }
  template <class Node> static Nax::Ptr<Nax::GenericIf> member(Node& node, bool isConst) {
    return Nax::valueGenericIf(node.value(), isConst);
  }
  static Nax::Ptr<Nax::GenericIf> get(E& entity, const Key& key, bool isConst) {
    return Nax::valueGenericIf((entity.*Get)(key), isConst);
  }
  static Nax::Ptr<Nax::GenericIf> del(E& entity, const Key& key, bool isConst) {
    return Nax::valueGenericIf((entity.*Del)(key), isConst);
  }
  static Nax::Ptr<Nax::GenericIf> set(const CollectionRow<E>& row, E* entity,
                                      const Nax::Ptr<const Nax::GenericIf>& index,
                                      const Nax::Ptr<Nax::GenericIf>& value, bool) {
    const Key key = keyOf<Key>(index, row.keyName);
    const Value v = argumentOf<Value>(value.get(), row.name);
    (present(entity).*Set)(key, v);
    return nullptr;
  }
};

// The word a counting code reads off a map: its member count or its change counter.
template <class Map> unsigned int countingWord(const Map& map, Op::OpId code) noexcept {
  return code == Op::opCount ? static_cast<unsigned int>(map.size()) : map.changes();
}

// The operations of one collection by code; every check runs before the entity is touched.
template <class E, class Access>
Nax::Ptr<Nax::GenericIf> collectionOp(const CollectionRow<E>& row, E* entity, bool isConst,
                                      const Op& op, const Nax::Ptr<const Nax::GenericIf>& index,
                                      const Nax::Ptr<Nax::GenericIf>& value) {
  using Key = typename Access::Key;
  switch (op.opId) {
  case Op::opGet: {
    const Key key = keyOf<Key>(index, row.keyName);
    return Access::get(present(entity), key, isConst);
  }
  case Op::opCount:
  case Op::opVersion: // read off the map itself: the owner's read counter does not move
    return Nax::valueGenericIf(countingWord(Access::map(present(entity)), op.opId), isConst);
  case Op::opContains: {
    const Key key = keyOf<Key>(index, row.keyName);
    return Nax::valueGenericIf(Nax::lookedUp(Access::map(present(entity)), key) != nullptr,
                               isConst);
  }
  case Op::opSet:
    return Access::set(row, entity, index, value, isConst);
  case Op::opDel: {
    const Key key = keyOf<Key>(index, row.keyName);
    return Access::del(present(entity), key, isConst);
  }
  default:
    Nax::GenericIf::throwOpNotSupportedException(row.name, op.opId, false);
  }
}

// The position of an iterator on one collection of an entity: the owner and the current member
// counted, and a copy of the current key, from which the next step finds its place again. Stepping
// from the key, not from the member, is right whatever happened meanwhile: the member may have
// left the collection and others may have come or gone, and the next member is the one after the
// key in the map's order (in a hash map across buckets).
template <class E, class Access> class Cursor final : public Nax::GenericIf::IteratorState {
public:
  using Map = std::remove_cvref_t<decltype(Access::map(std::declval<const E&>()))>;
  using Node = std::remove_pointer_t<decltype(std::declval<const Map&>().first())>;
  using Key = typename Access::Key;

  Cursor(const E* owner, Node* node) : owner_(owner), map_(owner ? &Access::map(*owner) : nullptr) {
    positionIs(node);
  }

  bool nonNull() const noexcept override { return bool(node_); }
  void inc() override {
    if (node_) {
      positionIs(map_->after(key_));
    }
  }
  Nax::Ptr<Nax::GenericIf> obj(bool isConst) const override {
    return node_ ? Access::member(*node_, isConst) : nullptr;
  }
  // Keys come back const whatever the wrapper's flag.
  Nax::Ptr<const Nax::GenericIf> key() const override {
    return node_ ? Nax::valueGenericIf(key_, true) : nullptr;
  }
  std::shared_ptr<Nax::GenericIf::IteratorState> clone() const override {
    return std::make_shared<Cursor>(*this);
  }
  void release() noexcept override {
    node_ = nullptr;
    map_ = nullptr;
    owner_ = nullptr;
  }

private:
  void positionIs(Node* node) {
    node_ = node;
    if (node) {
      key_ = Map::keyOf(*node);
    }
  }

  Nax::Ptr<const Nax::PtrInterface> owner_; // keeps the map alive
  const Map* map_;
  Nax::Ptr<Node> node_;
  Key key_{};
};

// An iterator's state at the first member, or at the member with exactly the given key: an absent
// key stands at the end, also when greater keys are present.
template <class E, class Access>
std::shared_ptr<Nax::GenericIf::IteratorState>
cursorAt(const CollectionRow<E>& row, const E* entity, const Nax::Ptr<const Nax::GenericIf>* key) {
  using C = Cursor<E, Access>;
  if (!key) {
    return std::make_shared<C>(entity, entity ? Access::map(*entity).first() : nullptr);
  }
  const typename Access::Key k = keyOf<typename Access::Key>(*key, row.keyName);
  return std::make_shared<C>(entity, entity ? Access::map(*entity).find(k) : nullptr);
}

// The name under which a missing key of the collection described by Shape is refused: its key
// attribute's, `name` for members that are their own nodes, else `nodeKeyName`.
template <class Shape> constexpr const char* keyNameOf(const char* nodeKeyName) noexcept {
  if constexpr (requires { Shape::keyAttrName; }) {
    return Shape::keyAttrName;
  } else if constexpr (std::is_same_v<typename Shape::Node, typename Shape::Element>) {
    return "name";
  } else {
    return nodeKeyName;
  }
}

template <class E, class Shape, auto Member, auto Insert, auto Del, auto MapOf>
constexpr CollectionRow<E> collectionRow(const char* name, const char* nodeKeyName) noexcept {
  using Access = MemberAccess<E, Shape, Member, Insert, Del, MapOf>;
  constexpr auto names = Schema::collectionRow<Shape>("").elementArgs;
  if constexpr (Shape::owning) {
    static_assert(names.size() == std::tuple_size_v<ParamsOf<Insert>>,
                  "one argument name per find-or-create parameter");
  }
  return {Shape::id,           name, keyNameOf<Shape>(nodeKeyName), names, &collectionOp<E, Access>,
          &cursorAt<E, Access>};
}

template <class E, auto Get, auto Set, auto Del, auto MapOf>
constexpr CollectionRow<E> valueMapRow(AttributeId id, const char* name) noexcept {
  // Entries are refused under the framework's name for an index.
  using Access = ValueMapAccess<E, Get, Set, Del, MapOf>;
  return {id, name, "nax_index", {}, &collectionOp<E, Access>, &cursorAt<E, Access>};
}

} // namespace Hardware::Alaska::Generic

#include "Phy88E1680/detail/MacroScopeEnd.h"

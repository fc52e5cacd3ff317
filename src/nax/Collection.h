// The collections of an entity: owning collections, whose members the collection creates, names
// and parents, and referencing collections, which only hold members owned elsewhere.
//
// One class template serves every collection; a Shape states what is particular to one:
//
//   owning       true for an owning collection
//   Element      the member type callers see
//   Node         the container's node: the element itself, or a node holding it
//   Map          Nax::HashMap or Nax::RbTreeMap of Node
//   id           the collection's attribute identifier (parent attribute, exception identifier)
//   element(n)   the element a node holds
//   onMember(r, key)  calls the owner's per-key handler on reactor r
//
// and further, for an owning collection: make(name, args...) to build a node, filedIs(node, bool)
// told when the node enters or leaves the collection, and `args`, the constructor arguments that
// find-or-create compares (a tuple of ctorArg(), empty when none is compared); for a referencing
// collection: key(element), the key an element is filed under, and `nullMessage`, the text with
// which a null element is refused.
//
// Removal holds the node while it runs and iteration holds its current node and the owner, so
// removing while iterating (through an iterator, by delAll() or from a reactor's handler) never
// frees a node that is still being looked at, and an iterator never outlives the map it walks.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/Exception.h"
#include "nax/HashMap.h"
#include "nax/RbTreeMap.h"
#include "nax/Text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Nax {

// What the collections need of their owner's protected parts.
struct CollectionAccess {
  static void versionInc(NotifyingEntity& owner) noexcept { owner.versionInc(); }
  static void readCountInc(const NotifyingEntity& owner) noexcept { owner.readCountInc(); }
  // A member has left its owning collection: the adapters that replicate it as a member let go.
  static void memberLeft(const NotifyingEntity& member);
};

// Keys of elements that are their own nodes: by name, chained through the element's own link.
template <class E> struct ChainTraits {
  using Key = Name;
  static const Name& key(const E& e) noexcept { return e.nameRef(); }
  static std::uint32_t hash(const Name& key) noexcept { return key.hash(); }
  static E* next(const E& e) noexcept { return e.chainNext(); }
  static void nextIs(E& e, Ptr<E> next) noexcept { e.chainNextIs(std::move(next)); }
};
template <class E> struct NameTraits {
  using Key = Name;
  static const Name& key(const E& e) noexcept { return e.nameRef(); }
};
template <class E> using NameHashMap = HashMap<E, ChainTraits<E>>;
template <class E> using NameTreeMap = RbTreeMap<E, NameTraits<E>>;

// A node of a referencing collection: a counted reference to an element owned elsewhere.
template <class E> class ReferenceNode : public PtrInterface {
public:
  explicit ReferenceNode(Ptr<E> element) noexcept : element_(std::move(element)) {}
  const Ptr<E>& element() const noexcept { return element_; }
  void elementIs(Ptr<E> element) noexcept { element_ = std::move(element); }

private:
  Ptr<E> element_;
};
template <class E, auto keyOf> struct ReferenceTraits {
  using Key = std::decay_t<std::invoke_result_t<decltype(keyOf), const E&>>;
  static Key key(const ReferenceNode<E>& n) { return std::invoke(keyOf, *n.element()); }
};

// A constructor argument that find-or-create compares: its name and the element's accessor.
template <class Get> struct CtorArg {
  const char* name;
  Get get;
};
template <class Get> constexpr CtorArg<Get> ctorArg(const char* name, Get get) noexcept {
  return {name, get};
}

// The text of a constructor argument or key in a message.
template <class T> String8 ctorArgText(const T& value) {
  if constexpr (isPtr<T>) {
    return valueToStrepOfRawPtr(value.get(), typeid(typename T::element_type));
  } else if constexpr (std::is_integral_v<T>) {
    return valueToStrep(static_cast<unsigned long long>(value));
  } else {
    return valueToStrep(value); // platform types bring their own, found by argument lookup
  }
}

[[noreturn]] void throwReinstantiating(const Name& name, const char* argument, const String8& given,
                                       const String8& current);
[[noreturn]] void throwKeyInUse(const String8& key);

// Raises NameInUseException at the first argument in which `given` differs from what `element`
// was made with; each accessor is read only up to that point.
template <class E, class... Args, class... A>
void checkCtorArgs(const E& element, const std::tuple<Args...>& args, const A&... given) {
  if constexpr (sizeof...(Args) != 0) {
    static_assert(sizeof...(Args) == sizeof...(A), "one compared argument per given argument");
    auto check = [&element](const auto& arg, const auto& value) {
      const auto current = std::invoke(arg.get, element);
      if (!(value == current)) {
        throwReinstantiating(element.name(), arg.name, ctorArgText(value), ctorArgText(current));
      }
    };
    std::apply([&](const auto&... arg) { (check(arg, given), ...); }, args);
  }
}

// A lookup by key as a caller makes it: the key is compared with the node found, read through
// the node's own key, so an element whose key is an accessor (a referencing collection's) counts
// the read. The map keeps the keys it files under, so only the node found is read.
template <class Map> auto* lookedUp(const Map& map, const typename Map::Key& key) {
  auto* node = map.find(key);
  return node && Map::keyOf(*node) == key ? node : nullptr;
}

// The usual shape of an owning collection whose elements are their own nodes, made from the name
// and the remaining constructor arguments.
template <class E, class MapT> struct SelfNodeShape {
  static constexpr bool owning = true;
  using Element = E;
  using Node = E;
  using Map = MapT;
  static E* element(E& e) noexcept { return &e; }
  template <class... A> static Ptr<E> make(const Name& name, const A&... args) {
    return Ptr<E>(new E(name, args...));
  }
  static void filedIs(E&, bool) noexcept {}
  static constexpr std::tuple<> args{};
};

// The usual shape of a referencing collection keyed by `keyOf` of its elements, ascending.
template <class E, auto keyOf> struct ReferenceShape {
  static constexpr bool owning = false;
  using Element = E;
  using Node = ReferenceNode<E>;
  using Map = RbTreeMap<Node, ReferenceTraits<E, keyOf>>;
  static E* element(Node& n) noexcept { return n.element().get(); }
  static typename Map::Key key(const E& e) { return std::invoke(keyOf, e); }
};

template <class Shape> class Collection {
public:
  using Element = typename Shape::Element;
  using Node = typename Shape::Node;
  using Map = typename Shape::Map;
  using Key = typename Map::Key;
  using Iterator = typename Map::Iterator;

  explicit Collection(NotifyingEntity& owner) noexcept : owner_(owner) {}
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;
  // An owner going away gives up its members one by one, each removal counted and announced; what
  // the reactors add meanwhile is detached silently, so that no member keeps pointing at the
  // owner. A referencing collection lets go of its members silently.
  ~Collection() {
    if constexpr (Shape::owning) {
      delAll();
      detachAll();
    }
  }

  const Map& map() const noexcept { return map_; }
  Iterator begin() const { return map_.begin(owner_); }

  // Owning: returns the member called `name`, made with `args` if absent. A member made with other
  // arguments is refused.
  template <class... A>
  ValidPtr<Element> findOrCreate(const Name& name, const A&... args) requires Shape::owning {
    if (Node* node = map_.find(name)) {
      Ptr<Element> element(Shape::element(*node));
      checkCtorArgs(*element, Shape::args, args...);
      CollectionAccess::versionInc(owner_);
      return element;
    }
    Ptr<Node> node = create(name, args...);
    CollectionAccess::versionInc(owner_);
    notify(name);
    return Ptr<Element>(Shape::element(*node));
  }

  // Owning: makes and files a new member; neither counts nor announces it.
  template <class... A>
  Ptr<Node> create(const Name& name, const A&... args) requires Shape::owning {
    if (map_.find(name)) {
      throwKeyInUse(ctorArgText(name));
    }
    Ptr<Node> node = Shape::make(name, args...);
    Element& element = *Shape::element(*node);
    element.parentAttrIdIs(Shape::id);
    map_.insert(node);
    Shape::filedIs(*node, true);
    element.parentIs(&owner_);
    return node;
  }

  // Referencing: files `element` under its key, replacing another element filed there.
  void insertOrReplace(const Ptr<Element>& element) requires(!Shape::owning) {
    if (!element) {
      throwRangeException(Shape::nullMessage);
    }
    const Key key = Shape::key(*element);
    if (Node* node = map_.find(key)) {
      if (Shape::element(*node) == element.get()) {
        return;
      }
      node->elementIs(element);
    } else {
      create(element);
    }
    CollectionAccess::versionInc(owner_);
    notify(key);
  }

  // Referencing: files a new node for `element`; neither counts nor announces it.
  Ptr<Node> create(const Ptr<Element>& element) requires(!Shape::owning) {
    if (!element) {
      throwRangeException(Shape::nullMessage);
    }
    const Key key = Shape::key(*element);
    if (map_.find(key)) {
      throwKeyInUse(ctorArgText(key));
    }
    Ptr<Node> node(new Node(element));
    map_.insert(node);
    return node;
  }

  Ptr<Element> member(const Key& key) const {
    CollectionAccess::readCountInc(owner_);
    Node* node = lookedUp(map_, key);
    return node ? Ptr<Element>(Shape::element(*node)) : nullptr;
  }

  Ptr<Element> del(const Key& key) {
    Node* node = map_.find(key);
    return node ? remove(*node, key) : nullptr;
  }

  // Removes the iterator's current member, if it is still filed here; the iterator stays put.
  Ptr<Element> del(const Iterator& it) {
    Node* node = it.get();
    if (!node) {
      return nullptr;
    }
    const Key key = Map::keyOf(*node);
    return map_.find(key) == node ? remove(*node, key) : nullptr;
  }

  // Removes, each on its own and in iteration order, the members present when the call starts;
  // one that a reactor removed meanwhile is skipped, and one a reactor adds is left. So the call
  // ends whatever the reactors do, and takes time linear in the number of members.
  void delAll() {
    removeEachPresent(map_, [this](Node& node, const Key& key) { remove(node, key); });
  }

  void notify(const Key& key) {
    const ListRaw& reactors = owner_.reactorList();
    if (reactors.count() == 0) {
      return;
    }
    dispatch(reactors, Shape::id,
             [&key](PtrInterface::NotifieeConst& reactor) { Shape::onMember(reactor, key); });
  }

private:
  // Takes every member out without counting or announcing it.
  void detachAll() noexcept {
    while (!map_.empty()) {
      const std::vector<Ptr<Node>> rest = mapNodes(map_);
      map_.clear();
      for (const Ptr<Node>& node : rest) {
        Shape::filedIs(*node, false);
        Element* element = Shape::element(*node);
        element->parentIs(nullptr);
        element->parentAttrIdIs(0);
      }
    }
  }

  Ptr<Element> remove(Node& node, const Key& key) {
    Ptr<Node> hold(&node);
    map_.remove(key);
    CollectionAccess::versionInc(owner_);
    Ptr<Element> element(Shape::element(node));
    if constexpr (Shape::owning) {
      Shape::filedIs(node, false);
      element->parentIs(nullptr);
      element->parentAttrIdIs(0);
      if constexpr (std::is_base_of_v<NotifyingEntity, Element>) {
        CollectionAccess::memberLeft(*element);
      }
    }
    notify(key);
    return element;
  }

  NotifyingEntity& owner_;
  Map map_;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

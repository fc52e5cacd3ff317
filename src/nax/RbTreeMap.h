// Ordered map of counted nodes, ascending by key.
//
// The map holds a counted reference to every node. Its iterator holds its current node counted
// too, and steps to the next greater key present in the map; so an iterator whose node was removed
// meanwhile still moves on correctly and never reaches freed memory.
//
// changes() counts the changes of membership, so that a walker can tell whether the map moved
// under it: a new map answers 1, and every node that enters or leaves (insert, remove, clear) adds
// one, wrapping as an unsigned 32-bit number.
//
// Traits supply: `Key` (ordered by `<`) and `static Key key(const Node&)`. A node's key must not
// change while it is in the map.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/MapIterator.h"
#include "nax/PtrInterface.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace Nax {

template <class Node, class Traits> class RbTreeMap {
public:
  using Key = typename Traits::Key;

  RbTreeMap() = default;
  RbTreeMap(const RbTreeMap&) = delete;
  RbTreeMap& operator=(const RbTreeMap&) = delete;
  ~RbTreeMap() { clear(); }

  static Key keyOf(const Node& node) { return Traits::key(node); }

  std::size_t size() const noexcept { return members_.size(); }
  std::uint32_t changes() const noexcept { return changes_; }
  bool empty() const noexcept { return members_.empty(); }

  Node* find(const Key& key) const noexcept {
    auto it = members_.find(key);
    return it == members_.end() ? nullptr : it->second.get();
  }

  // Inserts a node whose key is not present.
  void insert(const Ptr<Node>& node) {
    if (members_.emplace(Traits::key(*node), node).second) {
      ++changes_;
    }
  }

  // Removes the node with `key`; returns it, or null when absent.
  Ptr<Node> remove(const Key& key) {
    auto it = members_.find(key);
    if (it == members_.end()) {
      return nullptr;
    }
    Ptr<Node> removed = std::move(it->second);
    members_.erase(it);
    ++changes_;
    return removed;
  }

  // Drops every node without telling anybody. The nodes are released only once the map is empty,
  // so what their release sets off finds a consistent map.
  void clear() noexcept {
    std::map<Key, Ptr<Node>> old;
    old.swap(members_);
    changes_ += static_cast<std::uint32_t>(old.size());
  }

  Node* first() const noexcept {
    return members_.empty() ? nullptr : members_.begin()->second.get();
  }
  // The node with the next greater key, whether or not `key` is present.
  Node* after(const Key& key) const noexcept {
    auto it = members_.upper_bound(key);
    return it == members_.end() ? nullptr : it->second.get();
  }
  Node* following(const Node& node) const noexcept { return after(Traits::key(node)); }
  // Calls f(node) for each node in iteration order; f must not change the map.
  template <class F> void forEachNode(F f) const {
    for (const auto& [key, node] : members_) {
      f(*node);
    }
  }

  using Iterator = MapIterator<RbTreeMap, Node>;

  Iterator begin() const { return Iterator(this, first()); }
  // An iterator that keeps `owner`, the object holding this map, alive.
  Iterator begin(const PtrInterface& owner) const { return Iterator(this, first(), &owner); }
  Iterator end() const { return Iterator(this, nullptr); }

private:
  std::uint32_t changes_ = 1;
  std::map<Key, Ptr<Node>> members_;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The iterator of the framework's maps of counted nodes.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/PtrInterface.h"

#include <type_traits>
#include <vector>

namespace Nax {

// Holds its current node counted, so removing that node from the map does not free it under the
// iterator; the map's following(node) finds the successor even of a node no longer in the map.
// The map lives inside its owner: an iterator made with the owner holds it counted too, so it may
// outlive every other reference to the owner and still step safely.
template <class Map, class Node> class MapIterator {
public:
  MapIterator() = default;
  MapIterator(const Map* map, Node* node, const PtrInterface* owner = nullptr)
      : owner_(owner), map_(map), node_(node) {}
  Node* get() const noexcept { return node_.get(); }
  Node* operator->() const noexcept { return node_.get(); }
  Node& operator*() const noexcept { return *node_; }
  explicit operator bool() const noexcept { return bool(node_); }
  MapIterator& operator++() {
    node_ = map_->following(*node_);
    return *this;
  }
  friend bool operator==(const MapIterator& a, const MapIterator& b) noexcept {
    return a.node_.get() == b.node_.get();
  }

private:
  Ptr<const PtrInterface> owner_;
  const Map* map_ = nullptr;
  Ptr<Node> node_;
};

// The nodes of `map` in iteration order, counted.
template <class Map> auto mapNodes(const Map& map) {
  using Node = std::remove_pointer_t<decltype(map.first())>;
  std::vector<Ptr<Node>> nodes;
  nodes.reserve(map.size());
  map.forEachNode([&nodes](Node& n) { nodes.emplace_back(&n); });
  return nodes;
}

// Calls remove(node, key) for each node present in `map` when the call starts, in iteration order,
// skipping one that is no longer filed under its key when its turn comes. What `remove` adds is
// left alone, so the pass always ends, in time linear in the size of the map.
template <class Map, class Remove> void removeEachPresent(const Map& map, Remove remove) {
  for (const auto& node : mapNodes(map)) {
    const auto key = Map::keyOf(*node);
    if (map.find(key) == node.get()) {
      remove(*node, key);
    }
  }
}

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

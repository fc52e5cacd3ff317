// The iterator of the framework's maps of counted nodes.
#pragma once

#include "nax/PtrInterface.h"

namespace Nax {

// Holds its current node counted, so removing that node from the map does not free it under the
// iterator; the map's following(node) finds the successor even of a node no longer in the map.
template <class Map, class Node> class MapIterator {
public:
  MapIterator() = default;
  MapIterator(const Map* map, Node* node) : map_(map), node_(node) {}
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
  const Map* map_ = nullptr;
  Ptr<Node> node_;
};

} // namespace Nax

// A collection's dirty set in a pending-write object: the keys whose member (or removal) is still
// owed to the output, each with a bool. It keeps the keys in the order of the collection it
// belongs to, so that a flush writes them in the collection's own order: a hash collection's set
// is a HashMap (4 bucket bits to start, the collection's key hash), an ordered collection's set
// ascends by key.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/HashMap.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

namespace Nax {

enum class DirtyOrder : std::uint8_t { hash, ascending };

// The hash of a key as the collections use it: a name's framework hash, a number's own value.
template <class K> std::uint32_t dirtyKeyHash(const K& key) noexcept {
  if constexpr (std::is_base_of_v<StringN, K>) {
    return key.hash();
  } else if constexpr (std::is_integral_v<K>) {
    return static_cast<std::uint32_t>(key);
  } else {
    return static_cast<std::uint32_t>(key.value());
  }
}

template <class K> class DirtyNode : public PtrInterface {
public:
  DirtyNode(K key, bool value) : key_(std::move(key)), value_(value) {}
  const K& key() const noexcept { return key_; }
  bool value() const noexcept { return value_; }
  void valueIs(bool value) noexcept { value_ = value; }

private:
  template <class, DirtyOrder> friend class DirtySet;
  K key_;
  bool value_;
  Ptr<DirtyNode> next_; // the chain link of a hash set
};

template <class K, DirtyOrder Order> class DirtySet {
public:
  using Node = DirtyNode<K>;

  DirtySet() = default;
  DirtySet(const DirtySet&) = delete;
  DirtySet& operator=(const DirtySet&) = delete;

  std::size_t size() const noexcept { return map_.size(); }
  bool empty() const noexcept { return map_.empty(); }

  Node* find(const K& key) const noexcept {
    if constexpr (Order == DirtyOrder::hash) {
      return map_.find(key);
    } else {
      auto at = map_.find(key);
      return at == map_.end() ? nullptr : at->second.get();
    }
  }
  bool contains(const K& key) const noexcept { return find(key) != nullptr; }

  // Sets the key's value, adding the key when it is absent.
  void valueIs(const K& key, bool value) {
    if (Node* n = find(key)) {
      n->value_ = value;
    } else {
      nodeNew(key, value);
    }
  }

  // Makes a node for the key; a node already there for an equal key is replaced, so a key never
  // has two nodes.
  Ptr<Node> nodeNew(const K& key, bool value) {
    Ptr<Node> node(new Node(key, value));
    if constexpr (Order == DirtyOrder::hash) {
      Ptr<Node> replaced = map_.remove(key);
      map_.insert(node);
    } else {
      map_[key] = node;
    }
    return node;
  }

  // Removes the key; answers its value, false when it was absent.
  bool del(const K& key) {
    Ptr<Node> node;
    if constexpr (Order == DirtyOrder::hash) {
      node = map_.remove(key);
    } else if (auto at = map_.find(key); at != map_.end()) {
      node = std::move(at->second);
      map_.erase(at);
    }
    return node && node->value_;
  }

  void clear() noexcept { map_.clear(); }

  // The keys in the order of `map`, the collection they belong to. A hash collection's order
  // depends on its bucket count, which grows with the collection and need not be this set's, so
  // the keys are ordered by the collection's buckets as they are now.
  template <class Map> std::vector<K> keysInOrderOf(const Map& map) const {
    std::vector<K> keys;
    keys.reserve(size());
    for (Iterator it = begin(); it; ++it) {
      keys.push_back(it->key());
    }
    if constexpr (Order == DirtyOrder::hash) {
      std::sort(keys.begin(), keys.end(), [&map](const K& a, const K& b) {
        const std::size_t ba = map.bucketOf(a);
        const std::size_t bb = map.bucketOf(b);
        return ba != bb ? ba < bb : a < b;
      });
    }
    return keys;
  }

  // Visits the keys in the collection's order. The iterator holds its node, so removing the
  // current key does not free it, and the next step finds the key after it.
  class Iterator {
  public:
    Iterator() = default;
    Node* get() const noexcept { return node_.get(); }
    Node* operator->() const noexcept { return node_.get(); }
    Node& operator*() const noexcept { return *node_; }
    explicit operator bool() const noexcept { return bool(node_); }
    Iterator& operator++() {
      node_ = set_->after(*node_);
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) noexcept {
      return a.node_.get() == b.node_.get();
    }

  private:
    friend class DirtySet;
    Iterator(const DirtySet* set, Node* node) : set_(set), node_(node) {}
    const DirtySet* set_ = nullptr;
    Ptr<Node> node_;
  };

  Iterator begin() const { return Iterator(this, first()); }
  Iterator end() const { return Iterator(this, nullptr); }

  // Removes the iterator's current key, without moving the iterator; answers its value, false
  // without a current key.
  bool del(Iterator& it) { return it ? del(it->key()) : false; }

private:
  struct Traits {
    using Key = K;
    static const K& key(const Node& n) noexcept { return n.key_; }
    static std::uint32_t hash(const K& k) noexcept { return dirtyKeyHash(k); }
    static Node* next(const Node& n) noexcept { return n.next_.get(); }
    static void nextIs(Node& n, Ptr<Node> next) noexcept { n.next_ = std::move(next); }
  };
  using Map =
      std::conditional_t<Order == DirtyOrder::hash, HashMap<Node, Traits>, std::map<K, Ptr<Node>>>;

  Node* first() const noexcept {
    if constexpr (Order == DirtyOrder::hash) {
      return map_.first();
    } else {
      return map_.empty() ? nullptr : map_.begin()->second.get();
    }
  }

  Node* after(const Node& node) const noexcept {
    if constexpr (Order == DirtyOrder::hash) {
      if (map_.find(node.key_) == &node) {
        return map_.following(node);
      }
      // The node was removed: the first node that comes after its key's place.
      const std::size_t bucket = map_.bucketOf(node.key_);
      for (Node* n = map_.first(); n; n = map_.following(*n)) {
        const std::size_t otherBucket = map_.bucketOf(n->key_);
        if (otherBucket > bucket || (otherBucket == bucket && node.key_ < n->key_)) {
          return n;
        }
      }
      return nullptr;
    } else {
      auto at = map_.upper_bound(node.key_);
      return at == map_.end() ? nullptr : at->second.get();
    }
  }

  Map map_;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

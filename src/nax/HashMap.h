// Intrusive hash map of counted nodes.
//
// The map has 2^b buckets (b starts at the construction argument, 4 for every collection of the
// model). A key's bucket is the top b bits of its 32-bit hash with the bits in reverse order, and
// each bucket's chain is kept sorted by ascending key. Iteration visits the buckets by ascending
// index and each chain in order. When the number of nodes exceeds twice the number of buckets, b
// grows by one (the map never shrinks) and the chains are rebuilt by the same rule; so the order
// depends only on the keys present and on the largest size the map has had.
//
// The bucket array is allocated by the first insertion: an empty map holds no heap memory, and
// bucketCount() answers the number of buckets it stands for all the same.
//
// changes() counts the changes of membership, so that a walker can tell whether the map moved
// under it: a new map answers 1, and every node that enters or leaves (insert, remove, clear) adds
// one, wrapping as an unsigned 32-bit number. Growth only reorders and leaves it alone.
//
// The map is two 32-bit words and a pointer (16 bytes, the port status's budget counts on it): the
// change counter, one word shared by the size and the bucket bits, and the bucket array. So a map
// holds at most maxSize nodes; an insertion beyond is refused with a RangeException.
//
// Traits supply: `Key`, `static Key key(const Node&)` (or a reference to a key the node holds, so
// that lookups compare without copying), `static std::uint32_t hash(const Key&)`,
// `static Node* next(const Node&)` and `static void nextIs(Node&, Ptr<Node>)` (the chain link,
// which lives in the node).
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Exception.h"
#include "nax/MapIterator.h"
#include "nax/PtrInterface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nax {

constexpr std::uint32_t reverseBits32(std::uint32_t v) noexcept {
  std::uint32_t r = 0;
  for (int i = 0; i < 32; ++i) {
    r = (r << 1) | (v & 1u);
    v >>= 1;
  }
  return r;
}

template <class Node, class Traits> class HashMap {
public:
  using Key = typename Traits::Key;

  static constexpr unsigned sizeBits = 27;
  static constexpr std::size_t maxSize = (std::size_t{1} << sizeBits) - 1;
  // Growth stops here: 2 * 2^maxBucketBits is above maxSize.
  static constexpr unsigned maxBucketBits = sizeBits - 1;

  // A bucket count above 2^maxBucketBits is taken as 2^maxBucketBits.
  explicit HashMap(unsigned bits = 4) noexcept
      : bits_(bits < maxBucketBits ? bits : maxBucketBits) {}
  HashMap(const HashMap&) = delete;
  HashMap& operator=(const HashMap&) = delete;
  ~HashMap() { clear(); }

  static decltype(auto) keyOf(const Node& node) { return Traits::key(node); }

  std::size_t size() const noexcept { return size_; }
  std::uint32_t changes() const noexcept { return changes_; }
  bool empty() const noexcept { return size_ == 0; }
  std::size_t bucketCount() const noexcept { return std::size_t{1} << bits_; }

  std::size_t bucketOf(const Key& key) const noexcept {
    return bits_ == 0 ? 0 : reverseBits32(Traits::hash(key)) >> (32 - bits_);
  }

  Node* find(const Key& key) const noexcept {
    if (!buckets_) {
      return nullptr;
    }
    for (Node* n = buckets_[bucketOf(key)].get(); n; n = Traits::next(*n)) {
      if (Traits::key(*n) == key) {
        return n;
      }
    }
    return nullptr;
  }

  // Inserts a node whose key is not present.
  void insert(const Ptr<Node>& node) {
    if (size() == maxSize) {
      throwRangeException("hash map full: it holds at most " + std::to_string(maxSize) + " nodes");
    }
    if (!buckets_) {
      buckets_ = std::make_unique<Ptr<Node>[]>(bucketCount());
    }
    if (size() + 1 > 2 * bucketCount()) {
      grow();
    }
    link(node);
    ++size_;
    ++changes_;
  }

  // Removes the node with `key`; returns it, or null when absent.
  Ptr<Node> remove(const Key& key) {
    if (!buckets_) {
      return nullptr;
    }
    Ptr<Node>* slot = &buckets_[bucketOf(key)];
    Node* prev = nullptr;
    for (Node* n = slot->get(); n; prev = n, n = Traits::next(*n)) {
      if (Traits::key(*n) == key) {
        Ptr<Node> removed(n);
        Ptr<Node> after(Traits::next(*n));
        if (prev) {
          Traits::nextIs(*prev, after);
        } else {
          *slot = after;
        }
        Traits::nextIs(*n, nullptr);
        --size_;
        ++changes_;
        return removed;
      }
    }
    return nullptr;
  }

  // Drops every node without telling anybody.
  void clear() noexcept {
    changes_ += static_cast<std::uint32_t>(size());
    dropAll();
  }

  Node* first() const noexcept { return firstFrom(0); }
  // The node that follows `key` in iteration order, whether or not `key` is present: a node that
  // was removed meanwhile (its link cleared) still finds its successor.
  Node* after(const Key& key) const noexcept {
    if (!buckets_) {
      return nullptr;
    }
    const std::size_t bucket = bucketOf(key);
    for (Node* n = buckets_[bucket].get(); n; n = Traits::next(*n)) {
      if (key < Traits::key(*n)) {
        return n;
      }
    }
    return firstFrom(bucket + 1);
  }
  Node* following(const Node& node) const noexcept { return after(Traits::key(node)); }
  // Calls f(node) for each node in iteration order; f must not change the map.
  template <class F> void forEachNode(F f) const {
    for (std::size_t b = 0; buckets_ && b < bucketCount(); ++b) {
      for (Node* n = buckets_[b].get(); n; n = Traits::next(*n)) {
        f(*n);
      }
    }
  }

  using Iterator = MapIterator<HashMap, Node>;

  Iterator begin() const { return Iterator(this, first()); }
  // An iterator that keeps `owner`, the object holding this map, alive.
  Iterator begin(const PtrInterface& owner) const { return Iterator(this, first(), &owner); }
  Iterator end() const { return Iterator(this, nullptr); }

private:
  // Unlinks and releases every node, leaving the change counter alone.
  void dropAll() noexcept {
    for (std::size_t b = 0; buckets_ && b < bucketCount(); ++b) {
      Ptr<Node> n = std::move(buckets_[b]);
      while (n) {
        Ptr<Node> next(Traits::next(*n));
        Traits::nextIs(*n, nullptr);
        n = std::move(next);
      }
    }
    size_ = 0;
  }

  Node* firstFrom(std::size_t bucket) const noexcept {
    for (; buckets_ && bucket < bucketCount(); ++bucket) {
      if (buckets_[bucket]) {
        return buckets_[bucket].get();
      }
    }
    return nullptr;
  }

  void link(const Ptr<Node>& node) {
    decltype(auto) key = Traits::key(*node);
    Ptr<Node>* slot = &buckets_[bucketOf(key)];
    Node* prev = nullptr;
    Node* n = slot->get();
    while (n && Traits::key(*n) < key) {
      prev = n;
      n = Traits::next(*n);
    }
    Traits::nextIs(*node, Ptr<Node>(n));
    if (prev) {
      Traits::nextIs(*prev, node);
    } else {
      *slot = node;
    }
  }

  void grow() {
    std::vector<Ptr<Node>> nodes;
    nodes.reserve(size_);
    forEachNode([&nodes](Node& n) { nodes.emplace_back(&n); });
    dropAll(); // the same members come back, only reordered
    ++bits_;
    buckets_ = std::make_unique<Ptr<Node>[]>(bucketCount());
    for (const auto& n : nodes) {
      link(n);
    }
    size_ = static_cast<std::uint32_t>(nodes.size());
  }

  std::uint32_t changes_ = 1;
  std::uint32_t size_ : sizeBits = 0;
  std::uint32_t bits_ : 32 - sizeBits;
  std::unique_ptr<Ptr<Node>[]> buckets_;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

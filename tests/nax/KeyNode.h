// A map node keyed by a 32-bit number that is its own hash, as a byte key is, for the tests of
// both maps; it counts its destruction when given a counter.
#pragma once

#include "nax/PtrInterface.h"

#include <cstdint>
#include <utility>

namespace MapTest {

class Node : public Nax::PtrInterface {
public:
  explicit Node(std::uint32_t key, int* destroyed = nullptr) : key(key), destroyed(destroyed) {}
  ~Node() override {
    if (destroyed) {
      ++*destroyed;
    }
  }
  std::uint32_t key;
  int* destroyed;
  Nax::Ptr<Node> next;
};

// The tree map uses only Key and key().
struct Traits {
  using Key = std::uint32_t;
  static Key key(const Node& n) noexcept { return n.key; }
  static std::uint32_t hash(Key k) noexcept { return k; }
  static Node* next(const Node& n) noexcept { return n.next.get(); }
  static void nextIs(Node& n, Nax::Ptr<Node> next) noexcept { n.next = std::move(next); }
};

} // namespace MapTest

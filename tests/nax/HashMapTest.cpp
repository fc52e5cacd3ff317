// The intrusive hash map: bucket order, chain order, growth and removal.
#include "nax/HashMap.h"
#include "KeyNode.h"
#include "nax/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Nax::Ptr;

using MapTest::Node;
using MapTest::Traits;

using Map = Nax::HashMap<Node, Traits>;

class HashMapTest : public ::testing::Test {
protected:
  void insert(std::initializer_list<std::uint32_t> keys) {
    for (auto k : keys) {
      map.insert(Ptr<Node>(new Node(k, &destroyed)));
    }
  }
  std::vector<std::uint32_t> keys() const {
    std::vector<std::uint32_t> out;
    for (auto it = map.begin(); it; ++it) {
      out.push_back(it->key);
    }
    return out;
  }

  // Must stay declared before map: members are destroyed in reverse order, and nodes still in the
  // map increment this counter from their destructors.
  int destroyed = 0;
  Map map;
};

TEST(BitReversalTest, ReversesAllThirtyTwoBits) {
  EXPECT_EQ(Nax::reverseBits32(0), 0u);
  EXPECT_EQ(Nax::reverseBits32(1), 0x80000000u);
  EXPECT_EQ(Nax::reverseBits32(0x80000000u), 1u);
  EXPECT_EQ(Nax::reverseBits32(0x0000000fu), 0xf0000000u);
  EXPECT_EQ(Nax::reverseBits32(0x12345678u), 0x1e6a2c48u);
}

TEST_F(HashMapTest, BucketIsTheTopBitsOfTheReversedHash) {
  std::vector<std::uint32_t> all(16);
  std::iota(all.begin(), all.end(), 0u);
  std::shuffle(all.begin(), all.end(), std::mt19937(7));
  for (auto k : all) {
    insert({k});
  }
  EXPECT_EQ(map.bucketCount(), 16u);
  EXPECT_EQ(keys(),
            (std::vector<std::uint32_t>{0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}));
  // With 16 buckets the low four bits of the key, mirrored, pick the bucket: 1 reverses to
  // 0x80000000, whose top four bits are 8, while 0x10 reverses to 0x08000000, whose top four bits
  // are 0.
  EXPECT_EQ(map.bucketOf(1), 8u);
  EXPECT_EQ(map.bucketOf(0x10), 0u);
}

TEST_F(HashMapTest, ChainsAreSortedByKey) {
  // The multiples of 16 fall into bucket 0, and 1 and 17 into bucket 8. Key 64 also belongs to
  // bucket 0, so its lookup meets a filled chain and still must give null.
  insert({48, 1, 16, 0, 32, 17});
  EXPECT_EQ(keys(), (std::vector<std::uint32_t>{0, 16, 32, 48, 1, 17}));
  EXPECT_EQ(map.find(32)->key, 32u);
  EXPECT_EQ(map.find(64), nullptr);
}

TEST_F(HashMapTest, GrowsPastTwiceTheBucketsAndNeverShrinks) {
  for (std::uint32_t k = 0; k < 32; ++k) {
    insert({k});
  }
  // 32 nodes are exactly twice 16 buckets, which is still allowed; 16 follows 0 directly because
  // both sit in bucket 0.
  EXPECT_EQ(map.bucketCount(), 16u);
  EXPECT_EQ(keys()[1], 16u);
  insert({32});
  EXPECT_EQ(map.bucketCount(), 32u);
  EXPECT_EQ(map.size(), 33u);
  const auto order = keys();
  // Five bits now: 32 shares bucket 0 with 0, and 16 moves to bucket 1.
  EXPECT_EQ(std::vector<std::uint32_t>(order.begin(), order.begin() + 6),
            (std::vector<std::uint32_t>{0, 32, 16, 8, 24, 4}));
  // Sorting drops the bucket order, so the comparison shows that relinking during growth neither
  // lost nor doubled a node.
  auto sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::uint32_t> expected(33);
  std::iota(expected.begin(), expected.end(), 0u);
  EXPECT_EQ(sorted, expected);

  for (std::uint32_t k = 0; k <= 32; ++k) {
    EXPECT_TRUE(map.remove(k));
  }
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.bucketCount(), 32u);
  EXPECT_EQ(destroyed, 33);
}

TEST_F(HashMapTest, RemovesFromAnyPlaceInAChain) {
  insert({0, 16, 32, 48, 1});
  struct Case {
    std::uint32_t key;
    bool present;
    std::vector<std::uint32_t> left;
  };
  // The cases build on each other: a row starts from what the row before left, so reordering them
  // changes the expected lists.
  const Case cases[] = {
      {16, true, {0, 32, 48, 1}}, // middle
      {0, true, {32, 48, 1}},     // head
      {48, true, {32, 1}},        // tail
      {64, false, {32, 1}},       // absent, same bucket
      {2, false, {32, 1}},        // absent, empty bucket
      {1, true, {32}},            // alone in its bucket
  };
  for (const Case& c : cases) {
    Ptr<Node> removed = map.remove(c.key);
    EXPECT_EQ(bool(removed), c.present) << c.key;
    if (removed) {
      EXPECT_EQ(removed->key, c.key);
      // A removed node that kept its link would still hold a reference to the rest of the chain.
      EXPECT_EQ(removed->next, nullptr);
    }
    EXPECT_EQ(keys(), c.left) << c.key;
    EXPECT_EQ(map.size(), c.left.size());
  }
}

TEST_F(HashMapTest, RemovingTheCurrentNodeWhileIteratingVisitsEveryOtherOnce) {
  insert({0, 16, 32, 8, 24, 1, 17, 33});
  std::vector<std::uint32_t> visited;
  for (auto it = map.begin(); it; ++it) {
    visited.push_back(it->key);
    // remove() hands the node back with a null next, so the following ++it has to reach the
    // successor without that link.
    Ptr<Node> removed = map.remove(it->key);
    EXPECT_EQ(removed.get(), it.get()); // the iterator keeps the removed node alive
  }
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{0, 16, 32, 8, 24, 1, 17, 33}));
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(destroyed, 8);
}

TEST_F(HashMapTest, ZeroBitsUseOneBucket) {
  // Taking the top zero bits of a 32-bit word would need a shift by 32, which C++ leaves
  // undefined, so this size is an edge case for bucketOf().
  Map single(0);
  EXPECT_EQ(single.bucketCount(), 1u);
  EXPECT_EQ(single.bucketOf(0xffffffffu), 0u);
  for (std::uint32_t k : {5u, 3u}) {
    single.insert(Ptr<Node>(new Node(k, &destroyed)));
  }
  std::vector<std::uint32_t> order;
  for (auto it = single.begin(); it; ++it) {
    order.push_back(it->key);
  }
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 5}));
  single.insert(Ptr<Node>(new Node(1, &destroyed)));
  EXPECT_EQ(single.bucketCount(), 2u);
  EXPECT_EQ(single.size(), 3u);
}

TEST_F(HashMapTest, ClearAndDestructionReleaseEveryNode) {
  insert({0, 16, 32, 1, 2});
  // This second reference keeps node 16 alive through clear(), so four of the five nodes are
  // destroyed; its link must be cut all the same.
  Ptr<Node> held(map.find(16));
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(held->next, nullptr);
  {
    Map local;
    // The low eight bits of each key are zero, so all 40 nodes form one chain in bucket 0, even
    // after the 33rd grows the map to 32 buckets. The four earlier deaths plus these 40 make 44.
    for (std::uint32_t k = 0; k < 40; ++k) {
      local.insert(Ptr<Node>(new Node(k << 8, &destroyed))); // many to a bucket
    }
  }
  EXPECT_EQ(destroyed, 44);
}

class NameNode : public Nax::PtrInterface {
public:
  explicit NameNode(Nax::Name n) : name(std::move(n)) {}
  Nax::Name name;
  Ptr<NameNode> next;
};

// key() returns a reference, so reading a name through it makes no copy, and nextIs() moves the
// passed reference into the node.
struct NameTraits {
  using Key = Nax::Name;
  static const Key& key(const NameNode& n) noexcept { return n.name; }
  static std::uint32_t hash(const Key& k) noexcept { return k.hash(); }
  static NameNode* next(const NameNode& n) noexcept { return n.next.get(); }
  static void nextIs(NameNode& n, Ptr<NameNode> next) noexcept { n.next = std::move(next); }
};

// Names land by their framework hash: FNV-1a, bit-reversed, top four bits.
TEST(NameHashMapTest, NamesIterateInHashOrder) {
  Nax::HashMap<NameNode, NameTraits> map;
  for (const char* n : {"port0", "port1", "port2", "port3", "a", "foobar"}) {
    map.insert(Ptr<NameNode>(new NameNode(n)));
  }
  // The hash of "a" is 0xe40c292c; its last digit c is 1100, mirrored 0011, hence bucket 3. port2
  // lands there too and follows because chains are sorted by key.
  EXPECT_EQ(map.bucketOf("a"), 3u);
  EXPECT_EQ(map.bucketOf("port3"), 15u);
  std::vector<std::string> order;
  for (auto it = map.begin(); it; ++it) {
    order.push_back(it->name.str());
  }
  // Buckets: foobar 1, a 3, port2 3, port0 4, port1 10, port3 15.
  EXPECT_EQ(order, (std::vector<std::string>{"foobar", "a", "port2", "port0", "port1", "port3"}));
}

} // namespace

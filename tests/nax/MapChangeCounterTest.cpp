// The change counter of both maps: where a new map starts, which operations move it and by how
// much, and that the hash map keeps it without growing.
#include "KeyNode.h"
#include "nax/HashMap.h"
#include "nax/RbTreeMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

using Nax::Ptr;

using MapTest::Node;
using MapTest::Traits;

using HashMap = Nax::HashMap<Node, Traits>;
using TreeMap = Nax::RbTreeMap<Node, Traits>;

enum class Step { insert, remove, clear, find };
struct Case {
  Step step;
  std::uint32_t key;
  std::uint32_t changes; // expected after the step
  std::size_t size;
  const char* what;
};

// Keys 0, 16 and 32 share a bucket of a 16-bucket hash map.
const Case steps[] = {
    {Step::insert, 0, 2, 1, "first insertion"},
    {Step::insert, 16, 3, 2, "insertion into a chain"},
    {Step::insert, 32, 4, 3, "insertion at a chain's end"},
    {Step::find, 16, 4, 3, "a lookup changes nothing"},
    {Step::remove, 16, 5, 2, "removal from a chain's middle"},
    {Step::remove, 16, 5, 2, "removal of an absent key"},
    {Step::remove, 7, 5, 2, "removal from an empty bucket"},
    {Step::insert, 16, 6, 3, "a removed key comes back"},
    {Step::clear, 0, 9, 0, "clearing counts every member that left"},
    {Step::clear, 0, 9, 0, "clearing an empty map"},
    {Step::remove, 0, 9, 0, "removal from an empty map"},
    {Step::insert, 5, 10, 1, "insertion after clearing"},
};

template <class Map> class MapChangeCounterTest : public ::testing::Test {
protected:
  void run(const Case& c) {
    switch (c.step) {
    case Step::insert:
      map.insert(Ptr<Node>(new Node(c.key)));
      break;
    case Step::remove:
      map.remove(c.key);
      break;
    case Step::clear:
      map.clear();
      break;
    case Step::find:
      map.find(c.key);
      break;
    }
  }

  Map map;
};

using Maps = ::testing::Types<HashMap, TreeMap>;
TYPED_TEST_SUITE(MapChangeCounterTest, Maps);

TYPED_TEST(MapChangeCounterTest, ANewMapStartsAtOneAndEveryMemberEnteringOrLeavingAddsOne) {
  static_assert(std::is_same_v<decltype(this->map.changes()), std::uint32_t>);
  EXPECT_EQ(this->map.changes(), 1u);
  for (const Case& c : steps) {
    this->run(c);
    EXPECT_EQ(this->map.changes(), c.changes) << c.what;
    EXPECT_EQ(this->map.size(), c.size) << c.what;
  }
}

TEST(HashMapChangeCounterTest, GrowthReordersWithoutCountingAChange) {
  HashMap map;
  for (std::uint32_t k = 0; k < 32; ++k) {
    map.insert(Ptr<Node>(new Node(k)));
  }
  ASSERT_EQ(map.bucketCount(), 16u);
  EXPECT_EQ(map.changes(), 33u);
  map.insert(Ptr<Node>(new Node(32))); // the 33rd node doubles the buckets
  EXPECT_EQ(map.bucketCount(), 32u);
  EXPECT_EQ(map.changes(), 34u) << "one insertion, however many nodes were relinked";
  EXPECT_EQ(map.size(), 33u);
  // The size still counts right across the word it shares with the bucket bits.
  for (std::uint32_t k = 0; k <= 32; ++k) {
    ASSERT_TRUE(map.remove(k)) << k;
  }
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.bucketCount(), 32u);
  EXPECT_EQ(map.changes(), 67u);
}

TEST(HashMapChangeCounterTest, TheCounterFitsBesideTheSizeAndTheBuckets) {
  // Two 32-bit words and the bucket array: the counter costs the map no room.
  EXPECT_EQ(sizeof(HashMap), 2 * sizeof(std::uint32_t) + sizeof(void*));
  // The largest bucket count still answers right beside a full-width size field.
  const HashMap widest(HashMap::maxBucketBits);
  EXPECT_EQ(widest.bucketCount(), std::size_t{1} << HashMap::maxBucketBits);
  EXPECT_EQ(widest.size(), 0u);
  EXPECT_EQ(widest.changes(), 1u);
  // A larger request is taken as the largest, so the shift never leaves the field.
  const HashMap tooWide(40);
  EXPECT_EQ(tooWide.bucketCount(), std::size_t{1} << HashMap::maxBucketBits);
  // Growth past the largest bucket count would need more nodes than the size field holds.
  EXPECT_GT(2 * (std::size_t{1} << HashMap::maxBucketBits), HashMap::maxSize);
}

} // namespace

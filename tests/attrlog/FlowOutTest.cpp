// The type-independent pending-write state: the flow-out's framework part and the dirty sets.
#include "AttrLogFixture.h"

#include "nax/DirtySet.h"

#include <algorithm>

namespace AttrLogTest {
namespace {

struct FlowOutTest : Sides {
  // The adapter pointer is null, so these tests can use only what the flow-out holds itself.
  Ptr<FlowOut> fo{new FlowOut(out(), Ptr<StreamAdapter>(), ConnectDesc(), true, 259)};
};

TEST_F(FlowOutTest, StartsOwingNothingOfItsOwn) {
  // The 259 given to the constructor comes back both as the start and as the current attribute.
  EXPECT_EQ(fo->start(), 259);
  EXPECT_EQ(fo->attrId(), 259);
  EXPECT_TRUE(fo->flag());
  EXPECT_EQ(fo->naxDataBits(), 0);
  EXPECT_EQ(fo->outstandingKeys(), 0u);
  EXPECT_FALSE(fo->hasBookmark());
  EXPECT_FALSE(fo->hasValueIter());
  EXPECT_TRUE(fo->pendingAborts().empty());
  // Having a start attribute does not count as owing something; a saved text position or a pending
  // abort does, as the tests below show.
  EXPECT_FALSE(fo->hasDirtyAttributes());
}

TEST_F(FlowOutTest, BookmarkIsReadOnlyAsItsOwnCollectionsKey) {
  // A flow-out holds one bookmark, and it answers only when both the collection and the key type
  // match. A key read under the wrong collection would resume the wrong walk.
  fo->bookmarkIs(262, Name("desc1"));
  ASSERT_TRUE(fo->bookmark<Name>(262));
  EXPECT_EQ(*fo->bookmark<Name>(262), "desc1");
  EXPECT_FALSE(fo->bookmark<Name>(263)) << "another collection";
  EXPECT_FALSE(fo->bookmark<std::uint8_t>(262)) << "another key type";
  // Replaces the bookmark of 262, which therefore no longer answers below.
  fo->bookmarkIs(263, std::uint8_t{2});
  EXPECT_EQ(*fo->bookmark<std::uint8_t>(263), 2);
  EXPECT_FALSE(fo->bookmark<Name>(262));
  fo->bookmarkDel();
  EXPECT_FALSE(fo->hasBookmark());
}

TEST_F(FlowOutTest, SavedTextPositionBelongsToItsAttribute) {
  String8::IteratorConst at(String8("0123456789"));
  // Four of the ten characters count as passed, so the text still ahead is "456789".
  at.advance(4);
  fo->valueIterIs(259, at);
  EXPECT_TRUE(fo->hasDirtyAttributes());
  EXPECT_FALSE(fo->valueIter(260));
  // A take for another attribute returns nothing and also leaves the saved position alone, as the
  // next line relies on.
  EXPECT_FALSE(fo->valueIterTake(260));
  ASSERT_TRUE(fo->valueIter(259));
  // valueIter only looks, while valueIterTake also removes, after which no attribute is dirty.
  std::optional<String8::IteratorConst> taken = fo->valueIterTake(259);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->offset(), 4u);
  EXPECT_EQ(taken->ahead(3), "456");
  EXPECT_FALSE(fo->hasValueIter());
  EXPECT_FALSE(fo->hasDirtyAttributes());
}

TEST_F(FlowOutTest, PendingAbortsAreKeptOnceEachInOrder) {
  // The ids come unsorted and 258 comes twice; they are kept ascending and without the repeat, as
  // 258, 264, 271.
  for (AttributeId aid : {271, 258, 264, 258}) {
    fo->pendingAbortIs(aid);
  }
  EXPECT_EQ(fo->pendingAborts(), (std::vector<AttributeId>{258, 264, 271}));
  EXPECT_TRUE(fo->hasDirtyAttributes());
  EXPECT_TRUE(fo->pendingAbortDel(264));
  // The answer tells whether the abort was still pending, so a second removal gives false.
  EXPECT_FALSE(fo->pendingAbortDel(264));
  fo->pendingAbortDel(258);
  fo->pendingAbortDel(271);
  EXPECT_FALSE(fo->hasDirtyAttributes());
}

// ---- dirty sets

const std::vector<std::string> names = {"p0",   "p1",   "p2",   "p3", "eth1",
                                        "eth2", "core", "zeta", "a",  "chip7"};

// The order of a hash collection with these keys and 16 buckets, stated on its own: by the top
// four bits of the bit-reversed framework hash, then by name.
std::vector<std::string> hashOrder(std::vector<std::string> keys) {
  // The shift leaves four bits, a bucket from 0 to 15. They are the hash's lowest four bits in
  // reverse: a hash ending in binary 0001 falls into bucket 8.
  auto bucket = [](const std::string& k) { return reverseBits32(StringN::hashOf(k)) >> 28; };
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    return bucket(a) != bucket(b) ? bucket(a) < bucket(b) : a < b;
  });
  return keys;
}

template <class Set> std::vector<std::string> keysOf(const Set& set) {
  std::vector<std::string> keys;
  // The iterator turns false past the last key, so an empty set gives an empty list.
  for (auto it = set.begin(); it; ++it) {
    keys.push_back(it->key().str());
  }
  return keys;
}

TEST(DirtySet, HashSetVisitsKeysInTheCollectionsBucketOrder) {
  DirtySet<Name, DirtyOrder::hash> set;
  for (const auto& n : names) {
    set.valueIs(Name(n), true);
  }
  // The names were added in another order than either set walks them, so insertion order alone
  // cannot pass.
  EXPECT_EQ(keysOf(set), hashOrder(names));
}

TEST(DirtySet, OrderedSetAscends) {
  DirtySet<Name, DirtyOrder::ascending> set;
  for (const auto& n : names) {
    set.valueIs(Name(n), true);
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(keysOf(set), sorted);

  DirtySet<std::uint8_t, DirtyOrder::ascending> ports;
  for (std::uint8_t p : {3, 0, 2}) {
    ports.valueIs(p, true);
  }
  // Collected as int so that a failure prints numbers instead of characters.
  std::vector<int> seen;
  for (auto it = ports.begin(); it; ++it) {
    seen.push_back(it->key());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
}

template <class Set> struct DirtySetOps : ::testing::Test {};
using Kinds =
    ::testing::Types<DirtySet<Name, DirtyOrder::hash>, DirtySet<Name, DirtyOrder::ascending>>;
TYPED_TEST_SUITE(DirtySetOps, Kinds);

TYPED_TEST(DirtySetOps, OneNodePerKeyAndRemovalAnswersTheValue) {
  TypeParam set;
  set.valueIs(Name("a"), true);
  // Setting a key that is present overwrites its value and adds no node.
  set.valueIs(Name("a"), false);
  EXPECT_EQ(set.size(), 1u);
  EXPECT_FALSE(set.find(Name("a"))->value());
  // nodeNew puts a fresh node in place of the old one, so find must return this very node. Its
  // value true is also what del answers further down.
  Ptr<DirtyNode<Name>> made = set.nodeNew(Name("a"), true);
  EXPECT_EQ(set.size(), 1u) << "make replaces an equal key";
  EXPECT_EQ(set.find(Name("a")), made.get());
  // An absent key answers false, the same as a stored false would, so the result alone does not
  // tell the two apart.
  EXPECT_FALSE(set.del(Name("absent")));
  EXPECT_EQ(set.size(), 1u);
  EXPECT_TRUE(set.del(Name("a")));
  EXPECT_TRUE(set.empty());
}

TYPED_TEST(DirtySetOps, RemovingTheCurrentKeyLeavesTheWalkIntact) {
  TypeParam set;
  for (const auto& n : names) {
    set.valueIs(Name(n), true);
  }
  // Taken before the walk, because the walk empties the set.
  const std::vector<std::string> order = keysOf(set);
  std::vector<std::string> seen;
  for (auto it = set.begin(); it; ++it) {
    seen.push_back(it->key().str());
    // The iterator stays on the removed key until the loop advances it, so a caller can delete
    // while walking without skipping or repeating a key.
    EXPECT_TRUE(set.del(it));
    EXPECT_TRUE(it) << "the iterator does not move";
  }
  EXPECT_EQ(seen, order);
  EXPECT_TRUE(set.empty());
  // A default iterator stands on no key, so there is nothing to remove and the answer is false.
  typename TypeParam::Iterator none;
  EXPECT_FALSE(set.del(none));
}

} // namespace
} // namespace AttrLogTest

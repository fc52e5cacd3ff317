// Iteration over every collection of every type: from the first member and from a key, across
// insertions and removals during the walk, at the end, copies and release.
#include "GenericIfFixture.h"

#include <algorithm>
#include <functional>

namespace GenericIfTest {
namespace {

using It = GenericIf::AttributeIteratorConst;

// Wrapping the plain value as a Name gives a key of the type that the name-keyed collections are
// asked with; portOf and u8Of do the same for port and byte keys.
Ptr<GenericIf> nameOf(const char* name) { return Nax::valueGenericIf(Nax::Name(name), false); }
Ptr<GenericIf> portOf(unsigned port) {
  return Nax::valueGenericIf(PhyAlaskaTypes::PortId(port), false);
}
Ptr<GenericIf> u8Of(unsigned char v) { return Nax::valueGenericIf(v, false); }

// The keys an iterator visits from where it stands to the end, as texts; `during` runs before
// each step with the key at hand.
std::vector<std::string> walk(GenericIf& w, const It& it,
                              const std::function<void(const std::string&)>& during = {}) {
  // The key's text is taken before the callback runs and the step comes after it, so a callback
  // may remove the very member at hand. The iterator is const but its position is not: the
  // caller's iterator ends up at the end as well.
  std::vector<std::string> keys;
  // The cap of 100 steps turns an iterator that fails to reach its end into a wrong key list, and
  // so a failed comparison, instead of a hanging test.
  for (int guard = 0; w.attributeIterator_nonNull(it) && guard < 100; ++guard) {
    keys.push_back(w.attributeIterator_iterKey(it)->strRep().str());
    if (during) {
      during(keys.back());
    }
    w.attributeIterator_iterInc(it);
  }
  return keys;
}
// The argument is a copy, so the order in which the walk visited the keys is left intact for the
// caller.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Every collection filled with three members; the keys they come back under, in the order a
// tree walks them (a hash map's order is its own: only the set of keys is compared).
struct FilledCase {
  Type type;
  AttributeId id;
  const char* keyName;
  // True when the visiting order itself is checked; false when the visited keys are sorted before
  // the comparison.
  bool ordered;
  std::function<void(Entities&)> fill;
  // Written in ascending text order, because sorted() compares strings. The numeric keys are
  // single digits, so text order and number order agree.
  std::vector<std::string> keys;
  // Makes a key of the collection's own key type that fill does not insert. Several lie between
  // present keys, such as port 1 between 0 and 2, or 'cc' between 'cb' and 'cd', so that a lookup
  // settling for the next greater key would be noticed.
  std::function<Ptr<GenericIf>()> absentKey;
};

// The core is handed a finished port object and files it under its port, whereas the directories
// build their members from arguments. This makes such an object outside a directory.
Ptr<Phy88E1680PortConfig> portConfig(const char* name, unsigned port) {
  return Ptr<Phy88E1680PortConfig>(new Phy88E1680PortConfig(name, nullptr, "a", "v", port));
}
Ptr<Phy88E1680PortStatus> portStatus(const char* name, unsigned port) {
  return Ptr<Phy88E1680PortStatus>(new Phy88E1680PortStatus(name, nullptr, port));
}

// Each fill inserts its members out of order, for instance 3, 0, 2, so a walk in insertion order
// would not pass for an ascending one.
const FilledCase filled[] = {
    {Type::portConfigDir,
     258,
     "name",
     false,
     [](Entities& e) {
       for (const char* n : {"pb", "pa", "pc"}) {
         e.portConfigDir->phyConfigIs(n, nullptr, "a", "v", 1);
       }
     },
     {"'pa'", "'pb'", "'pc'"},
     [] { return nameOf("pz"); }},
    {Type::portStatusDir,
     258,
     "name",
     false,
     [](Entities& e) {
       for (const char* n : {"sb", "sa", "sc"}) {
         e.portStatusDir->phyStatusIs(n, nullptr, 1);
       }
     },
     {"'sa'", "'sb'", "'sc'"},
     [] { return nameOf("sz"); }},
    {Type::core,
     262,
     "yoliDesc_Name",
     false,
     [](Entities& e) {
       for (const char* n : {"yb", "ya", "yc"}) {
         e.core->yoliDescIs(n, 1, 2, 3);
       }
     },
     {"'ya'", "'yb'", "'yc'"},
     [] { return nameOf("yz"); }},
    {Type::core,
     263,
     "portId",
     true,
     [](Entities& e) {
       // All three share the name "pc" and differ in their port alone, which is what the
       // collection is keyed by.
       for (const unsigned p : {3u, 0u, 2u}) {
         e.core->phyConfigIs(portConfig("pc", p));
       }
     },
     {"0", "2", "3"},
     [] { return portOf(1); }},
    {Type::core,
     264,
     "portId",
     true,
     [](Entities& e) {
       for (const unsigned p : {2u, 3u, 1u}) {
         e.core->phyStatusIs(portStatus("ps", p));
       }
     },
     {"1", "2", "3"},
     [] { return portOf(0); }},
    {Type::chip,
     271,
     "name",
     true,
     [](Entities& e) {
       for (const char* n : {"cb", "ca", "cd"}) {
         e.chip->coreConfigIs(n);
       }
     },
     {"'ca'", "'cb'", "'cd'"},
     [] { return nameOf("cc"); }},
    {Type::chipDir,
     258,
     "name",
     true,
     [](Entities& e) {
       for (const char* n : {"b", "a", "c"}) {
         e.chipDir->chipConfigIs(n, 1);
       }
     },
     {"'a'", "'b'", "'c'"},
     [] { return nameOf("aa"); }},
    {Type::portStatus,
     290,
     "nax_index",
     false,
     [](Entities& e) {
       for (const unsigned char k : {7, 1, 4}) {
         // Negating k promotes it to int, hence the cast back: key 7 stores -7.
         e.portStatus->pairSkewIs(k, static_cast<signed char>(-k));
       }
     },
     {"1", "4", "7"},
     [] { return u8Of(2); }},
};

class IterationTest : public GenericIfFixture {};

// Asking an empty collection for an iterator is not an error. The iterator stands at the end,
// where member and key read as null.
TEST_F(IterationTest, AnEmptyCollectionYieldsAnIteratorAtItsEnd) {
  for (const FilledCase& c : filled) {
    SCOPED_TRACE(std::string(shortName(c.type)) + " " + std::to_string(c.id));
    Ptr<GenericIf> w = wrap(c.type);
    const It it = w->attributeIteratorConst(c.id);
    EXPECT_FALSE(w->attributeIterator_nonNull(it));
    EXPECT_EQ(w->attributeIterator_iterObj(it), nullptr);
    EXPECT_EQ(w->attributeIterator_iterKey(it), nullptr);
    w->attributeIterator_iterInc(it);
    EXPECT_FALSE(w->attributeIterator_nonNull(it)) << "advancing at the end stays at the end";
    // Release must also be accepted at the end; an exception here would fail the test.
    w->attributeIterator_iterDel(it);
  }
}

TEST_F(IterationTest, AWalkVisitsEveryMemberOnceTreesInAscendingKeyOrder) {
  for (const FilledCase& c : filled) {
    SCOPED_TRACE(std::string(shortName(c.type)) + " " + std::to_string(c.id));
    // The cases share the fixture's entities. The core is filled three times, but in a different
    // collection each time, so the earlier members do not show up in the later walks.
    c.fill(e);
    Ptr<GenericIf> w = wrap(c.type);
    const It it = w->attributeIteratorConst(c.id);
    const std::vector<std::string> keys = walk(*w, it);
    // Sorting keeps duplicates, so a member visited twice makes the list too long even for a hash
    // map.
    EXPECT_EQ(c.ordered ? keys : sorted(keys), c.keys);
    EXPECT_FALSE(w->attributeIterator_nonNull(it));
  }
}

TEST_F(IterationTest, AWalkFromAKeyStartsThereAndAnAbsentKeyStandsAtTheEnd) {
  for (const FilledCase& c : filled) {
    SCOPED_TRACE(std::string(shortName(c.type)) + " " + std::to_string(c.id));
    c.fill(e);
    Ptr<GenericIf> w = wrap(c.type);
    // This iterator is used up by the walk, which is why a second one is made below to step
    // through the keys.
    const std::vector<std::string> all = walk(*w, w->attributeIteratorConst(c.id));
    // From each key the walk goes on as the whole walk does from there.
    It it = w->attributeIteratorConst(c.id);
    // The iterator moves in step with i, so its key is all[i]. For ports 0, 2, 3 and i = 1 the
    // walk from key 2 must give 2, 3, the tail of the whole walk.
    for (std::size_t i = 0; i < all.size(); ++i) {
      const It from = w->attributeIteratorKeyConst(c.id, w->attributeIterator_iterKey(it));
      EXPECT_EQ(walk(*w, from), std::vector<std::string>(all.begin() + i, all.end()));
      w->attributeIterator_iterInc(it);
    }
    // Only an exact key positions the iterator, also when greater keys are present.
    EXPECT_FALSE(w->attributeIterator_nonNull(w->attributeIteratorKeyConst(c.id, c.absentKey())));
    // A null key is refused as a type error that carries the name of the key attribute, such as
    // "portId" for 263, and not as an absent key.
    EXPECT_EQ(
        refusal<Nax::GenericIfTypeException>([&] { w->attributeIteratorKeyConst(c.id, nullptr); }),
        c.keyName);
  }
}

// The iterator has to keep both the member and its key after the removal: the member so that it
// can still be read, the key so that the next step knows where to go on.
TEST_F(IterationTest, AWalkSurvivesTheRemovalOfEachMemberItStandsOn) {
  for (const FilledCase& c : filled) {
    SCOPED_TRACE(std::string(shortName(c.type)) + " " + std::to_string(c.id));
    c.fill(e);
    Ptr<GenericIf> w = wrap(c.type);
    const It it = w->attributeIteratorConst(c.id);
    // Each member is removed, through the generic interface, while the walk stands on it.
    const std::vector<std::string> keys = walk(*w, it, [&](const std::string&) {
      // Holding the key in a local Ptr keeps it valid throughout the removal that it is the index
      // of.
      const Ptr<const GenericIf> key = w->attributeIterator_iterKey(it);
      call(*w, c.id, Op::opDel, key);
      EXPECT_NE(w->attributeIterator_iterObj(it), nullptr) << "the current member stays readable";
    });
    EXPECT_EQ(c.ordered ? keys : sorted(keys), c.keys);
    // The walk saw all three members and yet the collection is empty, so the removals did take
    // effect while the iterator went on.
    EXPECT_EQ(Nax::heldValue<unsigned int>(*call(*w, c.id, Op::opCount)), 0u);
  }
}

// Starting from b, d, e, the changes are made while the walk stands on b. The step then looks for
// the next greater key in the tree as it is now: c has come in, and after c follows e, because d
// is gone.
TEST_F(IterationTest, ATreeWalkTakesUpMembersMadeAheadOfItAndSkipsThoseRemoved) {
  e.chipDir->chipConfigIs("b", 1);
  e.chipDir->chipConfigIs("d", 1);
  e.chipDir->chipConfigIs("e", 1);
  Ptr<GenericIf> w = wrap(Type::chipDir);
  const It it = w->attributeIteratorConst(258);
  const std::vector<std::string> keys = walk(*w, it, [&](const std::string& key) {
    // The keys arrive as texts, and a name's text includes its quotes; a bare b would not match
    // and the tree would stay unchanged.
    if (key == "'b'") {
      e.chipDir->chipConfigIs("c", 1); // ahead: visited
      e.chipDir->chipConfigIs("a", 1); // behind: not visited
      e.chipDir->chipConfigDel(Nax::Name("d"));
    }
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"'b'", "'c'", "'e'"}));
}

// A pair number is its own hash; with 16 buckets its bucket is its low four bits reversed, and a
// bucket's chain ascends. So 8 (bucket 1), 4 (2), 2 (4), 1 and 17 (8), 3 (12).
TEST_F(IterationTest, AHashWalkResumesAfterItsKeyInLaterBucketsWhenTheKeyIsGone) {
  // For example 8 is 1000 in binary, reversed 0001, hence bucket 1; 17 has the low bits 0001, like
  // 1, so both land in bucket 8 and are told apart by their order in the chain.
  for (const unsigned char k : {1, 2, 3, 4, 8, 17}) {
    e.portStatus->pairSkewIs(k, 1);
  }
  Ptr<GenericIf> w = wrap(Type::portStatus);
  EXPECT_EQ(walk(*w, w->attributeIteratorConst(290)),
            (std::vector<std::string>{"8", "4", "2", "1", "17", "3"}));
  // Standing on 2, alone in its bucket, which goes before the next step.
  const It it = w->attributeIteratorKeyConst(290, u8Of(2));
  e.portStatus->pairSkewDel(2);
  // The walk still reports 2, since the iterator holds on to the removed key. The step then
  // searches after bucket 4 and finds 1 and 17 in bucket 8.
  EXPECT_EQ(walk(*w, it), (std::vector<std::string>{"2", "1", "17", "3"}));
  // Standing on 17, the last of its bucket; 1 goes too, and 9 (bucket 9) comes in after it.
  const It late = w->attributeIteratorKeyConst(290, u8Of(17));
  e.portStatus->pairSkewDel(17);
  e.portStatus->pairSkewDel(1);
  // The low bits of 9 are 1001, the same when reversed, so it lands in bucket 9, between the
  // emptied bucket 8 and bucket 12, which holds 3.
  e.portStatus->pairSkewIs(9, 1);
  // One step is taken by hand because walk() reports the key it stands on first, and that would be
  // the removed 17.
  w->attributeIterator_iterInc(late);
  EXPECT_EQ(walk(*w, late), (std::vector<std::string>{"9", "3"}));
}

// A key is const even under a writable wrapper, as changing it in place would put a member under
// the wrong key. Members take over the flag of the wrapper being iterated.
TEST_F(IterationTest, KeysComeBackConstAndMembersWithTheWrappersFlag) {
  e.portStatus->pairSkewIs(4, -3);
  e.chipDir->chipConfigIs("a", 1);
  for (const bool isConst : {false, true}) {
    Ptr<GenericIf> status = wrap(Type::portStatus, isConst);
    const It skew = status->attributeIteratorConst(290);
    EXPECT_TRUE(status->attributeIterator_iterKey(skew)->isConst());
    EXPECT_EQ(Nax::heldValue<unsigned char>(*status->attributeIterator_iterKey(skew)), 4);
    EXPECT_EQ(status->attributeIterator_iterObj(skew)->isConst(), isConst);
    EXPECT_EQ(Nax::heldValue<signed char>(*status->attributeIterator_iterObj(skew)), -3);
    Ptr<GenericIf> dir = wrap(Type::chipDir, isConst);
    const It chips = dir->attributeIteratorConst(258);
    EXPECT_TRUE(dir->attributeIterator_iterKey(chips)->isConst());
    const Ptr<GenericIf> chip = dir->attributeIterator_iterObj(chips);
    EXPECT_EQ(chip->isConst(), isConst);
    // For a collection of entities the iterator hands out a wrapper of the member itself, with the
    // member's own type, not a plain value as for the skews.
    EXPECT_EQ(chip->type(), Phy88E1680ChipConfig::_fwkType());
  }
}

TEST_F(IterationTest, ACopyAdvancesOnItsOwnAndReleasingEitherLeavesTheOther) {
  for (const char* n : {"a", "b", "c"}) {
    e.chipDir->chipConfigIs(n, 1);
  }
  Ptr<GenericIf> w = wrap(Type::chipDir);
  const It it = w->attributeIteratorConst(258);
  // The clone has a position of its own. If it shared the original's, the step and the walk below
  // would move the original too, and it would no longer start at 'a'.
  const It copy = w->attributeIterator_iterClone(it);
  w->attributeIterator_iterInc(copy);
  EXPECT_EQ(walk(*w, copy), (std::vector<std::string>{"'b'", "'c'"}));
  w->attributeIterator_iterDel(copy);
  EXPECT_FALSE(w->attributeIterator_nonNull(copy));
  EXPECT_EQ(w->attributeIterator_iterObj(copy), nullptr);
  EXPECT_EQ(walk(*w, it), (std::vector<std::string>{"'a'", "'b'", "'c'"}));
  const It released = w->attributeIteratorConst(258);
  w->attributeIterator_iterDel(released);
  // Stepping a released iterator has to be harmless: there is no position left to advance, and it
  // goes on reading as at the end.
  w->attributeIterator_iterInc(released);
  EXPECT_EQ(w->attributeIterator_iterKey(released), nullptr) << "a released iterator reads nothing";
  EXPECT_FALSE(w->attributeIterator_nonNull(It{w, 258, nullptr})) << "a value without state";
}

TEST_F(IterationTest, AnIteratorKeepsItsCollectionAliveAfterEveryOtherReferenceGoes) {
  Ptr<Phy88E1680ChipConfigDir> dir(new Phy88E1680ChipConfigDir("d"));
  dir->chipConfigIs("a", 1);
  dir->chipConfigIs("b", 1);
  // The wrapper is a temporary that goes at the end of this statement. Once dir is cleared as
  // well, the iterator's owner is what keeps the directory alive.
  It it = Phy88E1680ChipConfigDir::_fwkType()
              ->genericIf_(dir.get(), false)
              ->attributeIteratorConst(258);
  dir = nullptr;
  // The owner is held as const, while walk() takes a writable wrapper; the walk itself changes
  // nothing in the collection.
  GenericIf& w = const_cast<GenericIf&>(*it.owner);
  EXPECT_EQ(walk(w, it), (std::vector<std::string>{"'a'", "'b'"}));
}

TEST_F(IterationTest, OtherIdentifiersAndAWrapperWithoutEntityAreTheFrameworksOrAtTheEnd) {
  for (const Type t : allTypes) {
    SCOPED_TRACE(shortName(t));
    Ptr<GenericIf> w = wrap(t);
    EXPECT_THROW(w->attributeIteratorConst(154), Nax::GenericIfNoAttributeException);
    EXPECT_THROW(w->attributeIteratorKeyConst(0, nameOf("x")), Nax::GenericIfNoAttributeException);
    // The identifier inside the iterator is checked even without state: 154 is no collection and
    // throws, whereas the same empty state under 258 simply reads as the end.
    EXPECT_THROW(w->attributeIterator_nonNull(It{w, 154, nullptr}),
                 Nax::GenericIfNoAttributeException);
  }
  for (const FilledCase& c : filled) {
    // A wrapper around a null entity still knows its collections, so the identifier is accepted
    // and the iterator stands at the end.
    Ptr<GenericIf> w = descriptor(c.type)->genericIf_(nullptr, false);
    EXPECT_FALSE(w->attributeIterator_nonNull(w->attributeIteratorConst(c.id)));
  }
}

} // namespace
} // namespace GenericIfTest

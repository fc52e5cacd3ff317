// Owning collections: the three directories, the chip's cores and the core's MDIO descriptors all
// run on one mechanism, so each behaviour is checked on each of them.
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <tuple>

namespace {

using namespace ConfigTest;

// Hands out the same object on each call. Find-or-create compares this argument by identity, so a
// new descriptor per call would turn a second request for the same name into a refusal.
const Nax::Ptr<MdioYoli::YoliDesc>& yoli0() {
  static const Nax::Ptr<MdioYoli::YoliDesc> yoli(new MdioYoli::YoliDesc("yoli0"));
  return yoli;
}
// Shared for the same reason as yoli0: a repeated request has to pass the identical status object.
const Nax::Ptr<Interface::EthPhyIntfStatus>& intf0() {
  static const Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus("et0"));
  return intf;
}

// Each case reaches one owning collection through its own members.
struct PortConfigDirCase {
  using Owner = Phy88E1680PortConfigDir;
  using Element = Phy88E1680PortConfig;
  using Reactor = PortConfigDirRecorder;
  // The collection's attribute identifier. A member carries it as its parentAttrId while it is
  // filed, and a failing handler is reported with it.
  static constexpr Nax::AttributeId id = 258;
  // Selects the order that expectedOrder computes: by bucket and then name if true, by name alone
  // if false.
  static constexpr bool hashed = true;
  static constexpr const char* handler = "onPhyConfig";
  static Nax::Ptr<Owner> owner() { return Nax::Ptr<Owner>(new Owner("configs")); }
  // Finds or creates. The arguments other than the name are fixed, so asking for a name twice
  // matches the member already there.
  static Nax::ValidPtr<Element> is(Owner& o, const Nax::Name& n) {
    return o.phyConfigIs(n, yoli0(), "api", "1.0", 1);
  }
  // Creates only, so a name already taken throws instead of returning the member that holds it.
  static Nax::Ptr<Element> create(Owner& o, const Nax::Name& n) {
    return o.newPhyConfig(n, yoli0(), "api", "1.0", 1);
  }
  CONFIG_TEST_COLLECTION_MEMBERS(phyConfig, Nax::Name)
  static Element* element(Element& e) { return &e; }
};

struct PortStatusDirCase {
  using Owner = Phy88E1680PortStatusDir;
  using Element = Phy88E1680PortStatus;
  using Reactor = PortStatusDirRecorder;
  // The same number as in the configuration directory; identifiers need to be distinct only within
  // one owner type.
  static constexpr Nax::AttributeId id = 258;
  static constexpr bool hashed = true;
  static constexpr const char* handler = "onPhyStatus";
  static Nax::Ptr<Owner> owner() { return Nax::Ptr<Owner>(new Owner("statuses")); }
  static Nax::ValidPtr<Element> is(Owner& o, const Nax::Name& n) {
    return o.phyStatusIs(n, intf0(), 2);
  }
  static Nax::Ptr<Element> create(Owner& o, const Nax::Name& n) {
    return o.newPhyStatus(n, intf0(), 2);
  }
  CONFIG_TEST_COLLECTION_MEMBERS(phyStatus, Nax::Name)
  static Element* element(Element& e) { return &e; }
};

struct ChipConfigDirCase {
  using Owner = Phy88E1680ChipConfigDir;
  using Element = Phy88E1680ChipConfig;
  using Reactor = ChipConfigDirRecorder;
  static constexpr Nax::AttributeId id = 258;
  // This collection keeps its members sorted by name, so the bucket step of expectedOrder is
  // skipped.
  static constexpr bool hashed = false;
  static constexpr const char* handler = "onChipConfig";
  static Nax::Ptr<Owner> owner() { return Nax::Ptr<Owner>(new Owner("chips")); }
  static Nax::ValidPtr<Element> is(Owner& o, const Nax::Name& n) { return o.chipConfigIs(n, 2); }
  static Nax::Ptr<Element> create(Owner& o, const Nax::Name& n) { return o.newChipConfig(n, 2); }
  CONFIG_TEST_COLLECTION_MEMBERS(chipConfig, Nax::Name)
  static Element* element(Element& e) { return &e; }
};

// The owner has plain attributes next to its cores, and ChipRecorder records their handlers too. A
// stray call to one of those would therefore show up in the call lists the tests compare.
struct CoreConfigCase {
  using Owner = Phy88E1680ChipConfig;
  using Element = Phy88E1680CoreConfig;
  using Reactor = ChipRecorder;
  static constexpr Nax::AttributeId id = 271;
  static constexpr bool hashed = false;
  static constexpr const char* handler = "onCoreConfig";
  static Nax::Ptr<Owner> owner() { return Nax::Ptr<Owner>(new Owner("chip0", 0)); }
  static Nax::ValidPtr<Element> is(Owner& o, const Nax::Name& n) { return o.coreConfigIs(n); }
  static Nax::Ptr<Element> create(Owner& o, const Nax::Name& n) { return o.newCoreConfig(n); }
  CONFIG_TEST_COLLECTION_MEMBERS(coreConfig, Nax::Name)
  static Element* element(Element& e) { return &e; }
};

// The one case where iteration does not yield the element itself: the iterator and the creating
// call give a NaxYoliDesc that holds the descriptor. The case unwraps it, so the tests see a
// PuxMdio::YoliDesc here as they see the element elsewhere.
struct YoliDescCase {
  using Owner = Phy88E1680CoreConfig;
  using Element = PuxMdio::YoliDesc;
  using Reactor = CoreRecorder;
  static constexpr Nax::AttributeId id = 262;
  static constexpr bool hashed = true;
  static constexpr const char* handler = "onYoliDesc";
  static Nax::Ptr<Owner> owner() { return Nax::Ptr<Owner>(new Owner("core0")); }
  static Nax::ValidPtr<Element> is(Owner& o, const Nax::Name& n) {
    return o.yoliDescIs(n, 1, 2, 3);
  }
  static Nax::Ptr<Element> create(Owner& o, const Nax::Name& n) {
    return o.newYoliDesc(n, 1, 2, 3)->yoliDesc();
  }
  CONFIG_TEST_COLLECTION_MEMBERS(yoliDesc, Nax::Name)
  static Element* element(Phy88E1680CoreConfig::NaxYoliDesc& n) { return n.yoliDesc().get(); }
};

// Runs each test on each case. The tests reach a collection only through the static members of C,
// so a new owning collection needs a case struct and an entry in OwningCases, but no new test.
template <class C> class OwningCollection : public ::testing::Test {
protected:
  using Owner = typename C::Owner;
  using Element = typename C::Element;

  // The tests that destroy the owner reset this reference, and attach their reactors weakly so
  // that no other count keeps the owner alive.
  Nax::Ptr<Owner> owner = C::owner();

  // The text a recorder stores for a member, for example "onPhyConfig(a)" for the member a.
  static std::string call(const std::string& name) {
    return std::string(C::handler) + "(" + name + ")";
  }
  // Walks the live collection, so the result shows the iteration order as well as the content.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto it = C::iter(*owner); it; ++it) {
      out.push_back(C::element(*it)->name().str());
    }
    return out;
  }
  // Adds the names in the order given. Each new one raises the owner's version by one, which the
  // version checks of the tests build on.
  void fill(const std::vector<std::string>& ns) {
    for (const auto& n : ns) {
      C::is(*owner, n.c_str());
    }
  }
  // The order the collection must iterate in: by name, or by bucket and then name, the bucket
  // being the top bits of the bit-reversed name hash.
  std::vector<std::string> expectedOrder(std::vector<std::string> ns) const {
    // Sorting by name comes first because the stable sort by bucket below keeps that order among
    // names that share a bucket.
    std::sort(ns.begin(), ns.end());
    if constexpr (C::hashed) {
      // Read from the live map, so the collection has to be filled before this is called. The
      // number of zero bits gives the width of the bucket index only for a power of two: 16
      // buckets give 4.
      const auto buckets = C::map(*owner).bucketCount();
      const int bits = std::countr_zero(buckets);
      auto bucket = [bits](const std::string& n) {
        // Keeps the top bits of the reversed hash. With 16 buckets the shift is 28, so a reversed
        // value of 0xA3000000 falls into bucket 10. The count has to be above 1, as one bucket
        // would ask for a shift by the full 32 bits.
        return Nax::reverseBits32(Nax::StringN::hashOf(n)) >> (32 - bits);
      };
      std::stable_sort(ns.begin(), ns.end(), [&](const std::string& a, const std::string& b) {
        return bucket(a) < bucket(b);
      });
    }
    return ns;
  }
};

using OwningCases = ::testing::Types<PortConfigDirCase, PortStatusDirCase, ChipConfigDirCase,
                                     CoreConfigCase, YoliDescCase>;
TYPED_TEST_SUITE(OwningCollection, OwningCases);

// Gives m0 to m19. As text m10 sorts before m2, so the order of insertion differs from the order
// by name and cannot pass for it.
std::vector<std::string> manyNames() {
  std::vector<std::string> ns;
  for (int i = 0; i < 20; ++i) {
    ns.push_back("m" + std::to_string(i));
  }
  return ns;
}

TYPED_TEST(OwningCollection, NewMemberIsParentedCountedAndAnnounced) {
  using C = TypeParam;
  auto first = attach<typename C::Reactor>(this->owner);
  auto second = attach<typename C::Reactor>(this->owner);
  bool seenFiled = false;
  // Runs inside the first handler call, in the middle of creation. By then the member has to be
  // found by name with its parent and identifier set, because real handlers look it up from there.
  first->hook = [&](const std::string&) {
    auto e = C::get(*this->owner, "a");
    seenFiled = e && e->parent() == this->owner.get() && e->parentAttrId() == C::id;
  };
  auto element = C::is(*this->owner, "a");
  EXPECT_TRUE(seenFiled);
  EXPECT_EQ(element->parent(), this->owner.get());
  EXPECT_EQ(element->parentAttrId(), C::id);
  EXPECT_EQ(element->name().str(), "a");
  // One creation counts once, however many reactors hear of it.
  EXPECT_EQ(this->owner->version(), 1u);
  EXPECT_EQ(first->calls, std::vector<std::string>{this->call("a")});
  EXPECT_EQ(second->calls, std::vector<std::string>{this->call("a")});
}

// A request that finds its member still counts as a change of the owner, from 1 to 2, but the
// member's version stays and no handler runs.
TYPED_TEST(OwningCollection, FindingAnEqualMemberCountsTheOwnerOnly) {
  using C = TypeParam;
  auto element = C::is(*this->owner, "a");
  auto reactor = attach<typename C::Reactor>(this->owner);
  const auto elementVersion = element->version();
  auto again = C::is(*this->owner, "a");
  EXPECT_EQ(again.get(), element.get());
  EXPECT_EQ(this->owner->version(), 2u);
  EXPECT_EQ(element->version(), elementVersion);
  EXPECT_TRUE(reactor->calls.empty());
}

TYPED_TEST(OwningCollection, AccessorCountsReadsAndFindsOnlyMembers) {
  using C = TypeParam;
  auto element = C::is(*this->owner, "a");
  const auto reads = this->owner->readCount();
  EXPECT_EQ(C::get(*this->owner, "a").get(), element.get());
  EXPECT_FALSE(C::get(*this->owner, "b"));
  // The lookup that finds nothing counts as a read as well, hence two.
  EXPECT_EQ(this->owner->readCount(), reads + 2);
}

TYPED_TEST(OwningCollection, CreatingATakenNameIsRefused) {
  using C = TypeParam;
  auto element = C::is(*this->owner, "a");
  auto reactor = attach<typename C::Reactor>(this->owner);
  // Caught by hand because the message is checked too. The failure line is reached only if
  // creation wrongly succeeds.
  try {
    C::create(*this->owner, "a");
    ADD_FAILURE() << "no exception";
  } catch (const Nax::NameInUseException& e) {
    EXPECT_STREQ(e.what(), "Reinstantiating the member with key 'a' not allowed");
  }
  EXPECT_EQ(this->names(), std::vector<std::string>{"a"});
  EXPECT_EQ(C::get(*this->owner, "a").get(), element.get());
  // Still the 1 from the first creation: a refusal changes nothing and is not announced.
  EXPECT_EQ(this->owner->version(), 1u);
  EXPECT_TRUE(reactor->calls.empty());
}

TYPED_TEST(OwningCollection, RemovalByKeyDetachesCountsAndAnnounces) {
  using C = TypeParam;
  auto element = C::is(*this->owner, "a");
  auto reactor = attach<typename C::Reactor>(this->owner);
  // Removing an absent name gives null, with no count and no call.
  EXPECT_FALSE(C::del(*this->owner, "b"));
  EXPECT_EQ(this->owner->version(), 1u);
  EXPECT_TRUE(reactor->calls.empty());

  // The returned reference keeps the member alive after it has left, so its cleared parent and
  // identifier can be read. The handler gets the same call as for an addition, and has to look the
  // name up to tell which of the two happened.
  auto removed = C::del(*this->owner, "a");
  EXPECT_EQ(removed.get(), element.get());
  EXPECT_EQ(removed->parent(), nullptr);
  EXPECT_EQ(removed->parentAttrId(), 0);
  EXPECT_EQ(this->owner->version(), 2u);
  EXPECT_EQ(reactor->calls, std::vector<std::string>{this->call("a")});
  EXPECT_FALSE(C::get(*this->owner, "a"));
}

TYPED_TEST(OwningCollection, RemovalThroughTheIteratorVisitsEveryMember) {
  using C = TypeParam;
  const auto all = manyNames();
  this->fill(all);
  // Taken before the removals start, as the order to compare against.
  const auto order = this->names();
  auto reactor = attach<typename C::Reactor>(this->owner);
  std::vector<std::string> removed;
  // The iterator has to survive the removal of the member it stands on: the increment still
  // reaches the next one, so no member is skipped or visited twice.
  for (auto it = C::iter(*this->owner); it; ++it) {
    auto e = C::del(*this->owner, it);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->parent(), nullptr);
    removed.push_back(e->name().str());
    // The second removal at the same position must give null and leave the neighbours alone. It
    // does not count either, so twenty additions and twenty removals make 40.
    EXPECT_FALSE(C::del(*this->owner, it)) << "the iterator's member has already left";
  }
  EXPECT_EQ(removed, order);
  EXPECT_TRUE(this->names().empty());
  EXPECT_EQ(reactor->calls.size(), all.size());
  EXPECT_EQ(this->owner->version(), 2 * all.size());
}

TYPED_TEST(OwningCollection, IterationOrder) {
  const auto all = manyNames();
  this->fill(all);
  EXPECT_EQ(this->names(), this->expectedOrder(all));
  if constexpr (TypeParam::hashed) {
    std::set<std::uint32_t> buckets;
    for (const auto& n : all) {
      // The shift keeps four bits, so twenty names yield at most 16 different values and at least
      // two of them share one.
      buckets.insert(Nax::reverseBits32(Nax::StringN::hashOf(n)) >> 28);
    }
    EXPECT_LT(buckets.size(), all.size()) << "some names share a bucket";
  }
}

TYPED_TEST(OwningCollection, RemovalOfAllFollowsIterationOrder) {
  using C = TypeParam;
  this->fill({"c", "a", "e", "b", "d"});
  // Keeps the members alive past their removal, so their parent can be checked at the end.
  std::vector<Nax::Ptr<typename C::Element>> held;
  for (const auto& n : this->names()) {
    held.push_back(C::get(*this->owner, n.c_str()));
  }
  auto reactor = attach<typename C::Reactor>(this->owner);
  std::vector<std::string> expected;
  for (const auto& n : this->names()) {
    expected.push_back(this->call(n));
  }
  C::delAll(*this->owner);
  EXPECT_EQ(reactor->calls, expected);
  // Five additions and five removals; removing all counts once per member, not once for the whole
  // pass.
  EXPECT_EQ(this->owner->version(), 10u);
  for (const auto& e : held) {
    EXPECT_EQ(e->parent(), nullptr);
  }
}

// The member's name in a recorded call "onX(name)"; empty for a call without one.
std::string nameIn(const std::string& call) {
  // In "onX(a)" the parenthesis is at 3 and the length is 6, so 6 - 3 - 2 = 1 character is taken.
  // "onZeroReferences" has no parenthesis and gives an empty name.
  const auto open = call.find('(');
  return open == std::string::npos ? std::string() : call.substr(open + 1, call.size() - open - 2);
}

// A reactor that files a member again under the name just removed: a removal pass that looked for
// the first member anew after each removal would never end.
TYPED_TEST(OwningCollection, RemovalOfAllTakesEachMemberPresentAtTheStartOnce) {
  using C = TypeParam;
  this->fill({"c", "a", "b"});
  const auto order = this->names();
  // Holding the old members also keeps their addresses from being reused, so the comparison of
  // pointers at the end really tells old from new.
  std::vector<Nax::Ptr<typename C::Element>> before;
  for (const auto& n : order) {
    before.push_back(C::get(*this->owner, n.c_str()));
  }
  auto reactor = attach<typename C::Reactor>(this->owner);
  int refiled = 0;
  reactor->hook = [&](const std::string& call) {
    const std::string name = nameIn(call);
    // Filing the member calls this hook again from inside; that inner call finds the name taken
    // and stops there. The limit of 50 turns an endless removal pass into a failed count instead
    // of a test that hangs.
    if (refiled < 50 && !C::get(*this->owner, name.c_str())) {
      ++refiled;
      C::is(*this->owner, name.c_str());
    }
  };
  const std::uint32_t version = this->owner->version();
  C::delAll(*this->owner);
  std::vector<std::string> expected;
  for (const auto& n : order) {
    expected.insert(expected.end(), {this->call(n), this->call(n)}); // removal, then the new one
  }
  EXPECT_EQ(reactor->calls, expected);
  EXPECT_EQ(refiled, 3);
  EXPECT_EQ(this->names(), order);
  // Three removals and three new members, each counted once.
  EXPECT_EQ(this->owner->version(), version + 6);
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(before[i]->parent(), nullptr);
    EXPECT_NE(C::get(*this->owner, order[i].c_str()).get(), before[i].get());
  }
}

// The same reactor while the owner goes away: the members it files meanwhile are detached without
// notification, so the destructor ends and none of them points at the freed owner.
TYPED_TEST(OwningCollection, DestructionDetachesWhatAReactorFilesMeanwhile) {
  using C = TypeParam;
  this->fill({"c", "a", "b"});
  const auto order = this->names();
  // Weak, so that the reset below drops the last count and the destructor runs with the reactor
  // still listening.
  auto reactor = attach<typename C::Reactor>(this->owner, true);
  std::vector<Nax::Ptr<typename C::Element>> refiled;
  reactor->hook = [&](const std::string& call) {
    const std::string name = nameIn(call);
    // The owner is reached through the reactor because this->owner is the very reference being
    // reset. The cast is there because a member has to be filed through the pointer that the
    // reactor hands out.
    auto* o = const_cast<typename C::Owner*>(reactor->notifier());
    // The empty name filters out onZeroReferences, which comes first and concerns no member.
    if (o && !name.empty() && refiled.size() < 50 && !C::get(*o, name.c_str())) {
      refiled.push_back(C::is(*o, name.c_str()));
    }
  };
  this->owner.reset();
  std::vector<std::string> expected{"onZeroReferences"};
  for (const auto& n : order) {
    expected.insert(expected.end(), {this->call(n), this->call(n)});
  }
  // One call for the lost references and two for each of the three names make seven. The final
  // detaching of the refiled members adds none.
  EXPECT_EQ(reactor->calls, expected);
  ASSERT_EQ(refiled.size(), order.size());
  // The test's references outlive the owner, so a parent pointer left set here would dangle.
  for (const auto& e : refiled) {
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_EQ(e->parentAttrId(), 0);
  }
  EXPECT_EQ(reactor->notifier(), nullptr);
}

TYPED_TEST(OwningCollection, ReactorRemovingOtherMembersMeanwhile) {
  using C = TypeParam;
  this->fill(manyNames());
  auto reactor = attach<typename C::Reactor>(this->owner);
  // Each inner removal runs this hook again, so the removals nest until the collection is empty,
  // and then every loop left open has to carry on over members that are gone. Twenty calls at the
  // end show that none was announced twice.
  reactor->hook = [&](const std::string&) {
    for (auto it = C::iter(*this->owner); it; ++it) {
      C::del(*this->owner, it); // removes the rest from inside the first removal
    }
  };
  C::delAll(*this->owner);
  EXPECT_TRUE(this->names().empty());
  EXPECT_EQ(reactor->calls.size(), manyNames().size());
}

TYPED_TEST(OwningCollection, ThrowingHandlerIsReportedAndTheChangeStands) {
  using C = TypeParam;
  auto failing = attach<typename C::Reactor>(this->owner);
  auto next = attach<typename C::Reactor>(this->owner);
  // The recorder throws after noting the call, so its list holds the call first and then the
  // report with the collection's identifier.
  failing->throwOn = this->call("a");
  auto element = C::is(*this->owner, "a");
  EXPECT_EQ(failing->calls,
            (std::vector<std::string>{this->call("a"), "exception " + std::to_string(C::id)}));
  // A failing reactor must not cut off the ones after it, nor undo the addition that was being
  // announced.
  EXPECT_EQ(next->calls, std::vector<std::string>{this->call("a")});
  EXPECT_EQ(C::get(*this->owner, "a").get(), element.get());
}

TYPED_TEST(OwningCollection, DestructionRemovesEachMemberWithNotification) {
  using C = TypeParam;
  this->fill({"c", "a", "b"});
  const auto order = this->names();
  std::vector<Nax::Ptr<typename C::Element>> held;
  for (const auto& n : order) {
    held.push_back(C::get(*this->owner, n.c_str()));
  }
  auto reactor = attach<typename C::Reactor>(this->owner, true);
  std::vector<std::uint32_t> versions;
  reactor->hook = [&](const std::string&) {
    // The owner is still reachable from the handlers while it is being destroyed, and its version
    // can be read.
    if (auto* o = reactor->notifier()) {
      versions.push_back(o->version());
    }
  };
  this->owner.reset();
  std::vector<std::string> expected{"onZeroReferences"};
  for (const auto& n : order) {
    expected.push_back(this->call(n));
  }
  EXPECT_EQ(reactor->calls, expected);
  // Three additions give the 3 seen at onZeroReferences. Each removal then counts before its
  // handler runs, so the handlers see 4, 5 and 6.
  EXPECT_EQ(versions, (std::vector<std::uint32_t>{3, 4, 5, 6}));
  for (const auto& e : held) {
    EXPECT_EQ(e->parent(), nullptr);
  }
  EXPECT_EQ(reactor->notifier(), nullptr);
}

// ---- Find-or-create with other constructor arguments ----

struct MismatchCase {
  // Names the row in a failure message through SCOPED_TRACE.
  const char* label;
  std::function<void()> call;
  std::string message;
};

// Builds the full message expected for the member p0, the refused value first and the held one
// second. Both must come in printed form, so strings carry their quotes: 'api2', but 3 for a port.
std::string reinstantiating(const std::string& arg, const std::string& given,
                            const std::string& current) {
  return "Reinstantiating the entity with name 'p0' where constructor parameter attribute _" + arg +
         " has a different value of " + given + " than the current value of " + current +
         " not allowed";
}

TEST(FindOrCreate, OtherConstructorArgumentsAreRefusedWithTheFirstDifference) {
  Nax::Ptr<Phy88E1680PortConfigDir> configs(new Phy88E1680PortConfigDir("configs"));
  Nax::Ptr<Phy88E1680PortStatusDir> statuses(new Phy88E1680PortStatusDir("statuses"));
  Nax::Ptr<Phy88E1680ChipConfigDir> chips(new Phy88E1680ChipConfigDir("chips"));
  Nax::Ptr<MdioYoli::YoliDesc> yoli(new MdioYoli::YoliDesc("yoli0"));
  Nax::Ptr<MdioYoli::YoliDesc> otherYoli(new MdioYoli::YoliDesc("yoli1"));
  // Has the name of the first descriptor but is another object. It must be refused all the same,
  // although the message then shows the same text on both sides.
  Nax::Ptr<MdioYoli::YoliDesc> lookalike(new MdioYoli::YoliDesc("yoli0"));
  Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus("et0"));
  Nax::Ptr<Interface::EthPhyIntfStatus> otherIntf(new Interface::EthPhyIntfStatus("et1"));
  configs->phyConfigIs("p0", yoli, "api", "1.0", 1);
  statuses->phyStatusIs("p0", intf, 1);
  chips->chipConfigIs("p0", 2);

  const std::string yoliText = "Ref('MdioYoli::YoliDesc', 'yoli0')";
  // The rows each change one argument of the stored members, except the one that changes yoliDesc
  // and api together: only yoliDesc may be named there, since the check stops at the first
  // difference.
  const std::vector<MismatchCase> cases = {
      {"yoliDesc", [&] { configs->phyConfigIs("p0", otherYoli, "api", "1.0", 1); },
       reinstantiating("yoliDesc", "Ref('MdioYoli::YoliDesc', 'yoli1')", yoliText)},
      {"null yoliDesc", [&] { configs->phyConfigIs("p0", nullptr, "api", "1.0", 1); },
       reinstantiating("yoliDesc", "None", yoliText)},
      {"equal-looking yoliDesc", [&] { configs->phyConfigIs("p0", lookalike, "api", "1.0", 1); },
       reinstantiating("yoliDesc", yoliText, yoliText)},
      {"api", [&] { configs->phyConfigIs("p0", yoli, "api2", "1.0", 1); },
       reinstantiating("api", "'api2'", "'api'")},
      {"minBlobVersion", [&] { configs->phyConfigIs("p0", yoli, "api", "2.0", 1); },
       reinstantiating("minBlobVersion", "'2.0'", "'1.0'")},
      {"portId", [&] { configs->phyConfigIs("p0", yoli, "api", "1.0", 3); },
       reinstantiating("portId", "3", "1")},
      {"yoliDesc and api", [&] { configs->phyConfigIs("p0", otherYoli, "x", "1.0", 1); },
       reinstantiating("yoliDesc", "Ref('MdioYoli::YoliDesc', 'yoli1')", yoliText)},
      {"ethIntfStatus", [&] { statuses->phyStatusIs("p0", otherIntf, 1); },
       reinstantiating("ethIntfStatus", "Ref('Interface::EthPhyIntfStatus', 'et1')",
                       "Ref('Interface::EthPhyIntfStatus', 'et0')")},
      {"status portId", [&] { statuses->phyStatusIs("p0", intf, 0); },
       reinstantiating("portId", "0", "1")},
      {"chipId", [&] { chips->chipConfigIs("p0", 5); }, reinstantiating("chipId", "5", "2")},
  };
  // Attached after the members were filed, so a recorded call could only come from a refused
  // request.
  auto configReactor = attach<PortConfigDirRecorder>(configs);
  auto statusReactor = attach<PortStatusDirRecorder>(statuses);
  auto chipReactor = attach<ChipConfigDirRecorder>(chips);
  for (const MismatchCase& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const Nax::NameInUseException& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // A refused request does not count, unlike one that finds its member, so each directory stays at
  // the 1 of its single addition.
  for (const Nax::Entity* dir :
       std::initializer_list<const Nax::Entity*>{configs.get(), statuses.get(), chips.get()}) {
    EXPECT_EQ(dir->version(), 1u) << dir->name();
  }
  EXPECT_TRUE(configReactor->calls.empty());
  EXPECT_TRUE(statusReactor->calls.empty());
  EXPECT_TRUE(chipReactor->calls.empty());
  // The refused value must not have replaced the one held.
  EXPECT_EQ(configs->phyConfig("p0")->api().str(), "api");

  // Another reference to the same object is the same argument.
  EXPECT_EQ(configs->phyConfigIs("p0", Nax::Ptr<MdioYoli::YoliDesc>(yoli), "api", "1.0", 1).get(),
            configs->phyConfig("p0").get());
  // The matching request counts on the directory, from 1 to 2, as a successful find does.
  EXPECT_EQ(configs->version(), 2u);
}

} // namespace

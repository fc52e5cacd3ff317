// Chips and cores: their attributes, the core's MDIO descriptors and its references to the port
// configurations and statuses, and the teardown of a whole tree.
#include "../ExpectedTables.h"
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

using namespace ConfigTest;

// Gives a new chip on each call, without a parent. The tests use it directly, and checkMutators
// receives the function itself.
Nax::Ptr<Phy88E1680ChipConfig> chip() {
  return Nax::Ptr<Phy88E1680ChipConfig>(new Phy88E1680ChipConfig("chip0", 4));
}
Nax::Ptr<Phy88E1680CoreConfig> core() {
  return Nax::Ptr<Phy88E1680CoreConfig>(new Phy88E1680CoreConfig("core0"));
}

// Also fixes that construction is not counted as a change: the version is 0 although the chip
// number and the bounds already have values.
TEST(ChipConfig, StartsWithItsDefaults) {
  auto c = chip();
  EXPECT_EQ(c->chipId(), 4);
  EXPECT_TRUE(c->model().empty());
  EXPECT_TRUE(c->hwRev().empty());
  EXPECT_FALSE(c->reset());
  EXPECT_FALSE(c->interruptCtrl());
  EXPECT_FALSE(c->tempSensorConfig());
  EXPECT_FALSE(c->tempSensorStatus());
  // The flags are joined with or, so a single one that starts as true fails the line.
  EXPECT_FALSE(c->configReady() || c->poeSupported() || c->ledMatrixMode() || c->ledActiveLow());
  EXPECT_EQ(double(c->lowerTempBound()), 1.0);
  EXPECT_EQ(double(c->upperTempBound()), 100.0);
  EXPECT_EQ(c->coreConfigMap().size(), 0u);
  EXPECT_EQ(c->version(), 0u);
  // The chip was created directly and not through a directory, so nothing has become its parent.
  EXPECT_EQ(c->parent(), nullptr);
}

TEST(CoreConfig, StartsWithItsDefaults) {
  auto c = core();
  EXPECT_FALSE(c->crossover01() || c->crossover23() || c->hostTxPolaritySwapped() ||
               c->hostRxPolaritySwapped());
  EXPECT_EQ(c->yoliDescMap().size(), 0u);
  EXPECT_EQ(c->phyConfigMap().size(), 0u);
  EXPECT_EQ(c->phyStatusMap().size(), 0u);
  EXPECT_EQ(c->version(), 0u);
}

// ---- Every mutator with its handler and identifier ----

#define CHIP_MUTATOR_ROW(id, name, Name, kind, ...)                                                \
  TEST_MUTABLE_##kind(CONFIG_TEST_ROW(Phy88E1680ChipConfig, id, name, Name), )
#define CORE_MUTATOR_ROW(id, name, Name, kind, ...)                                                \
  TEST_MUTABLE_##kind(CONFIG_TEST_ROW(Phy88E1680CoreConfig, id, name, Name), )
const std::vector<MutatorRow<Phy88E1680ChipConfig>> chipRows = {
    TEST_CHIP_CONFIG_ATTRS(CHIP_MUTATOR_ROW)};
const std::vector<MutatorRow<Phy88E1680CoreConfig>> coreRows = {
    TEST_CORE_CONFIG_ATTRS(CORE_MUTATOR_ROW)};
#undef CHIP_MUTATOR_ROW
#undef CORE_MUTATOR_ROW

// The factory is passed instead of a chip, so the helper can make the entities it needs. The chip
// number, 258, has no row because it is set by the constructor.
TEST(ChipConfig, EveryMutatorStoresCountsAndCallsOnlyItsHandler) {
  checkMutators<ChipRecorder>(chipRows, chip);
}

TEST(CoreConfig, EveryMutatorStoresCountsAndCallsOnlyItsHandler) {
  checkMutators<CoreRecorder>(coreRows, core);
}

// Each pair of writes probes what counts as equal for its type: strings by content, references by
// object, temperatures by number with NaN equal to itself. Both the handler log and the version
// must agree on the result.
TEST(ChipConfig, ComparisonsOfStringsReferencesAndTemperatures) {
  auto c = chip();
  auto reactor = attach<ChipRecorder>(c);
  c->modelIs("88E1680");
  c->modelIs(Nax::String8(std::string("88E1680"))); // equal content: no change
  Nax::Ptr<Fru::Gpo> gpo(new Fru::Gpo("rst"));
  c->resetIs(gpo);
  c->resetIs(Nax::Ptr<Fru::Gpo>(new Fru::Gpo("rst"))); // equal-looking, other object: a change
  // NaN compares unequal to itself under the ordinary operator, so a mutator using that alone
  // would report a change on every repeated write.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  c->lowerTempBoundIs(nan);
  c->lowerTempBoundIs(nan); // the same NaN again: no change
  c->upperTempBoundIs(0.0);
  c->upperTempBoundIs(-0.0); // equal to 0.0: no change, the stored sign stays
  // 0.0 and -0.0 compare equal, so only the sign bit can tell whether the second write was stored.
  EXPECT_FALSE(std::signbit(double(c->upperTempBound())));
  EXPECT_EQ(reactor->calls, (std::vector<std::string>{"onModel", "onReset", "onReset",
                                                      "onLowerTempBound", "onUpperTempBound"}));
  // One change for the model, two for the reset line and one for each bound. The three repeated
  // writes add nothing.
  EXPECT_EQ(c->version(), 5u);
}

TEST(AttributeNames, OwnIdentifiersAndTheBasesAnswer) {
  auto c = chip();
  auto k = core();
  Nax::Ptr<Phy88E1680PortConfigDir> configs(new Phy88E1680PortConfigDir("d"));
  Nax::Ptr<Phy88E1680PortStatusDir> statuses(new Phy88E1680PortStatusDir("d"));
  Nax::Ptr<Phy88E1680ChipConfigDir> chips(new Phy88E1680ChipConfigDir("d"));
  struct Case {
    const Nax::Entity* entity;
    Nax::AttributeId id;
    const char* name;
  };
  // Every own attribute of the chip and the core by its test table, then the collections, the
  // identifiers around them and the bases' own.
  using ExpectedTables::Row;
  std::vector<Case> cases;
  for (const Row& row : ExpectedTables::chipConfigRows) {
    cases.push_back({c.get(), Nax::AttributeId(row.id), row.name});
  }
  for (const Row& row : ExpectedTables::coreConfigRows) {
    cases.push_back({k.get(), Nax::AttributeId(row.id), row.name});
  }
  namespace T = ExpectedTables;
  const auto pastChip =
      Nax::AttributeId(T::lastServedId(T::chipConfigRows, T::chipCollectionIds) + 1);
  const auto pastCore =
      Nax::AttributeId(T::lastServedId(T::coreConfigRows, T::coreCollectionIds) + 1);
  for (const Case& t : {
           Case{c.get(), 258, "chipId"},
           Case{c.get(), 262, "interruptCtrl"},
           Case{c.get(), 270, "upperTempBound"},
           Case{c.get(), 271, "coreConfig"},
           Case{c.get(), pastChip, ""},
           Case{c.get(), 257, ""},
           Case{c.get(), 154, "naxHasAttrLogInterface"},
           Case{k.get(), 258, "crossover01"},
           Case{k.get(), 262, "yoliDesc"},
           Case{k.get(), 263, "phyConfig"},
           Case{k.get(), 264, "phyStatus"},
           Case{k.get(), pastCore, ""},
           Case{k.get(), 0, "fwkKey"},
           Case{configs.get(), 258, "phyConfig"},
           Case{statuses.get(), 258, "phyStatus"},
           Case{chips.get(), 258, "chipConfig"},
           Case{chips.get(), 259, ""},
       }) {
    cases.push_back(t);
  }
  for (const Case& t : cases) {
    EXPECT_EQ(t.entity->attributeString(t.id).str(), t.name) << t.id;
  }
}

// ---- The core's MDIO descriptors ----

TEST(YoliDesc, ExistingNameReturnsTheDescriptorUnchanged) {
  auto c = core();
  auto desc = c->yoliDescIs("mdio0", 1, 2, 3);
  EXPECT_EQ(desc->kembAccelId().value(), 1);
  EXPECT_EQ(desc->busId().value(), 2);
  EXPECT_EQ(desc->portAddr().value(), 3);
  // Attached after the descriptor was created, so the log can only contain what the repeated call
  // causes.
  auto reactor = attach<CoreRecorder>(c);
  auto again = c->yoliDescIs("mdio0", 9, 8, 7); // other arguments: neither refused nor applied
  EXPECT_EQ(again.get(), desc.get());
  EXPECT_EQ(desc->busId().value(), 2);
  EXPECT_EQ(desc->version(), 0u);
  // This is the total after both calls. The handler log below shows that the second call was not
  // announced, and the descriptor's own version is still 0.
  EXPECT_EQ(c->version(), 2u);
  EXPECT_TRUE(reactor->calls.empty());
}

// The core finds a descriptor by its name. A node that is still in the collection therefore
// refuses to take another name or to be emptied, because either would leave it filed under a name
// it no longer has.
TEST(YoliDesc, FiledNodeKeepsItsDescriptor) {
  auto c = core();
  auto desc = c->yoliDescIs("mdio0", 1, 2, 3);
  // The iterator stands on the only descriptor, which gives access to the node that holds it.
  auto node = c->yoliDescIter();
  ASSERT_TRUE(node);
  EXPECT_THROW(node->yoliDescIs("mdio1", 1, 2, 3), Nax::NameInUseException);
  EXPECT_THROW(node->yoliDescDel(), Nax::NameInUseException);
  EXPECT_EQ(node->yoliDesc().get(), desc.get());
  EXPECT_EQ(desc->busId().value(), 2) << "a refused change changes nothing";
  EXPECT_EQ(c->yoliDesc("mdio0").get(), desc.get());
  EXPECT_FALSE(c->yoliDesc("mdio1"));
  EXPECT_EQ(desc->parent(), c.get());

  // The same name only updates the descriptor in place.
  EXPECT_EQ(node->yoliDescIs("mdio0", 1, 5, 3).get(), desc.get());
  // The node applies the new arguments, here bus 2 becoming 5, while the core's own yoliDescIs
  // with an existing name leaves the descriptor as it was.
  EXPECT_EQ(desc->busId().value(), 5);

  // Once the node has left the collection it may take another descriptor.
  Nax::Ptr<Phy88E1680CoreConfig::NaxYoliDesc> held(node.get());
  // The reference taken just above keeps the node alive after this removal. Without it the node
  // could be gone before the next line uses it.
  c->yoliDescDel("mdio0");
  auto other = held->yoliDescIs("mdio1", 1, 2, 3);
  EXPECT_NE(other.get(), desc.get());
  EXPECT_EQ(other->name().str(), "mdio1");
  // Leaving the core has also cleared the old descriptor's link to its parent.
  EXPECT_EQ(desc->parent(), nullptr);
  // Outside a collection the node may be emptied. It hands back the descriptor it held and is left
  // with none.
  EXPECT_EQ(held->yoliDescDel().get(), other.get());
  EXPECT_FALSE(held->yoliDesc());
}

// ---- The core's referencing collections ----

struct PhyConfigCase {
  using Owner = Phy88E1680CoreConfig;
  using Element = Phy88E1680PortConfig;
  // Expected again in the removal test, where a handler's exception is reported together with this
  // identifier.
  static constexpr Nax::AttributeId id = 263;
  static constexpr const char* handler = "onPhyConfig";
  // The lone quotation mark at the end belongs to the expected text. The null test compares the
  // message in full and also its length, so it must not be tidied away.
  static constexpr const char* null = "null _phyConfig parameter to mutator for "
                                      "Hardware::Alaska::Phy88E1680CoreConfig::phyConfig not "
                                      "allowed\"";
  // The port number is what matters, since the core files the element under it. The name only
  // serves to tell elements apart in the checks.
  static Nax::Ptr<Element> element(const char* name, unsigned portId) {
    return Nax::Ptr<Element>(new Element(name, nullptr, "api", "1.0", portId));
  }
  // Inserts the element or replaces the one under the same port number, while create below refuses
  // a number already taken.
  static void is(Phy88E1680CoreConfig& c, const Nax::Ptr<Element>& e) { c.phyConfigIs(e); }
  static auto create(Phy88E1680CoreConfig& c, const Nax::Ptr<Element>& e) {
    return c.newPhyConfig(e);
  }
  // Supplies the members that the typed tests use but that are not written out here: get, iter,
  // del and delAll, with the port number as key.
  CONFIG_TEST_COLLECTION_MEMBERS(phyConfig, PhyAlaskaTypes::PortId)
};

// Has the same members as PhyConfigCase, so each typed test runs unchanged on the statuses. A
// member added to one is needed in the other as soon as a test uses it.
struct PhyStatusCase {
  using Owner = Phy88E1680CoreConfig;
  using Element = Phy88E1680PortStatus;
  static constexpr Nax::AttributeId id = 264;
  static constexpr const char* handler = "onPhyStatus";
  static constexpr const char* null = "null _phyStatus parameter to mutator for "
                                      "Hardware::Alaska::Phy88E1680CoreConfig::phyStatus not "
                                      "allowed\"";
  static Nax::Ptr<Element> element(const char* name, unsigned portId) {
    return Nax::Ptr<Element>(new Element(name, nullptr, portId));
  }
  static void is(Phy88E1680CoreConfig& c, const Nax::Ptr<Element>& e) { c.phyStatusIs(e); }
  static auto create(Phy88E1680CoreConfig& c, const Nax::Ptr<Element>& e) {
    return c.newPhyStatus(e);
  }
  CONFIG_TEST_COLLECTION_MEMBERS(phyStatus, PhyAlaskaTypes::PortId)
};

// Fixture for the two collections of elements that the core refers to but does not own. The type
// parameter supplies the operations and the expected texts.
template <class C> class Referencing : public ::testing::Test {
protected:
  // The test framework builds a new fixture for each test, so every test starts with an empty core
  // at version 0.
  Nax::Ptr<Phy88E1680CoreConfig> owner = core();
  // The log entry expected for a port number: for the configurations, 1 gives "onPhyConfig(1)".
  static std::string call(unsigned k) {
    return std::string(C::handler) + "(" + std::to_string(k) + ")";
  }
  // Lists the port numbers in iteration order. They are read from the elements themselves, so the
  // result shows order and content together.
  std::vector<unsigned> keys() const {
    std::vector<unsigned> out;
    for (auto it = C::iter(*owner); it; ++it) {
      out.push_back(it->element()->portId().value());
    }
    return out;
  }
};
using ReferencingCases = ::testing::Types<PhyConfigCase, PhyStatusCase>;
TYPED_TEST_SUITE(Referencing, ReferencingCases);

TYPED_TEST(Referencing, NullIsRefusedWithItsMessage) {
  using C = TypeParam;
  auto reactor = attach<CoreRecorder>(this->owner);
  // Both ways in are tried, the replacing one and the creating one, and they must refuse null with
  // the same message.
  for (auto call : std::initializer_list<std::function<void()>>{
           [&] { C::is(*this->owner, nullptr); }, [&] { C::create(*this->owner, nullptr); }}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const Nax::RangeException& e) {
      EXPECT_EQ(std::string(e.what()), C::null);
      EXPECT_EQ(std::string(e.what()).size(), 103u);
    }
  }
  // The refusals come before any change, so neither the version nor the log has moved.
  EXPECT_EQ(this->owner->version(), 0u);
  EXPECT_TRUE(reactor->calls.empty());
}

TYPED_TEST(Referencing, InsertReplaceAndTheSameElementAgain) {
  using C = TypeParam;
  Nax::Ptr<Phy88E1680PortConfigDir> dir(new Phy88E1680PortConfigDir("dir"));
  auto first = C::element("first", 1);
  // The parent is set by hand, as if the directory had created the element. It lets the test see
  // whether the core touches a link that belongs to somebody else.
  first->parentIs(dir.get()); // owned elsewhere
  first->parentAttrIdIs(258);
  auto reactor = attach<CoreRecorder>(this->owner);
  C::is(*this->owner, first);
  C::is(*this->owner, Nax::Ptr<typename C::Element>(first)); // the same element: nothing
  EXPECT_EQ(this->owner->version(), 1u);
  EXPECT_EQ(reactor->calls, std::vector<std::string>{this->call(1)});

  auto second = C::element("second", 1);
  // Counted while the core still holds the element. After the replacement exactly one reference
  // less must remain, the core's own.
  const auto refs = first->references();
  C::is(*this->owner, second);
  EXPECT_EQ(C::get(*this->owner, 1).get(), second.get());
  EXPECT_EQ(first->references(), refs - 1);
  EXPECT_EQ(this->owner->version(), 2u);
  // A replacement is announced once under the shared port number, not as a removal followed by an
  // insertion.
  EXPECT_EQ(reactor->calls, (std::vector<std::string>{this->call(1), this->call(1)}));
  EXPECT_EQ(first->parent(), dir.get());
  EXPECT_EQ(first->parentAttrId(), 258);
  EXPECT_EQ(second->parent(), nullptr);
  // The directory never filed this element, so the link set by hand is taken back before the
  // objects are destroyed.
  first->parentIs(nullptr);
}

TYPED_TEST(Referencing, AscendingByPortIdWithAnAccessorByKey) {
  using C = TypeParam;
  for (unsigned k : {3u, 0u, 2u}) {
    C::is(*this->owner, C::element(("p" + std::to_string(k)).c_str(), k));
  }
  EXPECT_EQ(this->keys(), (std::vector<unsigned>{0, 2, 3}));
  const auto reads = this->owner->readCount();
  const auto found = C::get(*this->owner, 2);
  const auto foundReads = found->readCount();
  EXPECT_EQ(C::get(*this->owner, 2)->name().str(), "p2");
  EXPECT_EQ(found->readCount(), foundReads + 1) << "the key is compared through its accessor";
  EXPECT_FALSE(C::get(*this->owner, 1));
  EXPECT_EQ(this->owner->readCount(), reads + 3);
  EXPECT_THROW(C::create(*this->owner, C::element("again", 3)), Nax::NameInUseException);
  EXPECT_EQ(C::get(*this->owner, 3)->name().str(), "p3");
}

TYPED_TEST(Referencing, RemovalLeavesTheParentAlone) {
  using C = TypeParam;
  Nax::Ptr<Phy88E1680PortConfigDir> dir(new Phy88E1680PortConfigDir("dir"));
  std::vector<Nax::Ptr<typename C::Element>> held;
  for (unsigned k : {2u, 0u, 1u, 3u}) {
    held.push_back(C::element(("p" + std::to_string(k)).c_str(), k));
    held.back()->parentIs(dir.get());
    C::is(*this->owner, held.back());
  }
  // The failing recorder is attached before the other, to show that an exception from one handler
  // keeps neither the second recorder from being told nor the removal from completing.
  auto failing = attach<CoreRecorder>(this->owner);
  auto reactor = attach<CoreRecorder>(this->owner);
  failing->throwOn = this->call(0);
  EXPECT_THROW(C::del(*this->owner, 9), Nax::RangeException); // no such port can be named
  EXPECT_EQ(this->owner->version(), 4u);

  auto removed = C::del(*this->owner, 0);
  EXPECT_EQ(removed->name().str(), "p0");
  EXPECT_EQ(removed->parent(), dir.get());
  // The failing recorder logs the call, throws, and is then told of its own exception with the
  // attribute's identifier.
  EXPECT_EQ(failing->calls,
            (std::vector<std::string>{this->call(0), "exception " + std::to_string(C::id)}));

  // Port 0 is gone, so the iterator starts on port 1.
  auto it = C::iter(*this->owner);
  EXPECT_EQ(C::del(*this->owner, it)->name().str(), "p1");
  // The iterator still refers to the removed entry. A second removal through it returns null and
  // is neither counted nor announced.
  EXPECT_FALSE(C::del(*this->owner, it));
  C::delAll(*this->owner);
  EXPECT_TRUE(this->keys().empty());
  EXPECT_EQ(reactor->calls,
            (std::vector<std::string>{this->call(0), this->call(1), this->call(2), this->call(3)}));
  // Four insertions and four removals: ports 0 and 1 singly, 2 and 3 together. The refused port 9
  // and the repeated removal add nothing.
  EXPECT_EQ(this->owner->version(), 8u);
  for (const auto& e : held) {
    EXPECT_EQ(e->parent(), dir.get());
    // These parents were also set by hand, without the directory filing the elements.
    e->parentIs(nullptr);
  }
}

// ---- Teardown ----

TEST(CoreConfig, DestructionAnnouncesTheDescriptorsOnly) {
  auto c = core();
  Nax::Ptr<Phy88E1680PortConfigDir> dir(new Phy88E1680PortConfigDir("configs"));
  std::vector<Nax::Ptr<Phy88E1680PortConfig>> ports;
  for (unsigned k = 0; k < 3; ++k) {
    ports.push_back(dir->phyConfigIs(("port" + std::to_string(k)).c_str(), nullptr, "a", "b", k));
    c->phyConfigIs(ports.back());
  }
  std::vector<unsigned> refs;
  for (const auto& p : ports) {
    // Counted after the core took its references, so that its destruction must lower each count by
    // exactly one.
    refs.push_back(p->references());
  }
  c->yoliDescIs("mdio0", 1, 2, 3);
  c->yoliDescIs("mdio1", 1, 2, 4);
  // Attached once the core is filled, so the log holds nothing from building it.
  auto reactor = attach<CoreRecorder>(c, true);
  c.reset();
  // One entry for the last reference and one for each of the two descriptors. The three port
  // configurations are released without a call, since the core does not own them.
  ASSERT_EQ(reactor->calls.size(), 3u);
  EXPECT_EQ(reactor->calls[0], "onZeroReferences");
  // Compared as a set after skipping the first entry, so the order in which the two descriptors
  // are announced is left open.
  EXPECT_EQ(std::set<std::string>(reactor->calls.begin() + 1, reactor->calls.end()),
            (std::set<std::string>{"onYoliDesc(mdio0)", "onYoliDesc(mdio1)"}));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    EXPECT_EQ(ports[i]->references(), refs[i] - 1);
    EXPECT_EQ(ports[i]->parent(), dir.get());
  }
}

// Builds two chips with two cores each and four ports per core, with a recorder on every chip,
// core and directory. It then drops the directories and checks the order of the calls from the top
// down, and that no recorder keeps a pointer to a dead entity.
TEST(ConfigTree, WholeTreeGoesDownWithReactorsListening) {
  Nax::Ptr<Phy88E1680ChipConfigDir> chips(new Phy88E1680ChipConfigDir("chips"));
  Nax::Ptr<Phy88E1680PortConfigDir> configs(new Phy88E1680PortConfigDir("configs"));
  Nax::Ptr<Phy88E1680PortStatusDir> statuses(new Phy88E1680PortStatusDir("statuses"));
  Nax::Ptr<MdioYoli::YoliDesc> yoli(new MdioYoli::YoliDesc("yoli"));
  std::vector<Nax::Ptr<Nax::PtrInterface::NotifieeConst>> reactors;
  // Stores a recorder under its common base for the final check and returns it with its own type,
  // so the caller can still reach its log.
  auto keep = [&](auto r) {
    reactors.emplace_back(r);
    return r;
  };
  auto chipsReactor = keep(attach<ChipConfigDirRecorder>(chips, true));
  keep(attach<PortConfigDirRecorder>(configs, true));
  keep(attach<PortStatusDirRecorder>(statuses, true));
  std::vector<Nax::Ptr<ChipRecorder>> chipReactors;
  std::vector<Nax::Ptr<CoreRecorder>> coreReactors;
  // The names are given in descending order, here and for the cores, so that the ascending order
  // expected at the end cannot be the order of insertion.
  for (const char* chipName : {"chip1", "chip0"}) {
    auto chip = chips->chipConfigIs(chipName, 0);
    chipReactors.push_back(keep(attach<ChipRecorder>(Nax::Ptr<Phy88E1680ChipConfig>(chip), true)));
    for (const char* coreName : {"core1", "core0"}) {
      auto core = chip->coreConfigIs(coreName);
      coreReactors.push_back(
          keep(attach<CoreRecorder>(Nax::Ptr<Phy88E1680CoreConfig>(core), true)));
      core->yoliDescIs("mdio", 1, 2, 3);
      for (unsigned k = 0; k < 4; ++k) {
        // The port number repeats in every core, so the name carries chip and core as well, for
        // example "chip1/core0/2". That keeps the 16 entries in each port directory distinct.
        const std::string port = std::string(chipName) + "/" + coreName + "/" + std::to_string(k);
        // The directory creates and owns the configuration, and the core only adds a reference to
        // it. The status below is handled the same way.
        core->phyConfigIs(configs->phyConfigIs(port.c_str(), yoli, "api", "1.0", k));
        core->phyStatusIs(statuses->phyStatusIs(port.c_str(), nullptr, k));
      }
    }
  }
  for (const auto& r : chipReactors) {
    // Building the tree was logged too. The logs are emptied so that the comparisons below see the
    // teardown alone.
    r->calls.clear();
  }
  chipsReactor->calls.clear();
  // Reactors that look around while the tree comes down.
  for (auto& r : coreReactors) {
    r->calls.clear();
    // Captures a raw pointer on purpose. The hook is stored in the recorder, so a counted pointer
    // would make the recorder hold itself and never be released.
    r->hook = [r = r.get()](const std::string&) {
      // The hook also runs while the core is being destroyed, so the notifier has to be tested
      // before use.
      if (auto* core = r->notifier()) {
        for (auto it = core->phyConfigIter(); it; ++it) {
          (void)it->element()->fullName();
        }
      }
    };
  }
  // The chips go first while both port directories still stand, so the hooks can walk from a core
  // to ports that still have their parents.
  chips.reset();
  configs.reset();
  statuses.reset();
  EXPECT_EQ(
      chipsReactor->calls,
      (std::vector<std::string>{"onZeroReferences", "onChipConfig(chip0)", "onChipConfig(chip1)"}));
  for (const auto& r : chipReactors) {
    EXPECT_EQ(r->calls, (std::vector<std::string>{"onZeroReferences", "onCoreConfig(core0)",
                                                  "onCoreConfig(core1)"}));
  }
  for (const auto& r : coreReactors) {
    // Each core announces its single descriptor and nothing for its eight port references, as in
    // the smaller test above.
    EXPECT_EQ(r->calls, (std::vector<std::string>{"onZeroReferences", "onYoliDesc(mdio)"}));
    EXPECT_EQ(r->notifier(), nullptr);
  }
  for (const auto& r : reactors) {
    // Covers the recorders on the directories as well. The raw pointer must have been cleared,
    // since these recorders outlive everything they listened to.
    EXPECT_EQ(r->notifierRaw(), nullptr);
  }
}

} // namespace

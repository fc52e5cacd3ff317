// The port status entity: its scalar attributes, the pairSkew map and its attribute names.
#include "../ExpectedTables.h"

#include <Phy88E1680.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

using Hardware::Alaska::Phy88E1680PortStatus;
using Nax::AttributeId;
using Nax::Ptr;

// Hears every handler and records the identifier of the attribute it belongs to; keyed handlers
// record the key too.
class Recorder : public Phy88E1680PortStatus::Notifiee {
public:
  // A scalar handler has no key and records -1, which no pairSkew key can equal because those are
  // unsigned char.
  struct Event {
    AttributeId id;
    int key;
    friend bool operator==(const Event&, const Event&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Event& e) {
      return os << "{" << e.id << ", " << e.key << "}";
    }
  };
  std::vector<Event> heard;
  // Filled by onNotificationException, apart from heard, so a test can tell that a handler ran
  // from the report that it threw.
  std::vector<AttributeId> exceptions;
  bool throwInHandler = false;
  std::function<void(int)> onKey; // runs inside onPairSkew(key)

#define PHY_TEST_RECORD(id, name, Name, Type, Param)                                               \
  void on##Name() override { hear(id, -1); }
  // Expands to one override per scalar, each passing the id from its own table row to hear(). A
  // notification sent to the wrong handler therefore shows up as the wrong id.
  PHY88E1680_PORT_STATUS_SCALARS(PHY_TEST_RECORD)
#undef PHY_TEST_RECORD
  void onPairSkew(unsigned char key) override {
    hear(Phy88E1680PortStatus::AttrId::pairSkew, key);
    // An empty std::function throws std::bad_function_call when invoked, hence the check. With
    // throwInHandler set, hear() has already thrown and onKey does not run.
    if (onKey) {
      onKey(key);
    }
  }
  // This handler and the next record -1 and -2, which are not ids of the port's attributes, so an
  // unexpected call to either breaks the exact comparisons of heard.
  void onPairSkewnaxImmediate() override { hear(-1, -1); }
  void onPairSkew() override { hear(-2, -1); }
  void onNotificationException(AttributeId id) override { exceptions.push_back(id); }

private:
  void hear(AttributeId id, int key) {
    // Recorded before the throw, so a failing handler still leaves proof that it was reached.
    heard.push_back({id, key});
    if (throwInHandler) {
      throw std::runtime_error("handler failed");
    }
  }
};

// A value of each attribute type that differs from the initial one.
template <class T> T changedValue();
// The primary template has no body: a scalar of a new type needs a specialization here, or the
// test program does not link.
template <> bool changedValue<bool>() { return true; }
template <> double changedValue<double>() { return 1.5; }
template <> Interface::EthSpeed changedValue<Interface::EthSpeed>() {
  return Interface::EthSpeed::ethSpeed1Gbps;
}
template <> Interface::EthDuplex changedValue<Interface::EthDuplex>() {
  return Interface::EthDuplex::duplexFull;
}
// For the struct types, one field away from its default is enough, because the mutators and the
// checks compare whole values.
template <> Hardware::PhyStatus::PcsLinkStatus changedValue<Hardware::PhyStatus::PcsLinkStatus>() {
  Hardware::PhyStatus::PcsLinkStatus v;
  v.linkDownEvents = 3;
  return v;
}
template <> Orv::ConditionOrChangedStat changedValue<Orv::ConditionOrChangedStat>() {
  Orv::ConditionOrChangedStat v;
  v.lastChange = 2.5;
  return v;
}
template <> Orv::CountOrChangedStat changedValue<Orv::CountOrChangedStat>() {
  Orv::CountOrChangedStat v;
  v.count = 9;
  return v;
}

// One row per scalar. Plain function pointers hide the attribute's type, so a single loop can
// drive bools, doubles, enums and structs alike.
struct ScalarCase {
  AttributeId id;
  const char* name;
  void (*setInitial)(Phy88E1680PortStatus&);
  void (*setChanged)(Phy88E1680PortStatus&);
  bool (*holdsInitial)(const Phy88E1680PortStatus&);
  bool (*holdsChanged)(const Phy88E1680PortStatus&);
};

// Type{} serves both as the value expected at the start and as the one setInitial writes, so
// setInitial on a fresh port must be a no-op. The lambdas capture nothing, which is what lets them
// convert to the function pointers.
#define PHY_TEST_CASE(id, name, Name, Type, Param)                                                 \
  ScalarCase{id,                                                                                   \
             #name,                                                                                \
             [](Phy88E1680PortStatus& p) { p.name##Is(Type{}); },                                  \
             [](Phy88E1680PortStatus& p) { p.name##Is(changedValue<Type>()); },                    \
             [](const Phy88E1680PortStatus& p) { return p.name() == Type{}; },                     \
             [](const Phy88E1680PortStatus& p) { return p.name() == changedValue<Type>(); }},
// Expected ids and names come from this list, while the overrides in Recorder expand
// PHY88E1680_PORT_STATUS_SCALARS; a disagreement between the two lists fails the comparison of
// events.
const ScalarCase scalarCases[] = {TEST_PORT_STATUS_SCALARS(PHY_TEST_CASE)};
#undef PHY_TEST_CASE

class PortStatusTest : public ::testing::Test {
protected:
  // Registers a new recorder with the fixture's port. Pass weak when the port has to be destroyed
  // while the recorder is still attached, as the destruction test does.
  Ptr<Recorder> attach(bool weak = false) {
    Ptr<Recorder> r(new Recorder);
    r->isRegisteredNotifieeIs(true);
    r->notifierIs(port);
    r->isWeakReferenceIs(weak);
    return r;
  }
  // Returns the keys in iteration order, unsorted, so comparing the result checks the order as
  // well as the contents.
  std::vector<int> pairSkewKeys() const {
    std::vector<int> keys;
    for (auto it = port->pairSkewIter(); it; ++it) {
      keys.push_back(it->key());
    }
    return keys;
  }

  // Must stay declared before port: members are initialized in declaration order, and port's
  // initializer uses intf.
  Ptr<Interface::EthPhyIntfStatus> intf{new Interface::EthPhyIntfStatus("et1")};
  Ptr<Phy88E1680PortStatus> port{
      new Phy88E1680PortStatus("port0", intf, PhyAlaskaTypes::PortId(2))};
};

TEST(PortStatusSchemaTest, TableCoversEveryScalar) {
  // Ids 260 to 289 give 30 scalars, and 291 and 292 make 32. The gap at 290 is pairSkew, a map and
  // so not in this table.
  ASSERT_EQ(std::size(scalarCases), 32u);
  EXPECT_EQ(scalarCases[0].id, 260);
  EXPECT_EQ(scalarCases[29].id, 289);
  EXPECT_EQ(scalarCases[30].id, 291);
  EXPECT_EQ(scalarCases[31].id, 292);
}

TEST_F(PortStatusTest, StartsWithEveryValueAtZero) {
  for (const ScalarCase& c : scalarCases) {
    EXPECT_TRUE(c.holdsInitial(*port)) << c.name;
  }
  // Copied once, so checking its three fields adds one read to the count tested at the end.
  const Orv::ConditionOrChangedStat jabber = port->jabber();
  EXPECT_EQ(jabber.current.value(), 0);
  EXPECT_EQ(jabber.changes, 0u);
  EXPECT_EQ(jabber.lastChange, 0.0);
  EXPECT_EQ(static_cast<std::uint32_t>(port->operSpeed()), 0u);
  EXPECT_EQ(static_cast<std::uint32_t>(port->qsgmiiDuplex()), 0u);
  EXPECT_TRUE(port->pairSkewMap().empty());
  EXPECT_EQ(port->pairSkewMap().bucketCount(), 16u);
  EXPECT_EQ(port->name(), "port0");
  EXPECT_EQ(port->ethIntfStatus(), intf);
  EXPECT_EQ(port->portId(), PhyAlaskaTypes::PortId(2));
  EXPECT_EQ(port->naxChainNext(), nullptr);
  EXPECT_EQ(port->frameworkWord(), 136u);
  EXPECT_EQ(port->version(), 0u);
  // The loop makes 32 reads, and jabber, operSpeed, qsgmiiDuplex, ethIntfStatus and portId add
  // five, giving 37. The calls to name, pairSkewMap, naxChainNext, frameworkWord and version do
  // not raise the counter.
  EXPECT_EQ(port->readCount(), std::size(scalarCases) + 5); // every accessor above counts
}

TEST(PortStatusConstructionTest, AcceptsTheLastPortAndNoInterface) {
  Ptr<Phy88E1680PortStatus> port(new Phy88E1680PortStatus("p", nullptr, PhyAlaskaTypes::PortId(3)));
  EXPECT_EQ(port->portId().value(), 3);
  EXPECT_FALSE(port->ethIntfStatus());
  EXPECT_EQ(port->readCount(), 2u);
  EXPECT_EQ(port->version(), 0u);
}

// Catches crossed wires between the many generated members: each mutator stores only its own
// attribute, reaches only its own handler, reports its own identifier and counts once.
TEST_F(PortStatusTest, EveryScalarMutatorReachesItsOwnHandler) {
  auto first = attach(), second = attach();
  // The first recorder throws from each handler it runs, yet the second must still hear the same
  // event, and the report of the exception must go to the thrower alone.
  first->throwInHandler = true;
  std::uint32_t version = 0;
  for (const ScalarCase& c : scalarCases) {
    SCOPED_TRACE(c.name);
    c.setInitial(*port);
    EXPECT_EQ(port->version(), version) << "equal value counted";
    EXPECT_TRUE(first->heard.empty());

    c.setChanged(*port);
    EXPECT_EQ(port->version(), ++version);
    EXPECT_TRUE(c.holdsChanged(*port));
    const std::vector<Recorder::Event> once{{c.id, -1}};
    EXPECT_EQ(first->heard, once);
    EXPECT_EQ(second->heard, once);
    EXPECT_EQ(first->exceptions, std::vector<AttributeId>{c.id});
    EXPECT_TRUE(second->exceptions.empty());
    // Works because each pass ends by restoring its attribute: at this point c is the one scalar
    // away from its initial value.
    for (const ScalarCase& other : scalarCases) {
      if (&other != &c) {
        EXPECT_TRUE(other.holdsInitial(*port)) << other.name << " changed too";
      }
    }

    c.setChanged(*port);
    EXPECT_EQ(port->version(), version) << "equal value counted";
    // Going back to the initial value is a change too, so each pass raises the version by two.
    c.setInitial(*port);
    EXPECT_EQ(port->version(), ++version);
    EXPECT_TRUE(c.holdsInitial(*port));
    // The restore above was also heard, so the records are emptied before the next scalar. The
    // second recorder's exceptions need no clearing, as they must stay empty throughout.
    first->heard.clear();
    first->exceptions.clear();
    second->heard.clear();
  }
}

TEST_F(PortStatusTest, AttributeStringNamesEveryOwnIdentifier) {
  for (const ScalarCase& c : scalarCases) {
    EXPECT_EQ(port->attributeString(c.id), c.name);
  }
  const auto pastTheRun =
      AttributeId(ExpectedTables::largest(ExpectedTables::portStatusScalarIds) + 1);
  const std::pair<AttributeId, const char*> cases[] = {
      {258, "ethIntfStatus"},
      {259, "portId"},
      {260, "linkStatus"},
      {289, "remoteReceiverOk"},
      {290, "pairSkew"},
      {291, "idleErrorCount"},
      {292, "debugStateSnapshotTimestamp"},
      {pastTheRun, ""},                // the base's answer
      {257, ""},                       // below the run
      {154, "naxHasAttrLogInterface"}, // the framework's
      {0, "fwkKey"},
      {-1, ""},
      {std::numeric_limits<AttributeId>::min(), ""},
      {std::numeric_limits<AttributeId>::max(), ""},
  };
  for (const auto& [id, name] : cases) {
    EXPECT_EQ(port->attributeString(id), name) << id;
  }
}

TEST_F(PortStatusTest, TimestampComparesByOrderedEqualityOrItsBits) {
  auto r = attach();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // -0.0 == 0.0 holds, so this is no change: the version stays 0 and the stored zero keeps its
  // positive sign.
  port->debugStateSnapshotTimestampIs(-0.0);
  EXPECT_EQ(port->version(), 0u);
  EXPECT_FALSE(std::signbit(port->debugStateSnapshotTimestamp()));
  for (std::uint32_t i = 1; i <= 3; ++i) {
    // NaN is unequal to itself under ==, so without the comparison of bits each of the three calls
    // would count.
    port->debugStateSnapshotTimestampIs(nan); // only the first is a change
    EXPECT_EQ(port->version(), 1u);
    EXPECT_EQ(r->heard.size(), 1u);
  }
  EXPECT_TRUE(std::isnan(port->debugStateSnapshotTimestamp()));
  // Leaving NaN for 0.0 is the second change; the -0.0 that follows equals the stored value and is
  // dropped, sign included.
  port->debugStateSnapshotTimestampIs(0.0);
  port->debugStateSnapshotTimestampIs(-0.0);
  EXPECT_EQ(port->version(), 2u);
  EXPECT_FALSE(std::signbit(port->debugStateSnapshotTimestamp()));
}

TEST_F(PortStatusTest, ConditionStatisticHoldingNaNAlwaysCounts) {
  Orv::ConditionOrChangedStat v;
  v.lastChange = std::numeric_limits<double>::quiet_NaN();
  port->jabberIs(v);
  // Same value, same bits, but unlike the timestamp a NaN inside the struct makes it unequal to
  // itself, so this second call counts as well.
  port->jabberIs(v);
  EXPECT_EQ(port->version(), 2u);
}

TEST_F(PortStatusTest, PairSkewInsertsReplacesAndRemoves) {
  auto r = attach();
  using Event = Recorder::Event;
  constexpr AttributeId id = Phy88E1680PortStatus::AttrId::pairSkew;
  struct Step {
    const char* label;
    std::function<int(Phy88E1680PortStatus&)> run; // returns what the call returned, or 0
    int returned;
    std::uint32_t version;
    std::vector<Event> heard;
    std::vector<int> keys;
  };
  // The steps share one port and depend on their order: version and keys build up, while heard
  // covers a single step. A stored zero is a real entry, so inserting it at 255 raises the version
  // to 3, and removing it returns 0 just as removing an absent key does; only the version and the
  // event tell the two apart. The notify step sends an event for key 42 without storing it or
  // raising the version.
  const Step steps[] = {
      {"insert", [](auto& p) { return p.pairSkewIs(3, -2), 0; }, 0, 1, {{id, 3}}, {3}},
      {"same value", [](auto& p) { return p.pairSkewIs(3, -2), 0; }, 0, 1, {}, {3}},
      {"replace", [](auto& p) { return p.pairSkewIs(3, 5), 0; }, 0, 2, {{id, 3}}, {3}},
      {"insert zero", [](auto& p) { return p.pairSkewIs(255, 0), 0; }, 0, 3, {{id, 255}}, {3, 255}},
      {"remove absent", [](auto& p) { return int(p.pairSkewDel(7)); }, 0, 3, {}, {3, 255}},
      {"remove", [](auto& p) { return int(p.pairSkewDel(3)); }, 5, 4, {{id, 3}}, {255}},
      {"remove zero", [](auto& p) { return int(p.pairSkewDel(255)); }, 0, 5, {{id, 255}}, {}},
      {"notify", [](auto& p) { return p.pairSkewNotify(42), 0; }, 0, 5, {{id, 42}}, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    r->heard.clear();
    EXPECT_EQ(s.run(*port), s.returned);
    EXPECT_EQ(port->version(), s.version);
    EXPECT_EQ(r->heard, s.heard);
    EXPECT_EQ(pairSkewKeys(), s.keys);
  }
}

TEST_F(PortStatusTest, PairSkewReadsAbsentKeysAsZeroAndCounts) {
  port->pairSkewIs(4, -7);
  const std::uint32_t reads = port->readCount();
  EXPECT_EQ(port->pairSkew(4), -7);
  // The read of an absent key is counted like any other, hence two reads in total.
  EXPECT_EQ(port->pairSkew(9), 0);
  EXPECT_EQ(port->readCount(), reads + 2);
}

TEST_F(PortStatusTest, PairSkewThrowingHandlerIsReportedWithItsIdentifier) {
  auto r = attach(), other = attach();
  r->throwInHandler = true;
  // The exception stays inside the notification: the caller sees no throw, the other recorder is
  // still told, and the new value remains stored.
  EXPECT_NO_THROW(port->pairSkewIs(1, 1));
  EXPECT_EQ(r->exceptions, std::vector<AttributeId>{290});
  EXPECT_EQ(other->heard.size(), 1u);
  EXPECT_EQ(port->pairSkew(1), 1);
}

TEST_F(PortStatusTest, PairSkewIteratesInBucketOrder) {
  // Worked through: 0, 16 and 32 have low bits 0000 and share bucket 0; 8 is 1000, reversed 0001,
  // bucket 1; 12 goes to bucket 3, 1 to bucket 8, 3 to bucket 12 and 15 to bucket 15.
  for (int k : {15, 3, 16, 0, 8, 1, 12, 32}) {
    port->pairSkewIs(static_cast<unsigned char>(k), static_cast<signed char>(k));
  }
  // Bucket = the key's low four bits reversed; a bucket's chain ascends.
  EXPECT_EQ(pairSkewKeys(), (std::vector<int>{0, 16, 32, 8, 12, 1, 3, 15}));
}

TEST_F(PortStatusTest, PairSkewDelAllRemovesEachInOrderAndNotifies) {
  auto r = attach();
  // Key 200 has low bits 1000 and falls in bucket 1, 4 in bucket 2 and 1 in bucket 8, so removal
  // runs 0, 16, 200, 4, 1 whatever the order of insertion.
  for (int k : {1, 0, 16, 4, 200}) {
    port->pairSkewIs(static_cast<unsigned char>(k), 1);
  }
  const std::uint32_t version = port->version();
  r->heard.clear();
  port->pairSkewDelAll();
  EXPECT_EQ(r->heard,
            (std::vector<Recorder::Event>{{290, 0}, {290, 16}, {290, 200}, {290, 4}, {290, 1}}));
  EXPECT_EQ(port->version(), version + 5);
  EXPECT_TRUE(port->pairSkewMap().empty());
}

// Removal of all takes the entries present when it starts, each once and in iteration order: one a
// handler removes is skipped, one it adds stays, even one that comes back after every removal.
TEST_F(PortStatusTest, PairSkewDelAllTakesEachEntryPresentAtTheStartOnce) {
  for (int k : {0, 16, 8}) {
    port->pairSkewIs(static_cast<unsigned char>(k), 1);
  }
  auto r = attach();
  int refiled = 0;
  bool changed = false;
  // Runs nested inside the mutators. Removing 0 calls it, it removes 8, and that call files 8
  // again before 24 is added and 0 itself comes back. The pass then takes 16, which also returns.
  // That makes three removals and four insertions, the seven version steps expected below.
  r->onKey = [&](int key) {
    if (key == 0 && !changed) {
      // Set before the calls below, since filing 0 again re-enters this handler with key 0 and
      // would otherwise repeat the block.
      changed = true;
      port->pairSkewDel(8);
      port->pairSkewIs(24, 1);
    }
    // The limit of 50 ends the test with a failure, not an endless loop, should the pass ever take
    // entries that were added back.
    if (refiled < 50 && !port->pairSkewMap().find(static_cast<unsigned char>(key))) {
      ++refiled;
      port->pairSkewIs(static_cast<unsigned char>(key), 2); // comes back at once
    }
  };
  const std::uint32_t version = port->version();
  port->pairSkewDelAll();
  EXPECT_EQ(r->heard,
            (std::vector<Recorder::Event>{
                {290, 0}, {290, 8}, {290, 8}, {290, 24}, {290, 0}, {290, 16}, {290, 16}}));
  EXPECT_EQ(refiled, 3); // 8 was taken by the handler and came back: the pass skips it
  EXPECT_EQ(pairSkewKeys(), (std::vector<int>{0, 16, 8, 24}));
  EXPECT_EQ(port->version(), version + 7);
}

TEST_F(PortStatusTest, PairSkewDelByIteratorLeavesTheIteratorInPlace) {
  for (int k : {0, 16, 32, 8, 1}) {
    port->pairSkewIs(static_cast<unsigned char>(k), static_cast<signed char>(k + 1));
  }
  auto end = port->pairSkewMap().end();
  // Deleting through the end iterator is allowed and returns 0, as for an absent key.
  EXPECT_EQ(port->pairSkewDel(end), 0);
  const std::uint32_t version = port->version();
  std::vector<int> removed;
  for (auto it = port->pairSkewIter(); it; ++it) {
    const int key = it->key();
    // The iterator still refers to the removed entry, whose key stays readable, and the loop's own
    // ++ moves on to the next one. A caller may therefore delete while walking without skipping an
    // entry.
    EXPECT_EQ(port->pairSkewDel(it), key + 1);
    EXPECT_EQ(it->key(), key); // not moved
    removed.push_back(key);
  }
  EXPECT_EQ(removed, (std::vector<int>{0, 16, 32, 8, 1}));
  EXPECT_EQ(port->version(), version + 5);
  EXPECT_TRUE(port->pairSkewMap().empty());
}

TEST_F(PortStatusTest, PairSkewGrowsAndKeepsEveryKey) {
  for (int k = 0; k < 256; ++k) {
    // Values wrap to signed char: 200 is stored as 56 and 255 as 1. The insertion at key 0 stores
    // zero and still counts, which gives 256 versions for 256 keys.
    port->pairSkewIs(static_cast<unsigned char>(k), static_cast<signed char>(-k));
  }
  EXPECT_EQ(port->pairSkewMap().size(), 256u);
  // Up from 16 when empty, leaving two entries per bucket on average. The lookups that follow
  // check that no key was lost while the table grew.
  EXPECT_EQ(port->pairSkewMap().bucketCount(), 128u);
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(port->pairSkew(static_cast<unsigned char>(k)), static_cast<signed char>(-k));
  }
  EXPECT_EQ(port->version(), 256u);
}

// The port goes with weak reactors still listening: they hear of the last reference, never of the
// pairSkew entries the destructor frees, and are left without a notifier.
TEST_F(PortStatusTest, DestructionNotifiesNothingAndLeavesReactorsSafe) {
  auto r = attach(true);
  port->pairSkewIs(1, 1);
  port->pairSkewIs(2, 2);
  // Drops the two insertions, so anything in heard afterwards comes from the destruction. Recorder
  // does not override onZeroReferences, so that call would leave no trace here.
  r->heard.clear();
  port.reset();
  EXPECT_EQ(r->heard, std::vector<Recorder::Event>{});
  EXPECT_EQ(r->notifier(), nullptr);
  EXPECT_EQ(r->name(), "");
  // Just the fixture's own reference is left, so the port released the one it held.
  EXPECT_EQ(intf->references(), 1u);
}

TEST_F(PortStatusTest, ZeroReferencesIsReportsWithFive) {
  // A separate reactor is needed because Recorder has no onZeroReferences handler that could
  // throw.
  struct Failing : Phy88E1680PortStatus::Notifiee {
    std::vector<AttributeId> exceptions;
    void onZeroReferences() override { throw std::runtime_error("zero"); }
    void onNotificationException(AttributeId id) override { exceptions.push_back(id); }
  };
  Ptr<Failing> f(new Failing);
  f->isRegisteredNotifieeIs(true);
  f->notifierIs(port);
  // Called by hand while the port is still referenced. The exception is reported under id 5, and
  // the version does not move.
  port->zeroReferencesIs(true);
  EXPECT_EQ(f->exceptions, std::vector<AttributeId>{5});
  EXPECT_EQ(port->version(), 0u);
}

TEST_F(PortStatusTest, ChainLinkCountsAsAChange) {
  Ptr<Phy88E1680PortStatus> next(new Phy88E1680PortStatus("port1", intf, 1));
  port->naxChainNextIs(next);
  EXPECT_EQ(port->naxChainNext(), next.get());
  // One reference is the local pointer's, the other the chain's. Unlinking with nullptr gives the
  // second back and counts as another change.
  EXPECT_EQ(next->references(), 2u);
  port->naxChainNextIs(nullptr);
  EXPECT_EQ(port->version(), 2u);
  EXPECT_EQ(next->references(), 1u);
}

template <class T> std::string text(const T& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

TEST(PlatformTextTest, ValuesPrintTheirFields) {
  Hardware::PhyStatus::PcsLinkStatus link;
  link.linkUp = true;
  link.linkDownEvents = 2;
  Orv::ConditionOrChangedStat stat;
  stat.current = true;
  stat.changes = 4;
  stat.lastChange = 1.5;
  Orv::CountOrChangedStat count;
  count.count = 10;
  Orv::ConditionOrChanged cond;
  cond.changed = true;
  // Values outside an enum's named constants, such as speed 77 and duplex 3, are expected to print
  // as their plain number.
  const std::pair<std::string, std::string> cases[] = {
      {text(link), "{linkUp: True, linkLatchedDown: False, linkDownEvents: 2}"},
      {text(stat), "{current: True, changes: 4, lastChange: 1.5}"},
      {text(count), "{count: 10, changes: 0, lastChange: 0}"},
      {text(cond), "{current: False, changed: True}"},
      {text(Interface::EthSpeed::ethSpeed2p5Gbps), "ethSpeed2p5Gbps"},
      {text(static_cast<Interface::EthSpeed>(77)), "77"},
      {text(Interface::EthDuplex::duplexHalf), "duplexHalf"},
      {text(static_cast<Interface::EthDuplex>(3)), "3"},
      {text(PhyAlaskaTypes::PortId(3)), "3"},
  };
  for (const auto& [actual, expected] : cases) {
    EXPECT_EQ(actual, expected);
  }
}

TEST(PlatformValueTest, EqualityComparesEveryField) {
  Orv::ConditionOrChangedStat a, b;
  EXPECT_EQ(a, b);
  // Differs in this field alone, so a comparison that looked just at current would wrongly find
  // the two equal.
  b.changes = 1;
  EXPECT_NE(a, b);
  Hardware::PhyStatus::PcsLinkStatus x, y;
  y.linkLatchedDown = true;
  EXPECT_NE(x, y);
  EXPECT_EQ(PhyAlaskaTypes::PortId(2).value(), 2);
  EXPECT_LT(PhyAlaskaTypes::PortId(1), PhyAlaskaTypes::PortId(2));
}

} // namespace

// Every change of an entity reaches its wrappers' clients, at once or through the framework's
// deferred delivery.
#include "../ExpectedTables.h"
#include "GenericIfFixture.h"

#include <functional>

namespace GenericIfTest {
namespace {

using Choice = Nax::NotificationQueue::PendingChoice;

// Follows a change from an entity's mutator through adapter and wrapper to the client that records
// it. Without deferral this happens inside the mutator; with it, the wrapper only notes a pending
// identifier and is queued until queue.deliver. A pending identifier selects one relay, -1 runs
// them all but announces only collections that changed, and -2 announces the collections whole as
// well. Identifiers without a relay go to the base, which observed() counts. Sequences are
// compared as text because the client records an identifier followed by the key, if there is one.
std::vector<std::string> idsText(std::span<const std::uint32_t> ids) {
  std::vector<std::string> out;
  for (const std::uint32_t id : ids) {
    out.push_back(std::to_string(id));
  }
  return out;
}
// A braced list does not convert to the span parameter above, so this overload lets a test write
// idsText({263, 264}). The list outlives the call, so viewing it through a span is enough.
std::vector<std::string> idsText(std::initializer_list<std::uint32_t> ids) {
  return idsText(std::span<const std::uint32_t>(ids.begin(), ids.size()));
}

// The order in which the chip's relays are delivered: its scalars, then its collections.
const std::vector<std::string> chipScalars =
    idsText(ExpectedTables::mutableIds(ExpectedTables::chipConfigRows));
// Kept apart from the scalars because a pending -1 announces each scalar regardless, but a
// collection only if it counted a change.
const std::vector<std::string> chipCollections = idsText(ExpectedTables::chipCollectionIds);
// The port configuration relays its base's handlers under the base's identifiers, in this order.
const std::vector<std::string> portConfigRelays = idsText(ExpectedTables::phyConfigIds);

class RelayTest : public GenericIfFixture {
protected:
  // Tests that look at the adapter or its counters need the concrete wrapper type. The returned
  // reference is taken while the temporary from wrap still holds the wrapper, so the count does
  // not drop to zero in between.
  Ptr<Phy88E1680ChipConfig::GenericIf_> chipWrapper(bool isConst = false) {
    return Ptr<Phy88E1680ChipConfig::GenericIf_>(
        dynamic_cast<Phy88E1680ChipConfig::GenericIf_*>(wrap(Type::chip, isConst).get()));
  }
  // The choice decides what a deferred change leaves pending: the attribute's own identifier, -1
  // for all or -2 for allWhole.
  void defer(Choice choice = Choice::attribute) {
    queue.deferringIs(true);
    queue.pendingChoiceIs(choice);
  }
  // Bypasses the queue and the mutators, so a test can deliver an identifier that no change would
  // ever leave pending.
  static void deliverDirectly(GenericIf& w, AttributeId pending) {
    Nax::ActivityConfig config;
    w.pendingAttributeIdIs(pending);
    w.handleNotification(&config);
  }
};

TEST_F(RelayTest, AMemberChangeIsAnnouncedWithACopyOfItsKey) {
  // Each expected text is the collection's identifier and the member's key: names appear in
  // quotes, numeric keys bare.
  const std::tuple<Type, std::function<void(Entities&)>, std::string> cases[] = {
      {Type::portConfigDir,
       [](Entities& x) { x.portConfigDir->phyConfigIs("p1", x.yoli, "a", "1", 1); }, "258 'p1'"},
      {Type::portStatusDir, [](Entities& x) { x.portStatusDir->phyStatusIs("s1", x.intf, 1); },
       "258 's1'"},
      {Type::core,
       [](Entities& x) {
         x.core->yoliDescIs("m1", Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                            Hardware::Mdio::PortAddr(4));
       },
       "262 'm1'"},
      {Type::core, [](Entities& x) { x.core->phyConfigIs(x.portConfig); }, "263 2"},
      {Type::core, [](Entities& x) { x.core->phyStatusIs(x.portStatus); }, "264 2"},
      {Type::chip, [](Entities& x) { x.chip->coreConfigIs("c1"); }, "271 'c1'"},
      {Type::chipDir, [](Entities& x) { x.chipDir->chipConfigIs("x1", 4); }, "258 'x1'"},
      {Type::portStatus, [](Entities& x) { x.portStatus->pairSkewIs(5, -3); }, "290 5"},
  };
  for (const auto& [t, change, expected] : cases) {
    for (const bool isConst : {false, true}) {
      SCOPED_TRACE(expected + (isConst ? " const" : ""));
      // New entities for each round, so that the const round adds the member for the first time
      // too instead of repeating an existing one.
      Entities fresh;
      std::swap(e, fresh);
      heard->calls.clear();
      heard->keyConst.clear();
      Ptr<GenericIf> w = wrap(t, isConst);
      change(e);
      EXPECT_EQ(heard->calls, std::vector<std::string>{expected});
      // The key handed to the client takes its const flag from the wrapper.
      EXPECT_EQ(heard->keyConst, std::vector<bool>{isConst});
    }
  }
}

TEST_F(RelayTest, EachLiveWrapperAnnouncesEachChangeOnce) {
  Ptr<GenericIf> a = wrap(Type::portStatus);
  Ptr<Heard> other(new Heard);
  // Made without wrap, so that it reports to its own client and the two can be told apart.
  Ptr<GenericIf> b = descriptor(Type::portStatus)->genericIf_(e.portStatus.get(), false);
  b->reactorIs(other);
  e.portStatus->linkStatusIs({U1(true), U1(false), 1});
  e.portStatus->debugStateSnapshotTimestampIs(3.5);
  EXPECT_EQ(heard->calls, idsText({260, 292}));
  EXPECT_EQ(other->calls, idsText({260, 292}));
  // The port configuration's own mutators relay under the base's identifiers.
  Ptr<GenericIf> config = wrap(Type::portConfig);
  e.portConfig->loopbackIs(Hardware::Phy::Loopback::loopbackSystem);
  e.portConfig->diagsModeEpochInc(2);
  // The record is not cleared in between, so the port configuration's two changes follow the port
  // status's two.
  EXPECT_EQ(heard->calls, idsText({260, 292, 300, 295}));
}

// A client whose every notification fails.
struct Failing : GenericIf::Reactor {
  void onAttribute(const GenericIf&, AttributeId, const Ptr<const GenericIf>&) override {
    throw std::runtime_error("client failure");
  }
};

TEST_F(RelayTest, AClientsFailureIsReportedAndTheOtherWrappersStillHear) {
  // Linked first, so the healthy wrapper hears the change only if the failure is contained at the
  // wrapper that caused it.
  Ptr<GenericIf> failing = descriptor(Type::core)->genericIf_(e.core.get(), false);
  failing->reactorIs(Ptr<Failing>(new Failing));
  Ptr<GenericIf> w = wrap(Type::core);
  EXPECT_NO_THROW(e.core->crossover23Is(true));
  EXPECT_EQ(heard->calls, idsText({259}));
  // The value was stored although a client failed; the caller of the mutator sees neither an
  // exception nor a rollback.
  EXPECT_TRUE(e.core->crossover23());
}

TEST_F(RelayTest, AnAdapterWithoutItsWrapperRelaysNothing) {
  Ptr<Phy88E1680ChipConfig::GenericIf_> w = chipWrapper();
  // The adapter stays in the chip's list and is still called, but has nobody to relay to. One
  // scalar and one collection are changed below, since the two kinds are relayed differently.
  w->adapter()->naxReactorAdapterIs(nullptr);
  e.chip->configReadyIs(true);
  e.chip->coreConfigIs("c1");
  EXPECT_TRUE(heard->calls.empty());
}

TEST_F(RelayTest, ADeferredScalarIsDeliveredOnceAlone) {
  Ptr<Phy88E1680ChipConfig::GenericIf_> w = chipWrapper();
  defer();
  e.chip->configReadyIs(true);
  e.chip->configReadyIs(false);
  EXPECT_TRUE(heard->calls.empty());
  // A second change of the same attribute keeps its identifier; only a different attribute would
  // turn it into -1.
  EXPECT_EQ(w->pendingAttributeId(), 263);
  EXPECT_EQ(queue.size(), 1u); // queued twice, held once
  queue.deliver();
  EXPECT_EQ(heard->calls, idsText({263}));
  EXPECT_EQ(w->pendingAttributeId(), 0);
  // A single relayed identifier is handled by the wrapper alone, without a call to the base.
  EXPECT_EQ(w->observed().baseDeliveries, 0u);
  EXPECT_EQ(w->observed().redispatches, 0u);
  queue.deliver();
  EXPECT_EQ(heard->calls.size(), 1u);
}

TEST_F(RelayTest, DeferredMemberChangesMergeByTheirCount) {
  // One change is announced with its key. From two on only the latest key is known, so the
  // collection is announced without one. At 256 an eight-bit count that wrapped would be 0 and the
  // changes would be lost.
  const std::pair<int, std::vector<std::string>> cases[] = {
      {1, {"271 'c0'"}},
      {2, {"271"}},
      {256, {"271"}}, // the count saturates instead of wrapping to nothing
      {300, {"271"}},
  };
  for (const auto& [changes, expected] : cases) {
    SCOPED_TRACE(changes);
    Entities fresh;
    std::swap(e, fresh);
    heard->calls.clear();
    Ptr<Phy88E1680ChipConfig::GenericIf_> w = chipWrapper();
    defer();
    for (int i = 0; i < changes; ++i) {
      e.chip->coreConfigIs(Nax::Name("c" + std::to_string(i)));
    }
    EXPECT_EQ(int(w->adapter()->naxCoreConfigPending), std::min(changes, 255));
    EXPECT_EQ(queue.size(), 1u);
    queue.deliver();
    EXPECT_EQ(heard->calls, expected);
    // The count, not the key, says whether something is pending; clearing it keeps the next
    // delivery from announcing the same change again.
    EXPECT_EQ(w->adapter()->naxCoreConfigPending, 0);
    // The key of the latest change stays.
    EXPECT_EQ(w->adapter()->naxCoreConfigKey, Nax::Name("c" + std::to_string(changes - 1)));
    resetQueue();
  }
}

TEST_F(RelayTest, PendingAllDeliversEveryRelayInOrder) {
  struct Case {
    Choice choice;
    AttributeId pending;
    std::vector<std::string> expected;
  };
  // No collections in this list: the test changes a scalar only, so under -1 their relays find
  // nothing counted.
  std::vector<std::string> all = chipScalars;
  std::vector<std::string> whole = chipScalars;
  // -2 announces every collection whole, even without a change
  whole.insert(whole.end(), chipCollections.begin(), chipCollections.end());
  const Case cases[] = {{Choice::all, -1, all}, {Choice::allWhole, -2, whole}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    heard->calls.clear();
    Ptr<Phy88E1680ChipConfig::GenericIf_> w = chipWrapper();
    defer(c.choice);
    // Inverts the current value, so that the second case is a real change too, after the first has
    // already altered the chip.
    e.chip->ledActiveLowIs(!e.chip->ledActiveLow());
    EXPECT_EQ(w->pendingAttributeId(), c.pending);
    queue.deliver();
    EXPECT_EQ(heard->calls, c.expected);
    EXPECT_EQ(w->observed().baseDeliveries, 1u);
    EXPECT_EQ(w->observed().lastBaseId, c.pending);
    // Counts relays that were run, not calls to the client: under -1 the collections are visited
    // as well, though they announce nothing.
    EXPECT_EQ(w->observed().redispatches, chipScalars.size() + chipCollections.size());
    resetQueue();
  }
}

TEST_F(RelayTest, TwoDifferentDeferredAttributesAreDeliveredAsAll) {
  Ptr<GenericIf> w = wrap(Type::core);
  defer();
  e.core->crossover01Is(true);
  e.core->phyConfigIs(e.portConfig);
  // The first change left 258 pending; 263 differs from it, and the two merge into -1. On delivery
  // 263 still carries its key because it was counted once, while the untouched collections 262 and
  // 264 stay silent.
  EXPECT_EQ(w->pendingAttributeId(), -1);
  queue.deliver();
  // The scalars, and of the collections only the one that changed.
  EXPECT_EQ(heard->calls, (std::vector<std::string>{"258", "259", "260", "261", "263 2"}));
}

TEST_F(RelayTest, APendingIdentifierWithoutRelayGoesToTheBase) {
  // Having an attribute is not enough to have a relay: 258 is the chip's chipId and 386 the port
  // configuration's portId, yet both go to the base like the unknown 999.
  const std::tuple<Type, AttributeId> cases[] = {
      {Type::chip, 258},       {Type::chip, 0},         {Type::chip, 999},
      {Type::portConfig, 386}, {Type::portConfig, 269}, {Type::portConfig, 271},
      {Type::portConfig, 299}, {Type::portStatus, 258}, {Type::portStatus, 259},
      {Type::core, 265},       {Type::chipDir, 259},
  };
  for (const auto& [t, pending] : cases) {
    SCOPED_TRACE(std::string(shortName(t)) + " " + std::to_string(pending));
    Ptr<GenericIf> w = wrap(t);
    deliverDirectly(*w, pending);
    EXPECT_TRUE(heard->calls.empty());
    EXPECT_EQ(w->observed().baseDeliveries, 1u);
    EXPECT_EQ(w->observed().lastBaseId, pending);
  }
}

TEST_F(RelayTest, APendingRelayedIdentifierDeliversOnlyThatRelay) {
  const std::tuple<Type, AttributeId, std::string> cases[] = {
      {Type::chip, 263, "263"},
      {Type::portConfig, 300, "300"},
      {Type::portStatus, 292, "292"},
      {Type::core, 261, "261"},
  };
  for (const auto& [t, pending, expected] : cases) {
    SCOPED_TRACE(expected);
    heard->calls.clear();
    Ptr<GenericIf> w = wrap(t);
    deliverDirectly(*w, pending);
    EXPECT_EQ(heard->calls, std::vector<std::string>{expected});
    EXPECT_EQ(w->observed().baseDeliveries, 0u);
    // Delivery clears the pending identifier, so the next change starts afresh instead of merging
    // with this one.
    EXPECT_EQ(w->pendingAttributeId(), 0);
  }
  // A single collection identifier with nothing counted delivers nothing.
  Ptr<GenericIf> chip = wrap(Type::chip);
  heard->calls.clear();
  // Unlike -2, the collection's own identifier depends on the count, which is 0 here.
  deliverDirectly(*chip, 271);
  EXPECT_TRUE(heard->calls.empty());
}

TEST_F(RelayTest, ThePortLineAndSystemOnlyCallTheBase) {
  for (const Type t : {Type::portLine, Type::portSystem}) {
    Ptr<GenericIf> w = wrap(t);
    // Even the widest request finds no relay on these two types, hence one base delivery and no
    // redispatch.
    deliverDirectly(*w, -2);
    EXPECT_EQ(w->observed().baseDeliveries, 1u);
    EXPECT_EQ(w->observed().lastBaseId, -2);
    EXPECT_EQ(w->observed().redispatches, 0u);
  }
  EXPECT_TRUE(heard->calls.empty());
}

TEST_F(RelayTest, ThePortConfigurationDeliversItsBasesRelaysInTheirOrder) {
  Ptr<GenericIf> w = wrap(Type::portConfig);
  defer(Choice::all);
  // A single change is enough: with the choice all, it brings every relay of the base, not just
  // its own.
  e.portConfig->configReadyIs(true);
  queue.deliver();
  EXPECT_EQ(heard->calls, portConfigRelays);
}

TEST_F(RelayTest, DeliveryNeverDefersAgain) {
  // A client that changes the chip while it hears a change: that change is announced at once.
  struct Changing : GenericIf::Reactor {
    Phy88E1680ChipConfig* chip = nullptr;
    std::vector<std::string> calls;
    void onAttribute(const GenericIf&, AttributeId id, const Ptr<const GenericIf>&) override {
      calls.push_back(std::to_string(id));
      // Reacts to 263 alone, so the nested announcement of 264 does not set the chip again. The
      // identifier is recorded before the change, which gives the order 263, 264.
      if (id == 263) {
        chip->poeSupportedIs(true);
      }
    }
  };
  Ptr<Changing> changing(new Changing);
  changing->chip = e.chip.get();
  Ptr<GenericIf> w = descriptor(Type::chip)->genericIf_(e.chip.get(), false);
  w->reactorIs(changing);
  defer();
  e.chip->configReadyIs(true);
  queue.deliver();
  // Had the nested change been deferred, 264 would be missing here and the queue would not be
  // empty.
  EXPECT_EQ(changing->calls, idsText({263, 264}));
  EXPECT_EQ(queue.size(), 0u);
  // After delivery the framework defers again.
  e.chip->ledMatrixModeIs(true);
  EXPECT_EQ(queue.size(), 1u);
}

TEST_F(RelayTest, AFailingDeliveryLeavesTheRestQueuedAndDeferralWorking) {
  Ptr<GenericIf> failing = descriptor(Type::core)->genericIf_(e.core.get(), false);
  failing->reactorIs(Ptr<Failing>(new Failing));
  Ptr<GenericIf> w = wrap(Type::core);
  defer();
  e.core->crossover01Is(true);
  EXPECT_EQ(queue.size(), 2u);
  // The failing wrapper was linked first and is delivered first. It has left the queue by the time
  // its client throws, so the next delivery does not run into it again.
  EXPECT_THROW(queue.deliver(), std::runtime_error);
  EXPECT_FALSE(queue.delivering());
  EXPECT_EQ(queue.size(), 1u); // the wrapper not yet reached
  queue.deliver();
  EXPECT_EQ(heard->calls, idsText({258}));
  // Both wrappers queue up once more: the failure has neither ended deferral nor unlinked the
  // failing wrapper.
  e.core->crossover23Is(true);
  EXPECT_EQ(queue.size(), 2u);
}

TEST_F(RelayTest, AQueuedWrapperStaysAliveUntilDelivered) {
  Ptr<GenericIf> w = wrap(Type::core);
  defer();
  e.core->hostRxPolaritySwappedIs(true);
  // The queue now holds the last reference. Delivery announces the change and then lets the
  // wrapper go, which takes its adapter off the list.
  w.reset();
  queue.deliver();
  EXPECT_EQ(heard->calls, idsText({261}));
  EXPECT_EQ(e.core->naxReactorList().count(), 0u);
}

} // namespace
} // namespace GenericIfTest

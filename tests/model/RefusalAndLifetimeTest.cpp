// Values refused where they are made, the change test of floating values, iterators that outlive
// every other reference to their owner, and the same-name update of a filed MDIO descriptor.
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace {

using namespace ConfigTest;
using Nax::Ptr;

// ---- Port identifiers ----

template <class F> void expectPortIdRefused(F make) {
  // A return from make counts as a failure, and so does a RangeException with another text, since
  // the message is compared in full. An exception of another type is not caught here and fails the
  // test through GoogleTest.
  try {
    make();
    ADD_FAILURE() << "made";
  } catch (const Nax::RangeException& e) {
    EXPECT_STREQ(e.what(), "PortId::value < 0 or > 3 not allowed");
  }
}

TEST(PortIdRange, OutsideZeroToThreeIsRefusedWhereverAnIdentifierIsMade) {
  for (unsigned v : {0u, 1u, 3u}) {
    EXPECT_EQ(PhyAlaskaTypes::PortId(v).value(), v);
  }
  // The numbers leave the range in several ways: 4 is the first value above it, 256 and 257 would
  // turn into 0 and 1 if cut to eight bits before the check, and -1 becomes 4294967295 in the cast
  // to unsigned.
  const int refused[] = {4, 9, 255, 256, 257, -1};
  for (int v : refused) {
    SCOPED_TRACE(v);
    expectPortIdRefused([v] { return PhyAlaskaTypes::PortId(static_cast<unsigned>(v)); });
    expectPortIdRefused([v] {
      return Ptr<Phy88E1680PortStatus>(
          new Phy88E1680PortStatus("p", nullptr, static_cast<unsigned>(v)));
    });
    expectPortIdRefused([v] {
      return Ptr<Phy88E1680PortConfig>(
          new Phy88E1680PortConfig("p", nullptr, "api", "1", static_cast<unsigned>(v)));
    });
  }
  // A key is made the same way: no lookup by port 9 reaches the map.
  Ptr<Phy88E1680CoreConfig> core(new Phy88E1680CoreConfig("core0"));
  expectPortIdRefused([&] { return core->phyConfigDel(9); });
}

// ---- The change test of floating values ----

double nanWithPayload(std::uint64_t payload) {
  // The payload is or-ed into the bits of a quiet NaN, whose exponent bits stay set, so the result
  // is still a NaN. Payloads 5 and 6 give two NaNs with different bits; a payload with bit 63 set
  // would also set the sign.
  return std::bit_cast<double>(
      std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN()) | payload);
}

struct PortStatusRecorder : Recorder<Phy88E1680PortStatus::Notifiee> {
  PHY88E1680_PORT_STATUS_SCALARS(CONFIG_TEST_RECORD)
};

// Each attribute holding a double, or the double wrapper Units::Celsius: set `stored`, then
// `given`, and count the changes the second mutation makes.
struct DoubleAttr {
  const char* label;
  std::function<std::uint32_t(double, double)> changes;
};

template <class E, class R, class Make, class Set>
std::function<std::uint32_t(double, double)> changesOf(Make make, Set set) {
  // Both callables are captured by value, because the result is stored in a table and runs after
  // this function has returned. Each run makes its own entity, so no case sees a value left by
  // another.
  return [make, set](double stored, double given) {
    Ptr<E> entity = make();
    set(*entity, stored);
    // Attached after the first set, so the recorder's list holds the calls of the second set
    // alone. The version is read at the same point, which lets the two counts be compared.
    auto reactor = attach<R>(entity);
    const std::uint32_t version = entity->version();
    set(*entity, given);
    EXPECT_EQ(reactor->calls.size(), entity->version() - version) << "one notification a change";
    return entity->version() - version;
  };
}

const DoubleAttr doubleAttrs[] = {
    {"portStatusTimestamp",
     changesOf<Phy88E1680PortStatus, PortStatusRecorder>(
         [] { return Ptr<Phy88E1680PortStatus>(new Phy88E1680PortStatus("p", nullptr, 0)); },
         [](Phy88E1680PortStatus& p, double v) { p.debugStateSnapshotTimestampIs(v); })},
    {"portConfigWakeupTime", changesOf<Phy88E1680PortConfig, PortConfigRecorder>(
                                 [] {
                                   return Ptr<Phy88E1680PortConfig>(
                                       new Phy88E1680PortConfig("p", nullptr, "a", "1", 0));
                                 },
                                 [](Phy88E1680PortConfig& p, double v) { p.wakeupTimeIs(v); })},
    {"chipLowerTempBound",
     changesOf<Phy88E1680ChipConfig, ChipRecorder>(
         [] { return Ptr<Phy88E1680ChipConfig>(new Phy88E1680ChipConfig("c", 0)); },
         [](Phy88E1680ChipConfig& c, double v) { c.lowerTempBoundIs(Units::Celsius(v)); })},
};

TEST(FloatingChange, SameBitsOrEqualValuesAreNoChange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* label;
    double stored;
    double given;
    std::uint32_t changes;
  };
  // A set is no change if the bits match or the values compare equal. The first half covers NaN,
  // which never equals itself; the second covers -0.0 over 0.0, which are equal with different
  // bits. NaNs with payloads 5 and 6 meet neither condition, so that row expects one change.
  const Case cases[] = {
      {"sameNaN", nan, nan, 0},
      {"sameNaNWithPayload", nanWithPayload(5), nanWithPayload(5), 0},
      {"otherNaN", nanWithPayload(5), nanWithPayload(6), 1},
      {"negativeZeroOverZero", 0.5 - 0.5, -0.0, 0},
      {"numberToNaN", 1.5, nan, 1},
      {"nanToNumber", nan, 1.5, 1},
      {"otherNumber", 1.5, 2.5, 1},
  };
  for (const DoubleAttr& attr : doubleAttrs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(attr.label) + "/" + c.label);
      EXPECT_EQ(attr.changes(c.stored, c.given), c.changes);
    }
  }
}

// ---- Iterators that outlive their owner ----

// Each case: an owner with members "a", "b" and "c", and a walk over them that holds the owner's
// iterator, made before the walk and kept by it.
using Walk = std::function<std::vector<std::string>()>;
struct IterCase {
  const char* label;
  std::function<Walk(Ptr<Nax::NotifyingEntity>&)> start;
};

// Files the three members with `add`, hands the owner to `keep`, and makes the walk of the
// iterator `iter` gives, naming each node with `name`.
template <class Owner, class Add, class Iter, class NameOf>
Walk startWalk(Ptr<Owner> owner, Ptr<Nax::NotifyingEntity>& keep, Add add, Iter iter, NameOf name) {
  for (const char* n : {"a", "b", "c"}) {
    add(*owner, n);
  }
  keep = owner;
  // The iterator sits behind a shared_ptr because a std::function can be copied: the copies then
  // share one iterator and one hold on the owner, which the reference count of 2 in the test
  // relies on. It also lets a lambda that is not mutable advance the iterator.
  auto it = std::make_shared<decltype(iter(*owner))>(iter(*owner));
  return [it, name] {
    std::vector<std::string> seen;
    // The walk uses up the iterator, so a second call of the same Walk would return an empty list.
    for (; *it; ++*it) {
      seen.push_back(name(**it));
    }
    return seen;
  };
}

const auto entityName = [](const auto& e) { return e.name().str(); };

TEST(IteratorLifetime, AnIteratorKeepsItsOwnerUntilItIsGone) {
  const IterCase cases[] = {
      {"portStatusDir",
       [](Ptr<Nax::NotifyingEntity>& keep) {
         return startWalk(
             Ptr<Phy88E1680PortStatusDir>(new Phy88E1680PortStatusDir("d")), keep,
             [](auto& d, const char* n) { d.phyStatusIs(n, nullptr, 1); },
             [](auto& d) { return d.phyStatusIter(); }, entityName);
       }},
      {"coreYoliDesc",
       [](Ptr<Nax::NotifyingEntity>& keep) {
         return startWalk(
             Ptr<Phy88E1680CoreConfig>(new Phy88E1680CoreConfig("k")), keep,
             [](auto& k, const char* n) { k.yoliDescIs(n, 1, 2, 3); },
             [](auto& k) { return k.yoliDescIter(); },
             [](const auto& node) { return node.yoliDesc()->name().str(); });
       }},
      {"chipCores",
       [](Ptr<Nax::NotifyingEntity>& keep) {
         return startWalk(
             Ptr<Phy88E1680ChipConfig>(new Phy88E1680ChipConfig("c", 0)), keep,
             [](auto& c, const char* n) { c.coreConfigIs(n); },
             [](auto& c) { return c.coreConfigIter(); }, entityName);
       }},
      {"portStatusPairSkew",
       [](Ptr<Nax::NotifyingEntity>& keep) {
         // Pair skews are keyed by a number, so "a" is filed under its character code, 97 in
         // ASCII, and the name function turns 97 back into "a".
         return startWalk(
             Ptr<Phy88E1680PortStatus>(new Phy88E1680PortStatus("p", nullptr, 0)), keep,
             [](auto& p, const char* n) { p.pairSkewIs(static_cast<unsigned char>(*n), 1); },
             [](auto& p) { return p.pairSkewIter(); },
             [](const auto& node) { return std::string(1, static_cast<char>(node.key())); });
       }},
  };
  for (const IterCase& c : cases) {
    SCOPED_TRACE(c.label);
    Ptr<Nax::NotifyingEntity> owner;
    auto walkRest = c.start(owner);
    // A plain pointer reads the count without adding to it. It stays valid after the reset below
    // because the iterator still holds the owner.
    const Nax::PtrInterface* raw = owner.get();
    EXPECT_EQ(raw->references(), 2u) << "the caller's and the iterator's";
    owner.reset();
    EXPECT_EQ(raw->references(), 1u);
    std::vector<std::string> seen = walkRest(); // read freed memory before
    // Sorted so that the check depends on which members were seen and not on the order in which
    // the iterator gives them.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    walkRest = nullptr; // the iterator goes, and the owner with it (the sanitizer build checks)
  }
}

// ---- A filed MDIO descriptor updated under its own name ----

TEST(YoliDescSameName, TheNodeHandsEachNewArgumentToTheDescriptor) {
  struct Case {
    const char* label;
    Hardware::KembAccelId kembAccelId;
    Hardware::Mdio::BusId busId;
    Hardware::Mdio::PortAddr portAddr;
    std::vector<std::string> calls;
  };
  // The descriptor starts as 1, 2, 3, so each row expects calls just for the arguments that differ
  // from that: 7, 2, 3 changes the first alone. The vectors are compared in order, so "all" also
  // fixes the order of the three notifications.
  const Case cases[] = {
      {"kembAccelId", 7, 2, 3, {"onKembAccelId"}},
      {"busId", 1, 8, 3, {"onBusId"}},
      {"portAddr", 1, 2, 9, {"onPortAddr"}},
      {"all", 4, 5, 6, {"onKembAccelId", "onBusId", "onPortAddr"}},
      {"none", 1, 2, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Ptr<Phy88E1680CoreConfig> core(new Phy88E1680CoreConfig("core0"));
    Ptr<PuxMdio::YoliDesc> desc = core->yoliDescIs("mdio0", 1, 2, 3).ptr();
    auto* node = core->yoliDescMap().find("mdio0");
    ASSERT_TRUE(node);
    auto reactor = attach<YoliDescRecorder>(desc);
    const std::uint32_t coreVersion = core->version();
    // The update goes through the map node, not through the core, and must return the existing
    // descriptor: the pointer, its parent and the core's lookup stay the same, and the core's
    // version does not move.
    Ptr<PuxMdio::YoliDesc> same = node->yoliDescIs("mdio0", c.kembAccelId, c.busId, c.portAddr);
    EXPECT_EQ(same.get(), desc.get());
    EXPECT_EQ(desc->kembAccelId(), c.kembAccelId);
    EXPECT_EQ(desc->busId(), c.busId);
    EXPECT_EQ(desc->portAddr(), c.portAddr);
    EXPECT_EQ(reactor->calls, c.calls);
    EXPECT_EQ(desc->parent(), core.get());
    EXPECT_EQ(core->yoliDesc("mdio0").get(), desc.get());
    EXPECT_EQ(core->version(), coreVersion) << "the core is not told";
  }
}

} // namespace

// The platform stand-ins the configuration model stands on, the port configuration on its
// platform base, and the port line and port system.
#include "../ExpectedTables.h"
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>

namespace {

using namespace ConfigTest;
using Hardware::Phy::PhyConfig;

// Goes through the stream operator, so a test using it checks what operator<< writes and not what
// a type's str() returns.
template <class T> std::string printed(const T& value) {
  std::ostringstream os;
  os << value;
  return os.str();
}

// Makes a new configuration on each call, with no parent and its version at 0, so the version and
// call counts in a test come from that test's own changes alone. By default it has no descriptor,
// which is a value the constructor accepts.
Nax::Ptr<Phy88E1680PortConfig> portConfig(const Nax::Ptr<MdioYoli::YoliDesc>& yoliDesc = nullptr,
                                          unsigned portId = 1) {
  return Nax::Ptr<Phy88E1680PortConfig>(
      new Phy88E1680PortConfig("port1", yoliDesc, "api1", "blob1", portId));
}

// ---- Platform values ----

TEST(PlatformValues, CelsiusComparesAsItsDouble) {
  // The 0.0 and NaN rows tell a comparison of doubles from one of bits. As doubles, 0.0 equals
  // -0.0 and NaN differs from itself; a comparison of bits would give the opposite answer for
  // both.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    bool equal;
  };
  for (const Case& c : {Case{1.5, 1.5, true}, Case{0.0, -0.0, true}, Case{1.0, 2.0, false},
                        Case{nan, nan, false}, Case{nan, 1.0, false}}) {
    EXPECT_EQ(Units::Celsius(c.a) == Units::Celsius(c.b), c.equal) << c.a << " vs " << c.b;
  }
  // Copy initialisation compiles only while the constructor from double stays implicit.
  Units::Celsius c = 21.5;
  EXPECT_EQ(double(c), 21.5);
  EXPECT_EQ(printed(c), "21.5");
}

TEST(PlatformValues, IdentifiersHoldAnyValueAndPrintIt) {
  EXPECT_EQ(Hardware::KembAccelId(0x90).value(), 0x90); // only log readers check the range
  EXPECT_EQ(Hardware::Mdio::BusId(3).value(), 3);
  EXPECT_EQ(Hardware::Mdio::PortAddr(17), Hardware::Mdio::PortAddr(17));
  EXPECT_FALSE(Hardware::Mdio::PortAddr(17) == Hardware::Mdio::PortAddr(18));
  EXPECT_EQ(printed(Hardware::Mdio::PortAddr(17)), "17");
  EXPECT_EQ(Dulo::IntfId("Ethernet1"), Dulo::IntfId("Ethernet1"));
  // A default-constructed identifier has to differ from a named one.
  EXPECT_FALSE(Dulo::IntfId("Ethernet1") == Dulo::IntfId());
  EXPECT_EQ(printed(Dulo::IntfId("Ethernet1")), "Ethernet1");
  EXPECT_EQ(printed(Hardware::Phy::Loopback::loopbackSystem), "loopbackSystem");
  // An enumerator prints by its name, as in the line above, while this cast value is expected to
  // print as its number.
  EXPECT_EQ(printed(static_cast<Hardware::Phy::DiagsMode>(9)), "9");
  EXPECT_EQ(PhyAlaskaTypes::valueToStrep(PhyAlaskaTypes::PortId(3)).str(), "3");
}

TEST(PlatformValues, EntityTextForms) {
  Nax::Ptr<Fru::Gpo> gpo(new Fru::Gpo("reset0"));
  EXPECT_EQ(printed(*gpo), "reset0");
  // The reference form joins the type's full name with the entity's own name, so the type has to
  // be passed along with the raw pointer. A null pointer has no name to give and reads None,
  // whatever the type.
  EXPECT_EQ(Nax::valueToStrepOfRawPtr(gpo.get(), typeid(Fru::Gpo)).str(),
            "Ref('Fru::Gpo', 'reset0')");
  EXPECT_EQ(Nax::valueToStrepOfRawPtr(nullptr, typeid(Fru::Gpo)).str(), "None");
  const Nax::String8 odd("it's a\\b\n");
  // The quote and the backslash each gain a backslash in front, while the newline stays a raw
  // newline between the quotes.
  EXPECT_EQ(Nax::valueToStrep(odd).str(), "'it\\'s a\\\\b\n'");
  const Nax::String8 strep = Nax::valueToStrep(odd);
  // Reading the text back has to undo both escapes, which shows that the quoted form loses nothing
  // of the original.
  Nax::TextIt it = strep.begin();
  EXPECT_EQ(Nax::sequenceToValue<Nax::String8>(it, strep.end()), odd) << "reads back";
  EXPECT_EQ(Nax::valueToStrep(42ull).str(), "42");
}

TEST(PlatformValues, PuxMdioDescriptorNotifiesItsChanges) {
  Nax::Ptr<PuxMdio::YoliDesc> desc(new PuxMdio::YoliDesc("mdio0", 1, 2, 3));
  EXPECT_EQ(desc->kembAccelId().value(), 1);
  EXPECT_EQ(desc->busId().value(), 2);
  EXPECT_EQ(desc->portAddr().value(), 3);
  auto reactor = attach<YoliDescRecorder>(desc);
  // The constructor took 1, 2 and 3 as accelerator, bus and port, so this sets the bus already
  // held and must stay silent. The 5 and the 9 after it are real changes, which gives two calls
  // and version 2.
  desc->busIdIs(2);
  desc->busIdIs(5);
  desc->portAddrIs(9);
  EXPECT_EQ(reactor->calls, (std::vector<std::string>{"onBusId", "onPortAddr"}));
  EXPECT_EQ(desc->version(), 2u);
  EXPECT_EQ(desc->attributeString(259).str(), "busId");
}

// ---- PhyConfig: every mutator with its handler and identifier ----

#define CONFIG_TEST_PHY_ROW(id, name, Name, Type, Param) CONFIG_TEST_ROW(PhyConfig, id, name, Name),

// The rows are generated from the attribute table, so a new attribute is tested as soon as it is
// in the table. The fixed count of 30 then has to be raised with it, and it also catches an entry
// that drops out by accident.
TEST(PhyConfig, EveryMutatorStoresCountsAndCallsOnlyItsHandler) {
  const std::vector<MutatorRow<PhyConfig>> rows = {TEST_PHY_CONFIG_ATTRS(CONFIG_TEST_PHY_ROW)};
  ASSERT_EQ(rows.size(), 30u);
  // The set drops duplicates, so it reaches 30 only if no two attributes share an identifier. A
  // shared one would make a failure report ambiguous.
  std::set<Nax::AttributeId> ids;
  for (const auto& row : rows) {
    ids.insert(row.id);
    EXPECT_GE(row.id, 258);
    EXPECT_LT(row.id, 386) << "386 is the port configuration's own";
  }
  EXPECT_EQ(ids.size(), 30u);
  // Reactors of the port configuration hear what its base announces.
  checkMutators<PortConfigRecorder>(rows, [] { return portConfig(); });
}

// Four of the six calls change something: the increments by 3 and 2, the override being set and
// the override being removed. An increment by 0 and a removal with nothing held neither count nor
// notify, hence version 4 and four handler calls.
TEST(PhyConfig, EpochIncrementAndOverrideRemovalUseTheirAttributesHandlers) {
  auto config = portConfig();
  auto reactor = attach<PortConfigRecorder>(config);
  config->diagsModeEpochInc(0);
  config->diagsModeEpochInc(3);
  config->diagsModeEpochInc(2);
  EXPECT_EQ(config->diagsModeEpoch(), 5u);
  config->overrideEthIntfConfigDel(); // nothing to remove
  config->overrideEthIntfConfigIs(Dulo::IntfId("Ethernet2"));
  config->overrideEthIntfConfigDel();
  EXPECT_TRUE(config->overrideEthIntfConfig().empty());
  EXPECT_EQ(reactor->calls,
            (std::vector<std::string>{"onDiagsModeEpoch", "onDiagsModeEpoch",
                                      "onOverrideEthIntfConfig", "onOverrideEthIntfConfig"}));
  EXPECT_EQ(config->version(), 4u);
}

// A new double counts as unchanged if it equals the held one or has the same bits. Equality covers
// -0.0 against 0.0, and the bits cover a repeated NaN, which never equals itself and would
// otherwise notify on each assignment.
TEST(PhyConfig, DoublesCompareAsDoublesOrByTheirBits) {
  auto config = portConfig();
  auto reactor = attach<PortConfigRecorder>(config);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  config->wakeupTimeIs(-0.0); // equals the 0.0 held, which stays
  // Only the sign bit can show that -0.0 was not stored, because the two zeros compare equal.
  EXPECT_FALSE(std::signbit(config->wakeupTime()));
  config->wakeupTimeIs(nan);
  config->wakeupTimeIs(nan); // the same NaN again: no change
  EXPECT_EQ(reactor->calls.size(), 1u);
  EXPECT_EQ(config->version(), 1u);
}

// Entities count as the same only if they are one object, so the first and third assignments
// notify and the second does not. Strings go by content, so of the two assignments of "m" only the
// first adds a call, making three.
TEST(PhyConfig, EntityReferencesCompareByIdentity) {
  auto config = portConfig();
  auto reactor = attach<PortConfigRecorder>(config);
  Nax::Ptr<Fru::Gpo> gpo(new Fru::Gpo("gpo"));
  config->resetIs(gpo);
  config->resetIs(Nax::Ptr<Fru::Gpo>(gpo));                 // another reference to the same object
  config->resetIs(Nax::Ptr<Fru::Gpo>(new Fru::Gpo("gpo"))); // equal name, other object
  EXPECT_EQ(reactor->calls.size(), 2u);
  config->modelIs("m");
  config->modelIs(Nax::String8(std::string("m"))); // equal content, other string
  EXPECT_EQ(reactor->calls.size(), 3u);
}

// ---- Port configuration ----

TEST(PortConfig, KeepsWhatItWasMadeWith) {
  Nax::Ptr<MdioYoli::YoliDesc> yoli(new MdioYoli::YoliDesc("yoli0"));
  Nax::Ptr<Phy88E1680PortConfig> config(
      new Phy88E1680PortConfig("port3", yoli, "api", "1.2", PhyAlaskaTypes::PortId(3)));
  EXPECT_EQ(config->name().str(), "port3");
  EXPECT_EQ(config->yoliDesc().get(), yoli.get());
  EXPECT_EQ(config->api().str(), "api");
  EXPECT_EQ(config->minBlobVersion().str(), "1.2");
  // Taken after the other accessors have run, so the difference of 2 comes from the two portId
  // reads alone. Reading counts separately from changing, and the version is still 0 afterwards.
  const auto reads = config->readCount();
  EXPECT_EQ(config->portId().value(), 3);
  EXPECT_EQ(config->portId().value(), 3);
  EXPECT_EQ(config->readCount(), reads + 2);
  EXPECT_EQ(config->version(), 0u);
  EXPECT_EQ(config->parent(), nullptr);
  EXPECT_FALSE(portConfig(nullptr)->yoliDesc());
}

TEST(PortConfig, AttributeNamesOwnAndInherited) {
  auto config = portConfig();
  struct Case {
    Nax::AttributeId id;
    const char* name;
  };
  // The rows mix the class's own identifier, 386, with inherited ones, down to 154 and 0. An
  // identifier that names no attribute gives an empty string; 257, 304 and 385 check this around
  // the range of the base and 269 inside it.
  for (const Case& c :
       {Case{386, "portId"}, Case{258, "yoliDesc"}, Case{259, "api"}, Case{303, "configReady"},
        Case{297, "overrideEthIntfConfig"}, Case{269, ""}, Case{154, "naxHasAttrLogInterface"},
        Case{0, "fwkKey"}, Case{304, ""}, Case{385, ""}, Case{257, ""}}) {
    EXPECT_EQ(config->attributeString(c.id).str(), c.name) << c.id;
  }
}

TEST(PortConfig, ReactorsSitInTheBaseListAndAcceptAnyPhyConfig) {
  auto config = portConfig();
  auto reactor = attach<PortConfigRecorder>(config);
  EXPECT_EQ(reactor->name().str(), "port1");
  EXPECT_EQ(config->reactorList().count(), 1u);
  config->configReadyIs(true);
  EXPECT_EQ(reactor->calls, std::vector<std::string>{"onConfigReady"});

  Nax::Ptr<PhyConfig> plain(new PhyConfig("plain", nullptr, "a", "b"));
  reactor->notifierIs(plain);
  EXPECT_EQ(config->reactorList().count(), 0u);
  EXPECT_EQ(plain->reactorList().count(), 1u);
  reactor->notifierIs(Nax::Ptr<Phy88E1680PortLine>(new Phy88E1680PortLine("line")));
  EXPECT_EQ(reactor->notifier(), nullptr);
  EXPECT_EQ(plain->reactorList().count(), 0u);
}

TEST(PortConfig, ChainLinkCountsAsAChange) {
  auto config = portConfig();
  config->chainNextIs(portConfig());
  EXPECT_NE(config->chainNext(), nullptr);
  config->chainNextIs(nullptr);
  EXPECT_EQ(config->version(), 2u);
}

// ---- Port line and port system ----

template <class E> class NamedEntity : public ::testing::Test {};
// Port line and port system run through the same tests, so each case names only the entity and the
// recorder that fits it.
struct LineCase {
  using Entity = Phy88E1680PortLine;
  using Reactor = PortLineRecorder;
};
struct SystemCase {
  using Entity = Phy88E1680PortSystem;
  using Reactor = PortSystemRecorder;
};
using NamedCases = ::testing::Types<LineCase, SystemCase>;
TYPED_TEST_SUITE(NamedEntity, NamedCases);

TYPED_TEST(NamedEntity, ZeroReferencesReachesEveryReactorAdaptersFirst) {
  using E = typename TypeParam::Entity;
  using R = typename TypeParam::Reactor;
  Nax::Ptr<E> entity(new E("side0"));
  entity->zeroReferencesIs(false); // nobody to tell
  std::vector<std::string> order;
  // The plain reactor is attached first on purpose: if the adapter is still called before it, the
  // order cannot come from the order of attachment.
  auto plain = attach<R>(entity);
  auto adapter = attach<AdapterReactor<R>>(entity);
  // Both hooks write into one list, because the separate call lists cannot show which reactor ran
  // first.
  plain->hook = [&](const std::string&) { order.push_back("plain"); };
  adapter->hook = [&](const std::string&) { order.push_back("adapter"); };
  // Announces to the reactors while the entity lives on, and counts as no change: the version is
  // still 0 below.
  entity->zeroReferencesIs(false);
  EXPECT_EQ(order, (std::vector<std::string>{"adapter", "plain"}));
  EXPECT_EQ(plain->calls, std::vector<std::string>{"onZeroReferences"});
  EXPECT_EQ(plain->name().str(), "side0");
  EXPECT_EQ(entity->version(), 0u);
  EXPECT_EQ(entity->attributeString(258).str(), "");
  EXPECT_EQ(entity->attributeString(154).str(), "naxHasAttrLogInterface");
}

TYPED_TEST(NamedEntity, WeakReactorOutlivesItsEntity) {
  using E = typename TypeParam::Entity;
  using R = typename TypeParam::Reactor;
  Nax::Ptr<E> entity(new E("side1"));
  // Weak, because a reactor holding a count would keep the entity alive after the reset below.
  auto reactor = attach<R>(entity, true);
  entity.reset(); // the last reference: the reactor hears it, then the entity goes
  EXPECT_EQ(reactor->calls, std::vector<std::string>{"onZeroReferences"});
  EXPECT_EQ(reactor->notifier(), nullptr);
  // Without a notifier the name is empty, so asking a reactor for it after the entity has gone is
  // allowed.
  EXPECT_EQ(reactor->name().str(), "");
}

} // namespace

// A write that meets an entity without an identifier on the output suspends (or, in the platform's
// adapter, stays owed) without an exception thrown and caught on the way, while the public
// identifier operation still raises EntityIdUnavailableException; and the non-throwing
// identifier query answers what the raising one answers.
#include "ThrowCounter.h"

#include "../attrlog/PeerFixture.h"
#include "../attrlog/WriterFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <functional>
#include <optional>

namespace AttrLogTest {
namespace {

using SuspensionTest::ThrowCount;
using CorePorts = Phy88E1680CoreConfig::PhyConfigShape;

// ---- The identifier query, with and without raising

struct QueryCase {
  const char* name;
  // Prepares the case on the fixture; answers the entity asked about, the output asked on, and
  // the identifier expected (none: unavailable).
  std::function<std::optional<std::uint64_t>(WriterTest&, Ptr<Entity>&, Ptr<Out>&)> prepare;
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

struct IdentifierQuery : WriterTest, ::testing::WithParamInterface<QueryCase> {};

TEST_P(IdentifierQuery, AnswersWhatTheRaisingFormAnswersWithoutThrowing) {
  Ptr<Entity> entity;
  Ptr<Out> on;
  const std::optional<std::uint64_t> expected = GetParam().prepare(*this, entity, on);
  testHooks(on).traceIs(true);
  testHooks(on).traceDel();

  ThrowCount quiet;
  EXPECT_EQ(StreamAdapter::entityIdIfAvailable(*entity, on, true, false, true), expected);
  EXPECT_EQ(quiet.thrown(), 0u);

  ThrowCount raising;
  if (expected) {
    EXPECT_EQ(entity->entityId(on, true, false, true), *expected);
    EXPECT_EQ(raising.thrown(), 0u);
  } else {
    EXPECT_THROW(entity->entityId(on, true, false, true), EntityIdUnavailableException);
    EXPECT_EQ(raising.thrown(), 1u);
  }

  // Both forms note the same request, with its flags, in the output's trace.
  const std::vector<TraceCall> calls = callsOf(on, nullptr, TraceCall::Kind::entityIdRequest);
  ASSERT_EQ(calls.size(), 2u);
  for (const TraceCall& c : calls) {
    EXPECT_EQ(c.other, entity.get());
    EXPECT_EQ(c.number, 0b101u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdentifierQuery,
    ::testing::Values(
        QueryCase{"NoneAnywhere",
                  [](WriterTest& t, Ptr<Entity>& e, Ptr<Out>& on) -> std::optional<std::uint64_t> {
                    e = Ptr<Entity>(new Fru::Gpo("gpo"));
                    on = t.out();
                    return std::nullopt;
                  }},
        QueryCase{"SetOnTheOutput",
                  [](WriterTest& t, Ptr<Entity>& e, Ptr<Out>& on) -> std::optional<std::uint64_t> {
                    e = Ptr<Entity>(new Fru::Gpo("gpo"));
                    on = t.out();
                    on->entityIdIs(e, EntityId{41, 0});
                    return 41;
                  }},
        QueryCase{"OwnAdapter",
                  [](WriterTest& t, Ptr<Entity>& e, Ptr<Out>& on) -> std::optional<std::uint64_t> {
                    e = t.chip;
                    on = t.out();
                    return t.chipSa->entityId().value();
                  }},
        QueryCase{"MadeUnavailableDespiteItsAdapter",
                  [](WriterTest& t, Ptr<Entity>& e, Ptr<Out>& on) -> std::optional<std::uint64_t> {
                    e = t.chip;
                    on = t.out();
                    testHooks(on).entityIdAvailableIs(e, false);
                    return std::nullopt;
                  }},
        QueryCase{"AvailableAgain",
                  [](WriterTest& t, Ptr<Entity>& e, Ptr<Out>& on) -> std::optional<std::uint64_t> {
                    e = t.chip;
                    on = t.out();
                    testHooks(on).entityIdAvailableIs(e, false);
                    testHooks(on).entityIdAvailableIs(e, true);
                    return t.chipSa->entityId().value();
                  }},
        QueryCase{"AnotherOutput",
                  [](WriterTest& t, Ptr<Entity>& e, Ptr<Out>& on) -> std::optional<std::uint64_t> {
                    e = t.chip;
                    on = t.right->out();
                    return std::nullopt;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, AQueryWithoutAnOutputIsRefused) {
  EXPECT_THROW(StreamAdapter::entityIdIfAvailable(*chip, Ptr<const Out>(), false, true, true),
               RangeException);
}

// ---- The writers' suspension path

struct SuspendCase {
  const char* name;
  // Makes the change whose record needs the identifier of an entity that has none on the output;
  // answers that entity.
  std::function<Ptr<Entity>(WriterTest&)> change;
  // The adapter that suspends, and whether its flow-out owes what the change wrote.
  std::function<StreamAdapter&(WriterTest&)> adapter;
  std::function<bool(WriterTest&)> owed;
};

void PrintTo(const SuspendCase& c, std::ostream* os) { *os << c.name; }

struct Suspension : WriterTest, ::testing::WithParamInterface<SuspendCase> {};

TEST_P(Suspension, SuspendsWithoutAnExceptionWhileThePublicOperationStillRaises) {
  const SuspendCase& c = GetParam();
  ThrowCount during;
  const Ptr<Entity> referenced = c.change(*this);
  EXPECT_EQ(during.thrown(), 0u) << "nothing thrown and caught on the way";

  EXPECT_TRUE(records().empty());
  Ptr<FlowOut> fo = c.adapter(*this).flowOut();
  ASSERT_TRUE(fo);
  EXPECT_TRUE(c.owed(*this));
  EXPECT_TRUE(fo->naxDataBits() & FlowOut::suspended);

  ThrowCount raising;
  EXPECT_THROW(referenced->entityId(out(), false, true, true), EntityIdUnavailableException);
  EXPECT_EQ(raising.thrown(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, Suspension,
    ::testing::Values(SuspendCase{"ReferenceAttribute",
                                  [](WriterTest& t) {
                                    Ptr<Fru::Gpo> gpo(new Fru::Gpo("gpo"));
                                    t.chip->resetIs(gpo);
                                    return Ptr<Entity>(gpo);
                                  },
                                  [](WriterTest& t) -> StreamAdapter& { return *t.chipSa; },
                                  [](WriterTest& t) {
                                    constexpr std::uint32_t resetBit = 0x8;
                                    auto fo = t.chipSa->flowOut();
                                    return fo && (fo->naxDirtyBitSet0() & resetBit);
                                  }},
                      SuspendCase{"ReferencingMember",
                                  [](WriterTest& t) {
                                    Ptr<Phy88E1680PortConfig> port(new Phy88E1680PortConfig(
                                        "p2", Ptr<MdioYoli::YoliDesc>(), "api", "1",
                                        PhyAlaskaTypes::PortId(2)));
                                    t.core->phyConfigIs(port);
                                    return Ptr<Entity>(port);
                                  },
                                  [](WriterTest& t) -> StreamAdapter& { return *t.coreSa; },
                                  [](WriterTest& t) {
                                    auto fo = t.coreSa->flowOut();
                                    return fo && fo->dirtySet<CorePorts>().contains(
                                                     PhyAlaskaTypes::PortId(2));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The platform's adapter keeps a reference owed until the entity has an identifier, without an
// exception on the way, and writes it at the next flush.
struct PlatformSuspension : Peers {
  PlatformSuspension() { mount(); }
};

TEST_F(PlatformSuspension, AReferenceStaysOwedWithoutAnExceptionAndGoesOutAtTheFlush) {
  Ptr<Hardware::Led::LedConfig> led(new Hardware::Led::LedConfig("led"));
  ThrowCount during;
  original->ledConfigIs(led);
  EXPECT_EQ(during.thrown(), 0u);
  EXPECT_EQ(recordsOf(left->out(), PhyConfig::AttrId::ledConfig), 0u);
  ASSERT_TRUE(origin->flowOut());
  EXPECT_TRUE(origin->flowOut()->hasDirtyAttributes());

  left->out()->entityIdIs(led, EntityId{0x205, 0x7e});
  EXPECT_EQ(origin->scheduledFlowOutRun(), 0);
  const std::vector<TraceRecord> records = testHooks(left->out()).traceRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header, (MsgHeader{origin->entityId(), PhyConfig::AttrId::ledConfig, 1, 0}));
  EXPECT_EQ(records[0].values,
            std::vector<TraceValue>{TraceValue::u64(EntityId{0x205, 0x7e}.value())});
  EXPECT_FALSE(origin->flowOut() && origin->flowOut()->hasDirtyAttributes());
}

} // namespace
} // namespace AttrLogTest

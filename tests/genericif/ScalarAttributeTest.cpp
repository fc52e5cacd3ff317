// Every scalar attribute of every entity type, read and written by identifier and operation code.
#include "../ExpectedTables.h"
#include "GenericIfFixture.h"

#include <span>
#include <string_view>

#include <climits>

namespace GenericIfTest {
namespace {

// The C++ value kinds of the scalar attributes, each with a sample that differs from a new
// entity's value.
enum class Kind {
  boolean,
  condition,
  link,
  speed,
  duplex,
  count,
  real,
  text,
  celsius,
  byte,
  word,
  port,
  diags,
  runMode,
  loopback,
  intfId,
  // Kinds from here down are entity references. isEntityKind compares against this enumerator, so
  // a new plain value kind has to go above it and a new reference kind below it.
  gpo,
  intCtrl,
  xcvr,
  led,
  tempConfig,
  tempStatus,
};

// Relies on declaration order: intfId is the last kind to give false, gpo the first to give true.
// The answer decides whether a set without a value is expected to clear the attribute or to be
// refused.
bool isEntityKind(Kind k) { return k >= Kind::gpo; }

// Builds a new holder on each call. For the entity kinds the entity inside is new as well, so two
// samples of one such kind are different objects, and a test that compares identity must keep one
// sample and reuse it.
Ptr<GenericIf> sample(Kind k) {
  switch (k) {
  case Kind::boolean:
    return Nax::valueGenericIf(true, false);
  case Kind::condition:
    return Nax::valueGenericIf(Orv::ConditionOrChangedStat{U1(true), 3, 1.5}, false);
  case Kind::link:
    return Nax::valueGenericIf(Hardware::PhyStatus::PcsLinkStatus{U1(true), U1(true), 4}, false);
  case Kind::speed:
    return Nax::valueGenericIf(Interface::EthSpeed::ethSpeed1Gbps, false);
  case Kind::duplex:
    return Nax::valueGenericIf(Interface::EthDuplex::duplexFull, false);
  case Kind::count:
    return Nax::valueGenericIf(Orv::CountOrChangedStat{9, 2, 2.5}, false);
  case Kind::real:
    return Nax::valueGenericIf(12.25, false);
  case Kind::text:
    return Nax::valueGenericIf(Nax::String8("sample"), false);
  // This one sample serves both temperature bounds of the chip, so it has to differ from both of
  // their initial values, or the round trip's first assertion stops the test.
  case Kind::celsius:
    return Nax::valueGenericIf(Units::Celsius(71.5), false);
  case Kind::byte:
    return Nax::valueGenericIf(static_cast<unsigned char>(0x5a), false);
  case Kind::word:
    return Nax::valueGenericIf(77u, false);
  // The rows of this kind are read-only, so this sample is offered and refused but not stored.
  case Kind::port:
    return Nax::valueGenericIf(PhyAlaskaTypes::PortId(3), false);
  case Kind::diags:
    return Nax::valueGenericIf(Hardware::Phy::DiagsMode::diagsModeOn, false);
  case Kind::runMode:
    return Nax::valueGenericIf(Hardware::Phy::DriverRunMode::driverRunModeStandby, false);
  case Kind::loopback:
    return Nax::valueGenericIf(Hardware::Phy::Loopback::loopbackLine, false);
  case Kind::intfId:
    return Nax::valueGenericIf(Dulo::IntfId("eth9"), false);
  case Kind::gpo:
    return Nax::entityGenericIf(Ptr<Fru::Gpo>(new Fru::Gpo("gpo1")), false);
  case Kind::intCtrl:
    return Nax::entityGenericIf(Ptr<Fru::IntCtrl>(new Fru::IntCtrl("irq1")), false);
  case Kind::xcvr:
    return Nax::entityGenericIf(Ptr<Xcvr::XcvrConfig>(new Xcvr::XcvrConfig("xcvr1")), false);
  case Kind::led:
    return Nax::entityGenericIf(Ptr<Hardware::Led::LedConfig>(new Hardware::Led::LedConfig("led1")),
                                false);
  case Kind::tempConfig:
    return Nax::entityGenericIf(Ptr<Environment::Temperature::TempSensorConfig>(
                                    new Environment::Temperature::TempSensorConfig("tc1")),
                                false);
  case Kind::tempStatus:
    return Nax::entityGenericIf(Ptr<Environment::Temperature::TempSensorStatus>(
                                    new Environment::Temperature::TempSensorStatus("ts1")),
                                false);
  }
  // Each enumerator returns from the switch above, so only a value outside the enumeration gets
  // here.
  return nullptr;
}

// A value of another type than the kind: a bool, or a double for a bool attribute.
Ptr<GenericIf> otherKind(Kind k) { return sample(k == Kind::boolean ? Kind::real : Kind::boolean); }
// Must stay in step with otherKind. The type exception carries the name of the type that was
// offered, not of the type wanted: a text attribute offered a bool is refused with "bool".
const char* otherKindName(Kind k) { return k == Kind::boolean ? "double" : "bool"; }

// One attribute as the tests see it. The name is more than a label for failures, because it is
// also the exact text expected in the exceptions that refuse an operation, an index or a missing
// value.
struct ScalarCase {
  Type type;
  AttributeId id;
  const char* name;
  Kind kind;
  // Sorts the rows between tests: true selects the round trip, missing value and wrong type tests,
  // false the refusal of set. The tests of other codes and of indexes take both.
  bool writable;
};

constexpr bool rw = true;
constexpr bool ro = false;

// The generic kind of each C++ value type of the port configuration's and the port status's
// scalars.
template <class T> struct KindOf;
template <Kind k> struct KindIs { static constexpr Kind value = k; };
template <> struct KindOf<bool> : KindIs<Kind::boolean> {};
template <> struct KindOf<Orv::ConditionOrChangedStat> : KindIs<Kind::condition> {};
template <> struct KindOf<Hardware::PhyStatus::PcsLinkStatus> : KindIs<Kind::link> {};
template <> struct KindOf<Interface::EthSpeed> : KindIs<Kind::speed> {};
template <> struct KindOf<Interface::EthDuplex> : KindIs<Kind::duplex> {};
template <> struct KindOf<Orv::CountOrChangedStat> : KindIs<Kind::count> {};
template <> struct KindOf<double> : KindIs<Kind::real> {};
template <> struct KindOf<Nax::String8> : KindIs<Kind::text> {};
template <> struct KindOf<unsigned char> : KindIs<Kind::byte> {};
template <> struct KindOf<unsigned int> : KindIs<Kind::word> {};
template <> struct KindOf<Hardware::Phy::DiagsMode> : KindIs<Kind::diags> {};
template <> struct KindOf<Hardware::Phy::DriverRunMode> : KindIs<Kind::runMode> {};
template <> struct KindOf<Hardware::Phy::Loopback> : KindIs<Kind::loopback> {};
template <> struct KindOf<Dulo::IntfId> : KindIs<Kind::intfId> {};
template <> struct KindOf<Ptr<Fru::Gpo>> : KindIs<Kind::gpo> {};
template <> struct KindOf<Ptr<Fru::IntCtrl>> : KindIs<Kind::intCtrl> {};
template <> struct KindOf<Ptr<Xcvr::XcvrConfig>> : KindIs<Kind::xcvr> {};
template <> struct KindOf<Ptr<Hardware::Led::LedConfig>> : KindIs<Kind::led> {};

// The attributes outside the tests' tables: the port configuration's base attributes without a
// mutator, served through its base's interface under the base's identifiers, and the port
// status's constructor arguments. The read-only entity references (yoliDesc, ethIntfStatus)
// carry a reset line's kind: its sample is only ever offered and refused.
const ScalarCase readOnlyCases[] = {
    {Type::portConfig, 386, "portId", Kind::port, ro},
    {Type::portConfig, 258, "yoliDesc", Kind::gpo, ro},
    {Type::portConfig, 259, "api", Kind::text, ro},
    {Type::portConfig, 260, "minBlobVersion", Kind::text, ro},
    {Type::portStatus, 258, "ethIntfStatus", Kind::gpo, ro},
    {Type::portStatus, 259, "portId", Kind::port, ro},
};

#define SCALAR_CASE_PORT_CONFIG(id, name, Name, T, Param)                                          \
  {Type::portConfig, id, #name, KindOf<T>::value, rw},
#define SCALAR_CASE_PORT_STATUS(id, name, Name, T, Param)                                          \
  {Type::portStatus, id, #name, KindOf<T>::value, rw},
const ScalarCase tabledCases[] = {TEST_PHY_CONFIG_ATTRS(SCALAR_CASE_PORT_CONFIG)
                                      TEST_PORT_STATUS_SCALARS(SCALAR_CASE_PORT_STATUS)};
#undef SCALAR_CASE_PORT_CONFIG
#undef SCALAR_CASE_PORT_STATUS

// The generic kind of a row of the tests' own chip and core tables.
constexpr Kind kindOf(ExpectedTables::Kind k, std::string_view valueType) {
  using E = ExpectedTables::Kind;
  // Kinds with one C++ type are settled by the switch. A reference row leaves it and is told apart
  // by the name of its value type.
  switch (k) {
  case E::constant:
    // The builder of scalarCases marks constant rows as not writable, so the byte sample for them
    // is only offered and refused.
    return Kind::byte;
  case E::text:
    return Kind::text;
  case E::flag:
    return Kind::boolean;
  case E::number:
    // Every number row is taken to be a temperature. A plain double attribute in those tables
    // would need a branch of its own, since the holders tell a double from a Celsius.
    return Kind::celsius;
  case E::ref:
    break;
  }
  if (valueType == "Fru::Gpo") {
    return Kind::gpo;
  }
  if (valueType == "Fru::IntCtrl") {
    return Kind::intCtrl;
  }
  // Whatever is not named in a comparison ends as tempStatus, including a type name that is new to
  // the tables, so a further reference type needs its own comparison before this line.
  return valueType == "Environment::Temperature::TempSensorConfig" ? Kind::tempConfig
                                                                   : Kind::tempStatus;
}

// Every scalar attribute of every entity type: the read-only ones, then those of the tests' own
// tables.
const std::vector<ScalarCase> scalarCases = [] {
  std::vector<ScalarCase> cases(std::begin(readOnlyCases), std::end(readOnlyCases));
  cases.insert(cases.end(), std::begin(tabledCases), std::end(tabledCases));
  const auto add = [&cases](Type type, std::span<const ExpectedTables::Row> rows) {
    for (const ExpectedTables::Row& row : rows) {
      cases.push_back({type, static_cast<AttributeId>(row.id), row.name,
                       kindOf(row.kind, row.valueType),
                       row.kind != ExpectedTables::Kind::constant});
    }
  };
  add(Type::core, ExpectedTables::coreConfigRows);
  add(Type::chip, ExpectedTables::chipConfigRows);
  return cases;
}();

// Names the row in a failure trace. The identifier is added because the same attribute name can
// occur in several entities, as portId does under 386 and under 259.
std::string caseName(const ScalarCase& c) {
  return std::string(shortName(c.type)) + "." + c.name + " (" + std::to_string(c.id) + ")";
}

class ScalarAttributeTest : public GenericIfFixture {};

// For each writable row this checks the whole effect of a set: the null answer, the value read
// back, one step of the version and one notification. It then repeats the set to show that an
// equal value has no effect.
TEST_F(ScalarAttributeTest, SetWritesThroughTheMutatorAndGetReadsItBack) {
  for (const ScalarCase& c : scalarCases) {
    if (!c.writable) {
      continue;
    }
    SCOPED_TRACE(caseName(c));
    Entities fresh;
    // After the swap the fixture holds untouched entities and the local holds the previous ones,
    // which go away at the end of this round. Each row therefore starts from initial values,
    // whatever earlier rows wrote.
    std::swap(e, fresh);
    heard->calls.clear();
    // The wrapper has to be made after the swap, so that it stands for the new entity.
    Ptr<GenericIf> w = wrap(c.type);
    Nax::NotifyingEntity& entity = *e.of(c.type);
    const Ptr<GenericIf> value = sample(c.kind);
    // Guards the sample itself. If it equalled the initial value, the set below would be no
    // change, and the checks on version and notification would fail for a reason unrelated to the
    // mutator.
    ASSERT_NE(textOf(get(*w, c.id)), textOf(value));

    const std::uint32_t version = entity.version();
    EXPECT_EQ(set(*w, c.id, value), nullptr);
    EXPECT_EQ(textOf(get(*w, c.id)), textOf(value));
    EXPECT_EQ(entity.version(), version + 1);
    // The log holds the identifier as text, so a set of portStatus 260 must leave exactly one
    // entry, "260". A second entry or a neighbour's identifier fails here.
    EXPECT_EQ(heard->calls, std::vector<std::string>{std::to_string(c.id)});

    // The same value again: the mutator finds it equal and tells nobody.
    set(*w, c.id, value);
    EXPECT_EQ(entity.version(), version + 1);
    EXPECT_EQ(heard->calls.size(), 1u);
  }
}

// First compares the values that the constants answer with, then offers each read-only row a
// sample of its listed kind and checks that the refusal leaves the version alone.
TEST_F(ScalarAttributeTest, ReadOnlyAttributesAnswerTheirValueAndRefuseSet) {
  // The rows are taken by position: portId, yoliDesc, api and minBlobVersion must remain the first
  // four of listedCases. Strings are expected in single quotes, and an entity reference as the
  // text of its raw pointer and type.
  const std::pair<const ScalarCase*, std::string> expected[] = {
      {&scalarCases[0], "2"},
      {&scalarCases[1], Nax::valueToStrepOfRawPtr(e.yoli.get(), typeid(MdioYoli::YoliDesc)).str()},
      {&scalarCases[2], "'api0'"},
      {&scalarCases[3], "'1.0'"},
  };
  for (const auto& [c, text] : expected) {
    SCOPED_TRACE(caseName(*c));
    EXPECT_EQ(textOf(get(*wrap(c->type), c->id)), text);
  }
  // These two are looked up by identifier, so their place in the table does not matter.
  const std::pair<AttributeId, std::string> statusConstants[] = {
      {258, Nax::valueToStrepOfRawPtr(e.intf.get(), typeid(Interface::EthPhyIntfStatus)).str()},
      {259, "2"}};
  for (const auto& [id, text] : statusConstants) {
    EXPECT_EQ(textOf(get(*wrap(Type::portStatus), id)), text);
  }
  EXPECT_EQ(textOf(get(*wrap(Type::chip), 258)), "7");

  for (const ScalarCase& c : scalarCases) {
    if (c.writable) {
      continue;
    }
    SCOPED_TRACE(caseName(c));
    Ptr<GenericIf> w = wrap(c.type);
    const std::uint32_t version = e.of(c.type)->version();
    const std::string text =
        refusal<Nax::GenericIfOpNotSupportedException>([&] { set(*w, c.id, sample(c.kind)); });
    EXPECT_EQ(text, c.name);
    // The set is provoked a second time because the helper above yields only the exception's text,
    // while the operation code and the flag have to be read from the exception object.
    try {
      set(*w, c.id, sample(c.kind));
    } catch (const Nax::GenericIfOpNotSupportedException& x) {
      EXPECT_EQ(x.opId(), Op::opSet);
      EXPECT_FALSE(x.flag());
    }
    EXPECT_EQ(e.of(c.type)->version(), version);
  }
}

// Scalars serve get and set only. The refusal must carry the attribute's name and hand back the
// code unchanged, even for INT_MIN.
TEST_F(ScalarAttributeTest, EveryOtherCodeIsRefusedNamingTheAttribute) {
  // Count, version, contains, equal and delete, a negative code and the largest non-modifying one.
  const Op::OpId codes[] = {Op::opCount, Op::opVersion, Op::opContains, Op::opEqual, Op::opDel,
                            -1,          127,           INT_MIN};
  for (const ScalarCase& c : scalarCases) {
    SCOPED_TRACE(caseName(c));
    Ptr<GenericIf> w = wrap(c.type);
    for (const Op::OpId code : codes) {
      try {
        // There is no index and the value is of the right kind, so the operation code is the only
        // thing left to refuse.
        call(*w, c.id, code, nullptr, sample(c.kind));
        // Reached when the call returns normally. The failure is not fatal, so the remaining codes
        // and rows are still tried.
        ADD_FAILURE() << "code " << code << " served";
      } catch (const Nax::GenericIfOpNotSupportedException& x) {
        EXPECT_EQ(std::string(x.what()), c.name);
        EXPECT_EQ(x.opId(), code);
        EXPECT_FALSE(x.flag());
      }
    }
  }
}

// Shows which check comes first. opCount without an index is an unsupported operation, but with an
// index it must give the bad index exception, and so must a set on a read-only attribute.
TEST_F(ScalarAttributeTest, AnIndexIsRefusedUnderEveryCode) {
  const Ptr<const GenericIf> index(Nax::valueGenericIf(1u, false));
  for (const ScalarCase& c : scalarCases) {
    SCOPED_TRACE(caseName(c));
    Ptr<GenericIf> w = wrap(c.type);
    for (const Op::OpId code : {Op::opGet, Op::opSet, Op::opCount}) {
      EXPECT_EQ(refusal<Nax::GenericIfBadIndexException>(
                    [&] { call(*w, c.id, code, index, sample(c.kind)); }),
                c.name)
          << "code " << code;
    }
  }
}

// The entities are shared by all rows here, which does no harm because each row first writes its
// own sample.
TEST_F(ScalarAttributeTest, SetWithoutValueNullsAReferenceAndRefusesAValue) {
  for (const ScalarCase& c : scalarCases) {
    if (!c.writable) {
      continue;
    }
    SCOPED_TRACE(caseName(c));
    Ptr<GenericIf> w = wrap(c.type);
    set(*w, c.id, sample(c.kind));
    // Read after the sample has been stored, so that only the set without a value is measured. For
    // a reference that first write is needed too: clearing one that is already null would be no
    // change and the version would stay.
    const std::uint32_t version = e.of(c.type)->version();
    if (isEntityKind(c.kind)) {
      EXPECT_EQ(set(*w, c.id, nullptr), nullptr);
      EXPECT_EQ(get(*w, c.id), nullptr);
      EXPECT_EQ(e.of(c.type)->version(), version + 1);
    } else {
      // The text here is the attribute's name, unlike the refusal of a wrong type, which names the
      // type offered.
      EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { set(*w, c.id, nullptr); }), c.name);
      EXPECT_EQ(textOf(get(*w, c.id)), textOf(sample(c.kind)));
      EXPECT_EQ(e.of(c.type)->version(), version);
    }
  }
}

// A boolean row is offered the double 12.25 and every other writable row a bool. The value and the
// version are taken beforehand to show that the refusal comes before any write.
TEST_F(ScalarAttributeTest, AValueOfAnotherTypeIsRefusedByItsHolderAndChangesNothing) {
  for (const ScalarCase& c : scalarCases) {
    if (!c.writable) {
      continue;
    }
    SCOPED_TRACE(caseName(c));
    Ptr<GenericIf> w = wrap(c.type);
    const std::string before = textOf(get(*w, c.id));
    const std::uint32_t version = e.of(c.type)->version();
    EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { set(*w, c.id, otherKind(c.kind)); }),
              otherKindName(c.kind));
    EXPECT_EQ(textOf(get(*w, c.id)), before);
    EXPECT_EQ(e.of(c.type)->version(), version);
  }
  // A double is no temperature, and an entity of another type is no reset line.
  Ptr<GenericIf> chip = wrap(Type::chip);
  // 269 is lowerTempBound. A plain double is not converted to Celsius on the way in, though the
  // temperature is itself made from a double.
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { set(*chip, 269, sample(Kind::real)); }),
            "double");
  // 261 is the reset line. The expected name is the bare class name, without its namespace.
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { set(*chip, 261, sample(Kind::intCtrl)); }),
            "IntCtrl");
  // Still null, because the loop above only made sets that were refused.
  EXPECT_EQ(e.chip->reset(), nullptr);
}

// Reading back through the same interface would not notice two attributes crossed in both
// directions, so this test writes by identifier and reads through the entities' own accessors.
TEST_F(ScalarAttributeTest, WritesReachTheTypedAccessors) {
  Ptr<GenericIf> chip = wrap(Type::chip);
  set(*chip, 263, sample(Kind::boolean));
  set(*chip, 259, sample(Kind::text));
  set(*chip, 270, sample(Kind::celsius));
  // Kept in a variable because the comparison below needs this very object. Another call of sample
  // would create a different one.
  const Ptr<GenericIf> gpo = sample(Kind::gpo);
  set(*chip, 261, gpo);
  EXPECT_TRUE(e.chip->configReady());
  EXPECT_EQ(e.chip->model(), "sample");
  EXPECT_EQ(e.chip->upperTempBound().value(), 71.5);
  // Asks the holder for the raw pointer it carries as a Gpo and compares addresses, so a copy or
  // an equal-looking reset line would fail.
  EXPECT_EQ(e.chip->reset().get(), gpo->voidPtrIs(Ptr<const Nax::NaxType>(Fru::Gpo::_fwkType())));

  Ptr<GenericIf> status = wrap(Type::portStatus);
  set(*status, 279, sample(Kind::speed));
  set(*status, 291, sample(Kind::count));
  EXPECT_EQ(e.portStatus->qsgmiiSpeed(), Interface::EthSpeed::ethSpeed1Gbps);
  // 9 is the first field of the count sample.
  EXPECT_EQ(e.portStatus->idleErrorCount().count, 9u);

  Ptr<GenericIf> config = wrap(Type::portConfig);
  set(*config, 300, sample(Kind::loopback));
  set(*config, 297, sample(Kind::intfId));
  EXPECT_EQ(e.portConfig->loopback(), Hardware::Phy::Loopback::loopbackLine);
  EXPECT_EQ(e.portConfig->overrideEthIntfConfig().name(), "eth9");

  Ptr<GenericIf> core = wrap(Type::core);
  set(*core, 260, sample(Kind::boolean));
  EXPECT_TRUE(e.core->hostTxPolaritySwapped());
  // Only identifier 260 was written. Had it reached the receive flag, which is 261, this would be
  // true.
  EXPECT_FALSE(e.core->hostRxPolaritySwapped());
}

// A peer may send an enumeration number this side has no enumerator for; the value read back is
// its number.
TEST_F(ScalarAttributeTest, AnEnumerationNumberWithoutAnEnumeratorReadsAsTheNumber) {
  e.portConfig->loopbackIs(static_cast<Hardware::Phy::Loopback>(7));
  e.portConfig->diagsModeIs(static_cast<Hardware::Phy::DiagsMode>(0xffffffffu));
  e.portConfig->driverRunModeIs(static_cast<Hardware::Phy::DriverRunMode>(2));
  e.portStatus->qsgmiiDuplexIs(static_cast<Interface::EthDuplex>(9));
  Ptr<GenericIf> config = wrap(Type::portConfig);
  Ptr<GenericIf> status = wrap(Type::portStatus);
  EXPECT_EQ(textOf(get(*config, 300)), "7");
  EXPECT_EQ(textOf(get(*config, 294)), "4294967295");
  EXPECT_EQ(textOf(get(*config, 296)), "2");
  EXPECT_EQ(textOf(get(*status, 280)), "9");
}

// Runs once with a plain wrapper and once with a const one. The value handed out must carry the
// same flag as its wrapper.
TEST_F(ScalarAttributeTest, GetCountsOneReadAndHandsOutACopyWithTheConstFlag) {
  for (const bool isConst : {false, true}) {
    Ptr<GenericIf> w = wrap(Type::chip, isConst);
    // Taken before the model is written, so the total of one below also shows that the mutator
    // adds no read of its own.
    const std::uint32_t reads = e.chip->readCount();
    e.chip->modelIs(isConst ? "const" : "plain");
    Ptr<GenericIf> model = get(*w, 259);
    EXPECT_EQ(e.chip->readCount(), reads + 1);
    EXPECT_EQ(model->isConst(), isConst);
    // Changes the entity while the earlier answer is still held. A holder that referred to the
    // attribute would now show "changed".
    e.chip->modelIs("changed");
    // The copy keeps the value it was made with.
    EXPECT_EQ(textOf(model), isConst ? "'const'" : "'plain'");
  }
}

} // namespace
} // namespace GenericIfTest

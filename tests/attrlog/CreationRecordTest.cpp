// Creation records of every configuration type, read back through the peer's input into a new
// entity by the type's descriptor, and the descriptors' refusals.
#include "ConfigAdapterFixture.h"

#include "attrlog/Creation.h"
#include "nax/AttrLogTestHooks.h"

namespace AttrLogTest {
namespace {

// What each type's record carries after its type names, and what the made entity must hold.
template <class X> struct Made {
  // Serves the types built from a name alone: the name is then the record's only constructor
  // argument.
  static std::vector<TraceValue> arguments(const X& x) {
    return {TraceValue::string(x.name().view())};
  }
  // Nothing to compare beyond the name, which the test itself checks for each type.
  static void check(const X&) {}
};
template <> struct Made<Phy88E1680PortConfig> {
  static std::vector<TraceValue> arguments(const Phy88E1680PortConfig&) {
    // The fixture builds the port without a YoliDesc, so its reference goes as the number 0; the
    // port identifier goes as one byte.
    return {TraceValue::string("port1"), TraceValue::u64(0), TraceValue::string("api"),
            TraceValue::string("1.0"), TraceValue::u8(1)};
  }
  static void check(const Phy88E1680PortConfig& p) {
    // The 0 written for the missing reference must come back as a null pointer, not as a lookup of
    // identifier 0.
    EXPECT_FALSE(p.yoliDesc());
    EXPECT_EQ(p.api(), String8("api"));
    EXPECT_EQ(p.minBlobVersion(), String8("1.0"));
    EXPECT_EQ(p.portId(), PhyAlaskaTypes::PortId(1));
  }
};
template <> struct Made<Phy88E1680ChipConfig> {
  static std::vector<TraceValue> arguments(const Phy88E1680ChipConfig&) {
    return {TraceValue::string("chip0"), TraceValue::u8(2)};
  }
  static void check(const Phy88E1680ChipConfig& c) { EXPECT_EQ(c.chipId(), 2); }
};

template <class X> struct CreationRecordTest : ConfigAdapterTest<X> {
  // Reads the type names of the creation record at the peer's input and leaves it at the first
  // constructor argument.
  std::vector<std::string> typeNamesRead() {
    // Moves the peer's input, so it has to run before newEntity, which takes up reading exactly
    // where this stops.
    In& in = *this->peerIn();
    EXPECT_TRUE(in.recordNext());
    EXPECT_EQ(in.nextPayloadSection(), 1);
    std::vector<std::string> names;
    // The names are read without a count: the next section mark ends them.
    while (!in.atPayloadSection()) {
      names.emplace_back(in.nextTypeId().name.view());
    }
    EXPECT_EQ(in.nextPayloadSection(), 3);
    return names;
  }
};
TYPED_TEST_SUITE(CreationRecordTest, ConfigTypes);

TYPED_TEST(CreationRecordTest, IsWrittenWithSectionsAndMakesTheEntityAgain) {
  using X = TypeParam;
  auto sa = this->attach();
  // Clears the trace after attaching, so that the single record counted below can only come from
  // doSerializeOrphan.
  testHooks(this->out()).traceDel();
  sa->doSerializeOrphan();

  const auto recs = testHooks(this->out()).traceRecords();
  ASSERT_EQ(recs.size(), 1u);
  MsgHeader h;
  // The header names the shared creation identifier, not the new entity; the entity's own adapter
  // identifier travels as the last value, behind section 4.
  h.entityId = creationEntityId;
  h.attrId = 136;
  EXPECT_EQ(recs[0].header, h);
  const auto& names = Hardware::Alaska::AttrLog::Construction<X>::typeNames;
  std::vector<TraceValue> expected{TraceValue::section(1)};
  for (const char* n : names) {
    expected.push_back(TraceValue::typeName(n));
  }
  expected.push_back(TraceValue::section(3));
  for (const TraceValue& v : Made<X>::arguments(*this->entity)) {
    expected.push_back(v);
  }
  expected.push_back(TraceValue::section(4));
  expected.push_back(TraceValue::entity(sa->entityId()));
  EXPECT_EQ(recs[0].values, expected);
  EXPECT_EQ(callsOf(this->out(), sa.get(), TraceCall::Kind::doThis).size(), 1u);

  const auto read = this->typeNamesRead();
  ASSERT_FALSE(read.empty());
  // The first name alone has to lead to the type's own descriptor; any names after it are not
  // looked up here.
  EXPECT_EQ(Nax::NaxType::typeNode(Name(read[0].c_str())), X::_fwkType());
  Ptr<Entity> made = X::_fwkType()->newEntity(this->peerIn(), 0x1234, 7, nullptr);
  auto* x = dynamic_cast<X*>(made.get());
  ASSERT_TRUE(x);
  EXPECT_EQ(x->name(), this->entity->name());
  EXPECT_FALSE(x->parent());
  EXPECT_EQ(x->reactorList().count(), 0u) << "no adapter, no reactor";
  Made<X>::check(*x);
  // newEntity consumes the constructor arguments only and halts at section 4, so whoever attaches
  // an adapter can still read its identifier.
  EXPECT_TRUE(this->peerIn()->atPayloadSection()) << "the adapter's identifier is left unread";
}

struct PortCreationTest : ConfigAdapterTest<Phy88E1680PortConfig> {
  // A port configuration's creation record with these arguments, read up to them at the peer.
  // The port identifier goes as its raw byte, so that a peer can be sent one no PortId can hold.
  void recordOf(std::uint64_t yoliDesc, unsigned char portId) {
    // The function returns void because ASSERT_TRUE below needs that; a failure there leaves this
    // function but not the calling test.
    Hardware::Alaska::AttrLog::creationRecordIs(
        out(),
        {TypeId("Hardware::Alaska::Phy88E1680PortConfig"), TypeId("Hardware::Phy::PhyConfig")},
        EntityId{3, 0}, String8("p"), static_cast<unsigned long long>(yoliDesc), String8("api"),
        String8("v"), portId);
    ASSERT_TRUE(peerIn()->recordNext());
    // The first pass gets section 1 and skips both type names; the second gets 3 and ends the
    // loop, with the input at the name "p".
    while (peerIn()->nextPayloadSection() != 3) {
      while (!peerIn()->atPayloadSection()) {
        peerIn()->nextTypeId();
      }
    }
  }
  Ptr<Entity> make() {
    // Needs a recordOf call before it each time, since it reads that record's arguments from the
    // peer's input.
    return Phy88E1680PortConfig::_fwkType()->newEntity(peerIn(), 0, 1, nullptr);
  }
};

TEST_F(PortCreationTest, PortIdentifiersAboveThreeAreRefused) {
  // 3 is the highest identifier accepted, 4 the first one refused and 255 the largest a byte can
  // carry.
  for (unsigned id : {3u, 4u, 255u}) {
    SCOPED_TRACE(id);
    recordOf(0, static_cast<unsigned char>(id));
    if (id <= 3) {
      EXPECT_TRUE(make());
      continue;
    }
    try {
      make();
      ADD_FAILURE() << "made";
    } catch (const RangeException& e) {
      EXPECT_STREQ(e.what(), "PortId::value < 0 or > 3 not allowed");
    }
  }
}

TEST_F(PortCreationTest, AReferenceOfTheWrongTypeIsRefusedAndTheRightOneKept) {
  Ptr<MdioYoli::YoliDesc> yoli(new MdioYoli::YoliDesc("yoli"));
  Ptr<Fru::Gpo> gpo(new Fru::Gpo("gpo"));
  // Both identifiers are made known to the peer, so 43 can fail only for its type and not for
  // being unknown.
  right->demuxer()->entityIs(EntityId{41, 0}, yoli);
  right->demuxer()->entityIs(EntityId{43, 0}, gpo);

  recordOf(43, 0);
  try {
    make();
    ADD_FAILURE() << "made";
  } catch (const AttrLogEntityException& e) {
    EXPECT_STREQ(e.what(), "Entity is the wrong type");
  }

  // The same input is used again after the refusal: a record refused half-way must not disturb the
  // next one.
  recordOf(41, 0);
  Ptr<Entity> made = make();
  auto* port = dynamic_cast<Phy88E1680PortConfig*>(made.get());
  ASSERT_TRUE(port);
  EXPECT_EQ(port->yoliDesc().get(), yoli.get());
}

TEST_F(PortCreationTest, AReferenceIsWrittenAsItsIdentifierAndARecordExceptionRepeatsTheRecord) {
  Ptr<MdioYoli::YoliDesc> yoli(new MdioYoli::YoliDesc("yoli"));
  Ptr<Phy88E1680PortConfig> port(new Phy88E1680PortConfig("px", yoli, "a", "b", 2));
  AdapterPtr sa = port->naxNboAttrLogSaIs(0, 1, out(), nullptr);
  testHooks(out()).traceDel();
  // The output has no identifier for the YoliDesc yet, so the call throws and must leave neither a
  // record nor a doThis call behind.
  EXPECT_THROW(sa->doSerializeOrphan(), EntityIdUnavailableException);
  EXPECT_TRUE(testHooks(out()).traceRecords().empty());
  EXPECT_TRUE(callsOf(out(), sa.get(), TraceCall::Kind::doThis).empty());

  out()->entityIdIs(yoli, EntityId{41, 0});
  // With the identifier given, the injected record exception is dealt with inside the call: the
  // caller sees no throw, and one complete record remains.
  testHooks(out()).recordExceptionInjectIs(5);
  sa->doSerializeOrphan();
  const auto recs = testHooks(out()).traceRecords();
  ASSERT_EQ(recs.size(), 1u);
  // Index 5 follows from the layout: section 1, two type names, section 3 and the name fill 0 to
  // 4, so the reference comes next.
  EXPECT_EQ(recs[0].values[5], TraceValue::u64(41));
  EXPECT_EQ(callsOf(out(), sa.get(), TraceCall::Kind::doThis).size(), 1u);
}

TEST(ChipCreation, AChipsRecordExceptionReachesTheCaller) {
  auto [left, right] = ConnectionSide::pairNew("a", "b");
  Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("c", 255));
  AdapterPtr sa = chip->naxNboAttrLogSaIs(0, 1, left->out(), nullptr);
  testHooks(left->out()).recordExceptionInjectIs(2);
  // Unlike the port's record above, this one passes the injected exception on to the caller; the
  // second call then writes the record normally.
  EXPECT_THROW(sa->doSerializeOrphan(), AttrLogRecordException);
  sa->doSerializeOrphan();
  ASSERT_TRUE(right->in()->recordNext());
  while (right->in()->nextPayloadSection() != 3) {
    right->in()->nextTypeId();
  }
  Ptr<Entity> made = Phy88E1680ChipConfig::_fwkType()->newEntity(right->in(), 0, 1, nullptr);
  // 255 survives the trip because a chip identifier may use the whole byte, where a PortId stops
  // at 3. The cast to a reference throws if the made entity has another type.
  EXPECT_EQ(dynamic_cast<Phy88E1680ChipConfig&>(*made).chipId(), 255) << "any chip identifier";
}

} // namespace
} // namespace AttrLogTest

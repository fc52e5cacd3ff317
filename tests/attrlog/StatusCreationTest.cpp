// Creation records of the port status and its directory, read back through the peer's input into
// new entities by the types' descriptors, and the refusals of records that must make nothing.
#include "ConfigAdapterFixture.h"

#include "attrlog/Record.h"
#include "attrlog/status/PortStatusDirAdapter.h"
#include "nax/AttrLogTestHooks.h"

#include <optional>

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;

// The identifier both sides know the interface status by.
constexpr EntityId intfId{0x51, 0};

struct StatusCreationTest : Sides {
  StatusCreationTest() {
    left->out()->entityIdIs(intf, intfId);
    right->demuxer()->entityIs(intfId, intf);
    right->demuxer()->entityIs(EntityId{0x53, 0}, stranger);
    testHooks(out()).traceDel();
  }
  void TestBody() override {}

  // Reads the record at the peer's input up to its constructor arguments; answers its type name.
  std::string typeNameRead() {
    In& in = *peerIn();
    // Also steps over what was left unread in the record before, so this can follow a refusal.
    EXPECT_TRUE(in.recordNext());
    EXPECT_EQ(in.nextPayloadSection(), 1);
    std::string name(in.nextTypeId().name.view());
    EXPECT_EQ(in.nextPayloadSection(), 3);
    return name;
  }
  // A port status's creation record with these raw arguments, read up to them at the peer.
  void statusRecordOf(std::uint64_t intfValue, unsigned char portId) {
    // Raw values bypass PortId's range check, so a port such as 4 can be sent. The cast fixes the
    // argument's type, as std::uint64_t may be unsigned long.
    R::creationRecordIs(out(), {TypeId("Hardware::Alaska::Phy88E1680PortStatus")}, EntityId{3, 0},
                        String8("p"), static_cast<unsigned long long>(intfValue), portId);
    typeNameRead();
  }
  Ptr<Entity> makeStatus() {
    // Reads the arguments at the input, so typeNameRead must have run on the record; it throws
    // when it refuses them.
    return Phy88E1680PortStatus::_fwkType()->newEntity(peerIn(), 0, 1, nullptr);
  }

  Ptr<Interface::EthPhyIntfStatus> intf{new Interface::EthPhyIntfStatus("et0")};
  Ptr<Phy88E1680PortConfig> stranger{
      new Phy88E1680PortConfig("x", nullptr, "a", "1", PhyAlaskaTypes::PortId(0))};
};

struct CreationCase {
  const char* name;
  std::function<Ptr<NotifyingEntity>(StatusCreationTest&)> entity;
  const char* typeName;
  // Kept as a function, so the descriptor is asked for when the test runs and not while the table
  // is initialised.
  Nax::NaxType* (*type)();
  // The constructor arguments as written: an interface goes out as its 64-bit identifier, here
  // 0x51, or as 0 when there is none, and a port as one byte.
  std::vector<TraceValue> arguments;
  // What the entity made from the record must hold.
  std::function<void(StatusCreationTest&, Entity&)> check;
};

const CreationCase creationCases[] = {
    {"port status with its interface",
     [](auto& t) {
       return Ptr<NotifyingEntity>(
           new Phy88E1680PortStatus("p1", t.intf, PhyAlaskaTypes::PortId(2)));
     },
     "Hardware::Alaska::Phy88E1680PortStatus",
     &Phy88E1680PortStatus::_fwkType,
     {TraceValue::string("p1"), TraceValue::u64(0x51), TraceValue::u8(2)},
     [](auto& t, Entity& e) {
       auto* s = dynamic_cast<Phy88E1680PortStatus*>(&e);
       ASSERT_TRUE(s);
       EXPECT_EQ(s->ethIntfStatus().get(), t.intf.get());
       EXPECT_EQ(s->portId(), PhyAlaskaTypes::PortId(2));
     }},
    {"port status without interface, port 3",
     [](auto&) {
       return Ptr<NotifyingEntity>(
           new Phy88E1680PortStatus("p1", nullptr, PhyAlaskaTypes::PortId(3)));
     },
     "Hardware::Alaska::Phy88E1680PortStatus",
     &Phy88E1680PortStatus::_fwkType,
     {TraceValue::string("p1"), TraceValue::u64(0), TraceValue::u8(3)},
     [](auto&, Entity& e) {
       auto* s = dynamic_cast<Phy88E1680PortStatus*>(&e);
       ASSERT_TRUE(s);
       EXPECT_FALSE(s->ethIntfStatus());
       EXPECT_EQ(s->portId(), PhyAlaskaTypes::PortId(3));
     }},
    {"directory",
     [](auto&) { return Ptr<NotifyingEntity>(new Phy88E1680PortStatusDir("dir")); },
     "Hardware::Alaska::Phy88E1680PortStatusDir",
     &Phy88E1680PortStatusDir::_fwkType,
     {TraceValue::string("dir")},
     [](auto&, Entity& e) { EXPECT_TRUE(dynamic_cast<Phy88E1680PortStatusDir*>(&e)); }},
};

TEST(StatusCreationTest, EachRecordIsWrittenWithSectionsAndMakesTheEntityAgain) {
  for (const CreationCase& c : creationCases) {
    SCOPED_TRACE(c.name);
    StatusCreationTest t;
    Ptr<NotifyingEntity> entity = c.entity(t);
    AdapterPtr sa = entity->naxNboAttrLogSaIs(0, 1, t.out(), nullptr);
    ASSERT_TRUE(sa);
    testHooks(t.out()).traceDel();
    sa->doSerializeOrphan();

    const auto recs = testHooks(t.out()).traceRecords();
    ASSERT_EQ(recs.size(), 1u);
    MsgHeader h;
    h.entityId = creationEntityId;
    h.attrId = 136;
    EXPECT_EQ(recs[0].header, h);
    std::vector<TraceValue> expected{TraceValue::section(1), TraceValue::typeName(c.typeName),
                                     TraceValue::section(3)};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    expected.push_back(TraceValue::section(4));
    expected.push_back(TraceValue::entity(sa->entityId()));
    EXPECT_EQ(recs[0].values, expected);
    EXPECT_EQ(callsOf(t.out(), sa.get(), TraceCall::Kind::doThis).size(), 1u);

    const std::string read = t.typeNameRead();
    Nax::NaxType* type = Nax::NaxType::typeNode(Name(read.c_str()));
    ASSERT_TRUE(type);
    EXPECT_EQ(type, c.type());
    Ptr<Entity> made = type->newEntity(t.peerIn(), 0x1234, 7, nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), entity->name());
    EXPECT_FALSE(made->parent());
    c.check(t, *made);
    EXPECT_TRUE(t.peerIn()->atPayloadSection()) << "the adapter's identifier is left unread";
  }
}

TEST(StatusCreationTest, APortStatussRecordExceptionRepeatsTheRecordAndAMissingIdentifierLeaves) {
  StatusCreationTest t;
  Ptr<Interface::EthPhyIntfStatus> later(new Interface::EthPhyIntfStatus("et1"));
  Ptr<Phy88E1680PortStatus> status(new Phy88E1680PortStatus("p", later, PhyAlaskaTypes::PortId(1)));
  AdapterPtr sa = status->naxNboAttrLogSaIs(0, 1, t.out(), nullptr);
  testHooks(t.out()).entityIdAvailableIs(later, false);
  testHooks(t.out()).traceDel();
  EXPECT_THROW(sa->doSerializeOrphan(), EntityIdUnavailableException);
  EXPECT_TRUE(testHooks(t.out()).traceRecords().empty());
  EXPECT_TRUE(callsOf(t.out(), sa.get(), TraceCall::Kind::doThis).empty());

  t.out()->entityIdIs(later, EntityId{0x55, 0});
  testHooks(t.out()).entityIdAvailableIs(later, true);
  testHooks(t.out()).recordExceptionInjectIs(4);
  sa->doSerializeOrphan();
  const auto recs = testHooks(t.out()).traceRecords();
  ASSERT_EQ(recs.size(), 1u) << "written whole once";
  EXPECT_EQ(recs[0].values.at(4), TraceValue::u64(0x55));
  EXPECT_EQ(callsOf(t.out(), sa.get(), TraceCall::Kind::doThis).size(), 1u);
}

// A port status's record that its descriptor must refuse.
struct Refusal {
  const char* name;
  std::uint64_t intf;
  unsigned char portId;
  const char* message; // a part of the refusal's message
};

// Each row has one bad argument: port 255 comes with interface 0, which is allowed, and the two
// bad interfaces come with port 1.
const Refusal refusals[] = {
    {"port 4", 0x51, 4, "PortId::value < 0 or > 3 not allowed"},
    {"port 255", 0, 255, "PortId::value < 0 or > 3 not allowed"},
    {"an interface of the wrong type", 0x53, 1, "Entity is the wrong type"},
    {"an identifier that names nothing", 0x57, 1, "unknown entity identifier"},
};

TEST(StatusCreationTest, RefusedArgumentsMakeNothingAndHoldNothing) {
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    StatusCreationTest t;
    // Taken before the attempt and compared once the exception is gone, so a reference kept by a
    // half-made entity would show.
    const std::uint32_t intfRefs = t.intf->references();
    const std::uint32_t strangerRefs = t.stranger->references();
    t.statusRecordOf(c.intf, c.portId);
    // Stays empty when nothing is thrown, which a plain string could not tell from an empty
    // message.
    std::optional<std::string> refusal;
    try {
      t.makeStatus();
    } catch (const Nax::Exception& e) {
      refusal = e.what();
    }
    ASSERT_TRUE(refusal) << "made";
    EXPECT_NE(refusal->find(c.message), std::string::npos) << *refusal;
    EXPECT_EQ(t.intf->references(), intfRefs) << "nothing holds the interface";
    EXPECT_EQ(t.stranger->references(), strangerRefs);

    // The next record is read as it comes.
    t.statusRecordOf(0x51, 3);
    Ptr<Entity> made = t.makeStatus();
    auto* status = dynamic_cast<Phy88E1680PortStatus*>(made.get());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->portId(), PhyAlaskaTypes::PortId(3));
    EXPECT_EQ(status->ethIntfStatus().get(), t.intf.get());
  }
}

TEST(StatusCreationTest, ARecordCutShortIsRefusedBeforeAnythingIsMade) {
  StatusCreationTest t;
  const std::uint32_t intfRefs = t.intf->references();
  // The name and the interface, without the port.
  R::creationRecordIs(t.out(), {TypeId("Hardware::Alaska::Phy88E1680PortStatus")}, EntityId{3, 0},
                      String8("p"), static_cast<unsigned long long>(0x51));
  t.typeNameRead();
  // 0x51 names a real interface, so the missing port is what refuses the record; the count below
  // shows that the interface is not kept.
  EXPECT_THROW(t.makeStatus(), Nax::Exception);
  EXPECT_EQ(t.intf->references(), intfRefs);
}

} // namespace
} // namespace AttrLogTest

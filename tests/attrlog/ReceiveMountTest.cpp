// A whole configuration tree through real bytes: a chip directory on the left, an empty one on
// the right under the same identifier. The right rebuilds every chip, core and MDIO access from
// the records alone, without echo; a peer's full synchronisation removes what it no longer
// holds; a change on the right comes back to the left; malformed member records are refused with
// nothing made.
#include "MountFixture.h"
#include "WriterFixture.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/AttrLogWire.h"
#include "nax/FlushDriver.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;
using ChipDirSa = Phy88E1680ChipConfigDir::NaxNboAttrLogSa;

struct Mount : MountSides {
  Mount() {
    originSa = adapterOn(*origin, left->out());
    copySa = adapterOn(*copy, right->out());
    copySa->doEntityIdIs(originSa->entityId(), Ptr<Demuxer>(right->demuxer()), true);
    clearTraces();
  }

  // The left builds a chip with strings, temperatures, a core and MDIO accesses.
  void populate() {
    Ptr<Phy88E1680ChipConfig> chip = origin->chipConfigIs("c0", 2);
    chip->configReadyIs(true);
    chip->modelIs("a model text in pieces");
    chip->hwRevIs("rev B");
    chip->lowerTempBoundIs(Units::Celsius(-5.5));
    Ptr<Phy88E1680CoreConfig> core = chip->coreConfigIs("k0");
    core->crossover01Is(true);
    core->yoliDescIs("mdio0", Hardware::KembAccelId(0x7f), Hardware::Mdio::BusId(3),
                     Hardware::Mdio::PortAddr(0x1f));
    core->yoliDescIs("mdio1", Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                     Hardware::Mdio::PortAddr(4));
    chip->coreConfigIs("k1")->hostRxPolaritySwappedIs(true);
    origin->chipConfigIs("c1", 3);
  }

  Ptr<Phy88E1680ChipConfigDir> origin{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680ChipConfigDir> copy{new Phy88E1680ChipConfigDir("chips")};
  Ptr<ChipDirSa> originSa;
  Ptr<ChipDirSa> copySa;
};

// The tree as text, every value that the records carry.
std::string describe(const Phy88E1680ChipConfigDir& dir) {
  std::ostringstream os;
  for (auto chip = dir.chipConfigIter(); chip; ++chip) {
    os << chip->name().str() << "(" << unsigned(chip->chipId()) << ") ready " << chip->configReady()
       << " model '" << chip->model().str() << "' rev '" << chip->hwRev().str() << "' low "
       << double(chip->lowerTempBound()) << "\n";
    for (auto core = chip->coreConfigIter(); core; ++core) {
      os << "  " << core->name().str() << " " << core->crossover01() << core->crossover23()
         << core->hostTxPolaritySwapped() << core->hostRxPolaritySwapped() << "\n";
      std::vector<std::string> accesses;
      for (auto d = core->yoliDescIter(); d; ++d) {
        std::ostringstream a;
        a << "    " << d->yoliDesc()->name().str() << " " << d->yoliDesc()->kembAccelId() << "/"
          << d->yoliDesc()->busId() << "/" << d->yoliDesc()->portAddr() << "\n";
        accesses.push_back(a.str());
      }
      std::sort(accesses.begin(), accesses.end()); // hash order differs between the sides
      for (const std::string& a : accesses) {
        os << a;
      }
    }
  }
  return os.str();
}

TEST_F(Mount, TheRightRebuildsTheWholeTreeFromTheBytesWithoutEcho) {
  populate();
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(describe(*copy), describe(*origin));
  EXPECT_EQ(describe(*copy), "c0(2) ready 1 model 'a model text in pieces' rev 'rev B' low -5.5\n"
                             "  k0 1000\n"
                             "    mdio0 127/3/31\n"
                             "    mdio1 1/0/4\n"
                             "  k1 0001\n"
                             "c1(3) ready 0 model '' rev '' low 1\n");
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
  // Every member's adapter on the right took the identifier its original has on the left.
  Ptr<Phy88E1680CoreConfig> k0 = origin->chipConfig("c0")->coreConfig("k0");
  Ptr<Phy88E1680CoreConfig> k0copy = copy->chipConfig("c0")->coreConfig("k0");
  EXPECT_EQ(k0copy->naxNboAttrLogSa(right->out())->entityId(),
            k0->naxNboAttrLogSa(left->out())->entityId());
}

// A member-creation record looks its key up as the accessor does: one read of the directory on
// top of the two that the handler, reached by the member's creation, makes.
TEST_F(Mount, AMemberCreationRecordReadsItsOwnerForItsLookup) {
  deliverRight();
  clearTraces();
  origin->chipConfigIs("c5", 5);
  const std::uint32_t reads = copy->readCount();
  EXPECT_EQ(deliverRight(), 0u);
  ASSERT_TRUE(copy->chipConfig("c5"));
  EXPECT_EQ(copy->readCount() - reads, 3u);
}

TEST_F(Mount, ChangesOnEitherSideConvergeWithoutEcho) {
  populate();
  deliverRight();
  clearTraces();
  // Left to right: a value, a removal of a core, a removal of a chip.
  origin->chipConfig("c0")->upperTempBoundIs(Units::Celsius(85));
  origin->chipConfig("c0")->coreConfigDel("k1");
  origin->chipConfigDel("c1");
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(describe(*copy), describe(*origin));
  EXPECT_EQ(double(copy->chipConfig("c0")->upperTempBound()), 85.0);
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
  // Right to left: a core's value and a new MDIO access.
  clearTraces();
  Ptr<Phy88E1680CoreConfig> k0copy = copy->chipConfig("c0")->coreConfig("k0");
  k0copy->crossover23Is(true);
  k0copy->yoliDescIs("mdio2", Hardware::KembAccelId(2), Hardware::Mdio::BusId(1),
                     Hardware::Mdio::PortAddr(7));
  ASSERT_FALSE(testHooks(right->out()).traceRecords().empty());
  left->demuxer()->recordsHandle();
  EXPECT_EQ(left->demuxer()->recordsRefused(), 0u);
  EXPECT_EQ(describe(*origin), describe(*copy));
  EXPECT_TRUE(origin->chipConfig("c0")->coreConfig("k0")->crossover23());
  EXPECT_TRUE(testHooks(left->out()).traceRecords().empty()) << "echoed";
}

TEST_F(Mount, APeersFullSynchronisationRemovesWhatItNoLongerHolds) {
  // The right holds a chip of its own and one the left holds too, neither bound yet.
  copy->chipConfigIs("c0", 2);
  copy->chipConfigIs("stale", 9);
  clearTraces();
  origin->chipConfigIs("c0", 2);
  origin->chipConfigIs("c2", 4);
  deliverRight();
  clearTraces();
  Ptr<FlowOut> fo =
      left->demuxer()->createFlowOut(Ptr<StreamAdapter>(originSa.get()), ConnectDesc(), false, 0);
  fo->attrIdIs(Phy88E1680ChipConfigDir::AttrId::chipConfig);
  EXPECT_TRUE(originSa->naxHandleChipConfigSerializeColl());
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(describe(*copy), describe(*origin));
  EXPECT_FALSE(copy->chipConfig("stale"));
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "the sweep was echoed";
}

// A member-creation record of the core that the right must refuse, with nothing made.
using BadMember = BadMemberRecord<Mount>;

// An MDIO access "m" of the core, on bus 1; without an identifier when `id` is empty.
void accessRecord(Mount& t, EntityId core, unsigned accel, unsigned portAddr,
                  std::optional<EntityId> id) {
  const auto a = static_cast<unsigned char>(accel);
  const auto bus = static_cast<unsigned char>(1);
  const auto p = static_cast<unsigned char>(portAddr);
  const Nax::String8 name("m");
  if (id) {
    R::memberCreationRecordIs(t.left->out(), core, 262, *id, name, a, bus, p);
  } else {
    R::recordIs(t.left->out(),
                R::headerOf<Nax::String8, unsigned char, unsigned char, unsigned char>(
                    core, 262, MsgHeader::memberCreationTag),
                name, a, bus, p);
  }
}

const BadMember badMembers[] = {
    {"accelerator above 0x7f",
     [](Mount& t, EntityId core) { accessRecord(t, core, 0x80, 1, freshId(1)); },
     "KembAccelId::value > 0x7f not allowed"},
    {"port address above 0x1f",
     [](Mount& t, EntityId core) { accessRecord(t, core, 1, 0x20, freshId(2)); },
     "PortAddr::value > 0x1f not allowed"},
    {"identifier missing", [](Mount& t, EntityId core) { accessRecord(t, core, 1, 1, {}); }, ""},
    {"identifier bound to another entity",
     [](Mount& t, EntityId core) { accessRecord(t, core, 1, 1, t.originSa->entityId()); },
     "already bound to another entity"},
    {"port above 3 in a removal",
     [](Mount& t, EntityId core) {
       R::memberRemovalRecordIs(t.left->out(), core, 263, static_cast<unsigned char>(4));
     },
     "PortId::value < 0 or > 3 not allowed"},
};

TEST_F(Mount, MalformedMemberRecordsAreRefusedWithNothingMadeAndTheNextRecordIsRead) {
  origin->chipConfigIs("c0", 2)->coreConfigIs("k0");
  deliverRight();
  Ptr<Phy88E1680CoreConfig> core = origin->chipConfig("c0")->coreConfig("k0");
  Ptr<Phy88E1680CoreConfig> coreCopy = copy->chipConfig("c0")->coreConfig("k0");
  const EntityId coreId = core->naxNboAttrLogSa(left->out())->entityId();
  for (const BadMember& c : badMembers) {
    SCOPED_TRACE(c.name);
    clearTraces();
    const std::uint32_t version = coreCopy->version();
    c.write(*this, coreId);
    const std::string refusal = handleOneRight();
    EXPECT_NE(refusal, "");
    EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
    EXPECT_EQ(coreCopy->version(), version);
    EXPECT_FALSE(coreCopy->yoliDesc("m"));
    EXPECT_FALSE(coreCopy->naxNboAttrLogSa(right->out())->flag(StreamAdapter::applyingIncoming));
    core->crossover01Is(!core->crossover01());
    EXPECT_EQ(handleOneRight(), "");
    EXPECT_EQ(coreCopy->crossover01(), core->crossover01());
    EXPECT_TRUE(testHooks(right->out()).traceRecords().empty());
  }
}

// The port directory and the core's references, on a second pair of entities of the same sides.
struct PortMount : Mount {
  PortMount() {
    portsSa = adapterOn(*ports, left->out());
    portsCopySa = adapterOn(*portsCopy, right->out());
    portsCopySa->doEntityIdIs(portsSa->entityId(), Ptr<Demuxer>(right->demuxer()), true);
    clearTraces();
  }
  Ptr<Phy88E1680PortConfigDir> ports{new Phy88E1680PortConfigDir("ports")};
  Ptr<Phy88E1680PortConfigDir> portsCopy{new Phy88E1680PortConfigDir("ports")};
  Ptr<Phy88E1680PortConfigDir::NaxNboAttrLogSa> portsSa;
  Ptr<Phy88E1680PortConfigDir::NaxNboAttrLogSa> portsCopySa;
};

TEST_F(PortMount, APortKeptUnderItsNameWithAnotherPortIsMadeAgainAndBoundWithoutARecord) {
  ports->phyConfigIs("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(1));
  EXPECT_EQ(deliverRight(), 0u);
  Ptr<Phy88E1680PortConfig> first = portsCopy->phyConfig("p0");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->portId().value(), 1);
  EXPECT_EQ(first->naxNboAttrLogSa(right->out())->entityId(),
            ports->phyConfig("p0")->naxNboAttrLogSa(left->out())->entityId());
  // The peer's p0 is now on port 2, under a new identifier.
  const EntityId fresh = freshId(7);
  R::memberCreationRecordIs(left->out(), portsSa->entityId(), 258, fresh, Nax::String8("p0"), 0ull,
                            Nax::String8("api"), Nax::String8("1.0"),
                            static_cast<unsigned char>(2));
  EXPECT_EQ(handleOneRight(), "");
  Ptr<Phy88E1680PortConfig> second = portsCopy->phyConfig("p0");
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(second->portId().value(), 2);
  EXPECT_EQ(second->naxNboAttrLogSa(right->out())->entityId(), fresh);
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "neither change may be written";
  EXPECT_FALSE(portsCopySa->flag(StreamAdapter::applyingIncoming));
}

// The left removed c0 and made it again with the same arguments, its removal merged into the new
// member's record (a deferral or a refused removal does that): the copy does not keep the old
// chip's values under the new identifier, it makes c0 afresh. The same under the old identifier
// is only the record written again, and keeps the copy.
TEST_F(Mount, AMemberMadeAgainUnderItsNameReplacesTheCopyAndItsValues) {
  origin->chipConfigIs("c0", 2)->configReadyIs(true);
  deliverRight();
  Ptr<Phy88E1680ChipConfig> first = copy->chipConfig("c0");
  ASSERT_TRUE(first && first->configReady());
  const EntityId bound = first->naxNboAttrLogSa(right->out())->entityId();
  R::memberCreationRecordIs(left->out(), originSa->entityId(), 258, bound, Nax::String8("c0"),
                            static_cast<unsigned char>(2));
  EXPECT_EQ(handleOneRight(), "");
  EXPECT_EQ(copy->chipConfig("c0").get(), first.get()) << "the same member, written again";

  const EntityId fresh = freshId(8);
  R::memberCreationRecordIs(left->out(), originSa->entityId(), 258, fresh, Nax::String8("c0"),
                            static_cast<unsigned char>(2));
  EXPECT_EQ(handleOneRight(), "");
  Ptr<Phy88E1680ChipConfig> second = copy->chipConfig("c0");
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get());
  EXPECT_FALSE(second->configReady()) << "the old chip's value is gone with it";
  EXPECT_EQ(second->naxNboAttrLogSa(right->out())->entityId(), fresh);
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "neither change may be written";
  EXPECT_FALSE(copySa->flag(StreamAdapter::applyingIncoming));
}

// A peer mounting again: the right holds a tree from before (its members bound to nothing on this
// connection), and the left's full synchronisation must bring every member of it up to date.
struct Remount : Sides {
  Remount() {
    testHooks(right->out()).traceIs(true);
    Ptr<Phy88E1680CoreConfig> k0 = copy->chipConfigIs("c0", 0)->coreConfigIs("k0");
    k0->yoliDescIs("m0", Hardware::KembAccelId(80), Hardware::Mdio::BusId(0),
                   Hardware::Mdio::PortAddr(16));
    k0->yoliDescIs("stale", Hardware::KembAccelId(1), Hardware::Mdio::BusId(1),
                   Hardware::Mdio::PortAddr(1));
    originSa = adapterOn(*origin, left->out());
    copySa = adapterOn(*copy, right->out());
    copySa->doEntityIdIs(originSa->entityId(), Ptr<Demuxer>(right->demuxer()), true);
    FlushDriver::fullStateOwed(*originSa);
  }
  void flushAll() {
    for (int i = 0; i < 50 && !driver->run(); ++i) {
      right->demuxer()->recordsHandle();
    }
    right->demuxer()->recordsHandle();
  }
  std::vector<std::string> accesses() const {
    std::vector<std::string> out;
    Ptr<Phy88E1680ChipConfig> chip = copy->chipConfig("c0");
    Ptr<Phy88E1680CoreConfig> core = chip ? chip->coreConfig("k0") : nullptr;
    for (auto d = core ? core->yoliDescIter() : decltype(core->yoliDescIter())(); d; ++d) {
      std::ostringstream a;
      a << d->yoliDesc()->name().str() << " " << d->yoliDesc()->kembAccelId() << "/"
        << d->yoliDesc()->busId() << "/" << d->yoliDesc()->portAddr();
      out.push_back(a.str());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  Ptr<Phy88E1680ChipConfigDir> origin{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680ChipConfigDir> copy{new Phy88E1680ChipConfigDir("chips")};
  Ptr<ChipDirSa> originSa;
  Ptr<ChipDirSa> copySa;
  Ptr<FlushDriver> driver{new FlushDriver(left->out())};
};

// The left's m0 has other values than the right's m0 from before: the right's is made again.
TEST_F(Remount, AnMdioAccessHeldWithOtherValuesIsMadeAgainFromTheRecord) {
  origin->chipConfigIs("c0", 0)->coreConfigIs("k0")->yoliDescIs(
      "m0", Hardware::KembAccelId(102), Hardware::Mdio::BusId(2), Hardware::Mdio::PortAddr(6));
  flushAll();
  EXPECT_EQ(accesses(), std::vector<std::string>{"m0 102/2/6"});
  EXPECT_EQ(right->demuxer()->recordsRefused(), 0u);
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
}

// The left makes c0 while its synchronisation of the chips is under way, past c0's place: c0's
// record goes out at once, and c0's whole state must follow it, as the synchronisation's own
// members' does, so that the right's c0 from before loses its core.
TEST_F(Remount, AMemberMadeDuringTheSynchronisationBringsItsStateAlong) {
  origin->chipConfigIs("c2", 2);
  origin->chipConfigIs("c3", 3);
  testHooks(left->out()).flowBudgetIs(2); // the begin marker and c2, then the flush stops before c3
  driver->run();
  testHooks(left->out()).flowBudgetIs(std::nullopt);
  origin->chipConfigIs("c0", 0);
  flushAll();
  ASSERT_TRUE(copy->chipConfig("c0"));
  EXPECT_FALSE(copy->chipConfig("c0")->coreConfig("k0")) << "the core from before is swept";
  EXPECT_TRUE(copy->chipConfig("c2"));
  EXPECT_EQ(right->demuxer()->recordsRefused(), 0u);
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
}

TEST_F(PortMount, TheCoresReferencesNameThePortsTheRightKnowsAndSurviveTheSweepWhenSent) {
  origin->chipConfigIs("c0", 2)->coreConfigIs("k0");
  Ptr<Phy88E1680PortConfig> port =
      ports->phyConfigIs("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(1));
  Ptr<Phy88E1680PortConfig> port3 =
      ports->phyConfigIs("p3", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(3));
  deliverRight();
  clearTraces();
  Ptr<Phy88E1680CoreConfig> core = origin->chipConfig("c0")->coreConfig("k0");
  Ptr<Phy88E1680CoreConfig> coreCopy = copy->chipConfig("c0")->coreConfig("k0");
  core->phyConfigIs(port);
  core->phyConfigIs(port3);
  EXPECT_EQ(deliverRight(), 0u);
  ASSERT_TRUE(coreCopy->phyConfig(PhyAlaskaTypes::PortId(1)));
  EXPECT_EQ(coreCopy->phyConfig(PhyAlaskaTypes::PortId(1)).get(), portsCopy->phyConfig("p0").get());
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
  // A synchronisation that sends only port 1 keeps it and drops port 3.
  const EntityId coreId = core->naxNboAttrLogSa(left->out())->entityId();
  R::transactionMarkerIs(left->out(), coreId, 263, StreamAdapter::attrTransactionBegin, 0);
  R::referencingMemberRecordIs(left->out(), coreId, 263,
                               port->naxNboAttrLogSa(left->out())->entityId().value());
  R::transactionMarkerIs(left->out(), coreId, 263, StreamAdapter::attrTransactionEnd, 0);
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_TRUE(coreCopy->phyConfig(PhyAlaskaTypes::PortId(1)));
  EXPECT_FALSE(coreCopy->phyConfig(PhyAlaskaTypes::PortId(3)));
  EXPECT_TRUE(portsCopy->phyConfig("p3")) << "the port itself belongs to its directory";
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "the sweep was echoed";
  // A reference to a port status where a port configuration belongs is refused.
  Ptr<Phy88E1680PortStatus> status(new Phy88E1680PortStatus(
      "s0", new Interface::EthPhyIntfStatus("et0"), PhyAlaskaTypes::PortId(0)));
  right->demuxer()->entityIs(EntityId{0x901, 0}, status);
  R::referencingMemberRecordIs(left->out(), coreId, 263, EntityId{0x901, 0}.value());
  EXPECT_NE(handleOneRight().find("Entity is the wrong type"), std::string::npos);
}

// Answering calls: the right reads the record and writes its own value or state instead.
TEST_F(Mount, AnsweredRecordsWriteTheRightsOwnStateAndApplyNothing) {
  origin->chipConfigIs("c0", 2)->coreConfigIs("k0");
  deliverRight();
  Ptr<Phy88E1680ChipConfig> chipCopy = copy->chipConfig("c0");
  Ptr<Entity::NaxNboAttrLogSa> chipCopySa = chipCopy->naxNboAttrLogSa(right->out());
  const EntityId chipId = chipCopySa->entityId();
  struct Answered {
    const char* name;
    std::function<void()> send;
    AttributeId answeredWith;
  };
  const Answered cases[] = {
      {"bool", [&] { R::attributeRecordIs(left->out(), chipId, 263, true); }, 263},
      {"temperature", [&] { R::attributeRecordIs(left->out(), chipId, 269, Units::Celsius(3.0)); },
       269},
      {"core removal",
       [&] { R::memberRemovalRecordIs(left->out(), chipId, 271, Nax::String8("k0")); }, 271},
      {"absent core's removal",
       [&] { R::memberRemovalRecordIs(left->out(), chipId, 271, Nax::String8("zz")); }, -271},
  };
  for (const Answered& c : cases) {
    SCOPED_TRACE(c.name);
    clearTraces();
    const std::uint32_t version = chipCopy->version();
    c.send();
    ASSERT_TRUE(right->in()->recordNext());
    chipCopySa->handleAttrDeserialization(right->in()->header().attrId, 0,
                                          right->in()->payloadSize(), right->in());
    EXPECT_EQ(chipCopy->version(), version);
    std::vector<AttributeId> written;
    for (const TraceRecord& r : testHooks(right->out()).traceRecords()) {
      written.push_back(r.header.attrId);
    }
    EXPECT_EQ(written, std::vector<AttributeId>{c.answeredWith});
  }
}

// Compound records of the chip and the core: each looks only for its owning collection.
TEST_F(Mount, CompoundRecordsFindTheOwningCollectionOrGoToTheBase) {
  Ptr<Phy88E1680ChipConfig> chip = origin->chipConfigIs("c0", 2);
  chip->coreConfigIs("k0");
  chip->coreConfigIs("k1");
  deliverRight();
  Ptr<Phy88E1680ChipConfig> chipCopy = copy->chipConfig("c0");
  // The core that stays: one that left its chip takes no more records.
  Ptr<Phy88E1680CoreConfig> coreCopy = chipCopy->coreConfig("k1");
  const EntityId chipId = chipCopy->naxNboAttrLogSa(right->out())->entityId();
  const EntityId coreId = coreCopy->naxNboAttrLogSa(right->out())->entityId();
  clearTraces();
  // The chip: a removal of a core among other identifiers.
  {
    const std::int32_t ids[] = {5, -271, 7};
    R::CompoundRecordWriter w(left->out(), chipId, -144, ids, std::nullopt);
    w.out() << Nax::String8("k0");
    w.end();
  }
  EXPECT_EQ(handleOneRight(), "");
  EXPECT_FALSE(chipCopy->coreConfig("k0"));
  // The core: an MDIO access made through a compound record, its arguments' end passed.
  {
    const std::int32_t ids[] = {263, 262};
    R::CompoundRecordWriter w(left->out(), coreId, 144, ids, 0xdeadbeefu);
    w.out() << Nax::String8("m0") << static_cast<unsigned char>(1) << static_cast<unsigned char>(2)
            << static_cast<unsigned char>(3);
    w.argumentsEnd();
    w.out() << freshId(11);
    w.end();
  }
  EXPECT_EQ(handleOneRight(), "");
  ASSERT_TRUE(coreCopy->yoliDesc("m0"));
  EXPECT_EQ(coreCopy->yoliDesc("m0")->naxNboAttrLogSa(right->out())->entityId(), freshId(11));
  // The core matches only its accesses: a list of 263 alone goes to the base.
  {
    const std::int32_t ids[] = {263};
    R::CompoundRecordWriter(left->out(), coreId, 144, ids, 1u).end();
  }
  EXPECT_EQ(handleOneRight(), "");
  std::vector<AttributeId> based;
  for (const TraceCall& c : testHooks(right->out()).traceCalls()) {
    if (c.kind == TraceCall::Kind::baseMessage) {
      based.push_back(c.aid);
    }
  }
  EXPECT_EQ(based, std::vector<AttributeId>{144});
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
}

TEST_F(Mount, AnIdentifierBoundToAnotherEntityCannotBeTakenOver) {
  origin->chipConfigIs("c0", 2);
  deliverRight();
  Ptr<StreamAdapter> bound = copy->chipConfig("c0")->naxNboAttrLogSa(right->out());
  const EntityId id = bound->entityId();
  Ptr<Phy88E1680ChipConfig> intruder(new Phy88E1680ChipConfig("c9", 9));
  Ptr<StreamAdapter> other = adapterOn(*intruder, right->out());
  EXPECT_THROW(other->doEntityIdIs(id, Ptr<Demuxer>(right->demuxer()), true), Nax::RangeException);
  EXPECT_EQ(right->demuxer()->reactor(id).get(), bound.get());
  // The entity's own adapter may take it again.
  EXPECT_NO_THROW(bound->doEntityIdIs(id, Ptr<Demuxer>(right->demuxer()), true));
}

// The chip's model in pieces inside a peer's synchronisation of it: an end marker before the last
// piece drops what came; a whole text is applied once, and nothing of it is kept, not even the
// flow-in its begin marker opened.
TEST_F(Mount, AChipsTextInPiecesIsAppliedWholeOrDroppedWithItsMarker) {
  origin->chipConfigIs("c0", 2);
  deliverRight();
  Ptr<Phy88E1680ChipConfig> chipCopy = copy->chipConfig("c0");
  const EntityId chipId = chipCopy->naxNboAttrLogSa(right->out())->entityId();
  constexpr AttributeId model = Phy88E1680ChipConfig::AttrId::model;
  testHooks(left->out()).pieceSizeIs(4);
  clearTraces();
  String8::IteratorConst cut(String8("88E1680-B2"));
  R::transactionMarkerIs(left->out(), chipId, model, StreamAdapter::attrTransactionBegin, 0);
  R::stringPieceRecordIs(left->out(), chipId, model, cut);
  R::stringPieceRecordIs(left->out(), chipId, model, cut);
  R::transactionMarkerIs(left->out(), chipId, model, StreamAdapter::attrTransactionEnd, 0);
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_TRUE(chipCopy->model().empty());
  EXPECT_FALSE(right->demuxer()->flowIn(chipId)) << "the half-read text is dropped";

  // The last piece ends the text and its flow-in: the end marker then finds nothing to close and
  // is not handed on.
  String8::IteratorConst whole(String8("88E1680-B2"));
  R::transactionMarkerIs(left->out(), chipId, model, StreamAdapter::attrTransactionBegin, 0);
  for (int i = 0; i < 3; ++i) {
    R::stringPieceRecordIs(left->out(), chipId, model, whole);
  }
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(chipCopy->model().str(), "88E1680-B2");
  EXPECT_FALSE(right->demuxer()->flowIn(chipId));
  const auto* chipSa = chipCopy->naxNboAttrLogSa(right->out()).get();
  const std::size_t markers =
      callsOf(right->out(), chipSa, TraceCall::Kind::handleAttrTransaction).size();
  R::transactionMarkerIs(left->out(), chipId, model, StreamAdapter::attrTransactionEnd, 0);
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(callsOf(right->out(), chipSa, TraceCall::Kind::handleAttrTransaction).size(), markers);
  // So does a text that comes in one piece.
  String8::IteratorConst short_(String8("B3"));
  R::transactionMarkerIs(left->out(), chipId, model, StreamAdapter::attrTransactionBegin, 0);
  R::stringPieceRecordIs(left->out(), chipId, model, short_);
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(chipCopy->model().str(), "B3");
  EXPECT_FALSE(right->demuxer()->flowIn(chipId));
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
}

} // namespace
} // namespace AttrLogTest

namespace AttrLogTest {
namespace {

// A member whose adapter here holds no identifier of its own (the peer named it with one that is
// not an assigned identifier) is bound nowhere else: the next record for it binds the same member
// instead of replacing it.
TEST_F(Mount, AMemberWhoseAdapterHoldsNoAssignedIdentifierIsBoundAgainNotReplaced) {
  R::memberCreationRecordIs(left->out(), originSa->entityId(), 258, EntityId{2, 0}, String8("c0"),
                            static_cast<unsigned char>(2));
  EXPECT_EQ(deliverRight(), 0u);
  const Ptr<Phy88E1680ChipConfig> first = copy->chipConfig("c0");
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->naxNboAttrLogSa(right->out()));
  ASSERT_FALSE(first->naxNboAttrLogSa(right->out())->entityId().isAssigned());

  const EntityId id = freshId(4);
  R::memberCreationRecordIs(left->out(), originSa->entityId(), 258, id, String8("c0"),
                            static_cast<unsigned char>(2));
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(copy->chipConfig("c0").get(), first.get());
  EXPECT_EQ(first->naxNboAttrLogSa(right->out())->entityId(), id);
}

} // namespace
} // namespace AttrLogTest

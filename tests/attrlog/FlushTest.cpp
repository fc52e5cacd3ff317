// The flush of pending writes: the resume identifier for every start, abort markers first, the
// flush of a whole tree by the flush driver until nothing is owed, and the member adapters that
// the descriptors attach through childAttrLogIs.
#include "../ExpectedTables.h"
#include "SyncFixture.h"

#include "nax/AttrLogTestHooks.h"
#include "nax/FlushDriver.h"

#include <algorithm>
#include <tuple>

namespace AttrLogTest {
namespace {

using Nax::Hooks::adapterOf;

// The base fixture leaves the test body abstract, so an empty override makes it an ordinary
// object. Tests can then create one inside a loop, and every table row starts from fresh sides,
// entities and adapters.
struct Case : SyncTest {
  void TestBody() override {}
};

// One call of the flush, on a fresh full-serialisation flow-out, with no room after the first
// step: where it says to resume.
struct ResumeRow {
  // Selects the adapter through adapterNamed.
  const char* type;
  AttributeId start;
  // The identifier to pass to the next call, or 0 when the flow-out owes nothing more.
  AttributeId resume;
};

// The steps of a type with a test table: its attributes with a mutator and its collections, in
// identifier order; a text is unfinished without room.
struct Step {
  AttributeId id;
  bool isText;
};

std::vector<Step> stepsOf(std::span<const ExpectedTables::Row> rows,
                          std::span<const std::uint32_t> collections) {
  std::vector<Step> steps;
  for (const ExpectedTables::Row& row : rows) {
    if (row.kind != ExpectedTables::Kind::constant) {
      steps.push_back({static_cast<AttributeId>(row.id), row.kind == ExpectedTables::Kind::text});
    }
  }
  for (const std::uint32_t id : collections) {
    steps.push_back({static_cast<AttributeId>(id), false});
  }
  std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.id < b.id; });
  return steps;
}

// A step that finishes with something else still owed resumes at the next one, or at the first
// when it was the last (or the start lay beyond the last) and the flow-out still owes the others;
// a text resumes at itself. A start below the first step answers the first.
void addResumeRows(std::vector<ResumeRow>& out, const char* type, const std::vector<Step>& steps) {
  const auto after = [&](std::size_t i) {
    return steps[i].isText ? steps[i].id : steps[(i + 1) % steps.size()].id;
  };
  out.push_back({type, 0, steps[0].id});
  out.push_back({type, steps[0].id - 1, steps[0].id});
  for (std::size_t i = 0; i < steps.size(); ++i) {
    out.push_back({type, steps[i].id, after(i)});
  }
  out.push_back({type, steps.back().id + 1, steps[0].id});
  out.push_back({type, 0x7fffffff, steps[0].id});
}

// The chip's and the core's rows from their tables; a directory has one collection, 258.
const std::vector<ResumeRow> resumeRows = [] {
  using namespace ExpectedTables;
  std::vector<ResumeRow> rows;
  addResumeRows(rows, "chip", stepsOf(chipConfigRows, chipCollectionIds));
  addResumeRows(rows, "core", stepsOf(coreConfigRows, coreCollectionIds));
  rows.insert(rows.end(), {{"chips", 0, 258},
                           {"chips", 258, 0},
                           {"chips", 259, 258},
                           {"ports", 0, 258},
                           {"ports", 258, 0},
                           {"ports", 300, 258}});
  return rows;
}();

// Maps a row's type name to the fixture's adapter. A name other than chip, core or chips gives the
// port directory's adapter, so a new type needs its own branch here.
StreamAdapter& adapterNamed(SyncTest& t, const std::string& type) {
  if (type == "chip") {
    return *t.chipSa;
  }
  if (type == "core") {
    return *t.coreSa;
  }
  // The two directory adapters have different types. The cast gives both branches the common base,
  // so the result is a reference to the adapter itself.
  return type == "chips" ? static_cast<StreamAdapter&>(*t.chipDirSa) : *t.portDirSa;
}

TEST(FlushTest, EveryStartAnswersWhereTheNextCallResumes) {
  for (const ResumeRow& row : resumeRows) {
    SCOPED_TRACE(std::string(row.type) + " from " + std::to_string(row.start));
    Case t;
    t.chip->modelIs("a model name");
    StreamAdapter& sa = adapterNamed(t, row.type);
    Ptr<FlowOut> fo =
        t.left->demuxer()->createFlowOut(Ptr<StreamAdapter>(&sa), ConnectDesc(), false, 0);
    testHooks(t.out()).flowBudgetIs(0);
    EXPECT_EQ(sa.handleAttrFlowOut(row.start), row.resume);
    EXPECT_FALSE(sa.flag(StreamAdapter::handlingScheduledFlowOut)) << "restored";
    testHooks(t.out()).flowBudgetIs(std::nullopt);
    if (row.resume == 0) {
      EXPECT_FALSE(fo->hasDirtyAttributes()) << "0 answers that nothing is owed";
    }
  }
}

TEST(FlushTest, AFlushFromTheStartWritesEverythingOnceAndOwesNothing) {
  for (const char* type : {"chip", "core", "chips", "ports"}) {
    SCOPED_TRACE(type);
    Case t;
    t.chip->modelIs("model");
    t.chip->configReadyIs(true);
    t.core->crossover23Is(true);
    t.chip->coreConfigIs("c1");
    t.chipDir->chipConfigIs("x1", 1);
    StreamAdapter& sa = adapterNamed(t, type);
    Ptr<FlowOut> fo =
        t.left->demuxer()->createFlowOut(Ptr<StreamAdapter>(&sa), ConnectDesc(), false, 0);
    testHooks(t.out()).traceDel();
    AttributeId next = 0;
    int calls = 0;
    do {
      testHooks(t.out()).flowBudgetIs(1); // two steps or members a call
      next = sa.handleAttrFlowOut(next);
      ++calls;
    } while (next != 0 && calls < 40);
    EXPECT_EQ(next, 0);
    EXPECT_FALSE(fo->hasDirtyAttributes()) << "0 answers that nothing is owed";
    std::map<AttributeId, int> written;
    for (const TraceRecord& r : testHooks(t.out()).traceRecords()) {
      if (r.header.entityId == sa.entityId() &&
          r.header.instantiationTag != MsgHeader::transactionMarkerTag) {
        ++written[r.header.attrId];
      }
    }
    for (const auto& [aid, n] : written) {
      EXPECT_EQ(n, 1) << "attribute " << aid << " written once";
    }
    // The core's collections are empty here; the chip holds one core.
    const std::map<std::string, std::size_t> expectedAttributes{
        {"chip", ExpectedTables::mutableIds(ExpectedTables::chipConfigRows).size() +
                     std::size(ExpectedTables::chipCollectionIds)},
        {"core", ExpectedTables::mutableIds(ExpectedTables::coreConfigRows).size()},
        {"chips", 1},
        {"ports", 0}};
    EXPECT_EQ(written.size(), expectedAttributes.at(type))
        << "every attribute and non-empty collection";
  }
}

TEST(FlushTest, AbortMarkersGoFirstWhateverTheStart) {
  Case t;
  Ptr<FlowOut> fo = t.left->demuxer()->createFlowOut(Ptr<StreamAdapter>(t.chipSa), ConnectDesc(),
                                                     false, StreamAdapter::writerFlowOutStart);
  fo->pendingAbortIs(271);
  fo->pendingAbortIs(259);
  testHooks(t.out()).traceDel();
  EXPECT_EQ(t.chipSa->handleAttrFlowOut(272), 0);
  EXPECT_EQ(collectionEvents(testHooks(t.out()).traceRecords(), t.chipSa->entityId(), 259),
            (std::vector<std::string>{"abort"}));
  EXPECT_EQ(collectionEvents(testHooks(t.out()).traceRecords(), t.chipSa->entityId(), 271),
            (std::vector<std::string>{"abort"}));
  EXPECT_TRUE(fo->pendingAborts().empty());
  EXPECT_EQ(testHooks(t.out()).traceRecords().at(0).header.attrId, 259) << "ascending";
}

// The whole state asked for while a flow-out that began past the first attribute still owes
// abort markers: the new full flow-out keeps them, and they go before the new synchronisation.
TEST(FlushTest, AbortsOwedBeforeTheWholeStateGoBeforeItsBeginMarker) {
  Case t;
  t.chip->coreConfigIs("core7");
  Ptr<FlushDriver> driver(new FlushDriver(t.out()));
  Ptr<FlowOut> old = t.left->demuxer()->createFlowOut(Ptr<StreamAdapter>(t.chipSa), ConnectDesc(),
                                                      false, StreamAdapter::writerFlowOutStart);
  old->pendingAbortIs(271);
  testHooks(t.out()).traceDel();
  FlushDriver::fullStateOwed(*t.chipSa);
  ASSERT_NE(t.chipSa->flowOut().get(), old.get());
  EXPECT_EQ(t.chipSa->flowOut()->start(), 0u);
  EXPECT_TRUE(driver->run());
  EXPECT_EQ(collectionEvents(testHooks(t.out()).traceRecords(), t.chipSa->entityId(), 271),
            (std::vector<std::string>{"abort", "begin", "+core7", "end"}));
}

TEST(FlushTest, ASuspendedCollectionStopsTheFlushAndIsRepeatedFirst) {
  Case t;
  Ptr<Phy88E1680PortConfig> port(
      new Phy88E1680PortConfig("p", nullptr, "a", "1", PhyAlaskaTypes::PortId(1)));
  t.out()->entityIdIs(port, EntityId{41, 0});
  t.core->phyConfigIs(port);
  Ptr<FlowOut> fo =
      t.left->demuxer()->createFlowOut(Ptr<StreamAdapter>(t.coreSa), ConnectDesc(), false, 0);
  testHooks(t.out()).entityIdAvailableIs(port, false);
  EXPECT_EQ(t.coreSa->handleAttrFlowOut(0), 263);
  EXPECT_TRUE(fo->naxDataBits() & FlowOut::suspended);
  testHooks(t.out()).entityIdAvailableIs(port, true);
  EXPECT_EQ(t.coreSa->handleAttrFlowOut(263), 0);
  EXPECT_FALSE(fo->naxDataBits() & FlowOut::suspended);
  EXPECT_FALSE(fo->hasDirtyAttributes());
}

// A tree: two chips in the directory, each with two cores, each core with an MDIO access.
struct TreeCase : Case {
  // Gives 2 chips, 4 cores and 4 MDIO accesses. The names chip0, chip1, core0, core1 and mdio are
  // the ones the tests look for in the collection events.
  TreeCase() {
    for (int c = 0; c < 2; ++c) {
      Ptr<Phy88E1680ChipConfig> chip =
          chipDir->chipConfigIs("chip" + std::to_string(c), static_cast<unsigned char>(c));
      chip->modelIs("model of chip " + std::to_string(c));
      chip->poeSupportedIs(true);
      for (int k = 0; k < 2; ++k) {
        Ptr<Phy88E1680CoreConfig> core = chip->coreConfigIs("core" + std::to_string(k));
        core->hostTxPolaritySwappedIs(k == 1);
        core->yoliDescIs("mdio", Hardware::KembAccelId(1), Hardware::Mdio::BusId(2),
                         Hardware::Mdio::PortAddr(static_cast<std::uint8_t>(k)));
      }
    }
  }
};

TEST(FlushTest, TheDriverFlushesAWholeTreeOwnersFirstAndResumesWhenRoomComesBack) {
  // Room k: the output's flow continues k - 1 times per run, once for the driver's own question
  // and the rest for the flush; a string piece needs one.
  for (std::uint32_t room : {3u, 4u, 6u, 1000u}) {
    SCOPED_TRACE("room " + std::to_string(room));
    TreeCase t;
    Ptr<FlushDriver> driver(new FlushDriver(t.out()));
    testHooks(t.out()).traceDel();
    FlushDriver::fullStateOwed(*t.chipDirSa);
    int runs = 0;
    bool done = false;
    while (!done && runs < 500) {
      testHooks(t.out()).flowBudgetIs(room - 1);
      done = driver->run();
      ++runs;
    }
    testHooks(t.out()).flowBudgetIs(std::nullopt);
    EXPECT_TRUE(done);
    EXPECT_EQ(driver->pendingCount(), 0u);
    EXPECT_FALSE(t.chipDirSa->flowOut()) << "dropped once nothing is owed";
    const auto records = testHooks(t.out()).traceRecords();
    EXPECT_EQ(collectionEvents(records, t.chipDirSa->entityId(), 258),
              (std::vector<std::string>{"begin", "+chip0", "+chip1", "end"}));
    for (const char* name : {"chip0", "chip1"}) {
      Ptr<Phy88E1680ChipConfig> chip = t.chipDir->chipConfig(name);
      AdapterPtr chipSa = adapterOf(*chip, t.out());
      ASSERT_TRUE(chipSa);
      EXPECT_FALSE(chipSa->flowOut());
      EXPECT_EQ(collectionEvents(records, chipSa->entityId(), 271),
                (std::vector<std::string>{"begin", "+core0", "+core1", "end"}));
      AdapterPtr coreSa = adapterOf(*chip->coreConfig("core1"), t.out());
      ASSERT_TRUE(coreSa);
      EXPECT_EQ(collectionEvents(records, coreSa->entityId(), 262),
                (std::vector<std::string>{"begin", "+mdio", "end"}));
    }
    if (room == 3) {
      EXPECT_GT(runs, 20) << "the output filled many times";
    }
  }
}

// The core came to owe its reference to a port before the port directory came to owe the port's
// member-creation record, which gives the port its identifier: the core waits behind the
// directory instead of holding the directory up for good.
TEST(FlushTest, AnAdapterWaitingForAnIdentifierGoesBehindTheAdaptersThatOweIt) {
  Case t;
  Ptr<FlushDriver> driver(new FlushDriver(t.out()));
  testHooks(t.out()).sufficientBufferIs(false); // every write defers
  t.core->crossover01Is(true);
  Ptr<Phy88E1680PortConfig> port =
      t.portDir->phyConfigIs("p3", nullptr, "api", "1", PhyAlaskaTypes::PortId(3));
  t.core->phyConfigIs(port);
  testHooks(t.out()).sufficientBufferIs(std::nullopt);
  testHooks(t.out()).traceDel();
  EXPECT_TRUE(driver->run());
  EXPECT_EQ(driver->pendingCount(), 0u);
  AdapterPtr portSa = adapterOf(*port, t.out());
  ASSERT_TRUE(portSa);
  std::vector<std::string> order;
  for (const TraceRecord& r : testHooks(t.out()).traceRecords()) {
    if (r.header.entityId == t.portDirSa->entityId() && r.header.attrId == 258) {
      order.push_back("port created");
    } else if (r.header.entityId == t.coreSa->entityId() && r.header.attrId == 263) {
      order.push_back("port referenced");
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"port created", "port referenced"}));
}

TEST(FlushTest, ARemountInTheMiddleOfAFlushSendsTheWholeTreeOnTheNewOutput) {
  TreeCase t;
  Ptr<FlushDriver> before(new FlushDriver(t.out()));
  FlushDriver::fullStateOwed(*t.chipDirSa);
  testHooks(t.out()).flowBudgetIs(3);
  EXPECT_FALSE(before->run()) << "stopped part way";
  testHooks(t.out()).flowBudgetIs(std::nullopt);
  Ptr<Phy88E1680ChipConfig> chip0 = t.chipDir->chipConfig("chip0");
  ASSERT_TRUE(adapterOf(*chip0, t.out()));

  const Ptr<Out>& other = t.right->out();
  testHooks(other).traceIs(true);
  t.chipDirSa->doRemountSelf(other);
  EXPECT_FALSE(t.chipDirSa->flowOut()) << "what the old output was owed is dropped";
  EXPECT_FALSE(adapterOf(*chip0, t.out())) << "the members left the old output too";
  EXPECT_TRUE(before->run()) << "nothing left for the old output";

  Ptr<FlushDriver> after(new FlushDriver(other));
  FlushDriver::fullStateOwed(*t.chipDirSa);
  EXPECT_TRUE(after->run());
  const auto records = testHooks(other).traceRecords();
  EXPECT_EQ(collectionEvents(records, t.chipDirSa->entityId(), 258),
            (std::vector<std::string>{"begin", "+chip0", "+chip1", "end"}));
  AdapterPtr moved = adapterOf(*chip0, other);
  ASSERT_TRUE(moved);
  EXPECT_EQ(collectionEvents(records, moved->entityId(), 271),
            (std::vector<std::string>{"begin", "+core0", "+core1", "end"}));
}

// childAttrLogIs: the four owning collections, with the member each attaches.
struct ChildRow {
  const char* coll;
  AttributeId aid;
  // A function rather than a ready pointer, so the type is asked for while the test runs and not
  // while this table is being initialised.
  Nax::NaxType* (*type)();
  // Creates the member in its owner on each call, so it has to be given a fresh fixture.
  std::function<Ptr<NotifyingEntity>(SyncTest&)> member;
  // The adapter of the entity that owns the collection, whose flags the new member's adapter takes
  // over.
  std::function<StreamAdapter&(SyncTest&)> owner;
};

// phyConfig stands here for the port directory's collection, 258. The core's collection of ports,
// 263, refers to ports made elsewhere and does not own them, so it has no row.
const ChildRow childRows[] = {
    {"chipConfig", 258, &Phy88E1680ChipConfigDir::_fwkType,
     [](auto& t) { return Ptr<NotifyingEntity>(t.chipDir->chipConfigIs("x", 4).get()); },
     [](auto& t) -> StreamAdapter& { return *t.chipDirSa; }},
    {"coreConfig", 271, &Phy88E1680ChipConfig::_fwkType,
     [](auto& t) { return Ptr<NotifyingEntity>(t.chip->coreConfigIs("x").get()); },
     [](auto& t) -> StreamAdapter& { return *t.chipSa; }},
    {"phyConfig", 258, &Phy88E1680PortConfigDir::_fwkType,
     [](auto& t) {
       return Ptr<NotifyingEntity>(
           t.portDir->phyConfigIs("x", nullptr, "a", "1", PhyAlaskaTypes::PortId(0)).get());
     },
     [](auto& t) -> StreamAdapter& { return *t.portDirSa; }},
    {"yoliDesc", 262, &Phy88E1680CoreConfig::_fwkType,
     [](auto& t) {
       return Ptr<NotifyingEntity>(t.core
                                       ->yoliDescIs("x", Hardware::KembAccelId(1),
                                                    Hardware::Mdio::BusId(1),
                                                    Hardware::Mdio::PortAddr(1))
                                       .get());
     },
     [](auto& t) -> StreamAdapter& { return *t.coreSa; }},
};

// Builds a descriptor that carries just a name and an identifier; the other parts stay null, empty
// or 0.
Ptr<const NaxAttr> attrNamed(const char* name, AttributeId aid) {
  return Ptr<const NaxAttr>(new NaxAttr(Name(name), nullptr, nullptr, nullptr, {}, 0, aid));
}

TEST(FlushTest, ChildAttrLogIsAttachesAMemberThroughItsOwnersAdapter) {
  for (const ChildRow& row : childRows) {
    SCOPED_TRACE(row.coll);
    Case t;
    StreamAdapter& owner = row.owner(t);
    owner.flagIs(StreamAdapter::forceDeferral | StreamAdapter::deferredWritePath, true);
    testHooks(t.out()).sufficientBufferIs(false); // the member's own change only marks it owed
    Ptr<NotifyingEntity> member = row.member(t);
    testHooks(t.out()).sufficientBufferIs(std::nullopt);
    ASSERT_FALSE(adapterOf(*member, t.out())) << "not written yet";
    testHooks(t.out()).traceDel();
    owner.flagIs(0x400, true); // a framework bit the member does not take
    row.type()->childAttrLogIs(attrNamed(row.coll, row.aid), member, t.out());
    AdapterPtr child = adapterOf(*member, t.out());
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->flag(0x400));
    EXPECT_TRUE(child->flag(StreamAdapter::forceDeferral)) << "the owner's flags";
    const auto records = testHooks(t.out()).traceRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].header.attrId, row.aid);
    EXPECT_EQ(records[0].header.instantiationTag, MsgHeader::memberCreationTag);
  }
}

TEST(FlushTest, ChildAttrLogIsRefusesWhatItCannotAttachAndHandsOnOtherAttributes) {
  for (const ChildRow& row : childRows) {
    SCOPED_TRACE(row.coll);
    Case t;
    Ptr<NotifyingEntity> member = row.member(t);
    const Ptr<const NaxAttr> attr = attrNamed(row.coll, row.aid);
    Nax::NaxType* type = row.type();
    EXPECT_THROW(type->childAttrLogIs(attr, member, loneOut()), RangeException)
        << "no adapter of the owner on that output";
    EXPECT_THROW(type->childAttrLogIs(attr, member, Ptr<Out>()), RangeException);
    // The chip directory is not a member in any of the four rows, so one wrong object serves them
    // all.
    EXPECT_THROW(type->childAttrLogIs(attr, Ptr<PtrInterface>(t.chipDir), t.out()), RangeException)
        << "not a member of that type";
    // A member taken out of its collection has no owner any more.
    if (std::string(row.coll) == "coreConfig") {
      // The pointer keeps the removed core alive, so the refusal is about the missing owner and
      // not about a missing object.
      Ptr<Phy88E1680CoreConfig> taken = t.chip->coreConfigDel("x");
      EXPECT_THROW(type->childAttrLogIs(attr, taken, t.out()), RangeException);
    }
    const auto* counted = dynamic_cast<const Schema::ModelType<Phy88E1680ChipConfig>*>(
        Phy88E1680ChipConfig::_fwkType());
    if (std::string(row.coll) == "coreConfig") {
      ASSERT_TRUE(counted);
      const std::uint32_t before = counted->readCount();
      // Neither the name nor 999 matches a collection this type attaches, so the call takes the
      // other path, and the base type's counter, one higher afterwards, proves it.
      type->childAttrLogIs(attrNamed("other", 999), member, t.out());
      EXPECT_EQ(counted->readCount(), before + 1) << "handed on to the base type";
    }
  }
}

// A driver on an output with little room, filled by a tree of chips before the tree is sent. The
// peer holds no copy: it refuses every record as naming an unknown entity.
struct FlushDriverRoom : ::testing::Test {
  FlushDriverRoom() {
    std::tie(local, peer) =
        ConnectionSide::pairNew("local", "peer", Out::defaultMaxMessageSize + 400);
    for (int c = 0; c < 6; ++c) {
      Ptr<Phy88E1680ChipConfig> chip =
          chips->chipConfigIs("chip" + std::to_string(c), static_cast<unsigned char>(c));
      chip->modelIs(std::string(2000, 'm'));
      chip->coreConfigIs("core");
    }
    driver = Ptr<FlushDriver>(new FlushDriver(local->out()));
    chipsSa = chips->naxNboAttrLogSaIs(0, 1, local->out(), nullptr);
    FlushDriver::fullStateOwed(*chipsSa);
  }
  ~FlushDriverRoom() override { local->close(); }

  Ptr<ConnectionSide> local, peer;
  Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Ptr<FlushDriver> driver;
  AdapterPtr chipsSa;
};

// The driver stops when the output fills; each record the peer reads gives room back, and the
// driver goes on by itself until nothing is owed.
TEST_F(FlushDriverRoom, ThePeerReadingResumesTheDriver) {
  ASSERT_FALSE(driver->run()) << "the output fills before the tree is sent";
  const std::uint64_t callsWhenFull = driver->calls();

  // Reading a refused record gives the room back all the same.
  Demuxer& reader = *peer->demuxer();
  auto taken = [&reader] {
    const std::uint32_t refused = reader.recordsRefused();
    return reader.recordsHandle() + (reader.recordsRefused() - refused);
  };
  std::uint64_t read = 0;
  while (taken() > 0 && read < 10000) {
    ++read;
  }
  EXPECT_GT(driver->calls(), callsWhenFull) << "resumed without a call of run()";
  EXPECT_EQ(driver->pendingCount(), 0u);
  EXPECT_FALSE(chipsSa->flowOut());
  for (int c = 0; c < 6; ++c) {
    Ptr<Phy88E1680ChipConfig> chip = chips->chipConfig("chip" + std::to_string(c));
    AdapterPtr chipSa = adapterOf(*chip, local->out());
    ASSERT_TRUE(chipSa);
    EXPECT_FALSE(chipSa->flowOut()) << "chip " << c << " owes nothing";
  }
}

// A refused record on its own gives the room back: no read that succeeds after it is needed to
// resume the driver.
TEST_F(FlushDriverRoom, EachRefusedRecordOnItsOwnResumesTheDriver) {
  ASSERT_FALSE(driver->run());
  const std::uint64_t callsWhenFull = driver->calls();
  Demuxer& reader = *peer->demuxer();
  // Looked at right after each refusal: the read that finds nothing left would resume it too.
  bool resumed = false;
  for (int i = 0; i < 10000 && !resumed; ++i) {
    try {
      if (!reader.recordHandle()) {
        break;
      }
      FAIL() << "a record for an unknown entity was taken";
    } catch (const RangeException&) {
      resumed = driver->calls() > callsWhenFull;
    }
  }
  EXPECT_TRUE(resumed) << "no refused record resumed the driver";
}

// An adapter whose flush raises while `fails` holds.
struct FailingAdapter : StreamAdapter {
  using StreamAdapter::StreamAdapter;
  AttributeId handleAttrFlowOut(AttributeId) override {
    ++flushes;
    if (fails) {
      throwRangeException("flush refused");
    }
    return 0;
  }
  int flushes = 0;
  bool fails = true;
};

// The first adapter in the driver's queue raises on every flush. The peer's reads resume the
// driver: the failure is kept as the driver's, not taken for a refused record, the failing adapter
// waits aside, and the records owed behind it go while the reader ends. The owner's own run()
// tries the failing adapter again and hears its failure.
TEST(FlushDriverFailure, AFailingAdapterIsSetAsideAndTheReaderNeverSpins) {
  auto [local, peer] = ConnectionSide::pairNew("local", "peer", Out::defaultMaxMessageSize + 400);
  Ptr<Phy88E1680ChipConfigDir> chips(new Phy88E1680ChipConfigDir("chips"));
  Ptr<Phy88E1680ChipConfigDir> copies(new Phy88E1680ChipConfigDir("chips"));
  AdapterPtr chipsSa = chips->naxNboAttrLogSaIs(0, 1, local->out(), nullptr);
  AdapterPtr copiesSa = copies->naxNboAttrLogSaIs(0, 1, peer->out(), nullptr);
  copiesSa->doEntityIdIs(chipsSa->entityId(), Ptr<Demuxer>(peer->demuxer()), true);
  Ptr<FlushDriver> driver(new FlushDriver(local->out()));
  auto failing = StreamAdapter::adapterNew<FailingAdapter>(0, 1, local->out(), nullptr);
  local->demuxer()->createFlowOut(failing, ConnectDesc(), false, 0);
  driver->pendingIs(failing);
  testHooks(local->out()).sufficientBufferIs(false); // every change waits for the driver, behind it
  for (int c = 0; c < 6; ++c) {
    chips->chipConfigIs("chip" + std::to_string(c), static_cast<unsigned char>(c))
        ->modelIs(std::string(2000, 'm'));
  }
  testHooks(local->out()).sufficientBufferIs(std::nullopt);
  ASSERT_EQ(driver->pendingCount(), 2u);

  // Bounded, so that a reader that never ends fails here rather than hangs.
  Demuxer& reader = *peer->demuxer();
  int raised = 0;
  int reads = 0;
  for (; reads < 10000; ++reads) {
    try {
      if (!reader.recordHandle() && peer->in()->bufferedSize() == 0) {
        break;
      }
    } catch (const Exception&) {
      ++raised;
    }
  }
  ASSERT_LT(reads, 10000) << "the reader did not end";
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(reader.recordsHandle(), 0u) << "and returns";
  EXPECT_EQ(reader.recordsRefused(), 0u) << "no record was refused";
  EXPECT_EQ(failing->flushes, 1) << "set aside, not tried again for every record read";
  EXPECT_EQ(driver->failures().count, 1u);
  EXPECT_EQ(driver->failures().first, "flush refused");
  EXPECT_EQ(driver->pendingCount(), 1u) << "the failing adapter still owes";
  for (int c = 0; c < 6; ++c) {
    Ptr<Phy88E1680ChipConfig> copy = copies->chipConfig("chip" + std::to_string(c));
    ASSERT_TRUE(copy) << c;
    EXPECT_EQ(copy->model().str(), std::string(2000, 'm')) << c;
  }

  EXPECT_THROW(driver->run(), RangeException) << "the owner's run hears it";
  EXPECT_EQ(failing->flushes, 2);
  EXPECT_EQ(driver->failures().count, 2u);
  failing->fails = false;
  EXPECT_TRUE(driver->run()) << "tried again, it flushes";
  EXPECT_EQ(driver->pendingCount(), 0u);
  EXPECT_EQ(driver->failures().first, "flush refused") << "the first failure stays";
  local->close();
  peer->close();
}

} // namespace
} // namespace AttrLogTest

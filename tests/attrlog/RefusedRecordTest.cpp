// A record that the output refuses (AttrLogRecordException) loses nothing: the attribute, member or
// reference stays owed in a flow-out, as if its write had been deferred, and the next flush writes
// its latest value, also after the writer's own retries were all refused.
#include "MountFixture.h"
#include "SyncFixture.h"

#include "nax/AttrLogTestHooks.h"
#include "nax/FlushDriver.h"
#include "platform/PhyConfigAdapter.h"

#include <functional>

namespace AttrLogTest {
namespace {

using PortSa = Phy88E1680PortConfig::NaxNboAttrLogSa;
using PlatformFlowOut = Hardware::Phy::PhyConfig::NaxNboAttrLogSa::FlowOut;

struct RefusedRecordTest : WriterTest {
  RefusedRecordTest() {
    AdapterPtr a = port->naxNboAttrLogSaIs(0, 1, out(), nullptr);
    portSa = Ptr<PortSa>(dynamic_cast<PortSa*>(a.get()));
    testHooks(out()).traceDel();
  }

  // Initialised before the constructor's body runs, which is why the body can already attach an
  // adapter to it.
  Ptr<Phy88E1680PortConfig> port{new Phy88E1680PortConfig("port1", Ptr<MdioYoli::YoliDesc>(), "api",
                                                          "1.0", PhyAlaskaTypes::PortId(1))};
  Ptr<PortSa> portSa;
};

// One writer: its adapter, a change, whether the attribute is owed, a flush of it, and the value
// that the flush must write.
struct RefusedRow {
  const char* name;
  AttributeId aid;
  std::function<StreamAdapter&(RefusedRecordTest&)> adapter;
  std::function<void(RefusedRecordTest&)> change;
  std::function<bool(RefusedRecordTest&)> owed;
  std::function<void(RefusedRecordTest&)> flush;
  // Compared with the last value of the flushed record.
  TraceValue written;
};

// In the chip's rows the bit is 1 shifted by the identifier minus 258: 259 gives 0x2, 263 gives
// 0x20 and 270 gives 0x1000. An absent flow-out counts as owing nothing, which is what the check
// after a flush may meet.
bool chipOwes(RefusedRecordTest& t, AttributeId aid, std::uint32_t bit) {
  auto fo = t.chipSa->flowOut();
  return fo && (fo->naxDirtyBitSet0().value() & bit) != 0 && fo->attrId() == aid;
}
// The port's debts are kept by the platform's flow-out type, hence the cast. If there is no
// flow-out, or one of another type, nothing is owed.
bool portOwes(RefusedRecordTest& t, AttributeId aid) {
  auto* fo = dynamic_cast<PlatformFlowOut*>(t.portSa->flowOut().get());
  return fo && fo->owed(aid);
}

// Chip and core rows enter the flushing state and call the attribute's writer directly; port rows
// go through handleAttrFlowOut, where 0 means that nothing remains to be written.
const RefusedRow refusedRows[] = {
    {"chip bool", 263, [](auto& t) -> StreamAdapter& { return *t.chipSa; },
     [](auto& t) { t.chip->configReadyIs(true); }, [](auto& t) { return chipOwes(t, 263, 0x20); },
     [](auto& t) {
       t.flushing(*t.chipSa);
       t.chipSa->onConfigReady();
     },
     TraceValue::boolean(true)},
    {"chip temperature", 270, [](auto& t) -> StreamAdapter& { return *t.chipSa; },
     [](auto& t) { t.chip->upperTempBoundIs(77.5); },
     [](auto& t) { return chipOwes(t, 270, 0x1000); },
     [](auto& t) {
       t.flushing(*t.chipSa);
       t.chipSa->onUpperTempBound();
     },
     TraceValue::f64(77.5)},
    {"core bool", 260, [](auto& t) -> StreamAdapter& { return *t.coreSa; },
     [](auto& t) { t.core->hostTxPolaritySwappedIs(true); },
     [](auto& t) {
       auto fo = t.coreSa->flowOut();
       return fo && (fo->naxDirtyBitSet0().value() & 0x8) != 0 && fo->attrId() == 260;
     },
     [](auto& t) {
       t.flushing(*t.coreSa);
       t.coreSa->onHostTxPolaritySwapped();
     },
     TraceValue::boolean(true)},
    {"chip string", 259, [](auto& t) -> StreamAdapter& { return *t.chipSa; },
     [](auto& t) { t.chip->modelIs("m88"); }, [](auto& t) { return chipOwes(t, 259, 0x2); },
     [](auto& t) {
       t.flushing(*t.chipSa);
       // True means that the whole text went out. A longer one could need further pieces.
       EXPECT_TRUE(t.chipSa->naxHandleModelSerialize());
     },
     TraceValue::piece(3, 0, "m88")},
    {"port bool", 303, [](auto& t) -> StreamAdapter& { return *t.portSa; },
     [](auto& t) { t.port->configReadyIs(true); }, [](auto& t) { return portOwes(t, 303); },
     [](auto& t) { EXPECT_EQ(t.portSa->handleAttrFlowOut(303), 0); }, TraceValue::boolean(true)},
    {"port string", 261, [](auto& t) -> StreamAdapter& { return *t.portSa; },
     [](auto& t) { t.port->modelIs("p1"); }, [](auto& t) { return portOwes(t, 261); },
     [](auto& t) { EXPECT_EQ(t.portSa->handleAttrFlowOut(261), 0); },
     TraceValue::piece(2, 0, "p1")},
};

TEST_F(RefusedRecordTest, ARefusedRecordLeavesItsAttributeOwedForTheFlush) {
  for (const RefusedRow& r : refusedRows) {
    SCOPED_TRACE(r.name);
    StreamAdapter& sa = r.adapter(*this);
    sa.flowOutDel();
    deferredPath(sa);
    testHooks(out()).traceDel();
    testHooks(out()).recordExceptionInjectIs(0);
    r.change(*this);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(callsOf(out(), &sa, TraceCall::Kind::notificationException).size(), 1u)
        << "the refusal goes on to the dispatch";
    ASSERT_TRUE(sa.flowOut()) << "a flow-out is opened as for a deferral";
    EXPECT_EQ(sa.flowOut()->start(), StreamAdapter::writerFlowOutStart);
    EXPECT_TRUE(r.owed(*this));

    r.flush(*this);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header.attrId, r.aid);
    EXPECT_EQ(recs[0].values.back(), r.written);
    EXPECT_FALSE(r.owed(*this)) << "written, so no longer owed";
    sa.flagIs(StreamAdapter::handlingScheduledFlowOut, false);
  }
}

// A member's removal is owed like an attribute: a refused removal record is written by the next
// flush, so that the peer does not keep the member.
TEST_F(RefusedRecordTest, ARefusedMemberRemovalLeavesTheKeyOwedForTheFlush) {
  chip->coreConfigIs("k1");
  chipSa->flowOutDel();
  testHooks(out()).traceDel();
  testHooks(out()).recordExceptionInjectIs(0);
  chip->coreConfigDel("k1");
  EXPECT_TRUE(records().empty());
  ASSERT_TRUE(chipSa->flowOut()) << "a flow-out is opened as for a deferral";

  flushing(*chipSa);
  chipSa->handleAttrFlowOut(Phy88E1680ChipConfig::AttrId::coreConfig);
  const auto recs = records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].header.attrId, -Phy88E1680ChipConfig::AttrId::coreConfig);
  EXPECT_EQ(recs[0].values.at(0), TraceValue::string("k1"));
  chipSa->flagIs(StreamAdapter::handlingScheduledFlowOut, false);
}

// A member whose creation record the output keeps refusing, past the writer's own retries, is
// owed like any deferred member: the next flush announces it and the peer makes it.
TEST(RefusedMemberTest, AMemberRefusedPastTheRetriesIsAnnouncedByTheNextFlush) {
  struct Mount : MountSides {
    void TestBody() override {}
  } m;
  Ptr<Phy88E1680ChipConfigDir> origin(new Phy88E1680ChipConfigDir("chips"));
  Ptr<Phy88E1680ChipConfigDir> copy(new Phy88E1680ChipConfigDir("chips"));
  auto originSa = adapterOn(*origin, m.left->out());
  auto copySa = adapterOn(*copy, m.right->out());
  copySa->doEntityIdIs(originSa->entityId(), Ptr<Demuxer>(m.right->demuxer()), true);
  Ptr<Nax::NboAttrLog::FlushDriver> driver(new Nax::NboAttrLog::FlushDriver(m.left->out()));
  m.clearTraces();

  testHooks(m.left->out()).recordExceptionInjectIs(0, 5);
  origin->chipConfigIs("c0", 2);
  EXPECT_EQ(callsOf(m.left->out(), originSa.get(), TraceCall::Kind::notificationException).size(),
            1u)
      << "the refusal goes on to the dispatch";
  EXPECT_TRUE(testHooks(m.left->out()).traceRecords().empty());
  EXPECT_TRUE(originSa->flowOut()) << "the member is owed";

  EXPECT_TRUE(driver->run());
  EXPECT_EQ(m.deliverRight(), 0u);
  EXPECT_TRUE(copy->chipConfig("c0"));
}

// Every writer whose record carries an entity identifier retries a refusal a few times; refused
// past that, the member or reference stays owed and the next flush writes it.
TEST(RefusedMemberTest, ARecordRefusedPastTheRetriesIsWrittenByTheNextFlush) {
  struct Case : SyncTest {
    void TestBody() override {}
  };
  struct Row {
    std::string name;
    AttributeId aid;
    std::function<StreamAdapter&(Case&)> owner;
    std::function<void(Case&)> change;
    std::string key;
  };
  std::vector<Row> rows;
  for (const CollectionRow& c : collectionRows) {
    rows.push_back(
        {c.name, c.aid, c.owner, [&c](Case& t) { c.add(t, 0); }, c.owning ? memberName(0) : "0"});
  }
  rows.push_back({"chip's reset", Phy88E1680ChipConfig::AttrId::reset,
                  [](Case& t) -> StreamAdapter& { return *t.chipSa; },
                  [](Case& t) {
                    Ptr<Fru::Gpo> gpo(new Fru::Gpo("gpo"));
                    t.out()->entityIdIs(gpo, EntityId{0x901, 0});
                    t.chip->resetIs(gpo);
                  },
                  ""});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Case t;
    Ptr<Nax::NboAttrLog::FlushDriver> driver(new Nax::NboAttrLog::FlushDriver(t.out()));
    const EntityId owner = row.owner(t).entityId();
    testHooks(t.out()).recordExceptionInjectIs(0, 5);
    row.change(t);
    EXPECT_TRUE(driver->run());
    const std::vector<std::string> events = collectionEvents(t.records(), owner, row.aid);
    if (row.key.empty()) {
      EXPECT_EQ(events.size(), 1u);
    } else {
      EXPECT_EQ(events, std::vector<std::string>{"+" + row.key});
    }
  }
}

} // namespace
} // namespace AttrLogTest

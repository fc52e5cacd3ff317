// The port status's reader, through the bytes its peer writes: every attribute and the pairSkew
// entries and removals applied without echo or answered with the own value, malformed records
// refused with nothing applied, and a peer's full synchronisation of pairSkew removing exactly the
// entries it did not send.
#include "AttrLogFixture.h"

#include "../ExpectedTables.h"
#include "attrlog/Record.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "nax/AttrLogTestHooks.h"

#include <functional>
#include <map>
#include <string>

namespace AttrLogTest {
namespace {

using Hardware::Alaska::Phy88E1680PortStatus;
using StatusSa = Phy88E1680PortStatus::NaxNboAttrLogSa;
namespace R = Hardware::Alaska::AttrLog;
constexpr auto begin = StreamAdapter::attrTransactionBegin;
constexpr auto end = StreamAdapter::attrTransactionEnd;

// A value of each attribute type unlike the type's initial value.
template <class T> T changed();
// The template has no general definition, so an attribute type without a specialisation here fails
// to link instead of being tested with some default value.
template <> bool changed<bool>() { return true; }
template <> double changed<double>() { return 12.5; }
template <> Interface::EthSpeed changed<Interface::EthSpeed>() {
  return Interface::EthSpeed::ethSpeed1Gbps;
}
template <> Interface::EthDuplex changed<Interface::EthDuplex>() {
  return Interface::EthDuplex::duplexFull;
}
template <> Hardware::PhyStatus::PcsLinkStatus changed<Hardware::PhyStatus::PcsLinkStatus>() {
  Hardware::PhyStatus::PcsLinkStatus v;
  // More than one field is set, so that losing either of them on the way makes the comparison
  // fail.
  v.linkUp = true;
  v.linkDownEvents = 7;
  return v;
}
template <> Orv::ConditionOrChangedStat changed<Orv::ConditionOrChangedStat>() {
  Orv::ConditionOrChangedStat v;
  v.current = true;
  v.changes = 5;
  v.lastChange = 2.5;
  return v;
}
template <> Orv::CountOrChangedStat changed<Orv::CountOrChangedStat>() {
  Orv::CountOrChangedStat v;
  // Needs more than 32 bits: cut to 32 it would arrive as 0x3456789a and no longer compare equal.
  v.count = 0x123456789aULL;
  v.changes = 9;
  v.lastChange = 3.75;
  return v;
}

struct AttrRow {
  const char* name;
  AttributeId aid;
  std::function<void(Phy88E1680PortStatus&)> change;
  std::function<bool(const Phy88E1680PortStatus&, const Phy88E1680PortStatus&)> same;
};
// Inside the macro, name stands for the attribute: name##Is is its setter and a.name() its getter.
// Name and Param are not used here, but the list passes five arguments to each row.
#define STATUS_READ_ROW(id, name, Name, Type, Param)                                               \
  {#name, id, [](Phy88E1680PortStatus& p) { p.name##Is(changed<Type>()); },                        \
   [](const Phy88E1680PortStatus& a, const Phy88E1680PortStatus& b) {                              \
     return a.name() == b.name();                                                                  \
   }},
const std::vector<AttrRow> attrRows = {TEST_PORT_STATUS_SCALARS(STATUS_READ_ROW)};
#undef STATUS_READ_ROW

std::map<int, int> entriesOf(const Phy88E1680PortStatus& port) {
  std::map<int, int> entries;
  for (auto it = port.pairSkewIter(); it; ++it) {
    entries[it->key()] = it->value();
  }
  return entries;
}

// Two port statuses on the two sides of one connection, their adapters under one identifier.
struct StatusPeers : Sides {
  StatusPeers() {
    testHooks(right->out()).traceIs(true);
    origin = adapterOn(original, left->out());
    copyAdapter = adapterOn(copy, right->out());
    copyAdapter->doEntityIdIs(origin->entityId(), Ptr<Demuxer>(right->demuxer()), true);
    tracesDel();
  }
  static Ptr<StatusSa> adapterOn(const Ptr<Phy88E1680PortStatus>& port, const Ptr<Out>& out) {
    Ptr<Entity::NaxNboAttrLogSa> a = port->naxNboAttrLogSaIs(0, 1, out, nullptr);
    return Ptr<StatusSa>(dynamic_cast<StatusSa*>(a.get()));
  }
  void tracesDel() {
    testHooks(left->out()).traceDel();
    testHooks(right->out()).traceDel();
  }
  // Every record the left wrote, handled on the right; answers how many were refused.
  std::uint32_t handleAll() {
    const std::uint32_t refused = right->demuxer()->recordsRefused();
    right->demuxer()->recordsHandle();
    return right->demuxer()->recordsRefused() - refused;
  }
  // The right takes its next record and hands it to the copy's adapter with the input.
  void answerNext() {
    const std::optional<MsgHeader> h = right->in()->recordNext();
    ASSERT_TRUE(h);
    copyAdapter->handleAttrDeserialization(h->attrId, 0, right->in()->payloadSize(), right->in());
  }
  std::size_t echoed() const { return testHooks(right->out()).traceRecords().size(); }
  EntityId own() const { return origin->entityId(); }

  Ptr<Interface::EthPhyIntfStatus> intf{new Interface::EthPhyIntfStatus("et0")};
  // Both port statuses are built with the same arguments and so start out equal; a difference
  // comes only from what a test changes.
  Ptr<Phy88E1680PortStatus> original{
      new Phy88E1680PortStatus("port0", intf, PhyAlaskaTypes::PortId(1))};
  Ptr<Phy88E1680PortStatus> copy{
      new Phy88E1680PortStatus("port0", intf, PhyAlaskaTypes::PortId(1))};
  Ptr<StatusSa> origin;
  Ptr<StatusSa> copyAdapter;
};

struct Case : StatusPeers {
  void TestBody() override {}
};

TEST(StatusReadTest, EachAttributeIsAppliedWithoutEcho) {
  // Guards the table: if the list lost an attribute, the loop below would still pass without
  // notice.
  ASSERT_EQ(attrRows.size(), 32u);
  for (const AttrRow& row : attrRows) {
    SCOPED_TRACE(row.name);
    Case t;
    row.change(*t.original);
    // Without a real difference first, the equality expected after the transfer would prove
    // nothing.
    ASSERT_FALSE(row.same(*t.original, *t.copy));
    EXPECT_EQ(t.handleAll(), 0u);
    EXPECT_TRUE(row.same(*t.original, *t.copy));
    EXPECT_EQ(t.echoed(), 0u) << "echoed";
    // Were the flag left set, the next local change would be taken for one from the peer and not
    // written.
    EXPECT_FALSE(t.copyAdapter->flag(StreamAdapter::applyingIncoming));
  }
}

TEST(StatusReadTest, EachAttributeIsAnsweredWithTheOwnValue) {
  for (const AttrRow& row : attrRows) {
    SCOPED_TRACE(row.name);
    Case t;
    row.change(*t.original);
    t.answerNext();
    EXPECT_FALSE(row.same(*t.original, *t.copy)) << "an answer applies nothing";
    EXPECT_EQ(t.right->in()->remaining(), 0u) << "the value is read and dropped";
    ASSERT_EQ(t.echoed(), 1u);
    EXPECT_EQ(testHooks(t.right->out()).traceRecords()[0].header.attrId, row.aid);

    // The answer carries the copy's value back: applied on the left, the two are equal again.
    testHooks(t.left->out()).traceDel();
    t.left->demuxer()->recordsHandle();
    EXPECT_EQ(t.left->demuxer()->recordsRefused(), 0u);
    EXPECT_TRUE(row.same(*t.original, *t.copy));
    EXPECT_TRUE(testHooks(t.left->out()).traceRecords().empty()) << "echoed";
  }
}

TEST(StatusReadTest, PairSkewEntriesAndRemovalsAreAppliedWithoutEcho) {
  Case t;
  t.original->pairSkewIs(5, -3);
  t.original->pairSkewIs(200, 127);
  // The keys are unsigned and the values signed: key 200 read as signed would become -56, and -128
  // and 127 are the ends of the value's range.
  t.original->pairSkewIs(0, -128);
  EXPECT_EQ(t.handleAll(), 0u);
  EXPECT_EQ(entriesOf(*t.copy), (std::map<int, int>{{0, -128}, {5, -3}, {200, 127}}));
  t.original->pairSkewIs(5, 9);
  t.original->pairSkewDel(200);
  EXPECT_EQ(t.handleAll(), 0u);
  EXPECT_EQ(entriesOf(*t.copy), (std::map<int, int>{{0, -128}, {5, 9}}));
  EXPECT_EQ(t.echoed(), 0u) << "echoed";
  EXPECT_FALSE(t.copyAdapter->flag(StreamAdapter::applyingIncoming));
}

TEST(StatusReadTest, PairSkewRecordsAreAnsweredWithTheOwnEntry) {
  Case t;
  t.copy->pairSkewIs(7, 4); // before anything is sent: the copy's own entry
  t.tracesDel();
  t.original->pairSkewIs(7, -1);
  t.original->pairSkewDel(9); // absent on both sides: no record
  t.original->pairSkewIs(9, 2);
  t.original->pairSkewDel(9);
  for (int i = 0; i < 3; ++i) {
    t.answerNext();
  }
  EXPECT_EQ(entriesOf(*t.copy), (std::map<int, int>{{7, 4}}));
  std::vector<std::string> answers;
  for (const TraceRecord& r : testHooks(t.right->out()).traceRecords()) {
    answers.push_back(std::to_string(r.header.attrId) + ":" +
                      std::to_string(r.values.at(0).number));
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"290:7", "-290:9", "-290:9"}))
      << "the copy's entry for 7, and no entry for 9";
}

// A number a newer peer's enumeration may hold: counted as unknown and applied as it came, so
// the copy still follows the original.
TEST(StatusReadTest, AnEnumerationNumberWithoutAnEnumeratorIsCountedAndApplied) {
  struct Row {
    AttributeId aid;
    std::uint32_t number;
    std::function<std::uint32_t(const Phy88E1680PortStatus&)> value;
  };
  const Row rows[] = {
      {261, 99u, [](const auto& p) { return static_cast<std::uint32_t>(p.operSpeed()); }},
      {279, 0xffffffffu, [](const auto& p) { return static_cast<std::uint32_t>(p.qsgmiiSpeed()); }},
      {280, 7u, [](const auto& p) { return static_cast<std::uint32_t>(p.qsgmiiDuplex()); }},
  };
  Case t;
  std::uint32_t counted = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.aid);
    R::recordIs(t.left->out(), R::headerOf<unsigned int>(t.own(), row.aid), row.number);
    EXPECT_EQ(t.handleAll(), 0u);
    EXPECT_EQ(t.right->demuxer()->unknownEnums(), ++counted);
    EXPECT_EQ(row.value(*t.copy), row.number);
    EXPECT_EQ(t.echoed(), 0u);
  }
  // A known number after them is converted and not counted.
  R::recordIs(t.left->out(), R::headerOf<unsigned int>(t.own(), 261), 3u);
  EXPECT_EQ(t.handleAll(), 0u);
  EXPECT_EQ(t.copy->operSpeed(), Interface::EthSpeed::ethSpeed1Gbps);
  EXPECT_EQ(t.right->demuxer()->unknownEnums(), counted);
}

// A malformed record from the peer: refused whole, the copy unchanged.
struct RefusalRow {
  const char* what;
  std::function<void(Case&)> send;
};
const RefusalRow refusalRows[] = {
    {"a condition cut short",
     [](Case& t) {
       // The fields current and changes are sent; lastChange is left out.
       R::recordIs(t.left->out(), R::headerOf<bool, unsigned int>(t.own(), 262), true, 5u);
     }},
    {"a link status with a byte too many",
     [](Case& t) {
       R::recordIs(t.left->out(),
                   R::headerOf<bool, bool, unsigned int, unsigned char>(t.own(), 260), true, true,
                   7u, static_cast<unsigned char>(1));
     }},
    {"a pairSkew entry without its value",
     [](Case& t) {
       R::recordIs(t.left->out(), R::headerOf<unsigned char>(t.own(), 290),
                   static_cast<unsigned char>(5));
     }},
    {"a pairSkew entry with a byte too many",
     [](Case& t) {
       R::recordIs(t.left->out(),
                   R::headerOf<unsigned char, signed char, unsigned char>(t.own(), 290),
                   static_cast<unsigned char>(5), static_cast<signed char>(-3),
                   static_cast<unsigned char>(0));
     }},
    {"a pairSkew removal without its key",
     [](Case& t) { R::recordIs(t.left->out(), R::headerOf<>(t.own(), -290)); }},
};

TEST(StatusReadTest, MalformedRecordsAreRefusedWithNothingApplied) {
  for (const RefusalRow& row : refusalRows) {
    SCOPED_TRACE(row.what);
    Case t;
    t.copy->pairSkewIs(5, 1);
    t.tracesDel();
    const std::uint64_t version = t.copy->version();
    row.send(t);
    EXPECT_EQ(t.handleAll(), 1u);
    EXPECT_EQ(t.right->demuxer()->unknownEnums(), 0u);
    EXPECT_EQ(t.copy->version(), version) << "nothing applied";
    EXPECT_EQ(entriesOf(*t.copy), (std::map<int, int>{{5, 1}}));
    EXPECT_FALSE(t.copyAdapter->flag(StreamAdapter::applyingIncoming));
    EXPECT_EQ(t.echoed(), 0u);

    // The next record is read as if the refused one had not come.
    t.original->pairSkewIs(6, 2);
    EXPECT_EQ(t.handleAll(), 0u);
    EXPECT_EQ(entriesOf(*t.copy), (std::map<int, int>{{5, 1}, {6, 2}}));
  }
}

TEST(StatusReadTest, TakesTheSyncModeAndHandsEverythingElseToTheBase) {
  Case t;
  R::syncModeRecordIs(t.left->out(), t.own(), StreamAdapter::SyncMode{2});
  for (AttributeId aid : {AttributeId{136}, AttributeId{258}, AttributeId{259}, AttributeId{293}}) {
    R::attributeRecordIs(t.left->out(), t.own(), aid, 1u);
  }
  R::CompoundRecordWriter(t.left->out(), t.own(), 144, {}, 0u).end();
  R::CompoundRecordWriter(t.left->out(), t.own(), -144, {}, 0u).end();
  EXPECT_EQ(t.handleAll(), 0u);
  std::vector<AttributeId> based;
  for (const TraceCall& c : testHooks(t.right->out()).traceCalls()) {
    if (c.kind == TraceCall::Kind::baseMessage) {
      based.push_back(c.aid);
    }
  }
  EXPECT_EQ(based, (std::vector<AttributeId>{136, 258, 259, 293, 144, -144}))
      << "the constructor arguments and compound records are not the port status's to read";
  EXPECT_EQ(t.copyAdapter->syncMode(), StreamAdapter::SyncMode{2});
}

// A peer's full synchronisation of pairSkew, sent through the wire: its begin marker, each of its
// entries, its end marker.
struct PairSkewSync : StatusPeers {
  void peerEntriesAre(const std::map<int, int>& entries) {
    for (const auto& [key, value] : entries) {
      original->pairSkewIs(static_cast<unsigned char>(key), static_cast<signed char>(value));
    }
  }
  void copyEntriesAre(const std::map<int, int>& entries) {
    for (const auto& [key, value] : entries) {
      copy->pairSkewIs(static_cast<unsigned char>(key), static_cast<signed char>(value));
    }
  }
  void synchronise() {
    tracesDel();
    Ptr<FlowOut> fo =
        left->demuxer()->createFlowOut(Ptr<StreamAdapter>(origin.get()), ConnectDesc(), false, 0);
    fo->attrIdIs(290);
    // No budget is set, so a single call runs from the begin marker to the end marker.
    ASSERT_TRUE(origin->naxHandlePairSkewSerializeColl());
    ASSERT_EQ(handleAll(), 0u);
  }
  bool anyMarked() const {
    for (auto it = copy->pairSkewIter(); it; ++it) {
      if (it->naxMarkedForDeletion()) {
        return true;
      }
    }
    return false;
  }
};

std::map<int, int> manyEntries(int n, int factor) {
  std::map<int, int> entries;
  for (int k = 0; k < n; ++k) {
    // 5 has no common factor with 256, so the keys stay distinct up to 256 entries; k = 39 gives
    // 195. The remainder by 100 keeps the values within a signed char.
    entries[k * 5 % 256] = (k * factor) % 100;
  }
  return entries;
}

struct SyncRow {
  const char* what;
  std::map<int, int> local;
  std::map<int, int> peer;
};
// In the first row 1 and 3 are swept, 2 becomes 20, 4 stays and 9 is new. An empty peer map still
// sends its two markers, which is enough to clear the copy.
const SyncRow syncRows[] = {
    {"some entries omitted, one changed, one new",
     {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
     {{2, 20}, {4, 4}, {9, -9}}},
    {"every entry omitted", manyEntries(40, 3), {}},
    {"nothing omitted", {{7, 1}, {8, -1}}, {{7, 1}, {8, -1}}},
    {"nothing held here", {}, {{0, -128}, {255, 127}}},
    {"many entries, every other one omitted", manyEntries(50, 1), manyEntries(25, 1)},
};

TEST(StatusReadSync, TheEndMarkerRemovesExactlyTheEntriesThePeerDidNotSendAndWritesNothingBack) {
  for (const SyncRow& row : syncRows) {
    SCOPED_TRACE(row.what);
    struct T : PairSkewSync {
      void TestBody() override {}
    } t;
    t.peerEntriesAre(row.peer);
    t.copyEntriesAre(row.local);
    t.synchronise();
    EXPECT_EQ(entriesOf(*t.copy), row.peer);
    EXPECT_EQ(t.echoed(), 0u) << "a removal at the end marker is not written back";
    EXPECT_FALSE(t.copyAdapter->flag(StreamAdapter::applyingIncoming));
    // Entries the peer sent lose their mark on arrival, and the others are removed together with
    // theirs.
    EXPECT_FALSE(t.anyMarked()) << "no mark outlives the synchronisation";
  }
}

TEST(StatusReadSync, AnAbortedSynchronisationLeavesNoMarksAndRemovesNothing) {
  struct T : PairSkewSync {
    void TestBody() override {}
  } t;
  const std::map<int, int> local = {{1, 1}, {2, 2}, {3, 3}};
  t.copyEntriesAre(local);
  const std::uint32_t reads = t.copy->readCount();
  t.copyAdapter->handleAttrTransaction(290, begin, 0);
  EXPECT_EQ(t.copy->readCount(), reads + 2) << "one pass, read as it starts and as it ends";
  ASSERT_TRUE(t.anyMarked());
  t.copyAdapter->handleAttrTransaction(290, StreamAdapter::attrTransactionAbort, 0);
  EXPECT_FALSE(t.anyMarked());
  t.copyAdapter->handleAttrTransaction(290, end, 0);
  EXPECT_EQ(entriesOf(*t.copy), local);
}

// Removes other entries from inside the removal notification of each entry the sweep takes.
class Remover : public Phy88E1680PortStatus::Notifiee {
public:
  explicit Remover(Ptr<Phy88E1680PortStatus> port) : port_(std::move(port)) {}
  // Called for a set entry as well as for a removed one, told apart by whether the key is still in
  // the map. Each successful pairSkewDel below leads back into this method; the nesting ends
  // because each level has one entry fewer left to remove.
  void onPairSkew(unsigned char key) override {
    heard.push_back(key);
    if (port_->pairSkewMap().find(key) == nullptr) { // a removal
      for (int k = 0; k < 256; k += 3) {
        port_->pairSkewDel(static_cast<unsigned char>(k));
      }
    }
  }
  std::vector<int> heard;

private:
  Ptr<Phy88E1680PortStatus> port_;
};

TEST(StatusReadSync, TheSweepSurvivesAReactorRemovingOtherEntries) {
  struct T : PairSkewSync {
    void TestBody() override {}
  } t;
  std::map<int, int> local;
  for (int k = 0; k < 60; ++k) {
    local[k] = k;
  }
  const std::map<int, int> peer = {{10, 10}, {11, 11}, {13, 13}};
  t.peerEntriesAre(peer);
  t.copyEntriesAre(local);
  Ptr<Remover> remover(new Remover(t.copy));
  remover->isRegisteredNotifieeIs(true);
  remover->notifierIs(t.copy);

  t.synchronise();
  // The reactor took every key divisible by 3, the sweep every other key the peer omitted.
  EXPECT_EQ(entriesOf(*t.copy), (std::map<int, int>{{10, 10}, {11, 11}, {13, 13}}));
  EXPECT_FALSE(remover->heard.empty());
  // The reactor's removals are changes of this side and go to the peer; the sweep's do not.
  ASSERT_FALSE(testHooks(t.right->out()).traceRecords().empty());
  for (const TraceRecord& r : testHooks(t.right->out()).traceRecords()) {
    EXPECT_EQ(r.header.attrId, -290);
    EXPECT_EQ(r.values.at(0).number % 3, 0u) << r.values.at(0).number;
  }
  remover->notifierIs(Ptr<Phy88E1680PortStatus>());
}

} // namespace
} // namespace AttrLogTest

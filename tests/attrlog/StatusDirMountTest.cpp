// A port-status directory through real bytes: the directory on the left, an empty one on the
// right under the same identifier. The right rebuilds every port status with its values and
// pairSkew entries from the records alone, without echo; changes on either side converge; a
// peer's full synchronisation removes the members it no longer holds; malformed member-creation
// records are refused with nothing made and the next record read right.
#include "MountFixture.h"
#include "WriterFixture.h"

#include "attrlog/Record.h"
#include "attrlog/status/PortStatusDirAdapter.h"
#include "nax/AttrLogTestHooks.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;
using StatusDirSa = Phy88E1680PortStatusDir::NaxNboAttrLogSa;

constexpr AttributeId phyStatusId = 258;
// The identifiers both sides know the interfaces and a port configuration by.
constexpr EntityId intfIds[] = {{0x301, 0x7e}, {0x303, 0x7e}};
constexpr EntityId strangerId{0x311, 0x7e};

struct StatusMount : MountSides {
  StatusMount() {
    known(intfs[0], intfIds[0]);
    known(intfs[1], intfIds[1]);
    known(stranger, strangerId);
    originSa = adapterOn(*origin, left->out());
    copySa = adapterOn(*copy, right->out());
    copySa->doEntityIdIs(originSa->entityId(), Ptr<Demuxer>(right->demuxer()), true);
    clearTraces();
  }
  // An entity that both sides know under one identifier.
  template <class E> void known(const Ptr<E>& e, EntityId id) {
    for (const Ptr<ConnectionSide>& side : {left, right}) {
      side->out()->entityIdIs(e, id);
      side->demuxer()->entityIs(id, e);
    }
  }

  // The left's port statuses: values and pairSkew entries, one without interface.
  void populate() {
    Ptr<Phy88E1680PortStatus> s0 = origin->phyStatusIs("s0", intfs[0], PhyAlaskaTypes::PortId(0));
    s0->transmitPauseEnabledIs(true);
    s0->pairSkewIs(1, -3);
    s0->pairSkewIs(2, 4);
    s0->debugStateSnapshotTimestampIs(12.5);
    Ptr<Phy88E1680PortStatus> s1 = origin->phyStatusIs("s1", intfs[1], PhyAlaskaTypes::PortId(3));
    s1->qsgmiiAutonegCompleteIs(true);
    s1->pairSkewIs(7, -1);
    origin->phyStatusIs("s2", nullptr, PhyAlaskaTypes::PortId(1));
  }

  Ptr<Interface::EthPhyIntfStatus> intfs[2] = {
      Ptr<Interface::EthPhyIntfStatus>(new Interface::EthPhyIntfStatus("et0")),
      Ptr<Interface::EthPhyIntfStatus>(new Interface::EthPhyIntfStatus("et1"))};
  Ptr<Phy88E1680PortConfig> stranger{
      new Phy88E1680PortConfig("x", nullptr, "a", "1", PhyAlaskaTypes::PortId(0))};
  Ptr<Phy88E1680PortStatusDir> origin{new Phy88E1680PortStatusDir("statuses")};
  Ptr<Phy88E1680PortStatusDir> copy{new Phy88E1680PortStatusDir("statuses")};
  Ptr<StatusDirSa> originSa;
  Ptr<StatusDirSa> copySa;
};

// The directory as text, sorted by name, with every value the tests change.
std::string describe(const Phy88E1680PortStatusDir& dir) {
  std::vector<std::string> lines;
  for (auto s = dir.phyStatusIter(); s; ++s) {
    std::ostringstream os;
    os << s->name().str() << " " << (s->ethIntfStatus() ? s->ethIntfStatus()->name().str() : "-")
       << " port " << unsigned(s->portId().value()) << " tx " << s->transmitPauseEnabled() << " an "
       << s->qsgmiiAutonegComplete() << " t " << s->debugStateSnapshotTimestamp() << " skew";
    std::vector<std::pair<int, int>> skews;
    for (auto e = s->pairSkewIter(); e; ++e) {
      skews.emplace_back(e->key(), e->value());
    }
    std::sort(skews.begin(), skews.end()); // hash order may differ between the sides
    for (auto [k, v] : skews) {
      os << " " << k << "=" << v;
    }
    lines.push_back(os.str() + "\n");
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& l : lines) {
    text += l;
  }
  return text;
}

TEST_F(StatusMount, TheRightRebuildsEveryPortStatusFromTheBytesWithoutEcho) {
  populate();
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(describe(*copy), "s0 et0 port 0 tx 1 an 0 t 12.5 skew 1=-3 2=4\n"
                             "s1 et1 port 3 tx 0 an 1 t 0 skew 7=-1\n"
                             "s2 - port 1 tx 0 an 0 t 0 skew\n");
  EXPECT_EQ(describe(*copy), describe(*origin));
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
  for (const char* name : {"s0", "s1", "s2"}) {
    SCOPED_TRACE(name);
    AdapterPtr mine = copy->phyStatus(name)->naxNboAttrLogSa(right->out());
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->entityId(), origin->phyStatus(name)->naxNboAttrLogSa(left->out())->entityId())
        << "bound at the identifier the record carried";
    EXPECT_FALSE(mine->flag(StreamAdapter::applyingIncoming));
  }
  EXPECT_FALSE(copySa->flag(StreamAdapter::applyingIncoming));
}

TEST_F(StatusMount, ChangesOnEitherSideConvergeWithoutEcho) {
  populate();
  deliverRight();
  clearTraces();
  // Left to right: a value, an entry changed and one removed, a member removed, one added.
  origin->phyStatus("s0")->transmitPauseEnabledIs(false);
  origin->phyStatus("s0")->pairSkewIs(2, -8);
  origin->phyStatus("s1")->pairSkewDel(7);
  origin->phyStatusDel("s2");
  origin->phyStatusIs("s3", intfs[1], PhyAlaskaTypes::PortId(2))->pairSkewIs(0, 5);
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(describe(*copy), describe(*origin));
  EXPECT_FALSE(copy->phyStatus("s2"));
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";

  // Right to left: a member's value and entry, and a member of the right's own.
  clearTraces();
  copy->phyStatus("s3")->qsgmiiAutonegCompleteIs(true);
  copy->phyStatus("s1")->pairSkewIs(9, 9);
  copy->phyStatusIs("r0", intfs[0], PhyAlaskaTypes::PortId(1));
  ASSERT_FALSE(testHooks(right->out()).traceRecords().empty());
  left->demuxer()->recordsHandle();
  EXPECT_EQ(left->demuxer()->recordsRefused(), 0u);
  EXPECT_EQ(describe(*origin), describe(*copy));
  ASSERT_TRUE(origin->phyStatus("r0"));
  EXPECT_EQ(origin->phyStatus("r0")->ethIntfStatus().get(), intfs[0].get());
  EXPECT_TRUE(testHooks(left->out()).traceRecords().empty()) << "echoed";
}

TEST_F(StatusMount, APeersFullSynchronisationRemovesWithoutEchoTheMembersItNoLongerHolds) {
  // The right holds one member the left holds too and one of its own, neither bound yet.
  copy->phyStatusIs("s0", intfs[0], PhyAlaskaTypes::PortId(0));
  copy->phyStatusIs("stale", nullptr, PhyAlaskaTypes::PortId(2));
  clearTraces();
  populate();
  deliverRight();
  clearTraces();
  Ptr<FlowOut> fo =
      left->demuxer()->createFlowOut(Ptr<StreamAdapter>(originSa.get()), ConnectDesc(), false, 0);
  fo->attrIdIs(phyStatusId);
  EXPECT_TRUE(originSa->naxHandlePhyStatusSerializeColl());
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_EQ(describe(*copy), describe(*origin));
  EXPECT_FALSE(copy->phyStatus("stale"));
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "the sweep was echoed";
  for (auto s = copy->phyStatusIter(); s; ++s) {
    EXPECT_FALSE(s->naxNboAttrLogSa(right->out())->flag(StreamAdapter::syncMark))
        << "no mark outlives the synchronisation";
  }
}

// A member the right made on its own holds an identifier of its own on the connection: it is
// another entity than the left's under that name, whatever its arguments, and the left's
// replaces it, bound at the identifier its record carries.
TEST_F(StatusMount, AMemberMadeOnTheRightIsReplacedByTheLeftsUnderItsName) {
  Ptr<Phy88E1680PortStatus> same = copy->phyStatusIs("s0", intfs[0], PhyAlaskaTypes::PortId(0));
  Ptr<Phy88E1680PortStatus> other = copy->phyStatusIs("s1", intfs[0], PhyAlaskaTypes::PortId(0));
  clearTraces();
  populate();
  EXPECT_EQ(deliverRight(), 0u);
  EXPECT_NE(copy->phyStatus("s0").get(), same.get()) << "equal arguments, another entity";
  EXPECT_NE(copy->phyStatus("s1").get(), other.get()) << "other arguments";
  EXPECT_EQ(describe(*copy), describe(*origin));
  for (const char* name : {"s0", "s1"}) {
    EXPECT_EQ(copy->phyStatus(name)->naxNboAttrLogSa(right->out())->entityId(),
              origin->phyStatus(name)->naxNboAttrLogSa(left->out())->entityId())
        << name;
  }
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
}

// A member-creation record that the right must refuse, with nothing made.
using BadMember = BadMemberRecord<StatusMount>;

// A port status "m" of the directory, its interface given as a raw identifier and its port as a
// raw byte; without its adapter's identifier when `id` is empty.
void statusRecord(StatusMount& t, EntityId dir, std::uint64_t intf, unsigned portId,
                  std::optional<EntityId> id) {
  const Nax::String8 name("m");
  const auto i = static_cast<unsigned long long>(intf);
  const auto p = static_cast<unsigned char>(portId);
  if (id) {
    R::memberCreationRecordIs(t.left->out(), dir, phyStatusId, *id, name, i, p);
  } else {
    R::recordIs(t.left->out(),
                R::headerOf<Nax::String8, unsigned long long, unsigned char>(
                    dir, phyStatusId, MsgHeader::memberCreationTag),
                name, i, p);
  }
}

const BadMember badMembers[] = {
    {"port 5", [](auto& t, EntityId d) { statusRecord(t, d, intfIds[0].value(), 5, freshId(1)); },
     "PortId::value < 0 or > 3 not allowed"},
    {"interface of the wrong type",
     [](auto& t, EntityId d) { statusRecord(t, d, strangerId.value(), 1, freshId(2)); },
     "Entity is the wrong type"},
    {"interface identifier naming nothing",
     [](auto& t, EntityId d) { statusRecord(t, d, 0x399, 1, freshId(3)); },
     "unknown entity identifier"},
    {"adapter identifier missing",
     [](auto& t, EntityId d) { statusRecord(t, d, intfIds[0].value(), 1, {}); }, ""},
    {"adapter identifier bound to another entity",
     [](auto& t, EntityId d) { statusRecord(t, d, intfIds[0].value(), 1, t.originSa->entityId()); },
     "already bound to another entity"},
};

TEST_F(StatusMount, MalformedMemberRecordsAreRefusedWithNothingMadeAndTheNextRecordIsRead) {
  origin->phyStatusIs("s0", intfs[0], PhyAlaskaTypes::PortId(0));
  deliverRight();
  Ptr<Phy88E1680PortStatus> s0 = origin->phyStatus("s0");
  Ptr<Phy88E1680PortStatus> s0copy = copy->phyStatus("s0");
  ASSERT_TRUE(s0copy);
  const EntityId dirId = originSa->entityId();
  for (const BadMember& c : badMembers) {
    SCOPED_TRACE(c.name);
    clearTraces();
    const std::uint32_t version = copy->version();
    const std::uint32_t intfRefs = intfs[0]->references();
    c.write(*this, dirId);
    const std::string refusal = handleOneRight();
    EXPECT_NE(refusal, "");
    EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
    EXPECT_EQ(copy->version(), version);
    EXPECT_FALSE(copy->phyStatus("m"));
    EXPECT_EQ(intfs[0]->references(), intfRefs) << "nothing holds the interface";
    EXPECT_FALSE(copySa->flag(StreamAdapter::applyingIncoming));
    // The next record is read right.
    s0->transmitPauseEnabledIs(!s0->transmitPauseEnabled());
    EXPECT_EQ(handleOneRight(), "");
    EXPECT_EQ(s0copy->transmitPauseEnabled(), s0->transmitPauseEnabled());
    EXPECT_TRUE(testHooks(right->out()).traceRecords().empty());
  }
}

TEST_F(StatusMount, AnsweredRecordsWriteTheRightsOwnStateAndApplyNothing) {
  populate();
  deliverRight();
  copy->phyStatusIs("own", nullptr, PhyAlaskaTypes::PortId(2));
  clearTraces();
  // A removal of a member, answered: the right writes the member it holds.
  R::memberRemovalRecordIs(left->out(), originSa->entityId(), phyStatusId, Nax::String8("own"));
  ASSERT_TRUE(right->in()->recordNext());
  copySa->handleAttrDeserialization(-phyStatusId, 0, right->in()->payloadSize(), right->in());
  EXPECT_TRUE(copy->phyStatus("own")) << "answered, not applied";
  const auto recs = testHooks(right->out()).traceRecords();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].header.attrId, phyStatusId);
  EXPECT_EQ(recs[0].values.at(0), TraceValue::string("own"));
}

} // namespace
} // namespace AttrLogTest

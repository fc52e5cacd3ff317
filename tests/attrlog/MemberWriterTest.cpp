// The collection member writers: member-creation records with the members' own adapters,
// referencing members, removals, deferral into the dirty sets, suspension, reuse and removal of
// member adapters, and the bind path.
#include "WriterFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <functional>

namespace AttrLogTest {
namespace {

using Hardware::Alaska::AttrLog::adapterOf;
using ChipCores = Phy88E1680ChipConfig::CoreConfigShape;
using CorePorts = Phy88E1680CoreConfig::PhyConfigShape;
using DirPorts = Phy88E1680PortConfigDir::PhyConfigShape;

// Adds two directories, each with an adapter on `out()`, to the chip and core that the base
// fixture's tests use. The directories are member initialisers, so they exist by the time the
// constructor body dereferences them to make the adapters.
struct MemberWriterTest : WriterTest {
  MemberWriterTest() {
    chipDirSa = adapterOn(*chipDir, out());
    portDirSa = adapterOn(*portDir, out());
    // Clears whatever the set-up above traced, so a test that finds `records()` empty or counts
    // one record is looking at its own doing.
    testHooks(out()).traceDel();
  }
  // Matches the signed identifier exactly: asking for 271 leaves out a removal, which is traced
  // under -271 and has to be asked for by that number. Order of writing is kept.
  std::vector<TraceRecord> recordsOf(AttributeId aid) const {
    std::vector<TraceRecord> got;
    for (const TraceRecord& r : records()) {
      if (r.header.attrId == aid) {
        got.push_back(r);
      }
    }
    return got;
  }

  Ptr<Phy88E1680ChipConfigDir> chipDir{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680PortConfigDir> portDir{new Phy88E1680PortConfigDir("ports")};
  Ptr<Phy88E1680ChipConfigDir::NaxNboAttrLogSa> chipDirSa;
  Ptr<Phy88E1680PortConfigDir::NaxNboAttrLogSa> portDirSa;
};

// One owning collection: how a member is added and removed, the owner's adapter, and the
// constructor arguments its member-creation record carries.
struct OwningRow {
  const char* name;
  // The identifier as the owner's class numbers it, positive. The tests negate it to get the
  // header of a removal.
  AttributeId aid;
  // `add`, `remove` and `write` of one row must use the same key, and that key must also be
  // `arguments[0]`, because the removal record is compared with that element alone.
  std::function<Ptr<Entity>(MemberWriterTest&)> add;
  std::function<void(MemberWriterTest&)> remove;
  // Hands back a reference to the base class, so the row lambdas spell out their return type; a
  // deduced one would drop the reference and try to return an adapter by value.
  std::function<StreamAdapter&(MemberWriterTest&)> owner;
  std::function<void(MemberWriterTest&)> write; // the owner's handler for the member's key
  // The values in the order they are written, without the member's own identifier. That one is
  // known once the adapter exists, so the test appends it.
  std::vector<TraceValue> arguments;
};

// `bindRows` refers to these rows by index, so a row inserted or moved here needs its `owning`
// numbers changed too. The identifier 258 stands in two rows without conflict, since the two
// directories are different owners with their own numbering.
const OwningRow owningRows[] = {
    {"chip directory's chips",
     258,
     [](auto& t) { return Ptr<Entity>(t.chipDir->chipConfigIs("chipA", 3).get()); },
     [](auto& t) { t.chipDir->chipConfigDel("chipA"); },
     [](auto& t) -> StreamAdapter& { return *t.chipDirSa; },
     [](auto& t) { t.chipDirSa->onChipConfig("chipA"); },
     {TraceValue::string("chipA"), TraceValue::u8(3)}},
    {"chip's cores",
     271,
     [](auto& t) { return Ptr<Entity>(t.chip->coreConfigIs("coreA").get()); },
     [](auto& t) { t.chip->coreConfigDel("coreA"); },
     [](auto& t) -> StreamAdapter& { return *t.chipSa; },
     [](auto& t) { t.chipSa->onCoreConfig("coreA"); },
     {TraceValue::string("coreA")}},
    {"port directory's configurations",
     258,
     [](auto& t) {
       // The null access is a valid argument: it is written as the identifier 0 and the record
       // goes out at once. A non-null access without an identifier holds the record back instead,
       // as a later test shows.
       return Ptr<Entity>(t.portDir
                              ->phyConfigIs("portA", Ptr<MdioYoli::YoliDesc>(), "api7", "2.1",
                                            PhyAlaskaTypes::PortId(2))
                              .get());
     },
     [](auto& t) { t.portDir->phyConfigDel("portA"); },
     [](auto& t) -> StreamAdapter& { return *t.portDirSa; },
     [](auto& t) { t.portDirSa->onPhyConfig("portA"); },
     {TraceValue::string("portA"), TraceValue::u64(0), TraceValue::string("api7"),
      TraceValue::string("2.1"), TraceValue::u8(2)}},
    {"core's MDIO accesses",
     262,
     [](auto& t) {
       // Three different numbers, 5, 6 and 7, because all of them are written as `u8` values: two
       // arguments swapped on the way would otherwise compare equal.
       return Ptr<Entity>(t.core
                              ->yoliDescIs("mdio0", Hardware::KembAccelId(5),
                                           Hardware::Mdio::BusId(6), Hardware::Mdio::PortAddr(7))
                              .get());
     },
     [](auto& t) { t.core->yoliDescDel("mdio0"); },
     [](auto& t) -> StreamAdapter& { return *t.coreSa; },
     [](auto& t) { t.coreSa->onYoliDesc("mdio0"); },
     {TraceValue::string("mdio0"), TraceValue::u8(5), TraceValue::u8(6), TraceValue::u8(7)}},
};

TEST_F(MemberWriterTest, OwningCollectionsAnnounceMembersWithAdaptersOfTheirOwnAndWriteRemovals) {
  for (const OwningRow& r : owningRows) {
    SCOPED_TRACE(r.name);
    testHooks(out()).traceDel();
    // Adding the member is enough to have the record written; no handler is called by hand until
    // the second part of the loop.
    Ptr<Entity> member = r.add(*this);
    auto* notifying = dynamic_cast<NotifyingEntity*>(member.get());
    ASSERT_TRUE(notifying);
    AdapterPtr child = adapterOf(*notifying, out());
    ASSERT_TRUE(child) << "the member has an adapter of its own on the owner's output";
    EXPECT_TRUE(child->entityId().isAssigned());
    auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header, headerOf(r.owner(*this).entityId(), r.aid, 1, 0, 151));
    // The record is the constructor arguments followed by the member's new identifier. For the
    // core row that is "coreA" and then the entity value; for the MDIO row it is "mdio0", 5, 6, 7
    // and then the entity value.
    std::vector<TraceValue> expected = r.arguments;
    expected.push_back(TraceValue::entity(child->entityId()));
    EXPECT_EQ(recs[0].values, expected);
    const auto inits = callsOf(out(), child.get(), TraceCall::Kind::naxOnInit);
    EXPECT_EQ(inits.size(), 1u);
    EXPECT_EQ(callsOf(out(), &r.owner(*this), TraceCall::Kind::doFixChildFlags).size(), 1u);

    // Written again: the same adapter, announced again; not with noInstantiationRecord.
    testHooks(out()).traceDel();
    // Calls the owner's handler directly for a key that already has an adapter. A second adapter
    // would give the member a second identifier, so both the pointer and the absence of another
    // `naxOnInit` are checked.
    r.write(*this);
    EXPECT_EQ(adapterOf(*notifying, out()).get(), child.get());
    EXPECT_EQ(records().size(), 1u);
    EXPECT_TRUE(callsOf(out(), child.get(), TraceCall::Kind::naxOnInit).empty());
    // With this flag up the handler still runs the step that fixes the child's flags, as the count
    // below shows; just the record is left out.
    r.owner(*this).flagIs(StreamAdapter::noInstantiationRecord, true);
    testHooks(out()).traceDel();
    r.write(*this);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(callsOf(out(), &r.owner(*this), TraceCall::Kind::doFixChildFlags).size(), 1u);
    // Put back before the removal, so that the removal is checked with the owner in its usual
    // state.
    r.owner(*this).flagIs(StreamAdapter::noInstantiationRecord, false);

    testHooks(out()).traceDel();
    r.remove(*this);
    recs = records();
    ASSERT_EQ(recs.size(), 1u);
    // A removal goes out under the negated identifier, for example -262 for "mdio0", and carries
    // the key without the other constructor arguments 5, 6 and 7.
    EXPECT_EQ(recs[0].header, headerOf(r.owner(*this).entityId(), -r.aid, 1, 0));
    EXPECT_EQ(recs[0].values, std::vector<TraceValue>{r.arguments[0]}) << "the key";
  }
}

TEST_F(MemberWriterTest, MembersInheritTheOwnersNotificationFlagsLessTheOwnersOwn) {
  // The first call raises two flags and the second lowers one of them again, so 0x4 is what the
  // owner still has up when the core is made. The flags must be set before the core is added,
  // since the child takes them when its adapter is made.
  chipSa->flagIs(0x4 | StreamAdapter::syncMark, true);
  chipSa->flagIs(StreamAdapter::syncMark, false);
  chip->coreConfigIs("coreA");
  AdapterPtr child = adapterOf(*chip->coreConfig("coreA"), out());
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->flag(0x4));
  EXPECT_FALSE(child->flag(StreamAdapter::applyingIncoming));
}

TEST_F(MemberWriterTest, DeferredMembersWaitInTheDirtySetUntilWritten) {
  deferredPath(*chipSa);
  // Makes the output report too little room, so both additions take the deferral path and leave
  // nothing but their keys.
  testHooks(out()).sufficientBufferIs(false);
  chip->coreConfigIs("coreB");
  chip->coreConfigIs("coreA");
  EXPECT_TRUE(records().empty());
  auto fo = chipSa->flowOut();
  ASSERT_TRUE(fo);
  EXPECT_EQ(fo->start(), StreamAdapter::writerFlowOutStart);
  // The flow-out remembers which attribute to resume at, here the cores' 271, and its dirty set
  // holds one key per waiting member.
  EXPECT_EQ(fo->attrId(), 271);
  EXPECT_EQ(fo->dirtySet<ChipCores>().size(), 2u);
  EXPECT_FALSE(adapterOf(*chip->coreConfig("coreA"), out())) << "no adapter before the record";

  testHooks(out()).sufficientBufferIs(std::nullopt);
  flushing(*chipSa);
  // Writes one of the two waiting keys. "coreA" leaves the set because its record went out, while
  // "coreB" must stay or that core would never be announced.
  chipSa->onCoreConfig("coreA");
  EXPECT_EQ(recordsOf(271).size(), 1u);
  EXPECT_FALSE(fo->dirtySet<ChipCores>().contains("coreA")) << "written, so removed";
  EXPECT_TRUE(fo->dirtySet<ChipCores>().contains("coreB"));
  EXPECT_EQ(
      callsOf(out(), adapterOf(*chip->coreConfig("coreA"), out()).get(), TraceCall::Kind::doThis)
          .size(),
      1u)
      << "during a flush the member adapter goes on at once";
}

// Outside a flush and with no synchronisation owed, a member announced while its owner marks
// its collections (sync mode 2) is asked for its whole state at once (doThis); in the owner's
// usual mode it owes nothing more than its announcement.
TEST_F(MemberWriterTest, AMemberAnnouncedWhileItsOwnerMarksIsAskedForItsWholeState) {
  for (const OwningRow& r : owningRows) {
    StreamAdapter& owner = r.owner(*this);
    const StreamAdapter::SyncMode usual = owner.syncMode();
    // If the usual mode were already 2, both passes of the loop below would test the same case and
    // the expectation of no `doThis` would fail for the wrong reason.
    ASSERT_NE(usual, StreamAdapter::SyncMode{2});
    for (const StreamAdapter::SyncMode mode : {usual, StreamAdapter::SyncMode{2}}) {
      SCOPED_TRACE(std::string(r.name) + ", sync mode " + std::to_string(mode.value));
      const bool marking = mode == StreamAdapter::SyncMode{2};
      owner.syncModeIs(mode);
      testHooks(out()).traceDel();
      Ptr<Entity> member = r.add(*this);
      AdapterPtr child = adapterOf(dynamic_cast<NotifyingEntity&>(*member), out());
      ASSERT_TRUE(child);
      EXPECT_EQ(callsOf(out(), child.get(), TraceCall::Kind::doThis).size(), marking ? 1u : 0u);
      // Removed at the end of each pass, so the next pass adds the same key as a new member with a
      // new adapter instead of meeting the one from the pass before.
      r.remove(*this);
    }
    owner.syncModeIs(usual);
  }
}

TEST_F(MemberWriterTest, ReferencingMembersCarryTheirIdentifierAndSuspendWithoutOne) {
  Ptr<Phy88E1680PortConfig> port(new Phy88E1680PortConfig("p1", Ptr<MdioYoli::YoliDesc>(), "a", "1",
                                                          PhyAlaskaTypes::PortId(1)));
  // The port has no identifier on the output yet, so a reference to it cannot be written. Its key,
  // `PortId(1)` from the port's own constructor arguments, goes into the dirty set and the
  // flow-out is suspended.
  core->phyConfigIs(port);
  EXPECT_TRUE(records().empty());
  auto fo = coreSa->flowOut();
  ASSERT_TRUE(fo);
  EXPECT_EQ(fo->attrId(), 263);
  EXPECT_TRUE(fo->dirtySet<CorePorts>().contains(PhyAlaskaTypes::PortId(1)));
  EXPECT_TRUE(fo->naxDataBits() & FlowOut::suspended);

  out()->entityIdIs(port, EntityId{77, 0});
  // Makes the first attempt at the record fail part way. Exactly one record is expected
  // afterwards, so the failed attempt must leave nothing behind and the step must be repeated.
  testHooks(out()).recordExceptionInjectIs(2); // at the value
  // Clears the suspended bit by hand, along with any other data bit, now that the identifier 77
  // exists.
  fo->naxDataBitsIs(0);
  flushing(*coreSa);
  coreSa->onPhyConfig(PhyAlaskaTypes::PortId(1));
  auto recs = recordsOf(263);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].header, headerOf(coreSa->entityId(), 263, 1, 0));
  EXPECT_EQ(recs[0].values, std::vector<TraceValue>{TraceValue::u64(77)}) << "no key";
  EXPECT_FALSE(fo->dirtySet<CorePorts>().contains(PhyAlaskaTypes::PortId(1)));

  testHooks(out()).traceDel();
  // The removal names the member by its key, the port number 1 as a `u8`, although the record that
  // added the reference carried the identifier 77 and no key.
  core->phyConfigDel(PhyAlaskaTypes::PortId(1));
  recs = recordsOf(-263);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].values, std::vector<TraceValue>{TraceValue::u8(1)});
}

TEST_F(MemberWriterTest, AMemberWhoseArgumentHasNoIdentifierSuspendsWithItsKeyOwed) {
  Ptr<MdioYoli::YoliDesc> yoli(new MdioYoli::YoliDesc("yoli"));
  // The access is the second argument, after the name. The missing identifier has to be noticed
  // without leaving a record that holds the name alone.
  portDir->phyConfigIs("portA", yoli, "api", "1", PhyAlaskaTypes::PortId(0));
  EXPECT_TRUE(recordsOf(258).empty()) << "no record left half-written";
  auto fo = portDirSa->flowOut();
  ASSERT_TRUE(fo);
  EXPECT_TRUE(fo->dirtySet<DirPorts>().contains("portA"));
  EXPECT_TRUE(fo->naxDataBits() & FlowOut::suspended);

  out()->entityIdIs(yoli, EntityId{9, 0});
  fo->naxDataBitsIs(0);
  flushing(*portDirSa);
  portDirSa->onPhyConfig("portA");
  auto recs = recordsOf(258);
  ASSERT_EQ(recs.size(), 1u);
  // Index 1 is the access, behind the name at index 0. It now carries the identifier 9 assigned
  // above.
  EXPECT_EQ(recs[0].values[1], TraceValue::u64(9));
  EXPECT_FALSE(fo->dirtySet<DirPorts>().contains("portA"));
}

TEST_F(MemberWriterTest, ARecordExceptionRepeatsTheMemberStepWithTheSameAdapter) {
  // The exception strikes while the member's record is being written. The repeated attempt must
  // reuse the adapter of the first: one `naxOnInit` and a record ending in that adapter's
  // identifier show that it does.
  testHooks(out()).recordExceptionInjectIs(3);
  chip->coreConfigIs("coreA");
  auto recs = recordsOf(271);
  ASSERT_EQ(recs.size(), 1u);
  AdapterPtr child = adapterOf(*chip->coreConfig("coreA"), out());
  EXPECT_EQ(recs[0].values.back(), TraceValue::entity(child->entityId()));
  EXPECT_EQ(callsOf(out(), child.get(), TraceCall::Kind::naxOnInit).size(), 1u);
}

TEST_F(MemberWriterTest, MemberAdaptersAreLookedUpAsNullAndTakenOffTheOutput) {
  Ptr<Phy88E1680CoreConfig> member = chip->coreConfigIs("coreA").ptr();
  // Answers null although the core has an adapter, as the removal on the next line proves by
  // returning it. Null from this lookup therefore does not mean that the member has none.
  EXPECT_FALSE(chipSa->coreConfigNboAttrLogAdapter(member));
  auto child = chipSa->coreConfigNboAttrLogAdapterDel(member);
  ASSERT_TRUE(child);
  EXPECT_FALSE(child->nboAttrLogOut()) << "remounted onto no output";
  // Two cases with nothing to take off, a null member and a core that was never given an adapter,
  // both answer null.
  EXPECT_FALSE(chipSa->coreConfigNboAttrLogAdapterDel(nullptr));
  EXPECT_FALSE(chipSa->coreConfigNboAttrLogAdapterDel(
      Ptr<Phy88E1680CoreConfig>(new Phy88E1680CoreConfig("alone"))));
}

TEST_F(MemberWriterTest, WhileApplyingACreationRecordTheMemberAdapterTakesThePeersIdentifier) {
  // The owner's own identifier assigned (the input is left as it is) or not (the peer's bytes are
  // replaced by it).
  for (const EntityId ownerId : {EntityId{0x41, 0}, EntityId{0x40, 0}}) {
    SCOPED_TRACE(ownerId.word0);
    chipSa->entityIdIs(ownerId);
    // The names come out as "core65" for 0x41 and "core64" for 0x40, so each pass adds a core of
    // its own. The peer's identifiers differ likewise: 0x33 in the first pass and 0x31 in the
    // second.
    const std::string name = "core" + std::to_string(ownerId.word0);
    // Each core gets an identifier of its own: one bound to another entity is refused.
    const EntityId peerId{0x31u + 2u * (ownerId.word0 & 1u), 0};
    // The record the peer would have sent, read back from this output's reverse log.
    Hardware::Alaska::AttrLog::memberCreationRecordIs(right->out(), EntityId{5, 0}, 271, peerId,
                                                      String8(name.c_str()));
    Ptr<In> in = out()->reverseLog();
    ASSERT_TRUE(in->recordNext());
    // Reads past the name, so the input stands right at the peer's identifier, which is where the
    // member step expects to read it.
    EXPECT_EQ(in->nextString(), String8(name.c_str()));
    // Remembered because applying the record reads the identifier and moves on; the check at the
    // end of the loop goes back here to see what the bytes hold by then.
    const auto at = in->position();

    testHooks(out()).traceDel();
    chipSa->flagIs(StreamAdapter::applyingIncoming, true);
    Ptr<Phy88E1680CoreConfig> member = chip->coreConfigIs(Name(name.c_str())).ptr();
    // The member step lowers the flag itself. It covers one incoming record, so it is raised again
    // in each pass.
    EXPECT_FALSE(chipSa->flag(StreamAdapter::applyingIncoming));
    EXPECT_TRUE(records().empty()) << "nothing is written back";
    AdapterPtr child = adapterOf(*member, out());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->entityId(), peerId);
    EXPECT_FALSE(child->flag(StreamAdapter::syncMark));
    // Reads the same bytes a second time. In the first pass they still give 0x33; in the second
    // they give the owner's 0x40, although the child has already taken 0x31.
    in->positionIs(at);
    EXPECT_EQ(in->nextEntityId(), (ownerId.isAssigned() ? peerId : ownerId));
  }
}

TEST_F(MemberWriterTest, RemountingTakesEveryLevelOfMembersOffTheOldOutput) {
  auto chipA = chipDir->chipConfigIs("chipA", 1);
  auto coreA = chipA->coreConfigIs("coreA");
  auto mdio = coreA->yoliDescIs("mdio0", 1, 2, 3);
  Ptr<Phy88E1680PortConfig> port(new Phy88E1680PortConfig("p1", Ptr<MdioYoli::YoliDesc>(), "a", "1",
                                                          PhyAlaskaTypes::PortId(1)));
  // The port gets its adapter directly, not from an owning collection, so `coreA` merely refers to
  // it.
  AdapterPtr portSa = port->naxNboAttrLogSaIs(0, 1, out(), nullptr);
  coreA->phyConfigIs(port);
  // Fetched while the members are still on `out()`. The pointers keep the adapters at hand, so
  // they can be asked for their output after the remount has taken them off it.
  AdapterPtr chipSaA = adapterOf(*chipA, out());
  AdapterPtr coreSaA = adapterOf(*coreA, out());
  AdapterPtr mdioSa = adapterOf(*mdio, out());
  ASSERT_TRUE(chipSaA && coreSaA && mdioSa);

  // One call on the top adapter reaches chip, core and MDIO access. The directory's adapter moves
  // to the new output; those below it end up on no output rather than on the new one.
  chipDirSa->doRemountSelf(right->out());
  EXPECT_EQ(chipDirSa->nboAttrLogOut().get(), right->out().get());
  EXPECT_FALSE(chipSaA->nboAttrLogOut());
  EXPECT_FALSE(coreSaA->nboAttrLogOut());
  EXPECT_FALSE(mdioSa->nboAttrLogOut());
  EXPECT_EQ(portSa->nboAttrLogOut().get(), out().get()) << "a referenced member is left alone";
}

TEST_F(MemberWriterTest, RemountingLooksEachMemberUpByItsName) {
  for (const OwningRow& r : owningRows) {
    SCOPED_TRACE(r.name);
    Ptr<Entity> member = r.add(*this);
    AdapterPtr child = adapterOf(*dynamic_cast<NotifyingEntity*>(member.get()), out());
    ASSERT_TRUE(child);
    auto& owner = dynamic_cast<Entity::NaxNboAttrLogSa&>(r.owner(*this));
    // Taken after the member was added, so the reads that adding and looking up caused do not
    // count towards the single one expected.
    const std::uint32_t reads = owner.naxNotifierEntity()->readCount();
    owner.doRemountSelf(right->out());
    EXPECT_EQ(owner.naxNotifierEntity()->readCount() - reads, 1u) << "one lookup per member";
    EXPECT_FALSE(child->nboAttrLogOut());
  }
}

// The bind path: an adapter of another class that serves the member on the output is replaced by
// the member's own.
template <class X> AdapterPtr foreignOn(const Ptr<Entity>& member, const Ptr<Out>& out) {
  // The cast gives null if the member is not an `X`, so each row of `bindRows` must name the class
  // that its owning row really creates.
  auto foreign =
      StreamAdapter::adapterNew<ForeignAdapter<X>>(Ptr<X>(dynamic_cast<X*>(member.get())), out);
  foreign->hasNotificationActiveIs(true);
  return AdapterPtr(foreign.get());
}

struct BindRow {
  std::size_t owning; // the row of owningRows
  std::function<AdapterPtr(const Ptr<Entity>&, const Ptr<Out>&)> foreign;
};

const BindRow bindRows[] = {
    {0, foreignOn<Phy88E1680ChipConfig>},
    {1, foreignOn<Phy88E1680CoreConfig>},
    {2, foreignOn<Phy88E1680PortConfig>},
    {3, foreignOn<PuxMdio::YoliDesc>},
};

TEST_F(MemberWriterTest, TheBindPathReplacesAnAdapterOfAnotherClass) {
  for (const BindRow& b : bindRows) {
    const OwningRow& r = owningRows[b.owning];
    SCOPED_TRACE(r.name);
    StreamAdapter& owner = r.owner(*this);
    // Keeps the owner from giving the new member an adapter, which leaves the place free for the
    // foreign one. It is lowered again straight after, so that the handler called later can do its
    // work.
    owner.flagIs(StreamAdapter::writeSuppressed, true);
    Ptr<Entity> member = r.add(*this);
    owner.flagIs(StreamAdapter::writeSuppressed, false);
    auto& notifying = *dynamic_cast<NotifyingEntity*>(member.get());
    ASSERT_FALSE(adapterOf(notifying, out())) << "made while the owner wrote nothing";
    AdapterPtr foreign = b.foreign(member, out());
    // Kept aside now, because the check at the end needs the identifier after the foreign adapter
    // has been replaced.
    const EntityId foreignId = foreign->entityId();
    ASSERT_EQ(adapterOf(notifying, out()).get(), foreign.get());

    // The peer's member-creation record, read up to the identifier it chose, one per member.
    const EntityId peerId{0x33u + 2u * static_cast<std::uint32_t>(b.owning), 0};
    // The record is written without constructor arguments, so the identifier is the first value in
    // it and nothing has to be read before the handler runs. The rows use 0x33, 0x35, 0x37 and
    // 0x39.
    Hardware::Alaska::AttrLog::memberCreationRecordIs(right->out(), EntityId{5, 0}, r.aid, peerId);
    ASSERT_TRUE(out()->reverseLog()->recordNext());
    owner.flagIs(StreamAdapter::applyingIncoming, true);
    // The member already exists, so the handler is called for its key directly. With the flag
    // above raised it takes the identifier from the input instead of choosing one.
    r.write(*this);

    AdapterPtr child = adapterOf(notifying, out());
    ASSERT_TRUE(child);
    EXPECT_NE(child.get(), foreign.get());
    EXPECT_EQ(child->entityId(), peerId);
    EXPECT_FALSE(left->demuxer()->reactor(foreignId)) << "the other one is off the output";
    r.remove(*this);
  }
}

TEST_F(MemberWriterTest, ResyncStateIsFreedByTheResumeAttribute) {
  bool made = false;
  auto fo = Hardware::Alaska::AttrLog::flowOutOpen(*chipSa, made);
  ASSERT_TRUE(fo);
  // Sets up both kinds of resume state: a position inside a text for attribute 259 and a key in
  // the collection 271.
  fo->valueIterIs(259, String8::IteratorConst(String8("model"), 2));
  fo->bookmarkIs(271, Name("coreA"));
  // What is freed depends on the attribute the flow-out stands at. 261 has no state here, 259
  // frees the text position and 271 the bookmark, so both are gone after the loop.
  for (AttributeId at : {261, 259, 271}) {
    fo->attrIdIs(at);
    chipSa->freeResyncState(fo);
  }
  EXPECT_FALSE(fo->hasValueIter());
  EXPECT_FALSE(fo->hasBookmark());
  fo->bookmarkIs(271, Name("coreA"));
  // The bookmark belongs to 271 while the flow-out stands at 260, so freeing must leave it:
  // dropping it would lose the place in a collection still to be resumed.
  fo->attrIdIs(260);
  chipSa->freeResyncState(fo);
  EXPECT_TRUE(fo->hasBookmark()) << "kept: the resume attribute is not the collection";
}

TEST_F(MemberWriterTest, DispatchByIdentifierCallsTheHandler) {
  chip->coreConfigIs("coreA");
  testHooks(out()).traceDel();
  Name key("coreA");
  // The handler decides by whether the key is in the collection, not by the sign it was called
  // with: "coreA" is present, so -271 yields a record under 271.
  chipSa->doNotification(-271, &key);
  EXPECT_EQ(recordsOf(271).size(), 1u) << "present: the member, whatever the sign";
  // On a chip 258 is a plain attribute, though the same number is a collection on the directories.
  // The call writes nothing and the count stays at the one record from before.
  chipSa->doNotification(258, &key);
  EXPECT_EQ(records().size(), 1u) << "chipId is no handler's";
}

} // namespace
} // namespace AttrLogTest

namespace AttrLogTest {
namespace {

// A member whose constructor arguments name an entity the output has no identifier for yet gets
// no adapter (and so no identifier) before its record can go: a reference to it would otherwise
// name it on the output before the peer has it.
TEST_F(MemberWriterTest, AMemberWaitingForAnArgumentsIdentifierGetsNoAdapterMeanwhile) {
  Ptr<MdioYoli::YoliDesc> access(new MdioYoli::YoliDesc("access"));
  testHooks(out()).entityIdAvailableIs(access, false);
  Ptr<Phy88E1680PortConfig> port =
      portDir->phyConfigIs("p1", access, "api", "1", PhyAlaskaTypes::PortId(1));
  EXPECT_FALSE(adapterOf(*port, out())) << "made before its arguments could be written";
  auto fo = portDirSa->flowOut();
  ASSERT_TRUE(fo);
  EXPECT_TRUE(fo->naxDataBits() & FlowOut::suspended);
  EXPECT_TRUE(recordsOf(258).empty());

  // The port has no identifier on the output while its own record waits, so the core's reference
  // to it cannot be written and must not overtake that record.
  core->phyConfigIs(port);
  EXPECT_TRUE(recordsOf(263).empty()) << "the reference waits for the member";

  // The override is lifted before the identifier is assigned and the suspension cleared; the
  // handler called below then finds the argument's identifier and can write the whole record.
  testHooks(out()).entityIdAvailableIs(access, true);
  out()->entityIdIs(access, EntityId{0x51, 0});
  fo->naxDataBitsIs(0);
  flushing(*portDirSa);
  portDirSa->onPhyConfig("p1");
  ASSERT_EQ(recordsOf(258).size(), 1u);
  // The adapter appears together with the record, so from here on a reference to the port names
  // something the peer has been told about.
  EXPECT_TRUE(adapterOf(*port, out()));
  portDirSa->flagIs(StreamAdapter::handlingScheduledFlowOut, false);
}

} // namespace
} // namespace AttrLogTest

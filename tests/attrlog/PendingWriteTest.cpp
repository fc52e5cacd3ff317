// The pending-write state of the configuration types' adapters: the flow-out each type makes, its
// dirty word from the start identifier, the named bit setters, the dirty sets in their
// collections' order, and what counts as owed.
#include "../ExpectedTables.h"
#include "ConfigAdapterFixture.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <typeinfo>

namespace AttrLogTest {
namespace {

using ChipCores = Phy88E1680ChipConfig::CoreConfigShape;
using DirChips = Phy88E1680ChipConfigDir::ChipConfigShape;
using CorePorts = Phy88E1680CoreConfig::PhyConfigShape;
using CoreStats = Phy88E1680CoreConfig::PhyStatusShape;
using CoreYolis = Phy88E1680CoreConfig::YoliDescShape;
using DirPorts = Phy88E1680PortConfigDir::PhyConfigShape;

struct PendingWriteTest : Sides {
  // A new flow-out of `entity`'s adapter, made as the framework makes it, from `start`.
  template <class X>
  Ptr<typename X::NaxNboAttrLogSa::FlowOut> flowOutOf(const Ptr<X>& entity, AttributeId start) {
    // `found` holds the adapter while the raw pointer `a` looks into it. A later call for the same
    // entity and output meets the same adapter again.
    AdapterPtr found = entity->naxNboAttrLogSaIs(0, 1, out(), nullptr);
    auto* a = dynamic_cast<typename X::NaxNboAttrLogSa*>(found.get());
    // createFlowOut hands back a flow-out that is already there, whatever start it is given.
    // Without this removal the second start in expectWords would be checked against the word made
    // for the first.
    a->flowOutDel();
    Ptr<FlowOut> made = left->demuxer()->createFlowOut(found, ConnectDesc(), false, start);
    EXPECT_EQ(made, a->flowOut());
    const FlowOut& object = *made;
    EXPECT_EQ(typeid(object), typeid(typename X::NaxNboAttrLogSa::FlowOut));
    return a->flowOut();
  }

  struct StartRow {
    AttributeId start;
    std::uint32_t word;
  };
  // The dirty word of a type with the test table `rows` and the collections `collectionIds` from
  // `start`: it owes the attributes from the start on and has synced each collection the start is
  // past, compared unsigned.
  static std::uint32_t wordFrom(std::span<const ExpectedTables::Row> rows,
                                std::initializer_list<std::uint32_t> collectionIds,
                                AttributeId start) {
    // The cast turns a start of -1 into 0xffffffff. No table identifier reaches that, so no
    // attribute is owed, and each collection identifier lies below it, so each collection counts
    // as synced.
    const auto from = static_cast<std::uint32_t>(start);
    std::uint32_t word = 0;
    for (const ExpectedTables::Row& row : rows) {
      // An attribute at the start itself is still owed: from 263, a row with identifier 263 adds
      // its bits and one with 262 adds none.
      word |= row.id >= from ? ExpectedTables::dirtyMask(rows, row.id) : 0;
    }
    // A collection's bit means the opposite of an attribute's: set says that it is done. The
    // comparison is strict, so for collection 271 a start of 271 leaves the bit clear, still to be
    // sent, and 272 sets it.
    for (const std::uint32_t id : collectionIds) {
      word |= id < from ? ExpectedTables::bitOf(rows, id) : 0;
    }
    return word;
  }
  static constexpr std::uint32_t coreConfigId = 271;
  static constexpr std::uint32_t yoliDescId = 262, phyConfigId = 263, phyStatusId = 264;

  template <class X>
  void expectWordsFrom(std::span<const ExpectedTables::Row> rows,
                       std::initializer_list<std::uint32_t> collectionIds,
                       std::initializer_list<AttributeId> starts) {
    std::vector<StartRow> words;
    for (const AttributeId start : starts) {
      words.push_back({start, wordFrom(rows, collectionIds, start)});
    }
    expectWords<X>(words);
  }

  // One entity serves all the starts, and each round replaces the flow-out of the round before.
  // Besides the word, a new flow-out must stand at its start, with attrId equal to it, and lead
  // back to the output and the adapter it was made for.
  template <class X> void expectWords(const std::vector<StartRow>& rows) {
    Ptr<X> entity = entityNew<X>();
    for (const StartRow& row : rows) {
      auto fo = flowOutOf(entity, row.start);
      EXPECT_EQ(fo->naxDirtyBitSet0().value(), row.word)
          << typeid(X).name() << " from " << std::hex << row.start;
      EXPECT_EQ(fo->start(), row.start);
      EXPECT_EQ(fo->attrId(), row.start);
      EXPECT_EQ(fo->out(), out());
      EXPECT_EQ(fo->adapter(), entity->naxNboAttrLogSa(out()).get());
    }
  }
};

TEST_F(PendingWriteTest, AFlowOutOwesEverythingFromItsStart) {
  const AttributeId never = StreamAdapter::writerFlowOutStart;
  // -1 is compared unsigned: beyond everything.
  expectWordsFrom<Phy88E1680ChipConfig>(ExpectedTables::chipConfigRows, {coreConfigId},
                                        {never, 259, 263, 258, 0, 270, 271, 272, -1});
  expectWordsFrom<Phy88E1680CoreConfig>(ExpectedTables::coreConfigRows,
                                        {yoliDescId, phyConfigId, phyStatusId},
                                        {never, 261, 258, 262, 263, 264, -1});
  // A directory uses one bit, 0x2, for its collection. It is clear from 258 and set from 259, the
  // step at which the start has passed the collection.
  expectWords<Phy88E1680PortConfigDir>({{258, 0}, {259, 0x2}, {never, 0x2}, {0, 0}});
  expectWords<Phy88E1680ChipConfigDir>({{258, 0}, {259, 0x2}, {never, 0x2}});
  expectWords<Phy88E1680PortLine>({{0, 0}, {258, 0}, {never, 0}});
  expectWords<Phy88E1680PortSystem>({{0, 0}, {258, 0}, {never, 0}});
}

template <class Word> struct SetterRow {
  const char* name;
  std::function<void(Word&, bool)> set;
  std::uint32_t mask;
};

// Each setter runs against an all-clear and an all-set word, so one that touches a neighbour's bit
// shows up in one of the two. With mask 0x2, setting must turn 0 into 0x2 and clearing must turn
// 0xffffffff into 0xfffffffd.
template <class Word> void expectSetters(Word& word, const std::vector<SetterRow<Word>>& rows) {
  std::uint32_t all = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    word.valueIs(0);
    row.set(word, true);
    EXPECT_EQ(word.value(), row.mask);
    word.valueIs(~0u);
    row.set(word, false);
    EXPECT_EQ(word.value(), ~row.mask);
    all |= row.mask;
  }
  EXPECT_EQ(all & 1u, 0u) << "bit 0 belongs to no attribute";
}

#define SETTER(Word, setter, mask)                                                                 \
  {                                                                                                \
#setter, [](Word & w, bool on) { w.setter(on); }, mask                                         \
  }

TEST_F(PendingWriteTest, EachSetterChangesItsOwnBit) {
  using Chip = Phy88E1680ChipConfig::NaxNboAttrLogSa::FlowOut::NaxDirtyBitSet0;
  // Any start would do, as expectSetters overwrites the whole word before each setter runs.
  auto chip = flowOutOf(entityNew<Phy88E1680ChipConfig>(), StreamAdapter::writerFlowOutStart);
// `kind` is pasted into a macro name, so the attribute table decides what an entry expands to.
// Each entry has to bring its own trailing comma, because the collection's SETTER follows the
// expanded list with no comma between them.
#define CHIP_SETTER(id, name, Name, kind, ...)                                                     \
  TEST_MUTABLE_##kind(SETTER(Chip, naxIs##Name##DirtyIs,                                           \
                             ExpectedTables::dirtyMask(ExpectedTables::chipConfigRows, id)), )
  // The word is passed by reference and lives in the flow-out, so `chip` must outlive the call.
  // Attribute masks come from dirtyMask and the collection's from bitOf, the same split as in
  // wordFrom.
  expectSetters<Chip>(chip->naxDirtyBitSet0(),
                      {TEST_CHIP_CONFIG_ATTRS(CHIP_SETTER) SETTER(
                          Chip, naxCoreConfigHasSyncedIs,
                          ExpectedTables::bitOf(ExpectedTables::chipConfigRows, coreConfigId))});
#undef CHIP_SETTER

  using Core = Phy88E1680CoreConfig::NaxNboAttrLogSa::FlowOut::NaxDirtyBitSet0;
  auto core = flowOutOf(entityNew<Phy88E1680CoreConfig>(), StreamAdapter::writerFlowOutStart);
#define CORE_SETTER(id, name, Name, kind, ...)                                                     \
  TEST_MUTABLE_##kind(SETTER(Core, naxIs##Name##DirtyIs,                                           \
                             ExpectedTables::dirtyMask(ExpectedTables::coreConfigRows, id)), )
  const auto coreBit = [](std::uint32_t id) {
    return ExpectedTables::bitOf(ExpectedTables::coreConfigRows, id);
  };
  expectSetters<Core>(core->naxDirtyBitSet0(),
                      {TEST_CORE_CONFIG_ATTRS(CORE_SETTER)
                           SETTER(Core, naxYoliDescHasSyncedIs, coreBit(yoliDescId)),
                       SETTER(Core, naxPhyConfigHasSyncedIs, coreBit(phyConfigId)),
                       SETTER(Core, naxPhyStatusHasSyncedIs, coreBit(phyStatusId))});
#undef CORE_SETTER

  using PortDir = Phy88E1680PortConfigDir::NaxNboAttrLogSa::FlowOut::NaxDirtyBitSet0;
  auto ports = flowOutOf(entityNew<Phy88E1680PortConfigDir>(), 0);
  expectSetters<PortDir>(ports->naxDirtyBitSet0(), {SETTER(PortDir, naxPhyConfigHasSyncedIs, 0x2)});
  using ChipDir = Phy88E1680ChipConfigDir::NaxNboAttrLogSa::FlowOut::NaxDirtyBitSet0;
  auto chips = flowOutOf(entityNew<Phy88E1680ChipConfigDir>(), 0);
  expectSetters<ChipDir>(chips->naxDirtyBitSet0(),
                         {SETTER(ChipDir, naxChipConfigHasSyncedIs, 0x2)});
}

#undef SETTER

TEST_F(PendingWriteTest, ADirtySetKeepsOneNodeAKeyAndAnswersRemovals) {
  auto fo = flowOutOf(entityNew<Phy88E1680ChipConfig>(), StreamAdapter::writerFlowOutStart);
  const auto& set = fo->dirtySet<ChipCores>();
  fo->naxIsCoreConfigDirtyIs("c", true);
  // The later value wins: "a" goes in as false and ends as true on the node it already had.
  // Together with "c" that makes two nodes.
  fo->naxIsCoreConfigDirtyIs("a", false);
  fo->naxIsCoreConfigDirtyIs("a", true);
  EXPECT_EQ(set.size(), 2u) << "setting a key again keeps its node";
  EXPECT_TRUE(set.find("a")->value());

  // Unlike the setter, this makes a new node each time. The Ptr keeps the first node of "b" alive
  // after the second call below has put another in its place.
  Ptr<Phy88E1680ChipConfig::NaxNboAttrLogSa::FlowOut::NaxNaxIsCoreConfigDirty> b =
      fo->newNaxIsCoreConfigDirty("b", true);
  EXPECT_EQ(b->key(), Nax::Name("b"));
  EXPECT_EQ(set.find("b"), b.get());
  EXPECT_EQ(fo->newNaxIsCoreConfigDirty("b", false)->value(), false);
  EXPECT_EQ(set.size(), 3u) << "making a key's node again replaces it";

  // A removal answers the removed value, and false for a key that is absent, so the answer alone
  // does not tell the two apart. The size and contains checks do that.
  EXPECT_FALSE(fo->naxIsCoreConfigDirtyDel("zz"));
  EXPECT_EQ(set.size(), 3u);
  EXPECT_FALSE(fo->naxIsCoreConfigDirtyDel("b")) << "removed, answering its value";
  EXPECT_FALSE(set.contains("b"));
  EXPECT_TRUE(fo->naxIsCoreConfigDirtyDel("c"));

  auto it = set.begin();
  EXPECT_TRUE(fo->naxIsCoreConfigDirtyDel(it));
  EXPECT_TRUE(set.empty());
  // The node can still be read through the iterator after it has left the set. A second removal
  // through it looks for the key, finds none and answers false, as the end iterator does.
  EXPECT_EQ(it->key(), Nax::Name("a")) << "the iterator stays put";
  EXPECT_FALSE(fo->naxIsCoreConfigDirtyDel(it)) << "its key is gone";
  auto none = set.end();
  EXPECT_FALSE(fo->naxIsCoreConfigDirtyDel(none));
}

// An iterator that has run out converts to false, which ends the loop. The pointers are borrowed
// and hold good while the set keeps its nodes.
template <class Set> std::vector<typename Set::Node*> nodesOf(const Set& set) {
  std::vector<typename Set::Node*> nodes;
  for (auto it = set.begin(); it; ++it) {
    nodes.push_back(it.get());
  }
  return nodes;
}
template <class Set> auto keysOf(const Set& set) {
  std::vector<std::decay_t<decltype(set.begin()->key())>> keys;
  for (auto* n : nodesOf(set)) {
    keys.push_back(n->key());
  }
  return keys;
}

// Distinct keys in a fixed but unsorted order: port0, port919, port838, port757 and so on. 7919
// and 1000 have no common factor, so no number repeats within the first 1000 keys. Equal calls
// give equal lists, which the callers rely on.
std::vector<Nax::Name> names(int n) {
  std::vector<Nax::Name> v;
  for (int i = 0; i < n; ++i) {
    v.emplace_back("port" + std::to_string((i * 7919) % 1000));
  }
  return v;
}

TEST_F(PendingWriteTest, DirtySetsVisitTheirKeysInTheirCollectionsOrder) {
  // Ascending: names and port identifiers.
  auto chip = flowOutOf(entityNew<Phy88E1680ChipConfig>(), StreamAdapter::writerFlowOutStart);
  for (const char* key : {"core3", "core1", "core2"}) {
    chip->naxIsCoreConfigDirtyIs(key, true);
  }
  EXPECT_EQ(keysOf(chip->dirtySet<ChipCores>()),
            (std::vector<Nax::Name>{"core1", "core2", "core3"}));
  auto chips = flowOutOf(entityNew<Phy88E1680ChipConfigDir>(), StreamAdapter::writerFlowOutStart);
  for (const char* key : {"b", "c", "a"}) {
    chips->naxIsChipConfigDirtyIs(key, true);
  }
  EXPECT_EQ(keysOf(chips->dirtySet<DirChips>()), (std::vector<Nax::Name>{"a", "b", "c"}));
  auto core = flowOutOf(entityNew<Phy88E1680CoreConfig>(), StreamAdapter::writerFlowOutStart);
  for (unsigned port : {3u, 0u, 2u}) {
    core->naxIsPhyConfigDirtyIs(port, true);
    core->naxIsPhyStatusDirtyIs(port, true);
  }
  const std::vector<PhyAlaskaTypes::PortId> ascending{0, 2, 3};
  EXPECT_EQ(keysOf(core->dirtySet<CorePorts>()), ascending);
  EXPECT_EQ(keysOf(core->dirtySet<CoreStats>()), ascending);

  // Hash order: the collection's own, for the same keys (enough of them for the buckets to grow).
  Ptr<Phy88E1680PortConfigDir> dir = entityNew<Phy88E1680PortConfigDir>();
  auto ports = flowOutOf(dir, StreamAdapter::writerFlowOutStart);
  std::vector<Nax::Name> inDir;
  // The collection and the dirty set get the same keys in the same order, so their visiting orders
  // can be compared one to one.
  for (const Nax::Name& key : names(40)) {
    dir->phyConfigIs(key, Ptr<MdioYoli::YoliDesc>(), "api", "1", PhyAlaskaTypes::PortId(0));
    ports->naxIsPhyConfigDirtyIs(key, true);
  }
  for (auto it = dir->phyConfigIter(); it; ++it) {
    inDir.push_back(it->name());
  }
  EXPECT_EQ(keysOf(ports->dirtySet<DirPorts>()), inDir);

  std::vector<Nax::Name> inCore;
  // Marking a key dirty does not need a member of that name: no descriptor was added to this
  // flow-out's entity. The collection to compare with is built in a separate entity below.
  for (const Nax::Name& key : names(40)) {
    core->naxIsYoliDescDirtyIs(key, true);
  }
  Ptr<Phy88E1680CoreConfig> owner = entityNew<Phy88E1680CoreConfig>();
  for (const Nax::Name& key : names(40)) {
    owner->yoliDescIs(key, Hardware::KembAccelId(0), Hardware::Mdio::BusId(0),
                      Hardware::Mdio::PortAddr(0));
  }
  for (auto it = owner->yoliDescIter(); it; ++it) {
    inCore.push_back(it->yoliDesc()->name());
  }
  EXPECT_EQ(keysOf(core->dirtySet<CoreYolis>()), inCore);
  // Guards the comparison above, which a container in insertion order would pass as well.
  EXPECT_NE(inCore, names(40)) << "hash order is not the order of insertion";
}

// What a flow-out owes: each kind of debt on its own, and nothing once each is paid.
TEST_F(PendingWriteTest, OwedWhileAnythingIsDirtyUnsyncedOrPending) {
  auto chip = flowOutOf(entityNew<Phy88E1680ChipConfig>(), StreamAdapter::writerFlowOutStart);
  auto& word = chip->naxDirtyBitSet0();
  EXPECT_FALSE(chip->hasDirtyAttributes()) << "as a writer opens it: nothing owed yet";
  word.naxIsConfigReadyDirtyIs(true);
  EXPECT_TRUE(chip->hasDirtyAttributes());
  word.naxIsConfigReadyDirtyIs(false);
  // This flag works the other way round: clearing it makes the debt, as the collection then counts
  // as still to be sent.
  word.naxCoreConfigHasSyncedIs(false);
  EXPECT_TRUE(chip->hasDirtyAttributes());
  word.naxCoreConfigHasSyncedIs(true);
  chip->naxIsCoreConfigDirtyIs("core0", true);
  EXPECT_TRUE(chip->hasDirtyAttributes());
  chip->naxIsCoreConfigDirtyDel("core0");
  // 271 is the core collection's identifier. The pending abort has to count by itself, since the
  // dirty word and the dirty set are both settled again by now.
  chip->pendingAbortIs(271);
  EXPECT_TRUE(chip->hasDirtyAttributes()) << "the framework's part";
  chip->pendingAbortDel(271);
  EXPECT_FALSE(chip->hasDirtyAttributes());
  // A start of 263 lies before collection 271, so the synced bit is clear, and that alone is a
  // debt.
  EXPECT_TRUE(flowOutOf(entityNew<Phy88E1680ChipConfig>(), 263)->hasDirtyAttributes());

  auto core = flowOutOf(entityNew<Phy88E1680CoreConfig>(), StreamAdapter::writerFlowOutStart);
  EXPECT_FALSE(core->hasDirtyAttributes());
  core->naxIsPhyStatusDirtyIs(PhyAlaskaTypes::PortId(1), true);
  EXPECT_TRUE(core->hasDirtyAttributes()) << "the last dirty set counts too";
  core->naxIsPhyStatusDirtyDel(PhyAlaskaTypes::PortId(1));
  // The key is gone again, so the cleared flag is the one debt left to find.
  core->naxDirtyBitSet0().naxPhyStatusHasSyncedIs(false);
  EXPECT_TRUE(core->hasDirtyAttributes());

  EXPECT_FALSE(flowOutOf(entityNew<Phy88E1680PortConfigDir>(), StreamAdapter::writerFlowOutStart)
                   ->hasDirtyAttributes());
  EXPECT_TRUE(flowOutOf(entityNew<Phy88E1680ChipConfigDir>(), 258)->hasDirtyAttributes())
      << "a directory whose collection has not synced";
  auto line = flowOutOf(entityNew<Phy88E1680PortLine>(), 0);
  EXPECT_FALSE(line->hasDirtyAttributes()) << "a port line owes only the framework's part";
  // The port line's dirty word was 0 from each start tested above, so this debt has to be found
  // outside that word.
  line->outstandingKeysIs(1);
  line->valueIterIs(259, String8::IteratorConst(String8("text")));
  EXPECT_TRUE(line->hasDirtyAttributes());
}

TEST_F(PendingWriteTest, WithoutAFlowOutTheTypedAccessorAnswersNone) {
  Ptr<Phy88E1680CoreConfig> core = entityNew<Phy88E1680CoreConfig>();
  AdapterPtr a = core->naxNboAttrLogSaIs(0, 1, out(), nullptr);
  auto* own = dynamic_cast<Phy88E1680CoreConfig::NaxNboAttrLogSa*>(a.get());
  EXPECT_FALSE(own->flowOut());
  auto fo = flowOutOf(core, StreamAdapter::writerFlowOutStart);
  EXPECT_EQ(own->flowOut(), fo);
  EXPECT_EQ(left->demuxer()->createFlowOut(a, ConnectDesc(), false, 258), fo)
      << "an existing flow-out is kept with what it owes";
  // 0xe0 is 0x20, 0x40 and 0x80, the synced bits of the three collections, with no attribute owed.
  // A new flow-out from 258 would have those bits clear, since 258 lies before 262, 263 and 264.
  EXPECT_EQ(fo->naxDirtyBitSet0().value(), 0xe0u);
}

TEST_F(PendingWriteTest, AFlowOutAndItsAdapterDoNotKeepEachOtherAlive) {
  Ptr<Phy88E1680ChipConfig> chip = entityNew<Phy88E1680ChipConfig>();
  // No Ptr to the adapter may be held in this test. The one inside flowOutOf ended with that call,
  // so the removal below lets the adapter go.
  auto fo = flowOutOf(chip, 0);
  fo->naxIsCoreConfigDirtyIs("core0", true);
  left->demuxer()->reactorDelAll(); // the adapter's last holder lets go
  // `fo` keeps the flow-out alive past its adapter, and its way back now reads as null. The dirty
  // key and the word made from start 0 are still in it.
  EXPECT_EQ(fo->adapter(), nullptr);
  EXPECT_EQ(chip->reactorList().count(), 0u);
  EXPECT_TRUE(fo->hasDirtyAttributes());
}

} // namespace
} // namespace AttrLogTest

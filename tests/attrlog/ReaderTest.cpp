// The readers of the port configuration, port line and port system: records that the peer wrote
// are applied without echo or answered with the entity's own value; refusals of re-entry, of
// writes to read-only copies and of malformed records leave everything as it was.
#include "PeerFixture.h"

#include "attrlog/config/NamedEntityAdapters.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/AttrLogWire.h"

namespace AttrLogTest {
namespace {

using Hardware::Alaska::Phy88E1680PortLine;
using Hardware::Alaska::Phy88E1680PortSystem;
constexpr AttributeId overrideId = PhyConfig::AttrId::overrideEthIntfConfig;
constexpr AttributeId configReadyId = PhyConfig::AttrId::configReady;
using It = String8::IteratorConst;

// Leaves mount() to each test, unlike PortConfigReader below, because one of them sets the copy's
// value before any adapter exists.
struct EveryAttribute : Peers, ::testing::WithParamInterface<AttrRow> {};

TEST_P(EveryAttribute, IsAppliedWithoutEcho) {
  const AttrRow& row = GetParam();
  mount();
  testHooks(left->out()).pieceSizeIs(5); // a string travels in several pieces
  row.set(*this, *original, true);
  // The string sample has 21 characters, so pieces of 5 make five records: 5, 5, 5, 5 and 1. At
  // least two are needed for the test to cover putting a text together.
  ASSERT_GE(recordsOf(left->out(), row.id), row.isString ? 2u : 1u);
  EXPECT_FALSE(row.same(*original, *copy));

  const std::uint32_t handled = right->demuxer()->recordsHandle();
  EXPECT_EQ(handled, testHooks(left->out()).traceRecords().size());
  EXPECT_EQ(right->demuxer()->recordsRefused(), 0u);
  EXPECT_TRUE(row.same(*original, *copy));
  // One change for the whole value: a text in five pieces raises the version once, when its last
  // piece is applied.
  EXPECT_EQ(copy->version(), 1u);
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
  EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));
  EXPECT_FALSE(right->demuxer()->flowIn(copyAdapter->entityId())) << "a finished text is not kept";
}

TEST_P(EveryAttribute, IsAnsweredWithTheOwnValue) {
  const AttrRow& row = GetParam();
  row.set(*this, *copy, false); // before the adapters: nothing written
  mount();
  row.set(*this, *original, true);
  ASSERT_FALSE(row.same(*original, *copy));

  answerNext();
  // Nothing applied; the value was read and dropped, a string left unread.
  EXPECT_FALSE(row.same(*original, *copy));
  // One check for two cases: a plain value is consumed to the end of its record, while a string
  // leaves payload behind.
  EXPECT_EQ(right->in()->remaining() == 0, !row.isString);
  EXPECT_GE(recordsOf(right->out(), row.id), 1u);

  // The answer carries the copy's value back: applied on the left, it makes the two equal.
  while (right->in()->recordNext()) { // the rest of the original's pieces is not read here
  }
  // The original's own change is still in this trace. It is cleared here so that a record found at
  // the end can come from nothing but the applied answer.
  testHooks(left->out()).traceDel();
  left->demuxer()->recordsHandle();
  EXPECT_EQ(left->demuxer()->recordsRefused(), 0u);
  EXPECT_TRUE(row.same(*original, *copy));
  EXPECT_TRUE(testHooks(left->out()).traceRecords().empty()) << "echoed";
}

INSTANTIATE_TEST_SUITE_P(PortConfig, EveryAttribute, ::testing::ValuesIn(attrRows()), rowName);

// The adapters are mounted and both traces empty before each test. The tests write raw records
// under the original's identifier, so the original keeps its values and the copy's side is what
// they examine.
struct PortConfigReader : Peers {
  PortConfigReader() { mount(); }

  void sendConfigReady() {
    R::attributeRecordIs(left->out(), origin->entityId(), configReadyId, true);
  }
  // Handles one record on the right; answers the exception's message, empty for none.
  std::string handleOne() {
    // recordHandle lets a reader's refusal out as an exception. An empty answer says that nothing
    // was thrown; it does not say that a record was there, as the return value is dropped.
    try {
      right->demuxer()->recordHandle();
    } catch (const Nax::Exception& e) {
      return e.what();
    }
    return {};
  }
  // Called after a refusal, this shows that the bad record was passed over and the adapter can be
  // used again. It tells something only if configReady was false before.
  void expectNextRecordApplied() {
    sendConfigReady();
    EXPECT_EQ(handleOne(), "");
    EXPECT_TRUE(copy->configReady());
  }
};

TEST_F(PortConfigReader, WithoutInputOrReverseLogReadsNothing) {
  // This adapter has no output and starts with applyingIncoming set. That flag makes an applying
  // call throw, as the next test shows, so the quiet return with the flag still set means that the
  // reader left before that guard.
  Ptr<PortAdapter> bare = StreamAdapter::adapterNew<PortAdapter>(StreamAdapter::applyingIncoming,
                                                                 copy, 1, nullptr, nullptr);
  EXPECT_NO_THROW(bare->handleAttrDeserialization(configReadyId, 0, 1, nullptr));
  EXPECT_TRUE(bare->flag(StreamAdapter::applyingIncoming));
  EXPECT_FALSE(copy->configReady());
}

TEST_F(PortConfigReader, RefusesToBeEnteredAgainWhileApplying) {
  sendConfigReady();
  // Puts the adapter in the state of an outer call that is still applying. The refused inner call
  // must leave the flag set, since clearing it would end the guard of the outer one.
  copyAdapter->flagIs(StreamAdapter::applyingIncoming, true);
  EXPECT_EQ(handleOne(), "entity reactor is already active");
  EXPECT_TRUE(copyAdapter->flag(StreamAdapter::applyingIncoming));
  EXPECT_FALSE(copy->configReady());
  // An answering call is not guarded.
  sendConfigReady();
  // With the flag clear the same call writes one answer, as AnswersWithoutReadOnlyCheck shows.
  // Here the flag is still set and no answer goes out.
  answerNext();
  EXPECT_EQ(recordsOf(right->out(), configReadyId), 0u) << "the handler met 0x10 and cleared it";
  copyAdapter->flagIs(StreamAdapter::applyingIncoming, false);
  expectNextRecordApplied();
}

TEST_F(PortConfigReader, RefusesWritesToAReadOnlyCopyUnlessAllowed) {
  copyAdapter->flagIs(StreamAdapter::readReadOnlyCheck, true);
  // The refusal needs both the check flag on and the adapter not writable. The second half of the
  // test lifts it in two ways: by readOnlyRemoteOk with the adapter still read-only, then by a
  // writable adapter with readOnlyRemoteOk off.
  copyAdapter->writableIs(false);
  sendConfigReady();
  EXPECT_EQ(handleOne(),
            "write-update from readonly proxy: " + copy->fullName().str() + " peerName: alpha");
  EXPECT_FALSE(copy->configReady());
  // The flag is released although the reader left by an exception. If it stayed set, the next
  // record would be refused as re-entry.
  EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));

  copyAdapter->readOnlyRemoteOkIs(true);
  expectNextRecordApplied();
  // Back to false, so that the effect of the next record can be seen.
  copy->configReadyIs(false);
  copyAdapter->readOnlyRemoteOkIs(false);
  copyAdapter->writableIs(true);
  expectNextRecordApplied();
}

TEST_F(PortConfigReader, AnswersWithoutReadOnlyCheck) {
  copyAdapter->flagIs(StreamAdapter::readReadOnlyCheck, true);
  copyAdapter->writableIs(false);
  sendConfigReady();
  // An answer sends the copy's own value and applies nothing, so the settings that refuse a write
  // do not stop it.
  answerNext();
  EXPECT_EQ(recordsOf(right->out(), configReadyId), 1u);
}

TEST_F(PortConfigReader, OtherIdentifiersGoToTheBaseHandling) {
  for (AttributeId aid :
       {AttributeId{386}, AttributeId{136}, AttributeId{291}, AttributeId{-263}}) {
    R::attributeRecordIs(left->out(), origin->entityId(), aid, 5u);
  }
  EXPECT_EQ(right->demuxer()->recordsHandle(), 4u);
  std::vector<AttributeId> based;
  for (const TraceCall& c : testHooks(right->out()).traceCalls()) {
    if (c.kind == TraceCall::Kind::baseMessage) {
      EXPECT_EQ(c.second, 0u) << "the caller's null input";
      based.push_back(c.aid);
    }
  }
  // One base call for each record, in the order sent, with the negative identifier passed on
  // unchanged.
  EXPECT_EQ(based, (std::vector<AttributeId>{386, 136, 291, -263}));
  EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));
}

TEST_F(PortConfigReader, RemovesTheOverride) {
  copy->overrideEthIntfConfigIs(Dulo::IntfId("eth1"));
  testHooks(right->out()).traceDel();
  // A removal is a record with the negated attribute identifier, a header and no value.
  R::recordIs(left->out(), R::headerOf<>(origin->entityId(), -overrideId));
  EXPECT_EQ(handleOne(), "");
  EXPECT_TRUE(copy->overrideEthIntfConfig().empty());
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty());
}

// ---- strings in pieces

TEST_F(PortConfigReader, KeepsAPartialStringPerAttributeUntilItsLastPiece) {
  // With pieces of 4, the model's 10 characters take three records (4, 4, 2) and the 5 of hwRev
  // take two (4, 1). Each iterator remembers how far its text has gone, which allows the
  // interleaving below: hwRev is complete with the fourth record and model with the fifth.
  testHooks(left->out()).pieceSizeIs(4);
  It model(String8("88E1680-B2"));
  It hwRev(String8("rev-C"));
  const EntityId own = origin->entityId();
  R::stringPieceRecordIs(left->out(), own, PhyConfig::AttrId::model, model);
  R::stringPieceRecordIs(left->out(), own, PhyConfig::AttrId::hwRev, hwRev);
  R::stringPieceRecordIs(left->out(), own, PhyConfig::AttrId::model, model);
  R::stringPieceRecordIs(left->out(), own, PhyConfig::AttrId::hwRev, hwRev);
  R::stringPieceRecordIs(left->out(), own, PhyConfig::AttrId::model, model);

  EXPECT_EQ(handleOne(), "");
  // The partial texts are kept in the demuxer's flow-in for this entity, by attribute, so that the
  // pieces of one text do not run into the other.
  ASSERT_TRUE(right->demuxer()->flowIn(own));
  EXPECT_EQ(right->demuxer()->flowIn(own)->text(PhyConfig::AttrId::model)->view(), "88E1");
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(copy->hwRev().str(), "rev-C");
  EXPECT_TRUE(copy->model().empty());
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(copy->model().str(), "88E1680-B2");
  EXPECT_EQ(copy->version(), 2u);
  EXPECT_FALSE(right->demuxer()->flowIn(own));
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty());
}

TEST_F(PortConfigReader, AppliesAnEmptyStringAtOnce) {
  copy->modelIs("old");
  testHooks(right->out()).traceDel();
  It empty(String8(""));
  // An empty text is complete with its one piece, so no flow-in is left behind. An empty piece in
  // the middle of a longer text is refused instead, as the Endless case below shows.
  R::stringPieceRecordIs(left->out(), origin->entityId(), PhyConfig::AttrId::model, empty);
  EXPECT_EQ(handleOne(), "");
  EXPECT_TRUE(copy->model().empty());
  EXPECT_FALSE(right->demuxer()->flowIn(origin->entityId()));
}

// A raw piece: total length, offset, length (that of the characters unless given), the characters.
void pieceRecordIs(const Ptr<Out>& out, EntityId own, AttributeId aid, std::uint32_t total,
                   std::uint32_t offset, const std::string& chars,
                   std::optional<std::uint32_t> length = std::nullopt) {
  out->nextHeaderIs(R::headerOf<String8>(own, aid));
  // When the caller passes a length, it is written as given and not as counted. That is how a
  // record can claim more characters than it carries.
  out << Token::begin << total << offset
      << length.value_or(static_cast<std::uint32_t>(chars.size()));
  for (char c : chars) {
    out << static_cast<unsigned char>(c);
  }
  out << Token::end;
}

// Describes the second piece of a model text whose first piece was "abcd" at offset 0 of 10. A
// good one would have total 10, offset 4 and from 1 to 6 characters.
struct BadPieceCase {
  const char* name;
  std::uint32_t total;
  std::uint32_t offset;
  std::string chars;
  std::optional<std::uint32_t> length = std::nullopt;
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const BadPieceCase& c, std::ostream* os) { *os << c.name; }

struct BadPieces : PortConfigReader, ::testing::WithParamInterface<BadPieceCase> {};

// After a good first piece, a bad one: refused, the partial text dropped, nothing applied; the
// next record is read as usual.
TEST_P(BadPieces, AreRefusedAndEndTheirText) {
  const BadPieceCase& c = GetParam();
  const EntityId own = origin->entityId();
  pieceRecordIs(left->out(), own, PhyConfig::AttrId::model, 10, 0, "abcd");
  pieceRecordIs(left->out(), own, PhyConfig::AttrId::model, c.total, c.offset, c.chars, c.length);
  EXPECT_EQ(handleOne(), "");
  EXPECT_NE(handleOne(), "");
  EXPECT_TRUE(copy->model().empty());
  EXPECT_FALSE(right->demuxer()->flowIn(own));
  EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));
  expectNextRecordApplied();
}

// Endless adds no characters, so the text would not advance. Gap skips offsets 4 and 5. OtherTotal
// changes 10 to 12, and HugeOtherTotal changes it to longestText. PastTheEnd reaches 4 + 7 = 11 of
// 10. CutShort claims 6 characters, which would fit exactly, but carries 2.
INSTANTIATE_TEST_SUITE_P(
    Pieces, BadPieces,
    ::testing::Values(BadPieceCase{"Endless", 10, 4, ""}, BadPieceCase{"Gap", 10, 6, "ef"},
                      BadPieceCase{"OtherTotal", 12, 4, "ef"},
                      BadPieceCase{"PastTheEnd", 10, 4, "efghijk"},
                      BadPieceCase{"CutShort", 10, 4, "ef", 6},
                      BadPieceCase{"HugeOtherTotal", Nax::AttrLogWire::longestText, 4, "ef"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortConfigReader, APieceAtOffsetZeroStartsTheTextAgain) {
  const EntityId own = origin->entityId();
  pieceRecordIs(left->out(), own, PhyConfig::AttrId::model, 10, 0, "abcd");
  // A changed total is refused at offset 4, as in OtherTotal. At offset 0 the piece replaces the
  // four characters kept so far, and with 3 of 3 the text is complete at once.
  pieceRecordIs(left->out(), own, PhyConfig::AttrId::model, 3, 0, "xyz");
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(copy->model().str(), "xyz");
}

// ---- sync mode

TEST_F(PortConfigReader, SyncModeReachesEveryAdapterOfTheEntityUnderItsIdentifier) {
  [[maybe_unused]] auto [a, b] = ConnectionSide::pairNew("gamma", "delta");
  // A second adapter of the same entity, on another connection. The record below comes in on the
  // first connection, yet both adapters must take the mode, while `strange` shows that sharing the
  // identifier without sharing the entity is not enough.
  Ptr<PortAdapter> other = adapterOn(copy, b->out());
  other->doEntityIdIs(copyAdapter->entityId(), Ptr<Demuxer>(b->demuxer()), true);
  // An adapter of another entity under the same identifier keeps its mode.
  Ptr<Phy88E1680PortConfig> stranger(
      new Phy88E1680PortConfig("p9", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(1)));
  [[maybe_unused]] auto [c, d] = ConnectionSide::pairNew("epsilon", "zeta");
  Ptr<PortAdapter> strange = adapterOn(stranger, d->out());
  strange->doEntityIdIs(copyAdapter->entityId(), Ptr<Demuxer>(d->demuxer()), true);

  R::syncModeRecordIs(left->out(), origin->entityId(), StreamAdapter::SyncMode{2});
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(copyAdapter->syncMode(), StreamAdapter::SyncMode{2});
  EXPECT_EQ(other->syncMode(), StreamAdapter::SyncMode{2});
  EXPECT_NE(strange->syncMode(), StreamAdapter::SyncMode{2});
  for (const auto& adapter : {copyAdapter, other}) {
    EXPECT_FALSE(adapter->flag(StreamAdapter::syncModeChange));
  }
  EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));
}

// A peer adapter that notes its sync-mode-change flag while its mode is set, and may refuse.
struct WatchedPortAdapter : PortAdapter {
  using PortAdapter::PortAdapter;
  // The flag is noted before the refusal is thrown, so flagSeen is filled in on both outcomes.
  void syncModeIs(SyncMode mode) override {
    flagSeen = flag(syncModeChange);
    if (refuses) {
      throwRangeException("sync mode refused");
    }
    PortAdapter::syncModeIs(mode);
  }
  bool flagSeen = false;
  bool refuses = false;
};

TEST_F(PortConfigReader, SyncModeChangeFlagIsSetExactlyDuringThePeersCallEvenWhenItFails) {
  [[maybe_unused]] auto [a, b] = ConnectionSide::pairNew("gamma", "delta");
  // adapterOn would give the entity's usual adapter type, so the watched one is made through
  // adapterNew, then marked active and filed under the copy's identifier by hand.
  Ptr<WatchedPortAdapter> peer =
      StreamAdapter::adapterNew<WatchedPortAdapter>(0, copy, 1, b->out(), nullptr);
  peer->hasNotificationActiveIs(true);
  peer->doEntityIdIs(copyAdapter->entityId(), Ptr<Demuxer>(b->demuxer()), true);
  for (bool refuses : {false, true}) {
    peer->refuses = refuses;
    // Without this reset the second round would pass on what the first one saw.
    peer->flagSeen = false;
    R::syncModeRecordIs(left->out(), origin->entityId(), StreamAdapter::SyncMode{2});
    // The peer's exception travels out through the handling of the record, and the flags of both
    // adapters must be down on that way too.
    EXPECT_EQ(handleOne(), refuses ? "sync mode refused" : "");
    EXPECT_TRUE(peer->flagSeen);
    EXPECT_FALSE(peer->flag(StreamAdapter::syncModeChange));
    EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));
  }
}

TEST_F(PortConfigReader, SyncModeIsReadWhenAnsweringAndSetsTheChannelMode) {
  Ptr<MsgChannel::Constrainer::NaxEntry> entry(new MsgChannel::Constrainer::NaxEntry);
  auto [a, b] = ConnectionSide::pairNew("gamma", "delta");
  Ptr<PortAdapter> withEntry = adapterOn(copy, b->out(), entry.get());
  // Its identifier has the lowest bit clear: no adapter's sync mode changes.
  withEntry->entityIdIs(EntityId{8, 0});
  testHooks(b->out()).traceIs(true);
  R::syncModeRecordIs(a->out(), EntityId{8, 0}, StreamAdapter::SyncMode{1});
  ASSERT_TRUE(b->in()->recordNext());
  // Called directly with an input, as an answering call is. The mode is read all the same and
  // reaches the channel entry, where sync mode 1 becomes mode 3, while the adapter does not take
  // mode 1 itself.
  withEntry->handleAttrDeserialization(135, 0, 4, b->in());
  EXPECT_EQ(entry->mode(), 3u);
  EXPECT_NE(withEntry->syncMode(), StreamAdapter::SyncMode{1});
}

TEST(NamedEntityReaders, TakeTheSyncModeAndHandEverythingElseToTheBase) {
  auto [left, right] = ConnectionSide::pairNew("alpha", "beta");
  testHooks(right->out()).traceIs(true);
  Ptr<Phy88E1680PortLine> line(new Phy88E1680PortLine("line0"));
  Ptr<Phy88E1680PortSystem> system(new Phy88E1680PortSystem("system0"));
  Ptr<Entity::NaxNboAttrLogSa> lineAdapter = line->naxNboAttrLogSaIs(0, 1, right->out(), nullptr);
  Ptr<Entity::NaxNboAttrLogSa> systemAdapter =
      system->naxNboAttrLogSaIs(0, 1, right->out(), nullptr);
  // Three records for each adapter. Those with identifiers 136 and 144 must reach the base, in
  // that order, and the sync-mode record must not, which leaves 136, 144, 136, 144 in the list
  // below.
  for (const auto& a : {lineAdapter, systemAdapter}) {
    R::syncModeRecordIs(left->out(), a->entityId(), StreamAdapter::SyncMode{2});
    R::attributeRecordIs(left->out(), a->entityId(), 136, 1u);
    R::CompoundRecordWriter(left->out(), a->entityId(), 144, {}, 0u).end();
  }
  EXPECT_EQ(right->demuxer()->recordsHandle(), 6u);
  std::vector<AttributeId> based;
  for (const TraceCall& c : testHooks(right->out()).traceCalls()) {
    if (c.kind == TraceCall::Kind::baseMessage) {
      based.push_back(c.aid);
    }
  }
  EXPECT_EQ(based, (std::vector<AttributeId>{136, 144, 136, 144}));
  EXPECT_EQ(lineAdapter->syncMode(), StreamAdapter::SyncMode{2});
  EXPECT_EQ(systemAdapter->syncMode(), StreamAdapter::SyncMode{2});
}

// ---- values the peer should not have sent

struct BadValueCase {
  const char* name;
  AttributeId aid;
  std::function<void(const Ptr<Out>&, Peers&)> payload;
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.name; }

struct BadValues : PortConfigReader, ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValues, AreRefusedWithNothingApplied) {
  const BadValueCase& c = GetParam();
  const Ptr<Out>& out = left->out();
  out->nextHeaderIs(R::headerOf<int>(origin->entityId(), c.aid));
  out << Token::begin;
  c.payload(out, *this);
  out << Token::end;
  EXPECT_NE(handleOne(), "");
  // The copy starts at version 0, so this also rules out a value that was applied and then taken
  // back.
  EXPECT_EQ(copy->version(), 0u);
  EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty());
  EXPECT_EQ(right->demuxer()->unknownEnums(), 0u);
  expectNextRecordApplied();
}

// Three payloads end before their value does, with 1, 4 and 0 bytes. One is a bool byte of 2. Two
// name an entity of the wrong type or one that was not registered. The last claims 1000 characters
// and brings one.
INSTANTIATE_TEST_SUITE_P(
    PortConfig, BadValues,
    ::testing::Values(
        BadValueCase{"TruncatedU32", PhyConfig::AttrId::diagsModeEpoch,
                     [](const Ptr<Out>& out, Peers&) { out << static_cast<unsigned char>(1); }},
        BadValueCase{"TruncatedSeconds", PhyConfig::AttrId::wakeupTime,
                     [](const Ptr<Out>& out, Peers&) { out << 1u; }},
        BadValueCase{"EmptyBool", configReadyId, [](const Ptr<Out>&, Peers&) {}},
        BadValueCase{"BoolOfTwo", configReadyId,
                     [](const Ptr<Out>& out, Peers&) { out << static_cast<unsigned char>(2); }},
        BadValueCase{"WrongEntityType", PhyConfig::AttrId::reset,
                     [](const Ptr<Out>& out, Peers& p) {
                       // known() registers the entity on both sides, so the identifier is found
                       // and the refusal has to come from the type.
                       Ptr<Fru::IntCtrl> e = p.known<Fru::IntCtrl>("irq");
                       out << static_cast<unsigned long long>(e->entityId(out, false, true, true));
                     }},
        BadValueCase{"UnknownEntity", PhyConfig::AttrId::ledConfig,
                     [](const Ptr<Out>& out, Peers&) { out << 0x999ull; }},
        BadValueCase{
            "IntfIdTooLong", overrideId,
            [](const Ptr<Out>& out, Peers&) { out << 1000u << static_cast<unsigned char>('x'); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- compound records

struct CompoundCase {
  const char* name;
  AttributeId record;
  std::vector<std::int32_t> ids;
  bool word;
  AttributeId handledAs; // 0: the override applied; else what the base got
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const CompoundCase& c, std::ostream* os) { *os << c.name; }

struct Compound : PortConfigReader, ::testing::WithParamInterface<CompoundCase> {};

TEST_P(Compound, FindsItsIdentifierOrGoesToTheBase) {
  const CompoundCase& c = GetParam();
  // "eth1" tells the outcomes apart: "eth7" means applied, empty means removed, and "eth1" still
  // in place means that the record changed nothing here.
  copy->overrideEthIntfConfigIs(Dulo::IntfId("eth1"));
  testHooks(right->out()).traceDel();
  R::CompoundRecordWriter w(left->out(), origin->entityId(), c.record, c.ids,
                            c.word ? std::optional<std::uint32_t>(0xdeadbeef) : std::nullopt);
  if (c.handledAs == overrideId) {
    w.out() << String8("eth7") << 77u; // 77 lies before the arguments' end: passed over
    // The reader has to jump to this mark and not go on from the last argument it used, or 77
    // would be taken for part of the identifier that follows.
    w.argumentsEnd();
    w.out() << Nax::EntityId{}; // the override entity's identifier follows the arguments
  }
  w.end();
  EXPECT_EQ(handleOne(), "");
  EXPECT_TRUE(testHooks(right->out()).traceRecords().empty());
  std::vector<AttributeId> based;
  for (const TraceCall& t : testHooks(right->out()).traceCalls()) {
    if (t.kind == TraceCall::Kind::baseMessage) {
      based.push_back(t.aid);
    }
  }
  if (c.handledAs == overrideId) {
    EXPECT_EQ(copy->overrideEthIntfConfig().name().str(), "eth7");
  } else if (c.handledAs == -overrideId) {
    EXPECT_TRUE(copy->overrideEthIntfConfig().empty());
  } else {
    EXPECT_EQ(copy->overrideEthIntfConfig().name().str(), "eth1");
    // The base gets the identifier of the record itself, 144 or -144, not one from its list.
    EXPECT_EQ(based, std::vector<AttributeId>{c.handledAs});
  }
  expectNextRecordApplied();
}

// Found puts the override between two identifiers that do not match, so the search has to go on
// past the first. NotFoundNegative has an empty list and no word.
INSTANTIATE_TEST_SUITE_P(
    PortConfig, Compound,
    ::testing::Values(CompoundCase{"Found", 144, {100, overrideId, 5}, true, overrideId},
                      CompoundCase{"FoundInNegative", -144, {overrideId}, true, overrideId},
                      CompoundCase{"RemovalFound", 144, {7, -overrideId}, false, -overrideId},
                      CompoundCase{"NotFound", 144, {7, 8}, true, 144},
                      CompoundCase{"NotFoundNegative", -144, {}, false, -144}),
    [](const auto& info) { return std::string(info.param.name); });

struct MalformedCompoundCase {
  const char* name;
  // Both ends are byte offsets from the start of the payload. The two 16-bit fields take 4 bytes
  // and each identifier 4 more, so a list of one ends at 8. `argumentsEnd` is 0 in the cases whose
  // fault lies elsewhere.
  std::uint16_t listEnd;
  std::uint16_t argumentsEnd;
  std::vector<std::int32_t> ids;
  bool cutShort; // the word or the value missing
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const MalformedCompoundCase& c, std::ostream* os) { *os << c.name; }

struct MalformedCompound : PortConfigReader,
                           ::testing::WithParamInterface<MalformedCompoundCase> {};

TEST_P(MalformedCompound, IsRefusedWithNothingApplied) {
  const MalformedCompoundCase& c = GetParam();
  const Ptr<Out>& out = left->out();
  out->nextHeaderIs(R::headerOf<int>(origin->entityId(), 144));
  out << Token::begin << static_cast<unsigned short>(c.listEnd)
      << static_cast<unsigned short>(c.argumentsEnd);
  for (std::int32_t id : c.ids) {
    out << int{id};
  }
  if (!c.cutShort) {
    // The word, the value and three more numbers, so that the bad end is what the reader has to
    // notice and not a short payload.
    out << 0u << String8("eth7") << 1u << 2u << 3u;
  }
  out << Token::end;
  EXPECT_NE(handleOne(), "");
  EXPECT_TRUE(copy->overrideEthIntfConfig().empty());
  // A malformed record must not pass for one without a matching identifier, which would go to the
  // base as in NotFound.
  EXPECT_TRUE(testHooks(right->out()).traceCalls().empty()) << "nothing reached the base";
  expectNextRecordApplied();
}

// With one identifier the list runs from 4 to 8 and the word from 8 to 12. List ends of 2 and 6
// fall inside the length fields and the identifier, and 400 and 900 lie past the payload.
// Arguments ending at 6 fall in the list, and at 10 inside the word. ListCutShort promises two
// identifiers with an end of 12 and carries one; WordMissing stops right after a good list.
INSTANTIATE_TEST_SUITE_P(
    PortConfig, MalformedCompound,
    ::testing::Values(MalformedCompoundCase{"ListEndInsideLengths", 2, 0, {overrideId}, false},
                      MalformedCompoundCase{"ListEndMidIdentifier", 6, 0, {overrideId}, false},
                      MalformedCompoundCase{"ListEndOutside", 400, 0, {overrideId}, false},
                      MalformedCompoundCase{"ArgumentsEndIntoList", 8, 6, {overrideId}, false},
                      MalformedCompoundCase{"ArgumentsEndOutside", 8, 900, {overrideId}, false},
                      MalformedCompoundCase{"ArgumentsEndBackwards", 8, 10, {overrideId}, false},
                      MalformedCompoundCase{"WordMissing", 8, 0, {overrideId}, true},
                      MalformedCompoundCase{"ListCutShort", 12, 0, {overrideId}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace AttrLogTest

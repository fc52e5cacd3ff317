// The interface override as an entity: the PHY configuration makes, keeps and removes it; its
// record carries the interface identifier and the entity's identifier; the reader makes the
// entity while that identifier is named, makes it again when the demuxer finds the kept one to be
// a leftover, and refuses a malformed record whole.
#include "PeerFixture.h"

#include "nax/AttrLogTestHooks.h"
#include "nax/StreamAdapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace AttrLogTest {
namespace {

using Hardware::Phy::EthIntfConfig;
using V = Nax::NboAttrLog::TraceValue;
// Follows the interface override from the configuration's setters to the wire and back. Setting or
// removing it on `original` writes a record on the left; the right's demuxer hands that record to
// the copy's adapter, which changes `copy` without writing anything back. Hand-written records
// stand in for the original where a test needs a chosen identifier or a broken payload. Traces are
// cleared and watchers attached after the setup, so that the counts cover only the step under
// test.
constexpr AttributeId overrideId = 297;

// Listens to the override of a configuration and notes, per change, the identifier and entity
// that the open DeserializingEidAnchor named (none outside of one).
struct OverrideWatcher : Phy88E1680PortConfig::Notifiee {
  // The defaults stand for a change made outside an anchor, which keeps it distinct from one made
  // under a null identifier.
  struct Change {
    std::optional<EntityId> anchoredId;
    const Entity* anchoredEntity = nullptr;
  };
  std::vector<Change> changes;

  void onOverrideEthIntfConfig() override {
    // Read during the notification because the anchor is open only while the record is being
    // applied; afterwards there is nothing left to ask.
    const auto* anchor = Nax::MsgChannel::DeserializingEidAnchor::current();
    changes.push_back(anchor ? Change{anchor->id(), anchor->entity()} : Change{});
  }
};

// Attach it after the setup: `changes` counts from here on, and the tests compare its size with
// exact numbers.
Ptr<OverrideWatcher> watch(const Ptr<Phy88E1680PortConfig>& config) {
  Ptr<OverrideWatcher> w(new OverrideWatcher);
  w->isRegisteredNotifieeIs(true);
  w->notifierIs(config);
  return w;
}

// ---- the entity on the configuration

struct MakerCase {
  const char* name;
  std::optional<const char*> before; // the override in place first
  std::optional<const char*> made;   // overrideEthIntfConfigIs with it; none: the removal
  // Expected notifications, and equally the expected rise of the configuration's version.
  std::size_t notified;
  // What the call returns: a new entity, the one already in place, the one just removed, or null.
  enum class Answer { fresh, kept, removed, none } answer;
  const char* after; // the override's interface afterwards, "" for none
};

// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const MakerCase& c, std::ostream* os) { *os << c.name; }

struct Maker : ::testing::TestWithParam<MakerCase> {};

TEST_P(Maker, MakesKeepsAndRemovesTheEntity) {
  const MakerCase& c = GetParam();
  Ptr<Phy88E1680PortConfig> config(
      new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0)));
  if (c.before) {
    config->overrideEthIntfConfigIs(Dulo::IntfId(*c.before));
  }
  // Holding this reference keeps a replaced entity alive, so a new one can't get the same address
  // and pass for the old.
  const Ptr<EthIntfConfig> earlier = config->overrideEthIntfConfigEntity();
  const Ptr<OverrideWatcher> w = watch(config);
  const std::uint64_t version = config->version();

  // The two ways to remove differ in their answer: setting an empty interface returns null, while
  // the Del call returns the entity it took away.
  const Ptr<EthIntfConfig> answer = c.made ? config->overrideEthIntfConfigIs(Dulo::IntfId(*c.made))
                                           : config->overrideEthIntfConfigDel();

  EXPECT_EQ(w->changes.size(), c.notified);
  EXPECT_EQ(config->version(), version + c.notified);
  const Ptr<EthIntfConfig> now = config->overrideEthIntfConfigEntity();
  switch (c.answer) {
  case MakerCase::Answer::fresh:
    ASSERT_TRUE(answer);
    EXPECT_NE(answer.get(), earlier.get());
    EXPECT_EQ(answer.get(), now.get());
    EXPECT_EQ(answer->name().str(), c.after) << "named after its interface";
    break;
  case MakerCase::Answer::kept:
    EXPECT_EQ(answer.get(), earlier.get());
    EXPECT_EQ(now.get(), earlier.get());
    break;
  case MakerCase::Answer::removed:
    EXPECT_EQ(answer.get(), earlier.get());
    EXPECT_FALSE(now);
    break;
  case MakerCase::Answer::none:
    EXPECT_FALSE(answer);
    EXPECT_FALSE(now);
    break;
  }
  // With no entity in place the value accessor still answers, with an interface whose name is
  // empty.
  EXPECT_EQ(config->overrideEthIntfConfig().name().str(), c.after);
  EXPECT_EQ(now ? now->intfId().name().str() : std::string(), c.after);
}

using Answer = MakerCase::Answer;
// Going from eth1 to eth2 counts as one change, not as a removal followed by a making; setting
// eth1 over eth1 counts as none.
INSTANTIATE_TEST_SUITE_P(
    PortConfig, Maker,
    ::testing::Values(MakerCase{"MadeFromNone", std::nullopt, "eth1", 1, Answer::fresh, "eth1"},
                      MakerCase{"MadeAnew", "eth1", "eth2", 1, Answer::fresh, "eth2"},
                      MakerCase{"SameInterfaceKept", "eth1", "eth1", 0, Answer::kept, "eth1"},
                      MakerCase{"EmptyRemoves", "eth1", "", 1, Answer::none, ""},
                      MakerCase{"EmptyOnNone", std::nullopt, "", 0, Answer::none, ""},
                      MakerCase{"Removed", "eth1", std::nullopt, 1, Answer::removed, ""},
                      MakerCase{"RemovedNone", std::nullopt, std::nullopt, 0, Answer::none, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- records through the connection

struct OverrideRecords : Peers {
  OverrideRecords() { mount(); }

  // An override record as the original's writer lays it out.
  void send(const char* intf, EntityId id) {
    R::recordIs(left->out(), R::headerOf<Dulo::IntfId, EntityId>(origin->entityId(), overrideId),
                Dulo::IntfId(intf), id);
  }
  std::string handleOne() {
    try {
      right->demuxer()->recordHandle();
    } catch (const Nax::Exception& e) {
      return e.what();
    }
    return "";
  }
  void expectQuiet() {
    EXPECT_TRUE(testHooks(right->out()).traceRecords().empty()) << "echoed";
    EXPECT_FALSE(copyAdapter->flag(StreamAdapter::applyingIncoming));
  }
};

TEST_F(OverrideRecords, MakesTheEntityWhileThePeersIdentifierIsNamed) {
  const Ptr<OverrideWatcher> w = watch(copy);
  const EntityId peers{0x2f1, 0x7e};
  send("eth7", peers);
  EXPECT_EQ(handleOne(), "");
  ASSERT_TRUE(copy->overrideEthIntfConfigEntity());
  EXPECT_EQ(copy->overrideEthIntfConfig().name().str(), "eth7");
  ASSERT_EQ(w->changes.size(), 1u);
  EXPECT_EQ(w->changes[0].anchoredId, peers);
  // The anchor names the configuration that holds the override, not the override entity being
  // made.
  EXPECT_EQ(w->changes[0].anchoredEntity, copy.get());
  EXPECT_FALSE(Nax::MsgChannel::DeserializingEidAnchor::current()) << "the scope is closed";
  expectQuiet();
}

// The same interface again: the entity is kept unless the demuxer finds it to be a leftover of
// an ephemeral entity, in which case it is removed and made again, inside no anchor.
struct RepeatCase {
  const char* name;
  bool ephemeral;
  std::size_t notified;
  bool madeAgain;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

struct Repeat : OverrideRecords, ::testing::WithParamInterface<RepeatCase> {};

TEST_P(Repeat, KeepsOrMakesAgain) {
  const RepeatCase& c = GetParam();
  copy->overrideEthIntfConfigIs(Dulo::IntfId("eth7"));
  testHooks(right->out()).traceDel();
  const Ptr<EthIntfConfig> kept = copy->overrideEthIntfConfigEntity();
  const Ptr<OverrideWatcher> w = watch(copy);
  right->demuxer()->ephemeralEntityDeletionIs(c.ephemeral);

  send("eth7", EntityId{0x2f1, 0x7e});
  EXPECT_EQ(handleOne(), "");

  const Ptr<EthIntfConfig> now = copy->overrideEthIntfConfigEntity();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->intfId().name().str(), "eth7");
  EXPECT_EQ(now.get() != kept.get(), c.madeAgain);
  EXPECT_EQ(w->changes.size(), c.notified);
  for (const OverrideWatcher::Change& change : w->changes) {
    EXPECT_FALSE(change.anchoredId) << "the removal and the new entity come after the anchor";
  }
  expectQuiet();
  // The next record is read from its start.
  send("eth8", EntityId{});
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(copy->overrideEthIntfConfig().name().str(), "eth8");
  expectQuiet();
}

// A leftover gives two notifications, one for the removal and one for the new entity; a kept
// override gives none.
INSTANTIATE_TEST_SUITE_P(PortConfig, Repeat,
                         ::testing::Values(RepeatCase{"Kept", false, 0, false},
                                           RepeatCase{"LeftoverMadeAgain", true, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverrideRecords, AWrittenChangeAndRemovalAreAppliedOnThePeer) {
  original->overrideEthIntfConfigIs(Dulo::IntfId("eth3"));
  const std::vector<Nax::NboAttrLog::TraceRecord> made = testHooks(left->out()).traceRecords();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].values, (std::vector<V>{V::string("eth3"), V::entity(EntityId{})}));
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(copy->overrideEthIntfConfig().name().str(), "eth3");

  testHooks(left->out()).traceDel();
  original->overrideEthIntfConfigDel();
  const std::vector<Nax::NboAttrLog::TraceRecord> removed = testHooks(left->out()).traceRecords();
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].header.attrId, -overrideId);
  EXPECT_EQ(removed[0].header.sizeUnstated, 1u);
  EXPECT_TRUE(removed[0].values.empty());
  EXPECT_EQ(handleOne(), "");
  EXPECT_FALSE(copy->overrideEthIntfConfigEntity());
  expectQuiet();
}

TEST_F(OverrideRecords, TheWriterCarriesTheEntitysIdentifierOnItsOutput) {
  original->overrideEthIntfConfigIs(Dulo::IntfId("eth3"));
  const EntityId id{0x3a5, 0x7e};
  left->out()->entityIdIs(original->overrideEthIntfConfigEntity(), id);
  testHooks(left->out()).traceDel();
  origin->onOverrideEthIntfConfig();
  const std::vector<Nax::NboAttrLog::TraceRecord> records = testHooks(left->out()).traceRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].values, (std::vector<V>{V::string("eth3"), V::entity(id)}));
}

// An answering call reads the record to its end, applies nothing and writes the copy's own
// override back: its entity, or its removal when it has none.
struct AnswerCase {
  const char* name;
  std::optional<const char*> own;
  // The attribute expected in the answer: the override's own identifier, or its negation when the
  // copy has none.
  AttributeId answered;
  std::vector<V> values;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

struct Answered : OverrideRecords, ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answered, WithTheCopysOwnOverride) {
  const AnswerCase& c = GetParam();
  if (c.own) {
    copy->overrideEthIntfConfigIs(Dulo::IntfId(*c.own));
  }
  testHooks(right->out()).traceDel();
  const std::uint64_t version = copy->version();
  send("eth9", EntityId{0x2f1, 0x7e});
  answerNext();
  EXPECT_EQ(right->in()->remaining(), 0u);
  EXPECT_EQ(copy->version(), version);
  const std::vector<Nax::NboAttrLog::TraceRecord> records = testHooks(right->out()).traceRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header.attrId, c.answered);
  EXPECT_EQ(records[0].values, c.values);
}

INSTANTIATE_TEST_SUITE_P(
    PortConfig, Answered,
    ::testing::Values(
        AnswerCase{"OwnEntity", "eth5", overrideId, {V::string("eth5"), V::entity(EntityId{})}},
        AnswerCase{"NoneOfItsOwn", std::nullopt, -overrideId, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Malformed records: refused with a Nax exception before anything is made, and the next record
// is read from its start.
struct MalformedCase {
  const char* name;
  // Writes what stands between the two tokens, in place of an interface and an identifier.
  std::function<void(const Ptr<Out>&)> payload;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

struct Malformed : OverrideRecords, ::testing::WithParamInterface<MalformedCase> {};

TEST_P(Malformed, IsRefusedWithNothingMade) {
  const MalformedCase& c = GetParam();
  copy->overrideEthIntfConfigIs(Dulo::IntfId("eth1"));
  testHooks(right->out()).traceDel();
  const Ptr<EthIntfConfig> kept = copy->overrideEthIntfConfigEntity();
  const std::uint64_t version = copy->version();
  const Ptr<Out>& out = left->out();
  out->nextHeaderIs(R::headerOf<Dulo::IntfId>(origin->entityId(), overrideId));
  out << Token::begin;
  c.payload(out);
  out << Token::end;

  EXPECT_NE(handleOne(), "");
  EXPECT_EQ(copy->version(), version) << "applied in part";
  EXPECT_EQ(copy->overrideEthIntfConfigEntity().get(), kept.get());
  expectQuiet();
  send("eth8", EntityId{});
  EXPECT_EQ(handleOne(), "");
  EXPECT_EQ(copy->overrideEthIntfConfig().name().str(), "eth8");
}

// The cases break the layout at different points: identifier missing, identifier begun but
// incomplete, data left over, a string length beyond the record, and no data at all.
INSTANTIATE_TEST_SUITE_P(
    PortConfig, Malformed,
    ::testing::Values(MalformedCase{"NoEntityIdentifier",
                                    [](const Ptr<Out>& out) { out << String8("eth7"); }},
                      MalformedCase{"EntityIdentifierCutShort",
                                    [](const Ptr<Out>& out) { out << String8("eth7") << 5u; }},
                      MalformedCase{"ByteAfterTheIdentifier",
                                    [](const Ptr<Out>& out) {
                                      // Both values are complete here, so only a check for unread
                                      // bytes at the end can refuse this record, and it has to
                                      // come before the override is applied.
                                      out << String8("eth7") << EntityId{}
                                          << static_cast<unsigned char>(0);
                                    }},
                      MalformedCase{"InterfaceLongerThanTheRecord",
                                    [](const Ptr<Out>& out) { out << 1000u << EntityId{}; }},
                      MalformedCase{"Empty", [](const Ptr<Out>&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace AttrLogTest

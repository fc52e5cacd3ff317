// The stream adapter objects of the configuration types: attachment, reuse, replacement, lookup,
// removal, the reactor at the head of the list, activation, zombie marks, the entity's loss of its
// last reference and destruction.
#include "ConfigAdapterFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <utility>

namespace AttrLogTest {
namespace {

using Kind = TraceCall::Kind;

// Each TYPED_TEST below is instantiated once for every type in AdapterTypes. TypeParam is the
// entity class under test, and TestFixture::Adapter the adapter class that belongs to it.
TYPED_TEST_SUITE(ConfigAdapterTest, AdapterTypes);

// Three reactors join one entity in a fixed order: a plain one, an earlier adapter's and the new
// adapter's. An adapter's reactor goes in at the head, so the list must read new, earlier, plain.
TYPED_TEST(ConfigAdapterTest, AttachmentMakesAnActiveAdapterWhoseReactorLeadsTheList) {
  using Adapter = typename TestFixture::Adapter;
  auto plain = plainReactorOn(this->entity);
  Ptr<Adapter> earlier = this->attach(0, this->right->out());
  // Counted after the earlier adapter is attached, so the later refs + 1 covers the new adapter
  // alone.
  const std::uint32_t refs = this->entity->references();

  AdapterPtr made = this->entity->naxNboAttrLogSaIs(0, 1, this->out(), nullptr);
  // The call returns a base pointer. The cast shows which class was made and gives access to
  // pairedReactor().
  auto* a = dynamic_cast<Adapter*>(made.get());
  ASSERT_NE(a, nullptr) << "an adapter of the type's own class";
  EXPECT_TRUE(this->entity->naxHasAttrLogInterface());
  EXPECT_TRUE(a->hasNotificationActive());
  // An adapter comes as two objects. The paired reactor stands in the entity's list and hears
  // changes, while the adapter stays out of the list and is reached through the reactor.
  EXPECT_FALSE(a->isRegisteredNotifiee()) << "the adapter itself is never listed";
  EXPECT_EQ(a->notificationFlags(), StreamAdapter::notifying);
  EXPECT_EQ(a->notifier(), this->entity);
  EXPECT_EQ(a->naxNotifierEntity(), this->entity.get());
  EXPECT_EQ(std::as_const(*a).naxNotifierEntity(), this->entity.get());
  EXPECT_EQ(this->entity->references(), refs + 1) << "the adapter counts its entity";
  ASSERT_TRUE(a->entityId().isAssigned());
  // Switching on gives the adapter its identifier and files it in the demuxer under that
  // identifier, so the peer's records can be led to it by number.
  EXPECT_EQ(this->left->demuxer()->reactor(a->entityId()), made);

  auto* reactor = a->pairedReactor();
  const ListRaw& list = this->entity->reactorList();
  ASSERT_EQ(list.count(), 3u);
  EXPECT_EQ(list.head(), reactor);
  EXPECT_EQ(reactor->nextReactor(), earlier->pairedReactor()) << "ahead of an earlier adapter";
  EXPECT_EQ(list.tail(), plain.get());
  EXPECT_TRUE(reactor->isRegisteredNotifiee());
  // The reactor is weak, so the pair adds one to the entity's count and not two. That one belongs
  // to the adapter, as the references check above shows.
  EXPECT_TRUE(reactor->isWeakReference());
  EXPECT_TRUE(reactor->hasNotificationActive());
  EXPECT_EQ(reactor->notificationFlags(), StreamAdapter::notifying);
  EXPECT_EQ(reactor->naxRawReactor(), a);
  EXPECT_EQ(reactor->naxReactorAdapter().get(), a);
  EXPECT_EQ(reactor->notifierRaw(), this->entity.get());

  EXPECT_EQ(this->entity->naxNboAttrLogSa(this->out()), made);
  EXPECT_EQ(std::as_const(*this->entity).naxNboAttrLogSa(this->out()).get(), a);
  // The output tells apart two adapters of one entity. The earlier one is still found by its own
  // output, although it no longer stands at the head.
  EXPECT_EQ(this->entity->naxNboAttrLogSa(this->right->out()).get(), earlier.get());
  plain->isRegisteredNotifieeIs(false);
}

// The refusal has to come before any work is done. Afterwards neither the entity's list nor the
// demuxer's table may hold anything.
TYPED_TEST(ConfigAdapterTest, NoOutputIsRefusedAndMakesNothing) {
  // A try block is used where EXPECT_THROW would do for the type alone, because the message text
  // is checked as well.
  try {
    this->entity->naxNboAttrLogSaIs(0, 1, Ptr<Out>(), nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const RangeException& e) {
    EXPECT_STREQ(e.what(), "null ValidPtr");
  }
  EXPECT_EQ(this->entity->reactorList().count(), 0u);
  EXPECT_EQ(this->left->demuxer()->reactorCount(), 0u);
}

// The flag word of a reused adapter: the new bits under 0xfa8fffff, its own under 0x05700000.
struct MergeRow {
  Bits made;
  Bits given;
  Bits word;
};

TYPED_TEST(ConfigAdapterTest, ReuseMergesTheFlagsAndNothingElse) {
  // The second row shows a given bit being dropped: 0x08400000 under 0xfa8fffff leaves 0x08000000,
  // and with the kept 0x04100000 the word is 0x0c100000. The rows with 0xffffffff on one side show
  // each mask by itself.
  const MergeRow rows[] = {
      {0x00100040, 0x00000004, 0x04100004}, {0x00100040, 0x08400000, 0x0c100000},
      {0x00000000, 0xffffffff, 0xfe8fffff}, {0xffffffff, 0x00000000, 0x05700000},
      {0x00000004, 0x00000004, 0x04000004},
  };
  for (const MergeRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << row.made << " then " << row.given);
    // Each row needs an entity without adapters. Otherwise the first call would find the previous
    // row's adapter and merge into it, and row.made would not be the starting word.
    Ptr<TypeParam> entity = entityNew<TypeParam>();
    AdapterPtr first = entity->naxNboAttrLogSaIs(row.made, 1, this->out(), nullptr);
    MsgChannel::Constrainer::NaxEntry entry;
    // The number 7 and the entry differ from what the first call passed, so the checks below can
    // tell whether reuse wrongly takes them over.
    AdapterPtr again = entity->naxNboAttrLogSaIs(row.given, 7, this->out(), &entry);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->notificationFlags(), row.word);
    EXPECT_EQ(again->number(), 1u) << "only a new adapter takes n";
    EXPECT_EQ(again->msgChannelEntry(), nullptr) << "only a new adapter takes the entry";
    // Marked and unmarked, it is listed again but off.
    auto* own = dynamic_cast<typename TestFixture::Adapter*>(first.get());
    // Marking and unmarking is the way to get a listed reactor with a switched-off adapter. Plain
    // switching off would take the reactor out of the list too.
    own->naxDoZombieReactors(true);
    own->naxDoZombieReactors(false);
    EXPECT_EQ(entity->naxNboAttrLogSaIs(row.given, 1, this->out(), nullptr), first);
    EXPECT_FALSE(first->hasNotificationActive()) << "a found adapter is not switched on again";
    // Drops the demuxer's holds, so this row's adapters do not stay filed in the shared fixture
    // while the next row runs.
    this->left->demuxer()->reactorDelAll();
  }
}

// An adapter found for the output counts as reusable when it is of the entity type's own class.
// One of another class is taken off the output and a new adapter is made in its place.
TYPED_TEST(ConfigAdapterTest, AnAdapterOfAnotherClassIsReplaced) {
  using Adapter = typename TestFixture::Adapter;
  auto foreign = StreamAdapter::adapterNew<ForeignAdapter<TypeParam>>(this->entity, this->out());
  // Switching on assigns the identifier, so it must come before foreignId is read. Otherwise the
  // check that the foreign adapter has left the demuxer would look up an unassigned identifier.
  foreign->hasNotificationActiveIs(true);
  const EntityId foreignId = foreign->entityId();
  ASSERT_EQ(this->entity->naxNboAttrLogSa(this->out()).get(), foreign.get());

  AdapterPtr made = this->entity->naxNboAttrLogSaIs(0, 1, this->out(), nullptr);
  auto* a = dynamic_cast<Adapter*>(made.get());
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(this->left->demuxer()->reactor(foreignId)) << "the other one is off the output";
  EXPECT_EQ(this->entity->naxNboAttrLogSa(this->out()), made);
  // The foreign adapter is still held by this test, so its reactor keeps its place, now second.
  // The lookup answers the new adapter because that one stands ahead of it.
  const ListRaw& list = this->entity->reactorList();
  EXPECT_EQ(list.head(), a->pairedReactor());
  EXPECT_EQ(list.head()->nextReactor(), foreign->pairedReactor())
      << "the list is left to the adapters' lifetimes";
}

// Taking an adapter off its output and destroying it are two steps. The first clears the demuxer's
// table, and the second unlists the reactor and gives the entity's count back.
TYPED_TEST(ConfigAdapterTest, RemovalAndDestructionCutEveryLink) {
  const std::uint32_t refs = this->entity->references();
  auto a = this->attach();
  const EntityId id = a->entityId();
  // The extra hold keeps the reactor alive past its adapter, so that its cleared links can be read
  // afterwards.
  Ptr<PtrInterface::NotifieeConst> reactor(a->pairedReactor());

  AdapterPtr removed = this->entity->naxNboAttrLogSaDel(this->out());
  EXPECT_EQ(removed.get(), a.get());
  EXPECT_FALSE(this->left->demuxer()->reactor(id));
  EXPECT_EQ(this->entity->reactorList().head(), reactor.get()) << "the list is not touched";

  // With the demuxer's hold gone, removed and a are the last two. The adapter dies at the second
  // reset, and the entity's list empties at that moment.
  removed.reset();
  a.reset();
  EXPECT_EQ(reactor->references(), 1u) << "only the test holds the reactor";
  EXPECT_FALSE(reactor->isRegisteredNotifiee());
  EXPECT_EQ(reactor->notifierRaw(), nullptr);
  EXPECT_EQ(reactor->naxRawReactor(), nullptr);
  EXPECT_EQ(reactor->naxReactor(), nullptr);
  EXPECT_EQ(this->entity->reactorList().count(), 0u);
  // The count is back to its value from before the attachment, so the adapter has returned exactly
  // the one reference it took.
  EXPECT_EQ(this->entity->references(), refs);
  EXPECT_FALSE(this->entity->naxNboAttrLogSa(this->out()));
  reactor->onZeroReferences(); // with no adapter it only switches itself off
  EXPECT_FALSE(reactor->hasNotificationActive());
}

// Removal works through the output's demuxer. Without one it answers none and leaves the adapter
// attached, so a further attachment finds the same object again.
TYPED_TEST(ConfigAdapterTest, RemovalWithoutADemuxerAnswersNone) {
  const Ptr<Out> lone = loneOut();
  auto a = this->attach(0, lone);
  ASSERT_TRUE(a);
  EXPECT_EQ(this->entity->naxNboAttrLogSa(lone).get(), a.get()) << "found by its output";
  EXPECT_FALSE(this->entity->naxNboAttrLogSaDel(lone));
  EXPECT_EQ(this->attach(0, lone), a);
}

// A weak adapter takes no reference when attached, so its destruction must not give one back. The
// count is compared both before and after it goes.
TYPED_TEST(ConfigAdapterTest, AWeakAdapterHoldsNoCount) {
  const std::uint32_t refs = this->entity->references();
  auto a = this->attach(StreamAdapter::weakReference);
  EXPECT_TRUE(a->isWeakReference());
  EXPECT_EQ(this->entity->references(), refs);
  EXPECT_EQ(a->notifier(), this->entity);
  // The demuxer holds the adapter too. Its hold has to go first, or a.reset() would not destroy
  // the adapter.
  this->left->demuxer()->reactorDelAll();
  a.reset();
  EXPECT_EQ(this->entity->references(), refs);
  EXPECT_EQ(this->entity->reactorList().count(), 0u);
}

// Switching off takes the reactor out of the list and sets registrationKept if it was listed at
// that time. Switching on lists it again when the flag is set, and at the head, whatever was added
// meanwhile.
TYPED_TEST(ConfigAdapterTest, SwitchingOffAndOnKeepsTheReactorsPlace) {
  auto a = this->attach();
  auto plain = plainReactorOn(this->entity);
  auto* reactor = a->pairedReactor();
  const ListRaw& list = this->entity->reactorList();

  a->hasNotificationActiveIs(false);
  EXPECT_FALSE(a->hasNotificationActive());
  EXPECT_FALSE(reactor->hasNotificationActive());
  EXPECT_FALSE(reactor->isRegisteredNotifiee());
  // This flag is what tells the two cases of this test apart. Without it, switching on could not
  // know whether the reactor had been listed before.
  EXPECT_TRUE(reactor->notificationFlags() & StreamAdapter::registrationKept);
  EXPECT_EQ(list.count(), 1u);
  a->hasNotificationActiveIs(true);
  EXPECT_TRUE(reactor->hasNotificationActive());
  EXPECT_EQ(list.head(), reactor) << "back at the head, ahead of a later plain reactor";
  EXPECT_EQ(list.count(), 2u);

  // A reactor that was out of the list when switched off stays out.
  reactor->isRegisteredNotifieeIs(false);
  a->hasNotificationActiveIs(false);
  EXPECT_FALSE(reactor->notificationFlags() & StreamAdapter::registrationKept);
  a->hasNotificationActiveIs(true);
  EXPECT_TRUE(a->hasNotificationActive());
  EXPECT_FALSE(reactor->isRegisteredNotifiee());
  EXPECT_EQ(list.head(), plain.get());

  // Switching the reactor reaches its adapter.
  reactor->hasNotificationActiveIs(false);
  EXPECT_FALSE(a->hasNotificationActive());
  plain->isRegisteredNotifieeIs(false);
}

// Marking sets the mark on both objects and switches both off. Unmarking switches the reactor on
// while its own mark still stands, so the change does not travel on to the adapter as it would
// from an unmarked reactor.
TYPED_TEST(ConfigAdapterTest, ZombieMarkingSwitchesBothOffUnmarkingOnlyTheReactorOn) {
  auto a = this->attach();
  auto* reactor = a->pairedReactor();
  a->naxDoZombieReactors(true);
  EXPECT_TRUE(a->naxMarkedForDeletion());
  EXPECT_TRUE(reactor->naxMarkedForDeletion());
  EXPECT_FALSE(a->hasNotificationActive());
  EXPECT_FALSE(reactor->hasNotificationActive());
  EXPECT_EQ(this->entity->reactorList().count(), 0u);
  a->naxDoZombieReactors(true); // already marked: nothing changes
  EXPECT_FALSE(a->hasNotificationActive());

  a->naxDoZombieReactors(false);
  EXPECT_FALSE(a->naxMarkedForDeletion());
  EXPECT_FALSE(reactor->naxMarkedForDeletion());
  EXPECT_TRUE(reactor->hasNotificationActive());
  // The reactor is listed again, so the entity has a listed reactor whose adapter is off. Code
  // that finds an adapter through the list cannot take it for active.
  EXPECT_EQ(this->entity->reactorList().head(), reactor);
  EXPECT_FALSE(a->hasNotificationActive()) << "the reactor was still marked when it came back";
}

// The adapter and its reactor change entity together. The count is read after attachment, so it
// includes the adapter's reference: letting go gives refs - 1 and binding again gives refs.
TYPED_TEST(ConfigAdapterTest, RebindingMovesBothAndCountsFollow) {
  auto a = this->attach();
  const std::uint32_t refs = this->entity->references();
  auto* reactor = a->pairedReactor();
  a->notifierIs(nullptr);
  EXPECT_FALSE(a->notifier());
  EXPECT_EQ(a->naxNotifierEntity(), nullptr);
  EXPECT_EQ(reactor->notifierRaw(), nullptr);
  EXPECT_EQ(this->entity->reactorList().count(), 0u);
  EXPECT_EQ(this->entity->references(), refs - 1);
  a->notifierIs(this->entity);
  EXPECT_EQ(a->notifier(), this->entity);
  EXPECT_EQ(this->entity->reactorList().head(), reactor);
  // Rebinding lists the reactor, not the adapter, just as the first attachment did.
  EXPECT_FALSE(a->isRegisteredNotifiee());
  EXPECT_EQ(this->entity->references(), refs);
}

// The reactor hears two things in the adapter's stead, a handler's failure with its attribute
// number and the entity's loss of its last reference. Both must show up in the trace under the
// adapter's name.
TYPED_TEST(ConfigAdapterTest, TheReactorPassesFailuresAndTheLastReferenceOn) {
  Ptr<TypeParam> entity = entityNew<TypeParam>();
  // The adapter has to be weak here. A counting one would keep the entity alive, and the last
  // reference would not go with entity.reset().
  AdapterPtr made =
      entity->naxNboAttrLogSaIs(StreamAdapter::weakReference, 1, this->out(), nullptr);
  auto* a = dynamic_cast<typename TestFixture::Adapter*>(made.get());
  // A hold of the test's own on the reactor, so it can be read after the entity is gone.
  Ptr<PtrInterface::NotifieeConst> reactor(a->pairedReactor());
  reactor->onNotificationException(263);
  EXPECT_EQ(callsOf(this->out(), a, Kind::notificationException),
            (std::vector<TraceCall>{{Kind::notificationException, a, 263}}));

  entity.reset(); // the weak adapter held no count: the entity goes
  EXPECT_EQ(callsOf(this->out(), a, Kind::zeroReferences).size(), 1u);
  EXPECT_EQ(a->naxNotifierEntity(), nullptr) << "the weak adapter let go of it";
  EXPECT_EQ(reactor->notifierRaw(), nullptr);
  EXPECT_FALSE(reactor->hasNotificationActive());
  EXPECT_FALSE(a->hasNotificationActive());
}

// The adapter normally learns of the entity's end through its reactor. Here that path is cut, and
// its pointer must still become null, or its destruction would reach into a freed entity.
TYPED_TEST(ConfigAdapterTest, AWeakAdapterOutOfTheListForgetsAnEntityThatGoes) {
  Ptr<TypeParam> entity = entityNew<TypeParam>();
  AdapterPtr made =
      entity->naxNboAttrLogSaIs(StreamAdapter::weakReference, 1, this->out(), nullptr);
  made->hasNotificationActiveIs(false); // its reactor no longer hears the last reference go
  entity.reset();
  EXPECT_EQ(made->naxNotifierEntity(), nullptr);
  // Releases the demuxer's hold, so that made is the last one and the reset below really destroys
  // the adapter.
  this->left->demuxer()->reactorDelAll();
  made.reset(); // destroying it touches nothing of the entity
}

// The resync step: which transaction type the adapter's collections receive, if any.
struct ResyncRow {
  const char* what;
  bool applying;       // flag 0x10
  std::uint32_t state; // the demuxer's state word
  std::uint32_t mode;  // the sync mode
  bool demuxer;
  int type; // -1: no call
};

// The row with 0x80000000 fixes the state comparison as unsigned. Read as a signed 32-bit number
// it would be negative, pass as less than 2 and wrongly produce calls.
constexpr ResyncRow resyncRows[] = {
    {"sync mode 2 marks", true, 0, 2, true, 0},
    {"state word 1 still marks", true, 1, 2, true, 0},
    {"another mode sweeps", true, 1, 1, true, 2},
    {"mode 0 sweeps", true, 0, 0, true, 2},
    {"state word 2: nothing", true, 2, 2, true, -1},
    {"a large state word: nothing", true, 0x80000000u, 2, true, -1},
    {"not applying: nothing", false, 0, 2, true, -1},
    {"no demuxer: nothing", true, 0, 2, false, -1},
};

// The attribute numbers of a type's collections, in the order their calls are expected. A type
// without a specialization has none, so its expected trace is empty in every row.
template <class X> std::vector<AttributeId> resyncCollections() { return {}; }
template <> std::vector<AttributeId> resyncCollections<Phy88E1680PortConfigDir>() { return {258}; }
template <> std::vector<AttributeId> resyncCollections<Phy88E1680CoreConfig>() {
  return {262, 263, 264};
}
template <> std::vector<AttributeId> resyncCollections<Phy88E1680ChipConfig>() { return {271}; }
template <> std::vector<AttributeId> resyncCollections<Phy88E1680ChipConfigDir>() { return {258}; }
template <> std::vector<AttributeId> resyncCollections<Phy88E1680PortStatus>() { return {290}; }

// One call per collection, with the row's type as its number. For Phy88E1680CoreConfig a sweeping
// row gives three calls, for 262, 263 and 264, each with type 2.
template <class X>
std::vector<TraceCall> expectedResync(const StreamAdapter* a, const ResyncRow& row) {
  std::vector<TraceCall> calls;
  // Rows with -1 stop here, so the cast to an unsigned number below does not see a negative value.
  if (row.type >= 0) {
    for (AttributeId id : resyncCollections<X>()) {
      calls.push_back({Kind::handleAttrTransaction, a, id, std::uint64_t(row.type), 0});
    }
  }
  return calls;
}

// A row's connection: the left side's demuxer in the row's state, and the output the adapter goes
// on, one without demuxer for the row that has none.
struct ResyncConnection {
  // The order of the members matters: on is initialized from sides, and members are built in the
  // order of their declaration. Were on declared first, it would read sides before it exists.
  explicit ResyncConnection(const ResyncRow& row)
      : sides(ConnectionSide::pairNew("l", "r")), on(row.demuxer ? sides.first->out() : loneOut()) {
    // Tracing goes on before any adapter exists, so calls made during an adapter's construction
    // are recorded as well.
    testHooks(on).traceIs(true);
    demuxer().stateIs(row.state);
  }
  ~ResyncConnection() { sides.first->close(); }
  Demuxer& demuxer() const { return *sides.first->demuxer(); }

  std::pair<Ptr<ConnectionSide>, Ptr<ConnectionSide>> sides;
  Ptr<Out> on;
};

// Resync runs while the adapter is being made, if it is created with the applying flag.
TYPED_TEST(ConfigAdapterTest, ResyncAtConstruction) {
  for (const ResyncRow& row : resyncRows) {
    SCOPED_TRACE(row.what);
    ResyncConnection connection(row);
    // Set before the adapter is made, because an adapter takes its sync mode from the demuxer at
    // construction.
    connection.demuxer().syncModeIs(StreamAdapter::SyncModeInstance(row.mode));
    Ptr<TypeParam> entity = entityNew<TypeParam>();
    AdapterPtr a = entity->naxNboAttrLogSaIs(row.applying ? StreamAdapter::applyingIncoming : 0, 1,
                                             connection.on, nullptr);
    EXPECT_EQ(callsOf(connection.on, a.get(), Kind::handleAttrTransaction),
              expectedResync<TypeParam>(a.get(), row));
  }
}

// The same table, reached through a later change of the sync mode. The adapter is created without
// the applying flag, so construction makes no resync call and the recorded ones come from
// syncModeIs.
TYPED_TEST(ConfigAdapterTest, ResyncAfterANewSyncMode) {
  for (const ResyncRow& row : resyncRows) {
    SCOPED_TRACE(row.what);
    ResyncConnection connection(row);
    Ptr<TypeParam> entity = entityNew<TypeParam>();
    AdapterPtr a = entity->naxNboAttrLogSaIs(0, 1, connection.on, nullptr);
    // The flag must be in place before the mode is set, since setting the mode is what triggers
    // the resync.
    a->flagIs(StreamAdapter::applyingIncoming, row.applying);
    a->syncModeIs(StreamAdapter::SyncModeInstance(row.mode));
    EXPECT_EQ(a->syncMode(), StreamAdapter::SyncModeInstance(row.mode));
    // The mode is taken and traced in every row, including those where no collection call follows.
    EXPECT_EQ(callsOf(connection.on, a.get(), Kind::syncModeIs).size(), 1u);
    EXPECT_EQ(callsOf(connection.on, a.get(), Kind::handleAttrTransaction),
              expectedResync<TypeParam>(a.get(), row));
  }
}

// ---- Lookups, on a chip

struct LookupTest : ConfigAdapterTest<Phy88E1680ChipConfig> {};

// With no output to match, an adapter is accepted by two conditions together: its identifier is
// unified and its connection's input has the link flag. Each step below adds one of them.
TEST_F(LookupTest, WithoutOutputOnlyAUnifiedIdentifierOnALinkedInputIsFound) {
  auto a = attach();
  EXPECT_FALSE(entity->naxNboAttrLogSa(Ptr<const Out>()));
  a->unifiedEntityIdIs(true);
  EXPECT_FALSE(entity->naxNboAttrLogSa(Ptr<const Out>())) << "the linked input's flag is clear";
  testHooks(left->in()).linkFlagIs(true);
  EXPECT_EQ(entity->naxNboAttrLogSa(Ptr<const Out>()).get(), a.get());
}

// The adapter on the lone output is attached first and so stands second. The search compares the
// head, finds another output and, having no demuxer to ask, gives up there. In
// RemovalWithoutADemuxerAnswersNone the same kind of output is found because its adapter is the
// head.
TEST_F(LookupTest, AnOutputWithoutDemuxerEndsTheSearch) {
  const Ptr<Out> lone = loneOut();
  auto later = attach(0, lone);
  auto first = attach(); // now at the head, on another output
  EXPECT_FALSE(entity->naxNboAttrLogSa(lone)) << "stops at the head, though a later one matches";
}

// The second way to find an adapter: the head sits on another output, but its identifier is looked
// up in the wanted output's demuxer. What is filed there counts if it belongs to the same entity.
TEST_F(LookupTest, TheOutputsDemuxerMayFileTheEntitysAdapterUnderAnotherAdaptersIdentifier) {
  auto listed = attach();
  auto filed = attach(0, right->out());
  // The two ends make identifiers in different spaces: the right files its adapter under the
  // left's identifier, as a peer's binding does.
  filed->doEntityIdIs(listed->entityId(), Ptr<Demuxer>(right->demuxer()), true);
  ASSERT_EQ(listed->entityId(), filed->entityId());
  // With its reactor unlisted, the adapter cannot be met in the list, so a hit must come through
  // the demuxer's table.
  filed->hasNotificationActiveIs(false); // its reactor leaves the list, the demuxer keeps it
  ASSERT_EQ(entity->reactorList().count(), 1u);
  EXPECT_EQ(entity->naxNboAttrLogSa(right->out()).get(), filed.get());

  // Filed there for another entity: not this entity's.
  Ptr<Phy88E1680ChipConfig> other = entityNew<Phy88E1680ChipConfig>();
  auto otherListed = other->naxNboAttrLogSaIs(0, 1, left->out(), nullptr);
  // Files an adapter of the first chip under the identifier that the other chip's adapter has. The
  // lookup for the other chip meets it and must reject it, as its entity differs.
  right->demuxer()->reactorIs(otherListed->entityId(), listed);
  EXPECT_FALSE(other->naxNboAttrLogSa(right->out()));

  // An identifier not yet assigned is not looked up.
  listed->entityIdIs(EntityId{});
  EXPECT_FALSE(entity->naxNboAttrLogSa(right->out()));
}

// Three adapters of one chip on three connections, listed a3, a2, a1.
struct MsgChannelRow {
  const char* what;
  int entry[3]; // 0: none, 1 or 2: one of two entries
  bool unified[3];
  bool linked[3];
  bool assigned[3];
  int other;
  int found; // -1: none
};

TEST_F(LookupTest, AnotherAdapterOnTheSameMessageChannel) {
  // In the first row index 2 has the other entry and is passed over, and index 1 shares the given
  // adapter's entry, so 1 is found. In the second all three share it, and 2 wins because it is met
  // first.
  const MsgChannelRow rows[] = {
      {"same entry", {1, 1, 2}, {}, {1, 1, 1}, {1, 1, 1}, 0, 1},
      {"the first in list order", {1, 1, 1}, {}, {1, 1, 1}, {1, 1, 1}, 0, 2},
      {"an unlinked input is passed over", {1, 1, 2}, {}, {1, 0, 1}, {1, 1, 1}, 0, -1},
      {"an unassigned identifier is passed over", {1, 1, 2}, {}, {1, 1, 1}, {1, 0, 1}, 0, -1},
      {"never the given one", {1, 2, 2}, {}, {1, 1, 1}, {1, 1, 1}, 0, -1},
      {"no entry: one without entry", {0, 1, 0}, {}, {1, 1, 1}, {1, 1, 1}, 0, 2},
      {"no entry: a unified one", {0, 0, 1}, {0, 1, 0}, {1, 1, 1}, {1, 1, 1}, 0, 1},
  };
  for (const MsgChannelRow& row : rows) {
    SCOPED_TRACE(row.what);
    Ptr<Phy88E1680ChipConfig> chip = entityNew<Phy88E1680ChipConfig>();
    // Declared ahead of the adapters that are handed pointers into it, so the array is destroyed
    // after that vector.
    MsgChannel::Constrainer::NaxEntry entries[2];
    std::vector<Ptr<ConnectionSide>> sides;
    std::vector<AdapterPtr> adapters;
    for (int i = 0; i < 3; ++i) {
      auto [side, peer] = ConnectionSide::pairNew("a", "b");
      sides.push_back(side);
      testHooks(side->in()).linkFlagIs(row.linked[i]);
      // Entry 0 stands for a null pointer, and entries 1 and 2 are shifted down to array places 0
      // and 1.
      adapters.push_back(chip->naxNboAttrLogSaIs(
          0, 1, side->out(), row.entry[i] ? &entries[row.entry[i] - 1] : nullptr));
      adapters[i]->unifiedEntityIdIs(row.unified[i]);
      // Creation has already assigned an identifier, so the unassigned case is made by clearing it
      // afterwards.
      if (!row.assigned[i]) {
        adapters[i]->entityIdIs(EntityId{});
      }
    }
    const auto found = chip->naxNboAttrLogSaForMsgChannel(adapters[row.other]);
    EXPECT_EQ(found.get(), row.found < 0 ? nullptr : adapters[row.found].get());
    for (auto& side : sides) {
      side->close();
    }
  }
}

// An adapter whose construction fails once it is attached.
class FailingChipAdapter : public PairedStreamAdapter<FailingChipAdapter, Phy88E1680ChipConfig> {
public:
  class NaxNboAttrLogSaAdapter_;
  // Throws after attach, when the entity is bound and the reactor listed. In C++ the destructor of
  // a class whose constructor throws does not run, only those of its finished bases and members,
  // so the undoing has to happen there.
  FailingChipAdapter(const Ptr<Phy88E1680ChipConfig>& chip, const Ptr<Out>& out)
      : PairedStreamAdapter(0, chip, 1, out, nullptr) {
    attach(chip);
    throwRangeException("refused");
  }
};
class FailingChipAdapter::NaxNboAttrLogSaAdapter_
    : public StreamAdapterReactor<NaxNboAttrLogSaAdapter_, FailingChipAdapter,
                                  Phy88E1680ChipConfig::Notifiee> {
public:
  using StreamAdapterReactor::StreamAdapterReactor;
};

// The exception must reach the caller, and the entity must look as it did before: nothing listed
// and no count left over from the half-made adapter.
TEST_F(LookupTest, AFailedConstructionLeavesNothingBehind) {
  const std::uint32_t refs = entity->references();
  EXPECT_THROW(StreamAdapter::adapterNew<FailingChipAdapter>(entity, out()), RangeException);
  EXPECT_EQ(entity->reactorList().count(), 0u);
  EXPECT_EQ(entity->references(), refs);
}

// ---- The port configuration: the platform's adapter underneath

struct PortConfigAdapterTest : ConfigAdapterTest<Phy88E1680PortConfig> {
  using PlatformAdapter = Hardware::Phy::PhyConfig::NaxNboAttrLogSa;
};

// This adapter derives from the platform's adapter and so has two paired reactors, its own and the
// platform part's. Both are bound to the entity and name the same adapter, but only its own is
// listed.
TEST_F(PortConfigAdapterTest, ThePlatformPartsReactorStaysOutOfTheList) {
  auto a = attach();
  auto* own = a->pairedReactor();
  auto* base = a->PlatformAdapter::pairedReactor();
  ASSERT_NE(base, nullptr);
  // The two reactors are of different classes, so they are compared as pointers to a common base.
  EXPECT_NE(static_cast<PtrInterface::NotifieeConst*>(base), own);
  EXPECT_FALSE(base->isRegisteredNotifiee());
  EXPECT_EQ(base->notifierRaw(), entity.get());
  EXPECT_EQ(base->naxRawReactor(), a.get());
  EXPECT_EQ(entity->reactorList().count(), 1u);
  EXPECT_EQ(entity->reactorList().head(), own);

  a->hasNotificationActiveIs(false);
  EXPECT_FALSE(base->hasNotificationActive()) << "switched through the platform part";
  // Switching on must not list the platform part's reactor by the way. It was unlisted when
  // switched off and stays so, and the count remains 1.
  a->hasNotificationActiveIs(true);
  EXPECT_TRUE(base->hasNotificationActive());
  EXPECT_FALSE(base->isRegisteredNotifiee());
  EXPECT_EQ(entity->reactorList().count(), 1u);

  a.reset();
  left->demuxer()->reactorDelAll();
  EXPECT_EQ(entity->reactorList().count(), 0u);
}

// The platform's adapter is a base of the port's own class, not the class itself. The lookup finds
// it on the output, the class does not fit, and it is replaced like a foreign adapter.
TEST_F(PortConfigAdapterTest, ThePlatformsOwnAdapterCountsAsAnotherClass) {
  auto platform = StreamAdapter::adapterNew<PlatformAdapter>(
      0, Ptr<Hardware::Phy::PhyConfig>(entity), 1, out(), nullptr);
  platform->hasNotificationActiveIs(true);
  EXPECT_EQ(entity->reactorList().head(), platform->pairedReactor())
      << "on its own, the platform's adapter stands in the list";
  AdapterPtr a = entity->naxNboAttrLogSaIs(0, 1, out(), nullptr);
  EXPECT_NE(a.get(), platform.get());
  EXPECT_TRUE(dynamic_cast<Phy88E1680PortConfig::NaxNboAttrLogSa*>(a.get()));
  EXPECT_FALSE(left->demuxer()->reactor(platform->entityId()));
}

// The port's adapter has no flow-out class of its own in play here. The demuxer's createFlowOut
// yields the one of the platform part, starting at the attribute asked for.
TEST_F(PortConfigAdapterTest, ItsFlowOutIsThePlatformParts) {
  auto a = attach();
  Ptr<FlowOut> fo = left->demuxer()->createFlowOut(a, ConnectDesc(), false, 261);
  ASSERT_TRUE(fo);
  // typeid on a reference to a polymorphic object answers the class it really has, not the
  // declared FlowOut.
  const FlowOut& made = *fo;
  EXPECT_EQ(typeid(made), typeid(Hardware::Phy::PhyConfig::NaxNboAttrLogSa::FlowOut));
  EXPECT_EQ(fo->start(), 261);
}

// ---- The mechanism's relay, on an adapter whose configReady handler can be watched

class WatchedChipAdapter : public PairedStreamAdapter<WatchedChipAdapter, Phy88E1680ChipConfig> {
public:
  class NaxNboAttrLogSaAdapter_;
  // The adapter stores a reference to the caller's vector, so the vector must outlive it.
  WatchedChipAdapter(const Ptr<Phy88E1680ChipConfig>& chip, const Ptr<Out>& out,
                     std::vector<std::string>& heard)
      : PairedStreamAdapter(0, chip, 1, out, nullptr), heard_(heard) {
    attach(chip);
  }
  virtual void onConfigReady() {
    // Recorded before the throw, so a failing call still leaves its mark in the order of calls.
    heard_.push_back("adapter");
    if (throws) {
      throw RangeException("refused");
    }
  }
  bool throws = false;

private:
  std::vector<std::string>& heard_;
};

class WatchedChipAdapter::NaxNboAttrLogSaAdapter_
    : public StreamAdapterReactor<NaxNboAttrLogSaAdapter_, WatchedChipAdapter,
                                  Phy88E1680ChipConfig::Notifiee> {
public:
  using StreamAdapterReactor::StreamAdapterReactor;
  // Connects attribute 263 to the adapter's onConfigReady. An exception from that handler comes
  // back as a notificationException with the same number, as the test below expects.
  NAX_SA_FORWARD(263, configReady, ConfigReady, bool, bool)
};

class WatchingReactor : public Phy88E1680ChipConfig::Notifiee {
public:
  explicit WatchingReactor(std::vector<std::string>& heard) : heard_(heard) {}
  void onConfigReady() override { heard_.push_back("plain"); }

private:
  std::vector<std::string>& heard_;
};

// The plain reactor is registered first and yet hears second, because an adapter's reactor goes in
// at the head. When the adapter's handler throws, the failure is reported to the adapter and the
// walk goes on to the plain reactor.
TEST_F(LookupTest, AChangeReachesTheAdapterFirstAndAFailureGoesToTheFramework) {
  std::vector<std::string> heard;
  Ptr<WatchingReactor> plain(new WatchingReactor(heard));
  plain->isRegisteredNotifieeIs(true);
  plain->notifierIs(entity);
  auto watched = StreamAdapter::adapterNew<WatchedChipAdapter>(entity, out(), heard);
  entity->configReadyIs(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"adapter", "plain"}));

  watched->throws = true;
  entity->configReadyIs(false);
  // The vector is not cleared between the two changes, so the second pair is the failing round.
  // Its "plain" shows that the exception did not stop the notification.
  EXPECT_EQ(heard, (std::vector<std::string>{"adapter", "plain", "adapter", "plain"}));
  EXPECT_EQ(callsOf(out(), watched.get(), Kind::notificationException),
            (std::vector<TraceCall>{{Kind::notificationException, watched.get(), 263}}));
  plain->isRegisteredNotifieeIs(false);
}

} // namespace
} // namespace AttrLogTest

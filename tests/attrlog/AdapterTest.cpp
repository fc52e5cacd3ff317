// The framework part of a stream adapter: construction, activation and identifiers, the demuxer's
// table, flow-outs, the flush driver, the anchors, remounting and the hooks the writers call.
#include "AttrLogFixture.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/FlushDriver.h"

namespace AttrLogTest {
namespace {

using Kind = TraceCall::Kind;

// The common ground of these tests: one entity held by the fixture alone, with connection sides
// from Sides to put adapters on. Each test gets a fresh fixture, so counts on thing start at 1.
struct AdapterTest : Sides {
  // A null output stands for the fixture's own out(). The adapter comes back switched off, without
  // an identifier and not filed in the demuxer, so tests that need those switch it on themselves.
  Ptr<ThingAdapter> adapterNew(StreamAdapter::Nax_BitSet bits = 0,
                               const Ptr<Out>& on = Ptr<Out>()) {
    return StreamAdapter::adapterNew<ThingAdapter>(bits, thing, on ? on : out());
  }
  Ptr<Thing> thing{new Thing("thing")};
};

// adapterNew holds the object while it is being built, since pointers to it are taken and dropped
// during that time. A count of 1 also shows that the reactor's link back to its adapter is not
// counted.
TEST_F(AdapterTest, ConstructionHandsItselfOutWithoutDying) {
  Ptr<ThingAdapter> a = adapterNew();
  EXPECT_EQ(a->references(), 1u) << "the construction hold is given back";
  EXPECT_EQ(a->reactor()->adapter, a.get());
  EXPECT_EQ(thing->reactorList().head(), a->reactor().get());
}

TEST_F(AdapterTest, StartsSwitchedOffNotifyingAndWithoutIdentifier) {
  // Must come before the adapter is made, because the mode is read at construction.
  left->demuxer()->syncModeIs(StreamAdapter::SyncMode{2});
  Ptr<ThingAdapter> a = adapterNew(0x100010);
  EXPECT_EQ(a->notificationFlags(), 0x100010u | StreamAdapter::notifying);
  EXPECT_FALSE(a->hasNotificationActive());
  EXPECT_FALSE(a->entityId().isAssigned());
  EXPECT_EQ(a->syncMode(), StreamAdapter::SyncMode{2}) << "taken from the demuxer";
  EXPECT_EQ(a->streamDemuxer().get(), left->demuxer());
  EXPECT_EQ(a->number(), 1u);
}

TEST_F(AdapterTest, SwitchingOnAssignsAnIdentifierFiledInTheDemuxer) {
  Ptr<ThingAdapter> a = adapterNew();
  a->hasNotificationActiveIs(true);
  const EntityId id = a->entityId();
  EXPECT_TRUE(id.isAssigned());
  EXPECT_NE(id, creationEntityId);
  EXPECT_EQ(left->demuxer()->reactor(id).get(), a.get());
  EXPECT_EQ(left->demuxer()->entity(id).get(), thing.get());
  EXPECT_EQ(thing->entityId(out(), false, true, true), id.value());
  // An identifier is assigned at the first switching on. A later round of off and on must not
  // change it, as the peer may already know the adapter by that number.
  a->hasNotificationActiveIs(false);
  a->hasNotificationActiveIs(true);
  EXPECT_EQ(a->entityId(), id) << "keeps its identifier";

  Ptr<ThingAdapter> b = adapterNew();
  b->hasNotificationActiveIs(true);
  EXPECT_NE(b->entityId(), id);
}

// Two adapters of one entity on two outputs, made after a plain reactor. Each goes in at the head,
// so the order is second, first, plain.
TEST_F(AdapterTest, ReactorsOfAdaptersStandAtTheHeadLatestFirst) {
  Ptr<ThingReactor> plain(new ThingReactor);
  plain->isRegisteredNotifieeIs(true);
  plain->notifierIs(thing);
  Ptr<ThingAdapter> first = adapterNew();
  Ptr<ThingAdapter> second = adapterNew(0, right->out());
  ListRaw& list = thing->reactorList();
  ASSERT_EQ(list.count(), 3u);
  EXPECT_EQ(list.head(), second->reactor().get());
  EXPECT_EQ(list.head()->nextReactor(), first->reactor().get());
  EXPECT_EQ(list.tail(), plain.get());
  plain->isRegisteredNotifieeIs(false);
}

// An entity's identifier belongs to one output. It comes from the entity's adapter there or from a
// number entered by entityIdIs, and if neither is available the request throws.
TEST_F(AdapterTest, EntityIdentifiersPerOutput) {
  Ptr<Thing> other(new Thing("other"));
  EXPECT_THROW(other->entityId(out(), true, true, true), EntityIdUnavailableException);
  out()->entityIdIs(other, EntityId{41, 0});
  EXPECT_EQ(other->entityId(out(), true, true, true), 41u);
  EXPECT_THROW(other->entityId(right->out(), true, true, true), EntityIdUnavailableException)
      << "another output";

  Ptr<ThingAdapter> a = adapterNew();
  a->hasNotificationActiveIs(true);
  testHooks(out()).entityIdAvailableIs(thing, false);
  EXPECT_THROW(thing->entityId(out(), false, true, true), EntityIdUnavailableException);
  testHooks(out()).entityIdAvailableIs(thing, true);
  EXPECT_EQ(thing->entityId(out(), false, true, true), a->entityId().value());

  // The trace packs the three arguments into bits, the first worth 4: true, true, true is 7 and
  // false, true, true is 3. Four requests went to out(). The one to the right side's output is not
  // among them.
  std::vector<std::uint64_t> flags;
  for (const TraceCall& c : testHooks(out()).traceCalls()) {
    if (c.kind == Kind::entityIdRequest) {
      flags.push_back(c.number);
    }
  }
  EXPECT_EQ(flags, (std::vector<std::uint64_t>{7, 7, 3, 3}));
  EXPECT_THROW(thing->entityId(Ptr<const Out>(), true, true, true), RangeException);
}

// A second request answers the flow-out that exists and leaves its start and position as they are,
// so the 258 passed there has no effect. A flush under way would otherwise lose its place.
TEST_F(AdapterTest, CreateFlowOutKeepsAnExistingOne) {
  Ptr<ThingAdapter> a = adapterNew();
  Demuxer& d = *left->demuxer();
  Ptr<FlowOut> fo = d.createFlowOut(a, ConnectDesc(EntityUriPath(""), EntityUriPath("")), false,
                                    StreamAdapter::writerFlowOutStart);
  ASSERT_TRUE(fo);
  EXPECT_EQ(fo, a->flowOut());
  EXPECT_EQ(fo->start(), StreamAdapter::writerFlowOutStart);
  EXPECT_EQ(fo->attrId(), StreamAdapter::writerFlowOutStart);
  EXPECT_EQ(fo->adapter(), a.get());
  EXPECT_EQ(fo->out(), out());
  fo->attrIdIs(263);
  fo->pendingAbortIs(271);
  EXPECT_EQ(d.createFlowOut(a, ConnectDesc(), false, 258), fo);
  EXPECT_EQ(fo->start(), StreamAdapter::writerFlowOutStart);
  EXPECT_EQ(fo->attrId(), 263);
  std::vector<std::uint64_t> made;
  for (const TraceCall& c : testHooks(out()).traceCalls()) {
    if (c.kind == Kind::createFlowOut) {
      made.push_back(c.number);
    }
  }
  // 1 records that a flow-out was made, 0 that an existing one was returned.
  EXPECT_EQ(made, (std::vector<std::uint64_t>{1, 0}));
}

// The adapter is not switched on, so the demuxer does not hold it and it dies at the end of the
// block. The flow-out's pointer back must be null by then, not dangling.
TEST_F(AdapterTest, FlowOutDoesNotKeepItsAdapterAlive) {
  Ptr<FlowOut> fo;
  {
    Ptr<ThingAdapter> a = adapterNew();
    fo = left->demuxer()->createFlowOut(a, ConnectDesc(), false, 0);
  }
  EXPECT_EQ(fo->adapter(), nullptr);
}

// An adapter whose flush answers a script of identifiers.
class FlushingAdapter : public ThingAdapter {
public:
  using ThingAdapter::ThingAdapter;
  // Returns the next scripted answer, or 0 once the script is used up. A nonzero answer is where
  // the next run should resume, and 0 means that nothing more is to be written.
  AttributeId handleAttrFlowOut(AttributeId start) override {
    starts.push_back(start);
    const AttributeId next = answers.empty() ? 0 : answers.front();
    if (!answers.empty()) {
      answers.erase(answers.begin());
    }
    return next;
  }
  std::vector<AttributeId> answers;
  std::vector<AttributeId> starts;
};

// Without a flow-out the handler is not called at all. With one, the runs are given 0, then 264
// because the first run stopped there, then 0 again after a finished run.
TEST_F(AdapterTest, ScheduledFlushResumesAndDropsTheFlowOutWhenNothingIsOwed) {
  auto a = StreamAdapter::adapterNew<FlushingAdapter>(0, thing, out());
  EXPECT_EQ(a->scheduledFlowOutRun(), 0) << "nothing to flush";
  EXPECT_TRUE(a->starts.empty());

  Ptr<FlowOut> fo = left->demuxer()->createFlowOut(a, ConnectDesc(), false, 258);
  a->answers = {264, 0, 0};
  EXPECT_EQ(a->scheduledFlowOutRun(), 264);
  EXPECT_EQ(a->flowOut(), fo);
  // The handler finishes in the next run, but a pending abort keeps the flow-out alive. Once the
  // marker is deleted, the run after that can drop it.
  fo->pendingAbortIs(262);
  EXPECT_EQ(a->scheduledFlowOutRun(), 0);
  EXPECT_EQ(a->flowOut(), fo) << "an abort marker is still owed";
  fo->pendingAbortDel(262);
  EXPECT_EQ(a->scheduledFlowOutRun(), 0);
  EXPECT_FALSE(a->flowOut());
  EXPECT_EQ(fo->adapter(), nullptr);
  EXPECT_EQ(a->starts, (std::vector<AttributeId>{0, 264, 0}));
}

// An adapter whose flush waits until `ready()` answers true: till then it writes nothing and
// stays owing; then it takes its identifier, writes one marker and owes nothing.
class WaitingAdapter : public ThingAdapter {
public:
  using ThingAdapter::ThingAdapter;
  // Answering waitingAt keeps the adapter pending. Switching on is what assigns its identifier,
  // which the marker needs and which another adapter may be waiting for. With an empty ready it
  // goes straight through.
  AttributeId handleAttrFlowOut(AttributeId) override {
    if (ready && !ready()) {
      return waitingAt;
    }
    hasNotificationActiveIs(true);
    transactionMarkerIs(nboAttrLogOut(), entityId(), waitingAt, 0, 0);
    written = true;
    return 0;
  }
  static constexpr AttributeId waitingAt = 300;
  std::function<bool()> ready;
  bool written = false;
};

// A waits for B's identifier, C for the record that A's flush writes. A stalls behind B; once B
// is done, C stalls behind A, which can go now: one run drains all three, because an adapter
// that finishes gives the ones that stalled before it a fresh chance.
TEST_F(AdapterTest, TheDriverGivesStalledAdaptersAFreshChanceAfterOneFinishes) {
  Ptr<FlushDriver> driver(new FlushDriver(out()));
  Ptr<Thing> things[] = {Ptr<Thing>(new Thing("a")), Ptr<Thing>(new Thing("b")),
                         Ptr<Thing>(new Thing("c"))};
  std::vector<Ptr<WaitingAdapter>> sa;
  for (const Ptr<Thing>& t : things) {
    sa.push_back(StreamAdapter::adapterNew<WaitingAdapter>(0, t, out()));
  }
  WaitingAdapter& a = *sa[0];
  WaitingAdapter& b = *sa[1];
  WaitingAdapter& c = *sa[2];
  // The conditions force the order b, a, c, while the adapters are queued as a, b, c. b has no
  // condition and gets its identifier only in its own flush, so a must stall at first.
  a.ready = [&b] { return b.entityId().isAssigned(); };
  c.ready = [&a] { return a.written; };
  for (const Ptr<WaitingAdapter>& w : sa) {
    left->demuxer()->createFlowOut(w, ConnectDesc(), false, 0);
    driver->pendingIs(w);
  }
  EXPECT_TRUE(driver->run());
  EXPECT_EQ(driver->pendingCount(), 0u);
  for (const Ptr<WaitingAdapter>& w : sa) {
    EXPECT_TRUE(w->written);
    EXPECT_FALSE(w->flowOut());
  }
}

// The anchor sets the flag to whether a flow-out exists and puts the old value back when its scope
// ends. The first block goes from true to false to true, the second from false to true to false.
TEST_F(AdapterTest, HandlingScheduledFlowOutIsSetOnlyWithAFlowOut) {
  Ptr<ThingAdapter> a = adapterNew(StreamAdapter::handlingScheduledFlowOut);
  {
    Entity::NaxNboAttrLogSa::HandlingScheduledFlowOutAnchor anchor(*a);
    EXPECT_FALSE(a->flag(StreamAdapter::handlingScheduledFlowOut));
  }
  EXPECT_TRUE(a->flag(StreamAdapter::handlingScheduledFlowOut));
  a->flagIs(StreamAdapter::handlingScheduledFlowOut, false);
  left->demuxer()->createFlowOut(a, ConnectDesc(), false, 0);
  {
    Entity::NaxNboAttrLogSa::HandlingScheduledFlowOutAnchor anchor(*a);
    EXPECT_TRUE(a->flag(StreamAdapter::handlingScheduledFlowOut));
  }
  EXPECT_FALSE(a->flag(StreamAdapter::handlingScheduledFlowOut));
}

// The question is answered by what the demuxer is delivering at the moment: entity and attribute
// must both match. A nested delivery hides the outer one, and the outer one counts again when the
// nested anchor ends.
TEST_F(AdapterTest, HandlingFlowInOnlyForTheRecordBeingApplied) {
  Ptr<ThingAdapter> a = adapterNew();
  Ptr<Thing> other(new Thing("other"));
  EXPECT_FALSE(a->handlingFlowInFor(263));
  {
    Demuxer::DeliveryAnchor delivering(*left->demuxer(), thing.get(), 263);
    EXPECT_TRUE(a->handlingFlowInFor(263));
    EXPECT_FALSE(a->handlingFlowInFor(264));
    Demuxer::DeliveryAnchor nested(*left->demuxer(), other.get(), 263);
    EXPECT_FALSE(a->handlingFlowInFor(263));
  }
  EXPECT_FALSE(a->handlingFlowInFor(263));
  // This adapter has the same entity but belongs to the right side's demuxer, which is delivering
  // nothing here.
  Ptr<ThingAdapter> elsewhere = adapterNew(0, right->out());
  Demuxer::DeliveryAnchor delivering(*left->demuxer(), thing.get(), 263);
  EXPECT_FALSE(elsewhere->handlingFlowInFor(263)) << "another connection's record";
}

TEST_F(AdapterTest, WriterHooksAnswerAndAreTraced) {
  Ptr<ThingAdapter> a = adapterNew();
  EXPECT_TRUE(a->convertedToWritable(false));
  a->writableIs(false);
  EXPECT_FALSE(a->convertedToWritable(false));
  EXPECT_THROW(a->doThrowReadOnly(static_cast<const NaxAttr*>(nullptr)), InternalException);
  // With throwing turned off the hook returns normally. The call is traced either way, so two
  // entries come from the two calls.
  a->readOnlyThrowsIs(false);
  a->doThrowReadOnly(static_cast<const NaxAttr*>(nullptr));

  EXPECT_TRUE(a->prepareImmediateTransmission(263, false));
  EXPECT_FALSE(a->prepareImmediateTransmission(263, true));
  // A budget of 1 lets one continueFlowOut through, and the next is told to stop. This is how a
  // test cuts a flush short at a chosen point.
  testHooks(out()).flowBudgetIs(1);
  EXPECT_TRUE(a->continueFlowOut());
  EXPECT_FALSE(a->continueFlowOut());

  a->naxOnInit();
  a->doThis();
  a->doFixChildFlags(a);
  const std::vector<TraceCall> calls = testHooks(out()).traceCalls();
  // Seven entries: two doThrowReadOnly, two prepareImmediateTransmission and one each from the
  // last three hooks. The convertedToWritable and continueFlowOut calls leave none. In the prepare
  // entries the last two numbers are the second argument and the answer.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].kind, Kind::doThrowReadOnly);
  EXPECT_EQ(calls[2], (TraceCall{Kind::prepareImmediateTransmission, a.get(), 263, 0, 1}));
  EXPECT_EQ(calls[3], (TraceCall{Kind::prepareImmediateTransmission, a.get(), 263, 1, 0}));
  EXPECT_EQ(calls[4].kind, Kind::naxOnInit);
  EXPECT_EQ(calls[5].kind, Kind::doThis);
  EXPECT_EQ(calls[6], (TraceCall{Kind::doFixChildFlags, a.get(), 0, 0, 0, a.get()}));
}

// Moving to no output drops the flow-out and clears the identifier, both in the adapter and in the
// old demuxer's table. Moving to a new output assigns one there without switching on again.
TEST_F(AdapterTest, RemountMovesTheAdapterAndItsIdentifier) {
  Ptr<ThingAdapter> a = adapterNew();
  a->hasNotificationActiveIs(true);
  left->demuxer()->createFlowOut(a, ConnectDesc(), false, 0);
  // Saved now, because the adapter's own copy is cleared by the first remount and the old table
  // still has to be asked for it.
  const EntityId id = a->entityId();

  a->doRemountSelf(Ptr<Out>());
  EXPECT_FALSE(a->nboAttrLogOut());
  EXPECT_FALSE(a->flowOut());
  EXPECT_EQ(a->entityId(), EntityId{});
  EXPECT_FALSE(left->demuxer()->reactor(id));

  a->doRemountSelf(right->out());
  EXPECT_EQ(a->nboAttrLogOut(), right->out());
  EXPECT_TRUE(a->entityId().isAssigned());
  EXPECT_EQ(right->demuxer()->reactor(a->entityId()).get(), a.get());
}

// The adapter is refiled under the given identifier and its old entry is removed. If both entries
// stayed, records for the old number would still reach it.
TEST_F(AdapterTest, PeerIdentifierReplacesTheOwnOne) {
  Ptr<ThingAdapter> a = adapterNew();
  a->hasNotificationActiveIs(true);
  const EntityId own = a->entityId();
  a->doEntityIdIs(EntityId{0x101, 7}, Ptr<Demuxer>(left->demuxer()), true);
  EXPECT_EQ(a->entityId(), (EntityId{0x101, 7}));
  EXPECT_FALSE(left->demuxer()->reactor(own));
  EXPECT_EQ(left->demuxer()->reactor(EntityId{0x101, 7}).get(), a.get());
}

TEST_F(AdapterTest, WeakAdapterLetsGoOfItsEntityWhenTheEntityGoes) {
  Ptr<ThingAdapter> a = adapterNew(StreamAdapter::weakReference);
  EXPECT_TRUE(a->isWeakReference());
  // The one reference is the fixture's, so resetting thing really ends the entity.
  EXPECT_EQ(thing->references(), 1u) << "neither adapter nor reactor counts it";
  thing.reset();
  EXPECT_EQ(a->notifierRaw(), nullptr);
  EXPECT_EQ(a->reactor()->notifierRaw(), nullptr);
  // Destroying the adapter now touches nothing of the entity (the sanitizers watch this).
}

// The two references are the test's and the demuxer's table's; the flow-out adds none. Closing
// empties the table, and the adapter lives on with the test's alone.
TEST_F(AdapterTest, ClosingTheConnectionReleasesEveryAdapter) {
  Ptr<ThingAdapter> a = adapterNew();
  a->hasNotificationActiveIs(true);
  left->demuxer()->createFlowOut(a, ConnectDesc(), false, 0);
  EXPECT_EQ(a->references(), 2u);
  left->close();
  EXPECT_EQ(a->references(), 1u);
  EXPECT_EQ(left->demuxer()->reactorCount(), 0u);
}

// flowIn only looks, while flowInIs makes the state on first use and returns the same one after
// that. Partial texts are kept apart by attribute number.
TEST_F(AdapterTest, FlowInStateKeepsOnePartialTextPerAttribute) {
  Demuxer& d = *left->demuxer();
  EXPECT_FALSE(d.flowIn(EntityId{3, 0}));
  Ptr<FlowIn> fi = d.flowInIs(EntityId{3, 0});
  EXPECT_EQ(d.flowInIs(EntityId{3, 0}), fi);
  // The iterator is a temporary. The piece has to be kept in the flow-in state, where the next
  // iterator for the same attribute can continue it.
  naxFlowInIterator<String8::Iterator>(fi, 259, false).pieceAppend(5, "ab");
  naxFlowInIterator<String8::Iterator>(fi, 260, false).pieceAppend(2, "x");
  EXPECT_EQ(fi->text(259)->view(), "ab");
  EXPECT_EQ(fi->text(260)->view(), "x");
  naxFlowInIteratorDel<String8::Iterator>(fi, 259);
  EXPECT_FALSE(fi->text(259));
  // Deleting the text of 259 leaves the one of 260, so the state still has text until flowInDel
  // removes it as a whole.
  EXPECT_TRUE(fi->hasText());
  d.flowInDel(EntityId{3, 0});
  EXPECT_FALSE(d.flowIn(EntityId{3, 0}));
  d.unknownEnumsInc(1);
  EXPECT_EQ(d.unknownEnums(), 1u);
}

} // namespace
} // namespace AttrLogTest

// Two sides of one connection: records written by one side's adapter reach the peer's adapter of
// the same identifier through real bytes, and the answer comes back the other way.
#include "AttrLogFixture.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;

struct RoundTrip : Sides {
  RoundTrip() {
    testHooks(right->out()).traceIs(true);
    origin = StreamAdapter::adapterNew<ThingAdapter>(0, original, left->out());
    origin->hasNotificationActiveIs(true);
    // The peer mounts its copy under the identifier the original's adapter has.
    mount = StreamAdapter::adapterNew<ThingAdapter>(0, copy, right->out());
    mount->hasNotificationActiveIs(true);
    mount->doEntityIdIs(origin->entityId(), Ptr<Demuxer>(right->demuxer()), true);
  }
  Ptr<Thing> original{new Thing("original")};
  Ptr<Thing> copy{new Thing("copy")};
  Ptr<ThingAdapter> origin;
  Ptr<ThingAdapter> mount;
};

TEST_F(RoundTrip, RecordsReachThePeerAdapterAndTheAnswerComesBack) {
  String8::IteratorConst text(String8("88E1680"));
  testHooks(left->out()).pieceSizeIs(4);
  R::attributeRecordIs(left->out(), origin->entityId(), 263, true);
  R::stringPieceRecordIs(left->out(), origin->entityId(), 259, text);
  R::stringPieceRecordIs(left->out(), origin->entityId(), 259, text);
  origin->sendTransactionMarker(271, StreamAdapter::attrTransactionBegin, 0);

  std::vector<std::string> seen;
  String8::Iterator model;
  mount->reader = [&](In& in) {
    EXPECT_TRUE(mount->handlingFlowInFor(in.header().attrId));
    if (in.header().attrId == 263) {
      seen.push_back(in.nextbool() ? "configReady true" : "configReady false");
    } else {
      Ptr<Nax::Connection::In>(&in) >> model;
      if (model.isFinished()) {
        seen.push_back("model " + model.value().str());
      }
    }
  };
  EXPECT_EQ(right->demuxer()->recordsHandle(), 4u);
  EXPECT_EQ(seen, (std::vector<std::string>{"configReady true", "model 88E1680"}));
  EXPECT_EQ(mount->received, (std::vector<ThingAdapter::Received>{{263, 1}, {259, 16}, {259, 15}}));
  const std::vector<TraceCall> calls = testHooks(right->out()).traceCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), (TraceCall{TraceCall::Kind::handleAttrTransaction, mount.get(), 271,
                                     StreamAdapter::attrTransactionBegin, 0}));

  // The peer answers with its own value under the shared identifier.
  R::attributeRecordIs(right->out(), mount->entityId(), 263, false);
  origin->reader = [&](In& in) { seen.push_back(in.nextbool() ? "back true" : "back false"); };
  EXPECT_EQ(left->demuxer()->recordsHandle(), 1u);
  EXPECT_EQ(seen.back(), "back false");
}

TEST_F(RoundTrip, RecordsForUnknownIdentifiersAndRefusedRecordsDoNotStopTheFlow) {
  R::attributeRecordIs(left->out(), EntityId{999, 0}, 263, true);
  R::attributeRecordIs(left->out(), origin->entityId(), 264, 5u);
  R::attributeRecordIs(left->out(), origin->entityId(), 263, true);
  // The reader of 264 reads past its record's end and is refused.
  mount->reader = [](In& in) {
    in.nextbool();
    if (in.header().attrId == 264) {
      in.nextU32();
    }
  };
  EXPECT_EQ(right->demuxer()->recordsHandle(), 1u);
  EXPECT_EQ(right->demuxer()->recordsUnclaimed(), 1u);
  EXPECT_EQ(right->demuxer()->recordsRefused(), 2u) << "the unknown identifier's and 264";
  EXPECT_EQ(mount->received.size(), 2u);
  EXPECT_EQ(mount->received.back().aid, 263);
}

// The demuxer finds the adapter of a run of records for one identifier once; binding the
// identifier again, between records or while one is applied, sends the next record to the adapter
// bound then, and one taken out gets none.
TEST_F(RoundTrip, RecordsFollowTheIdentifiersBindingFromOneRecordToTheNext) {
  const EntityId id = origin->entityId();
  Demuxer& d = *right->demuxer();
  Ptr<Thing> other{new Thing("other")};
  const Ptr<ThingAdapter> second = StreamAdapter::adapterNew<ThingAdapter>(0, other, right->out());
  std::vector<std::string> seen;
  auto readerFor = [&](const Ptr<ThingAdapter>& a, std::string name) {
    a->reader = [&seen, a = a.get(), name](In& in) {
      EXPECT_TRUE(a->handlingFlowInFor(in.header().attrId)) << name;
      seen.push_back(name + " " + std::to_string(in.nextU32()));
    };
  };
  readerFor(mount, "mount");
  readerFor(second, "second");
  auto send = [&](unsigned v) { R::attributeRecordIs(left->out(), id, 264, v); };

  send(1);
  send(2);
  EXPECT_EQ(d.recordsHandle(), 2u);
  d.reactorIs(id, second);
  send(3);
  EXPECT_EQ(d.recordsHandle(), 1u);
  d.reactorDel(id);
  send(4);
  EXPECT_EQ(d.recordsHandle(), 0u);
  d.reactorIs(id, mount);
  send(5);
  EXPECT_EQ(d.recordsHandle(), 1u);
  EXPECT_EQ(seen, (std::vector<std::string>{"mount 1", "mount 2", "second 3", "mount 5"}));

  // Bound again by the reader of the record before: the records after it in the same run follow.
  seen.clear();
  mount->reader = [&](In& in) {
    seen.push_back("mount " + std::to_string(in.nextU32()));
    d.reactorIs(id, second);
  };
  second->reader = [&](In& in) {
    seen.push_back("second " + std::to_string(in.nextU32()));
    d.reactorDel(id);
  };
  send(6);
  send(7);
  send(8);
  EXPECT_EQ(d.recordsHandle(), 2u);
  EXPECT_EQ(seen, (std::vector<std::string>{"mount 6", "second 7"}));
  EXPECT_EQ(d.recordsUnclaimed(), 2u) << "4 and 8";
}

TEST_F(RoundTrip, WithoutAReaderTheRecordGoesToTheBaseHandling) {
  R::attributeRecordIs(left->out(), origin->entityId(), 136, true);
  R::creationRecordIs(left->out(), {"Hardware::Alaska::Phy88E1680PortLine"}, origin->entityId(),
                      String8("line"));
  std::string createdName;
  right->demuxer()->creationHandlerIs([&](const Ptr<In>& in) {
    in->nextPayloadSection();
    in->nextTypeId();
    in->nextPayloadSection();
    createdName = in->nextString().str();
  });
  EXPECT_EQ(right->demuxer()->recordsHandle(), 2u);
  EXPECT_EQ(createdName, "line");
  const std::vector<TraceCall> calls = testHooks(right->out()).traceCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), (TraceCall{TraceCall::Kind::baseMessage, mount.get(), 136, 1, 0}));
}

} // namespace
} // namespace AttrLogTest

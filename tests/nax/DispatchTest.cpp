// Reactor registration, list order and the snapshot dispatch, on a minimal entity type.
#include "Widget.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using Nax::Ptr;
using NaxTest::Gadget;
using NaxTest::Kind;
using NaxTest::Probe;
using NaxTest::Widget;
using Log = std::vector<std::string>;

// Drives changes of a widget through its list of reactors and reads back who was called, and in
// what order. Probes write their calls into the fixture's log, so a test attaches reactors, may
// give one an `action` to run inside its handler, changes the widget and compares takeLog() with
// the entries it expects. The list keeps no reactor alive: a test has to hold the pointer attach()
// returns for as long as the reactor should stay listed.
class DispatchTest : public ::testing::Test {
protected:
  // A registered reactor, set up in the library's order: flag, notifier, then weakness.
  Ptr<Probe> attach(const std::string& tag, Kind kind = Kind::plain, bool weak = false) {
    Ptr<Probe> p(new Probe(tag, log, kind));
    p->isRegisteredNotifieeIs(true);
    // Links the reactor, as the flag is already set; a test that needs a reactor with only one of
    // the two builds its Probe by hand.
    p->notifierIs(widget);
    if (weak) {
      p->isWeakReferenceIs(true);
    }
    names[p.get()] = tag;
    return p;
  }
  // The tags of the listed reactors, head to tail.
  std::vector<std::string> listed() const {
    std::vector<std::string> tags;
    for (auto* r = widget->reactorList().head(); r; r = r->nextReactor()) {
      // Throws for a reactor that did not come from attach(), since nothing else fills `names`.
      tags.push_back(names.at(r));
    }
    return tags;
  }
  // Leaves the log empty, so that the next expectation sees only the calls made since this one.
  Log takeLog() { return std::exchange(log, {}); }

  // Declared before the widget and so destroyed after it: a reactor told of the widget's end can
  // still write here.
  Log log;
  std::map<const Nax::PtrInterface::NotifieeConst*, std::string> names;
  Ptr<Widget> widget{new Widget("w")};
};

struct OrderCase {
  // Also the suffix of the generated test's name, so gtest needs it unique and made of letters,
  // digits and underscores.
  const char* label;
  std::vector<std::pair<std::string, Kind>> reactors; // in registration order
  std::vector<std::string> expected;                  // list and call order
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface instead of TestWithParam, because DispatchTest already brings in the
// ::testing::Test base.
class ReactorOrderTest : public DispatchTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ReactorOrderTest, AdaptersFirstLatestFirstOthersInRegistrationOrder) {
  // Without these pointers each reactor would be destroyed, and so unlinked, right after its
  // registration.
  std::vector<Ptr<Probe>> keep;
  std::uint32_t version = widget->reactorList().version();
  for (const auto& [tag, kind] : GetParam().reactors) {
    keep.push_back(attach(tag, kind));
    // One link raises the list's version by exactly one, whether it goes in at the head or at the
    // tail.
    EXPECT_EQ(widget->reactorList().version(), ++version);
  }
  EXPECT_EQ(widget->reactorList().count(), keep.size());
  EXPECT_EQ(listed(), GetParam().expected);

  // The calls must follow the same order as the list, with one call for each listed reactor.
  widget->levelIs(1);
  Log expectedCalls;
  for (const auto& tag : GetParam().expected) {
    expectedCalls.push_back(tag + ".level");
  }
  EXPECT_EQ(log, expectedCalls);
}

// In "mixed" the list grows as S1; S1 A; S2 S1 A; S2 S1 A N; S2 S1 A N B. An adapter goes in at
// the head, so the latest comes first, while the `none` kind is appended just as a plain one is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReactorOrderTest,
    ::testing::Values(OrderCase{"plainOnly", {{"A", Kind::plain}, {"B", Kind::plain}}, {"A", "B"}},
                      OrderCase{"adapterAfterTwo",
                                {{"A", Kind::plain}, {"B", Kind::plain}, {"S", Kind::adapter}},
                                {"S", "A", "B"}},
                      OrderCase{"mixed",
                                {{"S1", Kind::adapter},
                                 {"A", Kind::plain},
                                 {"S2", Kind::adapter},
                                 {"N", Kind::none},
                                 {"B", Kind::plain}},
                                {"S2", "S1", "A", "N", "B"}},
                      OrderCase{
                          "adaptersOnly",
                          {{"S1", Kind::adapter}, {"S2", Kind::adapter}, {"S3", Kind::adapter}},
                          {"S3", "S2", "S1"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The list starts as S A B C, so the three removals take a reactor from the middle, then the head,
// then the tail. Each raises the version by one.
TEST_F(DispatchTest, UnlinkKeepsTheOthersInOrder) {
  auto a = attach("A"), b = attach("B"), c = attach("C"), s = attach("S", Kind::adapter);
  const std::uint32_t version = widget->reactorList().version();
  b->isRegisteredNotifieeIs(false);
  EXPECT_EQ(listed(), (std::vector<std::string>{"S", "A", "C"}));
  s->isRegisteredNotifieeIs(false);
  c->isRegisteredNotifieeIs(false);
  EXPECT_EQ(listed(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(widget->reactorList().tail(), a.get());
  EXPECT_EQ(widget->reactorList().version(), version + 3);
  widget->reactorList().unlink(b.get()); // not listed: nothing changes
  EXPECT_EQ(widget->reactorList().version(), version + 3);
  EXPECT_EQ(widget->reactorList().count(), 1u);
  // Registering again does not restore the old place; it appends, as for a new reactor. The
  // notifier was kept while unregistered, so the flag alone is enough to link.
  c->isRegisteredNotifieeIs(true); // back at the tail
  EXPECT_EQ(listed(), (std::vector<std::string>{"A", "C"}));
}

// The second call finds the flag already set. A second link would show as count 2, version 2 and a
// doubled log entry.
TEST_F(DispatchTest, RegisteringTwiceLinksOnce) {
  auto a = attach("A");
  a->isRegisteredNotifieeIs(true);
  EXPECT_EQ(widget->reactorList().count(), 1u);
  EXPECT_EQ(widget->reactorList().version(), 1u);
  widget->levelIs(1);
  EXPECT_EQ(takeLog(), Log{"A.level"});
}

// Linking needs both the flag and a notifier, and whichever comes second does it. Here the flag
// comes first and notifierIs() links; the next test has them the other way round.
TEST_F(DispatchTest, RegisteringWithoutNotifierOnlySetsTheFlag) {
  Ptr<Probe> a(new Probe("A", log));
  a->isRegisteredNotifieeIs(true);
  EXPECT_TRUE(a->isRegisteredNotifiee());
  EXPECT_EQ(a->notifier(), nullptr);
  EXPECT_EQ(widget->reactorList().count(), 0u);
  a->notifierIs(widget);
  EXPECT_EQ(widget->reactorList().count(), 1u);
  widget->levelIs(1);
  EXPECT_EQ(takeLog(), Log{"A.level"});
}

TEST_F(DispatchTest, UnregisteredReactorWithNotifierIsNotLinked) {
  Ptr<Probe> a(new Probe("A", log));
  a->notifierIs(widget);
  EXPECT_EQ(a->notifier(), widget.get());
  EXPECT_EQ(widget->reactorList().count(), 0u);
  widget->levelIs(1);
  EXPECT_TRUE(log.empty());
  a->isRegisteredNotifieeIs(true);
  EXPECT_EQ(widget->reactorList().count(), 1u);
}

// Neither an unlink with a relink, which would raise the version and move the reactor to the tail,
// nor a change of the reference count.
TEST_F(DispatchTest, NotifierIsWithTheCurrentNotifierChangesNothing) {
  auto a = attach("A");
  const std::uint32_t refs = widget->references();
  a->notifierIs(widget);
  EXPECT_EQ(widget->reactorList().version(), 1u);
  EXPECT_EQ(widget->reactorList().count(), 1u);
  EXPECT_EQ(widget->references(), refs);
}

// A Gadget is not the type this reactor listens to, so the reactor ends with no notifier at all
// instead of keeping the old one. It gives back its count on the widget and takes none on the
// gadget. The registered flag stays set, so a later notifierIs() with a fitting entity would link
// it.
TEST_F(DispatchTest, NotifierIsWithAnotherTypeClearsAndUnlinks) {
  auto a = attach("A");
  Ptr<Gadget> gadget(new Gadget("g"));
  a->notifierIs(gadget);
  EXPECT_EQ(a->notifier(), nullptr);
  EXPECT_EQ(a->notifierRaw(), nullptr);
  EXPECT_TRUE(a->isRegisteredNotifiee());
  EXPECT_EQ(widget->reactorList().count(), 0u);
  EXPECT_EQ(widget->references(), 1u);
  EXPECT_EQ(gadget->references(), 1u);
  EXPECT_EQ(a->name(), "");
  widget->levelIs(1);
  EXPECT_TRUE(log.empty());
}

// The reactor's count moves along with its place in the list: the old widget falls back to the
// test's one reference, the new one rises to two.
TEST_F(DispatchTest, NotifierIsMovesARegisteredReactor) {
  auto a = attach("A");
  Ptr<Widget> other(new Widget("other"));
  a->notifierIs(other);
  EXPECT_EQ(widget->reactorList().count(), 0u);
  EXPECT_EQ(other->reactorList().count(), 1u);
  EXPECT_EQ(widget->references(), 1u);
  EXPECT_EQ(other->references(), 2u);
  EXPECT_EQ(a->name(), "other");
  widget->levelIs(1);
  other->levelIs(1);
  // Both widgets changed but only one call is logged, so the old one no longer reaches the
  // reactor.
  EXPECT_EQ(takeLog(), Log{"A.level"});
  a->notifierIs(nullptr);
  EXPECT_EQ(other->reactorList().count(), 0u);
  EXPECT_EQ(other->references(), 1u);
}

TEST_F(DispatchTest, NameIsTheNotifiersName) {
  Ptr<Probe> a(new Probe("A", log));
  EXPECT_EQ(a->name(), "");
  a->notifierIs(widget);
  EXPECT_EQ(a->name(), "w");
  EXPECT_EQ(a->name(), Nax::String8(widget->name()));
}

// Sets the weak flag once before and once after the notifier, since the count has to come out
// right when the flag changes on an attached reactor too.
struct WeakCase {
  const char* label;
  bool weakBeforeNotifier;
  bool weakAfterNotifier;
  // 1 when the reactor is weak, 2 when it holds a count of its own.
  std::uint32_t refsWhileAttached; // on the widget, the test's own Ptr included
};

// Printed by its name: the default printer would show its padding bytes.
void PrintTo(const WeakCase& c, std::ostream* os) { *os << c.label; }

class WeakReactorTest : public DispatchTest, public ::testing::WithParamInterface<WeakCase> {};

TEST_P(WeakReactorTest, AWeakReactorHoldsNoCount) {
  const WeakCase& c = GetParam();
  Ptr<Probe> a(new Probe("A", log));
  a->isRegisteredNotifieeIs(true);
  a->isWeakReferenceIs(c.weakBeforeNotifier);
  a->notifierIs(widget);
  a->isWeakReferenceIs(c.weakAfterNotifier);
  EXPECT_EQ(widget->references(), c.refsWhileAttached);
  EXPECT_EQ(a->isWeakReference(), c.weakAfterNotifier);

  Ptr<Widget> other(new Widget("other"));
  // A move must give back and take counts by the current weak flag: the first widget returns to 1
  // in every case, and the second gets what the first had.
  a->notifierIs(other);
  EXPECT_EQ(widget->references(), 1u);
  EXPECT_EQ(other->references(), c.refsWhileAttached);
  a->notifierIs(widget);

  widget->levelIs(1);
  EXPECT_EQ(takeLog(), Log{"A.level"});
  // The destructor gives back a count only if the reactor held one, so the widget ends at 1 for
  // weak and counted alike.
  a.reset();
  EXPECT_EQ(takeLog(), Log{"A.destroyed"});
  EXPECT_EQ(widget->references(), 1u);
  EXPECT_EQ(widget->reactorList().count(), 0u);
}

// "weakAfter" goes from 2 to 1 when the flag is set on the attached reactor; "countedAgain" goes
// from 1 to 2 when it is cleared. The flag's setter therefore adjusts the count itself.
INSTANTIATE_TEST_SUITE_P(Cases, WeakReactorTest,
                         ::testing::Values(WeakCase{"counted", false, false, 2},
                                           WeakCase{"weakAfter", false, true, 1},
                                           WeakCase{"weakBefore", true, true, 1},
                                           WeakCase{"countedAgain", true, false, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DispatchTest, ReactorDestructorUnlinks) {
  auto a = attach("A"), b = attach("B");
  a.reset();
  EXPECT_EQ(widget->reactorList().count(), 1u);
  EXPECT_EQ(widget->reactorList().head(), b.get());
  // The test's own reference and B's; A's went with A.
  EXPECT_EQ(widget->references(), 2u);
  // Drops the "A.destroyed" entry.
  takeLog();
  widget->levelIs(1);
  EXPECT_EQ(takeLog(), Log{"B.level"});
}

// The level starts at 0, so levelIs(0) is no change: no new version and no calls. Of the two calls
// with 4 only the first counts.
TEST_F(DispatchTest, EqualValueChangesNothing) {
  auto a = attach("A");
  widget->levelIs(0);
  EXPECT_EQ(widget->version(), 0u);
  EXPECT_TRUE(log.empty());
  widget->levelIs(4);
  widget->levelIs(4);
  EXPECT_EQ(widget->version(), 1u);
  EXPECT_EQ(takeLog(), Log{"A.level"});
}

// A keyed notification calls the reactors in list order as an attribute does, but by itself raises
// no version.
TEST_F(DispatchTest, KeyedHandlersReceiveTheKey) {
  auto a = attach("A"), s = attach("S", Kind::adapter);
  widget->slotNotify(7);
  EXPECT_EQ(takeLog(), (Log{"S.slot7", "A.slot7"}));
  EXPECT_EQ(widget->version(), 0u);
}

// The dispatch walks a snapshot taken before the first handler runs, so L, linked while A is being
// called, is not in it.
TEST_F(DispatchTest, ReactorRegisteredFromAHandlerWaitsForTheNextDispatch) {
  auto a = attach("A"), b = attach("B");
  Ptr<Probe> late;
  a->action = [&] {
    // The action runs again on the second change; without this test it would attach another
    // reactor then.
    if (!late) {
      late = attach("L");
    }
  };
  widget->levelIs(1);
  EXPECT_EQ(takeLog(), (Log{"A.level", "B.level"}));
  widget->levelIs(2);
  EXPECT_EQ(takeLog(), (Log{"A.level", "B.level", "L.level"}));
}

// The snapshot holds a reference, so C outlives the reset() in A's handler. When its turn comes
// nobody else holds it, and it is released without being called.
TEST_F(DispatchTest, LaterReactorDroppedFromAHandlerIsSkippedAndReleased) {
  auto a = attach("A"), b = attach("B"), c = attach("C");
  a->action = [&] { c.reset(); };
  widget->levelIs(1);
  EXPECT_EQ(takeLog(), (Log{"A.level", "B.level", "C.destroyed"}));
  EXPECT_EQ(widget->reactorList().count(), 2u);
  // The test's own, A's and B's: C gave back its count as it was destroyed.
  EXPECT_EQ(widget->references(), 3u);
}

TEST_F(DispatchTest, NextReactorDroppedFromAHandlerIsSkippedAndReleased) {
  auto a = attach("A"), b = attach("B"), c = attach("C");
  a->action = [&] { b.reset(); };
  widget->levelIs(1);
  // B goes before C is called: the dispatch lets go of each reactor at its turn, not all of them
  // at the end.
  EXPECT_EQ(takeLog(), (Log{"A.level", "B.destroyed", "C.level"}));
}

// The action is a member of the reactor it drops. The dispatch's reference keeps both alive until
// the handler returns; A is destroyed before B is called.
TEST_F(DispatchTest, HandlerDroppingItsOwnReactorFinishesSafely) {
  auto a = attach("A"), b = attach("B");
  a->action = [&] { a.reset(); };
  widget->levelIs(1);
  EXPECT_EQ(takeLog(), (Log{"A.level", "A.destroyed", "B.level"}));
}

// A dispatch inside a handler, over the same list, drops a reactor that both dispatches have still
// to reach: the inner one still calls it (the outer one holds it), the outer one skips it.
TEST_F(DispatchTest, ReactorDroppedInsideANestedDispatchIsCalledByItAndSkippedByTheOuter) {
  auto a = attach("A"), b = attach("B"), c = attach("C");
  bool nested = false;
  a->action = [&] {
    // The inner dispatch calls A again, and with it this action; without the flag it would recurse
    // without end.
    if (!std::exchange(nested, true)) {
      widget->slotNotify(1);
    }
  };
  b->action = [&] {
    if (nested) {
      c.reset();
    }
  };
  widget->levelIs(1);
  // A.level starts the inner dispatch, which logs the three slot1 calls; B drops C during its own.
  // Back in the outer one, B.level finds C already dropped, and C, now held by this snapshot
  // alone, is released uncalled.
  EXPECT_EQ(takeLog(), (Log{"A.level", "A.slot1", "B.slot1", "C.slot1", "B.level", "C.destroyed"}));
  EXPECT_EQ(widget->reactorList().count(), 2u);
  EXPECT_EQ(b->references(), 1u);
}

// A handler lets go of the last reference to the notifier: the entity goes at once, and the
// reactors the dispatch has still to reach hear the change all the same.
TEST_F(DispatchTest, NotifierDroppedByAHandlerStillReachesTheRest) {
  int destroyed = 0;
  widget = new Widget("dropped", &destroyed);
  // Weak, because a counted reactor would keep the widget alive after the handler's reset().
  auto a = attach("A", Kind::plain, true), b = attach("B", Kind::plain, true);
  auto c = attach("C", Kind::plain, true);
  Widget* raw = widget.get();
  a->action = [&] { widget.reset(); };
  // Called through the raw pointer since `widget` becomes null during the call. The entity is gone
  // when levelIs() returns, so `raw` must not be used after this line.
  raw->levelIs(1);
  EXPECT_EQ(destroyed, 1);
  // The zero calls come from the entity's end, nested inside A's handler; then the outer dispatch
  // goes on with B and C.
  EXPECT_EQ(takeLog(), (Log{"A.level", "A.zero", "B.zero", "C.zero", "B.level", "C.level"}));
  for (auto* p : {a.get(), b.get(), c.get()}) {
    EXPECT_EQ(p->notifierRaw(), nullptr);
    EXPECT_EQ(p->references(), 1u);
  }
}

// Unlike a dropped reactor, one that is only unregistered is still held by the test, so the
// running snapshot calls it. The next dispatch takes a new snapshot without it.
TEST_F(DispatchTest, LaterReactorUnregisteredButHeldIsStillCalled) {
  auto a = attach("A"), b = attach("B"), c = attach("C");
  a->action = [&] { c->isRegisteredNotifieeIs(false); };
  widget->levelIs(1);
  EXPECT_EQ(takeLog(), (Log{"A.level", "B.level", "C.level"}));
  a->action = nullptr;
  widget->levelIs(2);
  EXPECT_EQ(takeLog(), (Log{"A.level", "B.level"}));
}

TEST_F(DispatchTest, ThrowingHandlerIsReportedAndTheOthersStillHear) {
  auto s = attach("S", Kind::adapter), a = attach("A"), b = attach("B");
  s->throwInHandler = true;
  a->throwInHandler = true;
  // An id other than the default, to show that the dispatch puts back the caller's expectation
  // even after handlers threw.
  Nax::Expect outer(12);
  EXPECT_NO_THROW(widget->levelIs(3));
  // An exception goes to the exception handler of the reactor that threw, before the next reactor
  // is called.
  EXPECT_EQ(takeLog(), (Log{"S.level", "S.exception300", "A.level", "A.exception300", "B.level"}));
  EXPECT_EQ(widget->level(), 3);
  EXPECT_EQ(widget->version(), 1u);
  EXPECT_EQ(Nax::Expect::currentId(), 12);
  EXPECT_EQ(b->references(), 1u); // the snapshot is gone
}

// An exception from the exception handler itself leaves levelIs(), so C hears nothing. The new
// value and version stay, as they were set before the dispatch.
TEST_F(DispatchTest, ThrowingExceptionHandlerEndsTheDispatch) {
  auto a = attach("A"), b = attach("B"), c = attach("C");
  b->throwInHandler = true;
  b->throwInExceptionHandler = true;
  EXPECT_THROW(widget->levelIs(3), std::runtime_error);
  EXPECT_EQ(takeLog(), (Log{"A.level", "B.level", "B.exception300"}));
  EXPECT_EQ(widget->level(), 3);
  EXPECT_EQ(widget->version(), 1u);
  EXPECT_EQ(Nax::Expect::currentId(), Nax::Expect::none);
  for (auto* p : {a.get(), b.get(), c.get()}) {
    // Unwinding must release the snapshot too, including the reactors it had not reached.
    EXPECT_EQ(p->references(), 1u);
  }
  b->throwInExceptionHandler = false;
  widget->levelIs(4); // the list is intact
  EXPECT_EQ(takeLog(), (Log{"A.level", "B.level", "B.exception300", "C.level"}));
}

TEST_F(DispatchTest, HandlersRunInsideAnExpectationScopeOfZero) {
  auto a = attach("A"), b = attach("B");
  b->throwInHandler = true;
  {
    Nax::Expect outer(48);
    widget->levelIs(1);
    EXPECT_EQ(Nax::Expect::currentId(), 48);
  }
  // The handlers see 0 and not the caller's 48.
  EXPECT_EQ(a->expectIdSeen, 0);
  EXPECT_EQ(b->expectIdSeen, 0);
  EXPECT_EQ(Nax::Expect::currentId(), Nax::Expect::none);
}

TEST_F(DispatchTest, ZeroReferencesIsWithoutReactorsDoesNothing) {
  for (bool arg : {false, true}) {
    widget->zeroReferencesIs(arg);
  }
  EXPECT_EQ(widget->version(), 0u);
  EXPECT_EQ(widget->references(), 1u);
  EXPECT_EQ(widget->reactorList().version(), 0u);
}

// Called directly, with the reference still held, it only tells the reactors: either argument
// gives the same calls, adapters first, and a throwing reactor does not stop the rest.
TEST_F(DispatchTest, ZeroReferencesIsTellsEveryReactorAndReportsWithFive) {
  auto a = attach("A"), s = attach("S", Kind::adapter), b = attach("B");
  a->throwInHandler = true;
  for (bool arg : {false, true}) {
    widget->zeroReferencesIs(arg);
    EXPECT_EQ(takeLog(), (Log{"S.zero", "A.zero", "A.exception5", "B.zero"}));
  }
  EXPECT_EQ(widget->version(), 0u);
  EXPECT_EQ(widget->readCount(), 0u);
}

// The entity's last reference goes while weak reactors still listen: they hear of it, may take
// and drop temporary references (unlinking themselves), and the entity goes exactly once.
TEST_F(DispatchTest, LosingTheLastReferenceWithWeakReactors) {
  int destroyed = 0;
  widget = new Widget("dying", &destroyed);
  auto a = attach("A", Kind::plain, true);
  auto s = attach("S", Kind::adapter, true);
  // Unlinks itself while the entity is telling its reactors; A, after it in the list, must still
  // be told.
  s->action = [&] { s->isRegisteredNotifieeIs(false); };
  widget.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(takeLog(), (Log{"S.zero", "A.zero"}));
  EXPECT_EQ(a->notifierRaw(), nullptr); // cleared by the entity as it went
  EXPECT_FALSE(s->isRegisteredNotifiee());
}

TEST_F(DispatchTest, ReactorTakingTheEntityBackKeepsItAlive) {
  int destroyed = 0;
  widget = new Widget("revived", &destroyed);
  auto a = attach("A", Kind::plain, true);
  Ptr<const Widget> kept;
  a->action = [&] {
    // The log gets its entry before the action runs, so size 1 means the first zero call. When
    // `kept` goes later the size is 2, and the reactor lets the entity go.
    if (!kept && destroyed == 0 && log.size() == 1) {
      kept = a->notifier();
    }
  };
  widget.reset();
  EXPECT_EQ(destroyed, 0);
  ASSERT_TRUE(kept);
  // Only `kept` counts; the reactor itself is weak.
  EXPECT_EQ(kept->references(), 1u);
  kept.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(takeLog(), (Log{"A.zero", "A.zero"}));
}

// A weak reactor still listed when its entity is destroyed must not reach the freed entity later.
TEST_F(DispatchTest, DestroyingAnEntityClearsItsListedReactors) {
  int destroyed = 0;
  widget = new Widget("gone", &destroyed);
  auto a = attach("A", Kind::plain, true), b = attach("B", Kind::plain, true);
  widget.reset();
  EXPECT_EQ(destroyed, 1);
  for (auto* p : {a.get(), b.get()}) {
    EXPECT_EQ(p->notifierRaw(), nullptr);
    EXPECT_EQ(p->nextReactor(), nullptr);
    EXPECT_TRUE(p->isRegisteredNotifiee());
    EXPECT_EQ(p->name(), "");
  }
  // With the notifier cleared, these setters have no list to leave and no entity to count on; they
  // must change the flags alone.
  a->isRegisteredNotifieeIs(false);
  a->isWeakReferenceIs(false);
  a.reset();
  b.reset(); // clean under the address sanitizer
  EXPECT_EQ(takeLog(), (Log{"A.zero", "B.zero", "A.destroyed", "B.destroyed"}));
}

} // namespace

namespace {

// A weak reactor that left the list on its own (unregistered) still names the entity; destroying
// the entity must make it forget, or a later name() or notifierIs() reads freed memory.
TEST_F(DispatchTest, DestroyingAnEntityClearsUnlistedWatchers) {
  int destroyed = 0;
  widget = new Widget("gone", &destroyed);
  auto a = attach("A", Kind::plain, true);
  // Takes the reactor out of the list but leaves its notifier set, so going through the list at
  // the entity's end would not find it.
  a->isRegisteredNotifieeIs(false);
  EXPECT_EQ(widget->reactorList().count(), 0u);
  widget.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(a->notifierRaw(), nullptr);
  EXPECT_EQ(a->name(), "");
  a->notifierIs(nullptr);
  a.reset();
}

// Moving a reactor between notifiers leaves it watching only the new one.
TEST_F(DispatchTest, MovedReactorWatchesOnlyItsNewNotifier) {
  int destroyed = 0;
  Nax::Ptr<Widget> other(new Widget("other", &destroyed));
  auto a = attach("A", Kind::plain, true);
  a->notifierIs(other);
  // The old widget's end must not clear a reactor that now belongs to `other`.
  widget.reset();
  EXPECT_EQ(a->notifierRaw(), other.get());
  other.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(a->notifierRaw(), nullptr);
}

} // namespace

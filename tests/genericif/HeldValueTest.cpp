// The value holders that a wrapper's reads hand out: one is made again only while a caller still
// holds the last answer or has changed it, and every answer a caller holds keeps its own value.
#include "../CountingNew.h"
#include "GenericIfFixture.h"

#include <functional>

namespace GenericIfTest {
namespace {

constexpr AttributeId configReady = 263;
constexpr AttributeId model = 259;

class HeldValueTest : public GenericIfFixture {};

TEST_F(HeldValueTest, ReadingAllocatesOnlyWhileACallerHoldsTheLastAnswer) {
  if (!CountingNew::enabled) {
    GTEST_SKIP() << "allocations are not counted in this build";
  }
  Ptr<GenericIf> w = wrap(Type::chip);
  get(*w, configReady); // the first read makes the holder
  std::size_t made = 0;
  for (int i = 0; i < 4; ++i) {
    e.chip->configReadyIs(i % 2 == 0);
    const std::size_t before = CountingNew::blocks;
    const bool read = Nax::heldValue<bool>(*get(*w, configReady));
    made += CountingNew::blocks - before;
    EXPECT_EQ(read, i % 2 == 0);
  }
  EXPECT_EQ(made, 0u);

  Ptr<GenericIf> kept = get(*w, configReady);
  const std::size_t before = CountingNew::blocks;
  Ptr<GenericIf> next = get(*w, configReady);
  EXPECT_EQ(CountingNew::blocks - before, 1u);
  EXPECT_NE(kept.get(), next.get());
}

TEST_F(HeldValueTest, AnAnswerStillHeldKeepsItsValueAndTypeWhateverIsReadNext) {
  Ptr<GenericIf> w = wrap(Type::chip);
  e.chip->configReadyIs(true);
  e.chip->modelIs("first");
  Ptr<GenericIf> ready = get(*w, configReady);
  Ptr<GenericIf> name = get(*w, model);
  e.chip->configReadyIs(false);
  e.chip->modelIs("second");
  // Reads of both types in turn, each answer dropped at once, reuse what they can.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(textOf(get(*w, configReady)), "False");
    EXPECT_EQ(textOf(get(*w, model)), "'second'");
  }
  EXPECT_EQ(textOf(ready), "True");
  EXPECT_EQ(textOf(name), "'first'");
  EXPECT_EQ(ready->references(), 1u);
  EXPECT_EQ(Nax::heldValue<bool>(*ready), true);
}

// A holder its caller changed and let go is never handed out again: the next read makes one as
// a new holder is.
TEST_F(HeldValueTest, AHolderItsCallerChangedIsNotHandedOutAgain) {
  struct Touch {
    const char* label;
    std::function<void(GenericIf&, const Ptr<Heard>&)> apply;
  };
  const Touch touches[] = {
      {"reactor", [](GenericIf& h, const Ptr<Heard>& r) { h.reactorIs(r); }},
      {"marked", [](GenericIf& h, const Ptr<Heard>&) { h.naxMarkedForDeletionIs(true); }},
      {"switchedOff", [](GenericIf& h, const Ptr<Heard>&) { h.hasNotificationActiveIs(false); }},
      {"flags", [](GenericIf& h, const Ptr<Heard>&) { h.notificationFlagsIs(0x10); }},
      {"registered", [](GenericIf& h, const Ptr<Heard>&) { h.isRegisteredNotifieeIs(true); }},
      {"weak", [](GenericIf& h, const Ptr<Heard>&) { h.isWeakReferenceIs(true); }},
      {"pending", [](GenericIf& h, const Ptr<Heard>&) { h.pendingAttributeIdIs(5); }},
      {"delivered", [](GenericIf& h, const Ptr<Heard>&) { h.handleNotification(nullptr); }},
  };
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.label);
    Ptr<GenericIf> w = wrap(Type::chip);
    Ptr<GenericIf> touched = get(*w, configReady);
    t.apply(*touched, heard);
    const GenericIf* old = touched.get();
    touched.reset(); // the wrapper still keeps it
    Ptr<GenericIf> fresh = get(*w, configReady);
    EXPECT_NE(fresh.get(), old);
    EXPECT_EQ(fresh->references(), 2u); // the wrapper's and this test's
    EXPECT_TRUE(fresh->asMade());
    EXPECT_EQ(textOf(fresh), "False");
  }
}

TEST_F(HeldValueTest, AnswersOutliveTheirWrapper) {
  Ptr<GenericIf> w = wrap(Type::chip, true);
  e.chip->modelIs("kept");
  Ptr<GenericIf> name = get(*w, model);
  Ptr<GenericIf> again = get(*w, model);
  w.reset();
  EXPECT_EQ(textOf(name), "'kept'");
  EXPECT_EQ(textOf(again), "'kept'");
  EXPECT_TRUE(name->isConst());
  EXPECT_EQ(name->references(), 1u);
}

} // namespace
} // namespace GenericIfTest

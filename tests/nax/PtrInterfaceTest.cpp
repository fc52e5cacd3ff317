// Counted objects: the reference word, the pointers and the zero-reference handling.
#include "nax/PtrInterface.h"
#include "nax/Exception.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Nax::Ptr;
using Nax::PtrInterface;

// What a counted object went through; it outlives the object.
struct Probe {
  int zeroCalls = 0;
  int destroyed = 0;
  int temporaryRefs = 0;               // taken and dropped inside each zero-reference handling
  Ptr<PtrInterface>* keeper = nullptr; // takes the object back in the first handling
  // Starts at a value no handling here would store, so a handling that never ran cannot pass for
  // one that saw a count of 0.
  std::uint32_t countSeenInHandling = 0xffffffff;
};

// Keeps only a reference to its probe and writes to it from the destructor, so each test declares
// the probe before any pointer to the object.
class Counted : public PtrInterface {
public:
  explicit Counted(Probe& probe) : probe_(probe) {}
  ~Counted() override { ++probe_.destroyed; }

protected:
  // Runs with the count already at 0. Each loop turn raises it to 2 and lets it fall back to 0,
  // which must neither start a nested handling nor delete the object under this call.
  void handleZeroRef() const noexcept override {
    ++probe_.zeroCalls;
    probe_.countSeenInHandling = references();
    auto* self = const_cast<Counted*>(this);
    for (int i = 0; i < probe_.temporaryRefs; ++i) {
      Ptr<Counted> temporary(self);
      Ptr<Counted> second(temporary);
    }
    // The keeper pointer is cleared as it is used, so the object is rescued once; when the keeper
    // lets go later, the second handling lets it be deleted.
    if (probe_.keeper) {
      *std::exchange(probe_.keeper, nullptr) = Ptr<PtrInterface>(self);
    }
  }

private:
  Probe& probe_;
};

class Derived : public Counted {
public:
  using Counted::Counted;
};

TEST(PtrTest, CountsEveryHolder) {
  Probe probe;
  Ptr<Derived> a(new Derived(probe));
  EXPECT_EQ(a->references(), 1u);
  {
    Ptr<Derived> copy(a);
    Ptr<Counted> up(a);
    Ptr<const Counted> constUp(up);
    Ptr<const PtrInterface> base = constUp;
    EXPECT_EQ(a->references(), 5u);
    EXPECT_TRUE(copy == a);
    EXPECT_TRUE(up == a);
    EXPECT_TRUE(base == a);
    // A move hands its count over and leaves the source null, so the total stays 5 until moved is
    // reset.
    Ptr<Counted> moved(std::move(up));
    EXPECT_FALSE(up);
    EXPECT_TRUE(up == nullptr);
    EXPECT_EQ(a->references(), 5u);
    moved.reset();
    EXPECT_EQ(a->references(), 4u);
    auto& same = copy;
    copy = same; // self-assignment keeps the count
    EXPECT_EQ(a->references(), 4u);
  }
  EXPECT_EQ(a->references(), 1u);
  EXPECT_EQ(probe.destroyed, 0);
  EXPECT_EQ(&*a, a.get());

  // The temporary Ptr<Counted> is gone at the end of the statement, so only a and down are left to
  // count.
  Ptr<Derived> down = Nax::ptr_cast<Derived>(Ptr<Counted>(a));
  EXPECT_TRUE(down == a);
  EXPECT_EQ(a->references(), 2u);
  Probe other;
  Ptr<Counted> notDerived(new Counted(other));
  EXPECT_FALSE(Nax::ptr_cast<Derived>(notDerived));

  down.reset();
  a.reset();
  EXPECT_EQ(probe.destroyed, 1);
  EXPECT_EQ(probe.zeroCalls, 1);
}

TEST(PtrTest, ReleasingThroughMoveAndAssignmentDestroysOnce) {
  Probe first, second;
  Ptr<Counted> p(new Counted(first));
  p = Ptr<Counted>(new Counted(second));
  EXPECT_EQ(first.destroyed, 1);
  Ptr<Counted> q(std::move(p));
  q = nullptr;
  EXPECT_EQ(second.destroyed, 1);
  EXPECT_EQ(second.zeroCalls, 1);
}

struct ZeroRefCase {
  const char* label;
  int temporaryRefs;
  bool resurrect;
};

// Printed by its label: the default printer would show its padding bytes.
void PrintTo(const ZeroRefCase& c, std::ostream* os) { *os << c.label; }

class ZeroRefTest : public ::testing::TestWithParam<ZeroRefCase> {};

// The handling runs once per drop to zero, survives the temporary references taken meanwhile,
// and deletes only when the count is still zero at its end.
TEST_P(ZeroRefTest, RunsOnceAndDeletesOnlyAtZero) {
  const ZeroRefCase& c = GetParam();
  Probe probe;
  probe.temporaryRefs = c.temporaryRefs;
  Ptr<PtrInterface> keeper;
  if (c.resurrect) {
    probe.keeper = &keeper;
  }
  Ptr<Counted> p(new Counted(probe));
  p.reset();
  // One drop to zero gives one handling, even when temporary references bring the count back to 0
  // three more times inside it.
  EXPECT_EQ(probe.zeroCalls, 1);
  EXPECT_EQ(probe.countSeenInHandling, 0u);
  if (!c.resurrect) {
    EXPECT_EQ(probe.destroyed, 1);
    return;
  }
  EXPECT_EQ(probe.destroyed, 0);
  ASSERT_TRUE(keeper);
  EXPECT_EQ(keeper->references(), 1u);
  keeper.reset(); // a second loss is handled again, and this time the object goes
  EXPECT_EQ(probe.zeroCalls, 2);
  EXPECT_EQ(probe.destroyed, 1);
}

// The labels become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ZeroRefTest,
                         ::testing::Values(ZeroRefCase{"plain", 0, false},
                                           ZeroRefCase{"temporaryRefs", 3, false},
                                           ZeroRefCase{"resurrected", 0, true},
                                           ZeroRefCase{"temporaryRefsThenResurrected", 2, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ReferenceWordTest, FlagBitsLeaveTheCountAlone) {
  Probe probe;
  Ptr<Counted> p(new Counted(probe));
  EXPECT_EQ(p->referenceWord(), 1u);
  EXPECT_FALSE(p->hasNotificationActive());
  EXPECT_FALSE(p->naxMarkedForDeletion());

  p->hasNotificationActiveIs(true);
  p->naxMarkedForDeletionIs(true);
  // The flags share the word with the count: hasNotificationActive is bit 29 (0x20000000) and
  // naxMarkedForDeletion bit 31 (0x80000000), which with a count of 1 gives 0xa0000001.
  EXPECT_EQ(p->referenceWord(), 0xa0000001u);
  EXPECT_TRUE(p->hasNotificationActive());
  EXPECT_TRUE(p->naxMarkedForDeletion());
  EXPECT_EQ(p->references(), 1u);
  EXPECT_EQ(p->referenceWord() & 0x5fffffffu, 1u); // bit 30 is never set: both masks agree

  Ptr<Counted> second(p);
  EXPECT_EQ(p->referenceWord(), 0xa0000002u);
  second.reset();
  p->hasNotificationActiveIs(false);
  EXPECT_EQ(p->referenceWord(), 0x80000001u);

  // Flag bits do not keep an object alive.
  p.reset();
  EXPECT_EQ(probe.destroyed, 1);
}

TEST(ReferenceWordTest, ReferencesLeakKeepsTheObjectAndReportsWhenTracked) {
  struct Case {
    bool track;
    std::size_t reported;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.track);
    Probe probe;
    // The report count carries over from one iteration to the next, so only the difference across
    // this one is compared.
    const std::size_t before = Nax::PtrTrack::ptrifDelCount();
    Nax::ptrifTrackOn_ = c.track;
    auto* raw = new Counted(probe);
    // The temporary goes away without giving back its count, so the object stays at 1 with no Ptr
    // holding it, and raw remains valid for the checks below.
    Ptr<Counted>(raw)->referencesLeak();
    Nax::ptrifTrackOn_ = false;
    EXPECT_EQ(Nax::PtrTrack::ptrifDelCount() - before, c.reported);
    EXPECT_EQ(raw->references(), 1u);
    EXPECT_EQ(probe.zeroCalls, 0);
    EXPECT_EQ(probe.destroyed, 0);
    raw->deleteRef(); // give the leaked count back so the test leaves nothing behind
    EXPECT_EQ(probe.destroyed, 1);
  }
}

TEST(ReferenceWordTest, ThreadSafeSwitchKeepsCountsExactAcrossThreads) {
  // Turns the static switch off on any exit from the test. Declared first, it is destroyed last,
  // after shared has released its object.
  struct Restore {
    ~Restore() { Nax::VFPtrInterface::enableThreadSafePointers = false; }
  } restore;
  Nax::VFPtrInterface::enableThreadSafePointers = true;
  Probe probe;
  Ptr<Counted> shared(new Counted(probe));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        // Each turn adds two counts and takes two away. Over 8 threads that is 320000 increments
        // and as many decrements, so a lost update would leave the word different from 1 or free
        // the object early.
        Ptr<Counted> copy(shared);
        Ptr<Counted> another(copy);
      }
    });
  }
  for (auto& t : threads) {
    t.join();
  }
  EXPECT_EQ(shared->referenceWord(), 1u);
  shared.reset();
  EXPECT_EQ(probe.zeroCalls, 1);
  EXPECT_EQ(probe.destroyed, 1);
}

TEST(ValidPtrTest, RefusesNull) {
  for (const Ptr<Counted>& null : {Ptr<Counted>(), Ptr<Counted>(nullptr)}) {
    try {
      Nax::ValidPtr<Counted> v(null);
      FAIL() << "null accepted";
    } catch (const Nax::RangeException& e) {
      EXPECT_STREQ(e.what(), "null ValidPtr");
    }
  }
  // Null is refused by the other ways in as well: a raw pointer, and a Ptr of a derived type that
  // has to be converted.
  EXPECT_THROW(Nax::ValidPtr<Counted>(static_cast<Counted*>(nullptr)), Nax::RangeException);
  EXPECT_THROW(Nax::ValidPtr<Counted>(Ptr<Derived>()), Nax::RangeException);
}

TEST(ValidPtrTest, HoldsACountAndConverts) {
  Probe probe;
  Ptr<Derived> p(new Derived(probe));
  {
    Nax::ValidPtr<Counted> v(p);
    EXPECT_EQ(p->references(), 2u);
    EXPECT_EQ(v.get(), p.get());
    Ptr<Counted> back = v;
    EXPECT_TRUE(back == p);
    EXPECT_EQ(p->references(), 3u);
  }
  EXPECT_EQ(p->references(), 1u);
}

} // namespace

// Reactors that go away while their entity still lists them, and dispatch over many reactors.
#include "../CountingNew.h"
#include "Widget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Nax::Ptr;
using NaxTest::Probe;
using NaxTest::Widget;
using Log = std::vector<std::string>;

Ptr<Probe> attach(const Ptr<Widget>& widget, const std::string& tag, Log& log, bool weak = false) {
  Ptr<Probe> p(new Probe(tag, log));
  p->isRegisteredNotifieeIs(true);
  p->notifierIs(widget);
  p->isWeakReferenceIs(weak);
  return p;
}

std::size_t listedCount(const Widget& w) {
  std::size_t n = 0;
  for (auto* r = w.reactorList().head(); r; r = r->nextReactor()) {
    ++n;
  }
  return n;
}

// A reactor marked for deletion normally unregisters itself first; one released while it is still
// listed must leave the list all the same, wherever it stands in it.
TEST(ReactorLifetime, MarkedReactorReleasedWhileListedLeavesTheList) {
  for (std::size_t position : {0u, 1u, 2u}) {
    SCOPED_TRACE(position);
    Log log;
    Ptr<Widget> widget(new Widget("w"));
    std::vector<Ptr<Probe>> probes;
    for (const char* tag : {"A", "B", "C"}) {
      probes.push_back(attach(widget, tag, log));
    }
    const std::uint32_t version = widget->reactorList().version();
    probes[position]->naxMarkedForDeletionIs(true);
    probes[position].reset();
    EXPECT_EQ(widget->reactorList().count(), 2u);
    EXPECT_EQ(listedCount(*widget), 2u);
    EXPECT_EQ(widget->reactorList().version(), version + 1);
    log.clear();
    widget->levelIs(1); // reached freed memory before
    EXPECT_EQ(log.size(), 2u);
  }
}

// Unregistering one reactor out of many, in any order, keeps the others in their order and counts.
TEST(ReactorLifetime, UnlinkingFromAnywhereKeepsTheRestInOrder) {
  Log log;
  Ptr<Widget> widget(new Widget("w"));
  std::vector<Ptr<Probe>> probes;
  for (int i = 0; i < 6; ++i) {
    probes.push_back(attach(widget, std::to_string(i), log));
  }
  for (int i : {5, 0, 3}) {
    probes[i]->isRegisteredNotifieeIs(false);
  }
  probes[2]->notifierIs(nullptr);
  log.clear();
  widget->levelIs(1);
  EXPECT_EQ(log, (Log{"1.level", "4.level"}));
  EXPECT_EQ(widget->reactorList().count(), 2u);
  EXPECT_EQ(widget->reactorList().tail(), probes[4].get());
  probes[0]->isRegisteredNotifieeIs(true); // back at the tail
  log.clear();
  widget->levelIs(2);
  EXPECT_EQ(log, (Log{"1.level", "4.level", "0.level"}));
}

// Dispatch over short and long lists: every reactor once, in order, also when handlers register
// and release reactors meanwhile (the snapshot, not the list, holds them during the dispatch).
TEST(ReactorLifetime, DispatchOverShortAndLongListsSurvivesChangesMeanwhile) {
  for (int count : {1, 16, 17, 64, 65}) {
    SCOPED_TRACE(count);
    Log log;
    Ptr<Widget> widget(new Widget("w"));
    std::vector<Ptr<Probe>> probes;
    for (int i = 0; i < count; ++i) {
      probes.push_back(attach(widget, std::to_string(i), log));
    }
    Ptr<Probe> late;
    probes[0]->action = [&] {
      late = attach(widget, "late", log);
      probes.back()->isRegisteredNotifieeIs(false); // unlinked but held: still called
    };
    widget->levelIs(1);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(log[i], std::to_string(i) + ".level");
    }
    EXPECT_EQ(probes[0]->references(), 1u);
    EXPECT_EQ(widget->reactorList().count(), static_cast<std::uint32_t>(count));
  }
}

// A change heard by up to 64 reactors allocates nothing; a longer list allocates once.
TEST(ReactorLifetime, DispatchAllocatesNothingUpToSixtyFourReactorsAndOnceBeyond) {
  if (!CountingNew::enabled) {
    GTEST_SKIP() << "allocations are not counted in this build";
  }
  struct Case {
    int reactors;
    std::size_t allocations;
  };
  for (const Case& c : {Case{1, 0}, Case{8, 0}, Case{17, 0}, Case{64, 0}, Case{65, 1}}) {
    SCOPED_TRACE(c.reactors);
    Log log;
    log.reserve(256);
    Ptr<Widget> widget(new Widget("w"));
    std::vector<Ptr<Probe>> probes;
    for (int i = 0; i < c.reactors; ++i) {
      probes.push_back(attach(widget, "r", log));
    }
    const std::size_t before = CountingNew::blocks;
    widget->levelIs(1);
    const std::size_t made = CountingNew::blocks - before;
    // Each probe's log entry is a string of its own: "r.level" fits the short-string buffer.
    EXPECT_EQ(made, c.allocations);
    EXPECT_EQ(log.size(), static_cast<std::size_t>(c.reactors));
  }
}

} // namespace

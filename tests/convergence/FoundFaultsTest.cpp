// The faults the convergence run found, each as the shortest action list that showed it, run on
// the same runner. Each has a small test of its own beside its mend as well.
#include "Runner.h"

#include <gtest/gtest.h>

namespace Convergence {
namespace {

struct FoundFault {
  const char* name;
  std::vector<Action> actions;
};

const FoundFault foundFaults[] = {
    // The refused removal record of a port was lost: the peer kept the port.
    {"a refused member removal",
     {
         {Side::a, Op::portAdd, 709, 69, 51, 288},
         {Side::a, Op::quiesce, 574, 593, 576, 304},
         {Side::a, Op::inject, 369, 773, 652, 150},
         {Side::a, Op::portDel, 329, 488, 834, 159},
     }},
    // A chip removed and made again, its removal refused: the peer kept the old chip, values and
    // all, under the new chip's identifier.
    {"a subtree made again under its name",
     {
         {Side::a, Op::chipAdd, 68, 682, 696, 813},
         {Side::a, Op::chipAttr, 888, 42, 379, 304},
         {Side::a, Op::quiesce, 930, 866, 760, 248},
         {Side::a, Op::inject, 426, 901, 15, 626},
         {Side::a, Op::chipReadd, 224, 749, 939, 518},
     }},
    // The same on the peer's side: its chip removed and made again while the source had it.
    {"the peer's subtree made again under its name",
     {
         {Side::a, Op::quiesce, 585, 163, 171, 736},
         {Side::b, Op::chipAdd, 288, 656, 384, 10},
         {Side::a, Op::chipAdd, 865, 997, 538, 194},
         {Side::a, Op::quiesce, 300, 792, 384, 951},
         {Side::b, Op::coreAdd, 772, 889, 351, 34},
         {Side::b, Op::inject, 244, 131, 580, 100},
         {Side::b, Op::chipAttr, 585, 865, 124, 108},
         {Side::b, Op::chipDel, 28, 158, 647, 16},
         {Side::b, Op::chipAdd, 584, 436, 324, 156},
     }},
};

TEST(FoundFaultsTest, EachFoundSequenceConverges) {
  for (const FoundFault& f : foundFaults) {
    SCOPED_TRACE(f.name);
    const Verdict verdict = runActions(f.actions);
    EXPECT_TRUE(verdict.ok()) << verdict.faults.front();
  }
}

} // namespace
} // namespace Convergence

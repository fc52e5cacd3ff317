// The faults the convergence run found, each as the shortest action list that showed it, run on
// the same runner. Each has a small test of its own beside its mend as well.
#include "Runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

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
    // Reconnected, the peer kept its MDIO access from before under the name, with other values
    // than the source's access of that name.
    {"an MDIO access held from before with other values",
     {
         {Side::a, Op::chipAdd, 506, 818, 677, 714},
         {Side::a, Op::coreAdd, 742, 16, 525, 388},
         {Side::a, Op::mdioAdd, 502, 994, 314, 848},
         {Side::a, Op::room, 692, 490, 700, 798},
         {Side::a, Op::chipReadd, 914, 962, 750, 693},
         {Side::a, Op::mdioAdd, 486, 886, 914, 614},
         {Side::a, Op::deliverSome, 103, 258, 997, 493},
         {Side::a, Op::reconnect, 472, 93, 163, 426},
     }},
    // Reconnected, a chip made while the chips' synchronisation was under way went out without
    // its state: the peer's chip from before kept its core.
    {"a member made during the synchronisation",
     {
         {Side::a, Op::chipAdd, 264, 487, 41, 861},
         {Side::a, Op::coreAdd, 148, 447, 340, 142},
         {Side::a, Op::chipAdd, 994, 225, 366, 76},
         {Side::a, Op::chipAdd, 575, 588, 48, 907},
         {Side::a, Op::statusAttr, 221, 300, 648, 785},
         {Side::a, Op::coreRef, 40, 771, 272, 210},
         {Side::a, Op::chipDel, 892, 950, 495, 698},
         {Side::a, Op::deliverSome, 790, 79, 673, 770},
         {Side::a, Op::reconnect, 409, 687, 554, 353},
         {Side::a, Op::room, 309, 26, 918, 56},
         {Side::a, Op::deliverSome, 735, 604, 827, 938},
         {Side::a, Op::chipAdd, 176, 385, 553, 824},
     }},
    // Reconnected, the end marker of the chips' synchronisation was refused: the peer never
    // swept the chip whose removal the old connection lost.
    {"a refused end marker",
     {
         {Side::a, Op::chipAdd, 101, 957, 766, 754},
         {Side::a, Op::chipAdd, 314, 691, 359, 14},
         {Side::a, Op::quiesce, 185, 856, 286, 958},
         {Side::a, Op::chipDel, 26, 237, 327, 926},
         {Side::a, Op::chipAdd, 744, 547, 864, 904},
         {Side::a, Op::reconnect, 585, 345, 794, 989},
         {Side::a, Op::room, 213, 584, 895, 316},
         {Side::a, Op::flushSome, 136, 380, 618, 973},
         {Side::a, Op::inject, 335, 267, 432, 338},
     }},
    // A core waiting for the identifier of a port that the port directory still owed stood at
    // the head of the flush driver's queue, in front of the directory: nothing came to rest.
    {"a reference waiting in front of its member's creation",
     {
         {Side::a, Op::chipAdd, 237, 212, 806, 995},
         {Side::a, Op::coreAdd, 473, 591, 708, 35},
         {Side::a, Op::quiesce, 234, 735, 200, 597},
         {Side::a, Op::room, 0, 942, 339, 66},
         {Side::a, Op::mdioAdd, 493, 96, 769, 938},
         {Side::a, Op::portAdd, 943, 814, 482, 417},
         {Side::a, Op::coreRef, 125, 756, 159, 712},
     }},
    // Two long texts of a port in small pieces, with room for about one piece at a time: each
    // text's pieces put the other's saved position back to its start, and the flush never ended.
    {"two texts in pieces taking turns",
     {
         {Side::a, Op::portAdd, 457, 466, 270, 939},
         {Side::a, Op::portAttr, 633, 991, 89, 689},
         {Side::a, Op::portAttr, 645, 829, 797, 229},
         {Side::a, Op::reconnect, 349, 870, 64, 143},
         {Side::a, Op::room, 947, 7, 137, 527},
     }},
    // A member of the status directory whose interface had no identifier yet took one of its own
    // all the same, before its member-creation record could go: a core's reference named it, and
    // the peer refused the reference to an identifier it did not know.
    {"a reference to a member whose creation waits for its argument's identifier",
     {
         {Side::a, Op::chipAdd, 947, 95, 306, 869},
         {Side::a, Op::coreAdd, 207, 611, 198, 384},
         {Side::a, Op::idMissing, 787, 896, 682, 676},
         {Side::a, Op::dirStatusAdd, 225, 469, 776, 356},
         {Side::a, Op::dirStatusRef, 111, 530, 245, 162},
     }},
    // The peer dropped a core's reference to a member of the status directory, then made the
    // member again; the frame with the reference's removal was lost, and the source applied the
    // rest all the same: its core kept naming the removed member, whose identifier never came,
    // and the source's flush stayed owed on every connection after.
    {"a reference kept by what came after a lost frame",
     {
         {Side::a, Op::dirStatusAdd, 193, 726, 636, 801},
         {Side::a, Op::chipAdd, 747, 980, 10, 431},
         {Side::a, Op::dirStatusAdd, 603, 734, 827, 932},
         {Side::a, Op::chipAdd, 761, 658, 945, 539},
         {Side::a, Op::coreAdd, 647, 466, 844, 747},
         {Side::a, Op::chipAttr, 277, 906, 531, 273},
         {Side::a, Op::quiesce, 994, 780, 204, 558},
         {Side::b, Op::dirStatusAdd, 68, 938, 687, 891},
         {Side::a, Op::dirStatusRef, 935, 955, 909, 130},
         {Side::a, Op::quiesce, 212, 941, 327, 755},
         {Side::b, Op::chipAttr, 353, 810, 780, 283},
         {Side::b, Op::dirPairSkewSet, 47, 552, 783, 874},
         {Side::b, Op::junk, 679, 270, 934, 209},
         {Side::b, Op::dirStatusReadd, 505, 669, 21, 779},
         {Side::b, Op::dirPairSkewSet, 664, 346, 450, 303},
         {Side::b, Op::chipAdd, 722, 958, 535, 512},
         {Side::b, Op::frameLost, 958, 305, 563, 612},
     }},
};

TEST(FoundFaultsTest, EachFoundSequenceConverges) {
  for (const FoundFault& f : foundFaults) {
    SCOPED_TRACE(f.name);
    const Verdict verdict = runActions(f.actions);
    EXPECT_TRUE(verdict.ok()) << verdict.faults.front();
  }
}

// The reduction keeps exactly the actions a failure needs, in their order, and prints them as a
// row of the table above.
TEST(FoundFaultsTest, AFailingListShrinksToTheActionsItNeeds) {
  std::vector<Action> actions = Generator(7).actions(16, 120, true);
  const Action first = actions[20];
  const Action second = actions[90];
  const auto needsBoth = [&](const std::vector<Action>& list) {
    const auto at = std::find(list.begin(), list.end(), first);
    return at != list.end() && std::find(at + 1, list.end(), second) != list.end();
  };
  const std::vector<Action> shortest =
      shrink(actions, Clock::now() + std::chrono::seconds(10), needsBoth);
  EXPECT_EQ(shortest, (std::vector<Action>{first, second}));
  Verdict verdict;
  verdict.fault("why");
  std::ostringstream expected;
  expected << "    // seed 7: why\n    {\"seed 7\",\n     {\n         " << first << ",\n         "
           << second << ",\n     }},\n";
  EXPECT_EQ(asTestCase(shortest, "seed 7", verdict), expected.str());
}

} // namespace
} // namespace Convergence

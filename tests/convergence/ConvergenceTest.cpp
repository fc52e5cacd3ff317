// The promise of the replication: whatever the order of changes, the room on the connection and
// the failures in between, at every quiescent point the peer's tree equals the source's attribute
// by attribute and member by member, and nothing applied was written back. Seeded; the number of
// seeds (PHY_CONVERGENCE_SEEDS) and a time bound (PHY_CONVERGENCE_SECONDS) scale the run. A failing
// seed prints the shortest action list that still fails, ready to paste.
#include "Runner.h"

#include <gtest/gtest.h>

#include <iostream>

namespace Convergence {
namespace {

constexpr std::size_t treeActions = 16;
constexpr std::size_t runActionsPerSeed = 120;

void runSeeds(bool bothWays) {
  const unsigned seeds = envNumber("PHY_CONVERGENCE_SEEDS", 200);
  // The first seed, to run one seed again alone.
  const unsigned first = envNumber("PHY_CONVERGENCE_FIRST_SEED", 1);
  const unsigned seconds = envNumber("PHY_CONVERGENCE_SECONDS", 60);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  unsigned ran = 0;
  for (unsigned seed = first; seed < first + seeds && Clock::now() < deadline; ++seed, ++ran) {
    const std::vector<Action> actions = Generator(bothWays ? seed + 0x80000000u : seed)
                                            .actions(treeActions, runActionsPerSeed, bothWays);
    const Verdict verdict = runActions(actions);
    if (!verdict.ok()) {
      const std::vector<Action> shortest = shrink(actions, Clock::now() + std::chrono::seconds(60));
      const Verdict again = runActions(shortest);
      ADD_FAILURE() << "seed " << seed << " fails after " << actions.size()
                    << " actions; the shortest list found (" << shortest.size() << " actions):\n"
                    << asTestCase(shortest, "seed " + std::to_string(seed),
                                  again.ok() ? verdict : again);
      return;
    }
  }
  ::testing::Test::RecordProperty("seeds", static_cast<int>(ran));
  EXPECT_GT(ran, 0u);
}

// The run did what it claims: changes made on the sides it names, refusals and damage that
// happened, reconnections, and comparisons at quiescent points.
void expectExercised(bool bothWays) {
  const Coverage& c = coverage();
  std::cout << "convergence: " << c.comparisons << " comparisons, changes made " << c.changesMade[0]
            << " on A and " << c.changesMade[1] << " on B, " << c.changesLeft
            << " left to the other side, " << c.recordsDelivered << " records delivered, "
            << c.refusalsInjected << " injected refusals, " << c.framesRefused
            << " frames refused, " << c.framesLost << " frames lost in flight, " << c.reconnections
            << " reconnections, " << c.statusDirMembersCompared
            << " port-status directory members compared\n";
  EXPECT_GT(c.comparisons, 0u);
  EXPECT_GT(c.changesMade[0], 0u);
  EXPECT_EQ(c.changesMade[1] > 0, bothWays);
  EXPECT_GT(c.refusalsInjected, 0u);
  EXPECT_GT(c.framesRefused, 0u);
  EXPECT_GT(c.reconnections, 0u);
  EXPECT_GT(c.framesLost, 0u);
  EXPECT_GT(c.statusDirMembersCompared, 0u);
}

TEST(ConvergenceTest, ThePeerHoldsTheSourcesTreeAtEveryQuiescentPoint) {
  coverage() = Coverage{};
  runSeeds(false);
  expectExercised(false);
}

TEST(ConvergenceTest, ChangesOnBothSidesConvergeAsTheModelSays) {
  coverage() = Coverage{};
  runSeeds(true);
  expectExercised(true);
}

} // namespace
} // namespace Convergence

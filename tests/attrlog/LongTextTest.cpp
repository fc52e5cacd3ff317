// Texts far longer than a frame, set through the chip's own mutator: they travel in pieces and
// arrive whole at the peer, which reads in the same process (each record it reads gives the room
// back that resumes the writer's flush), on the first connection and through the full
// synchronisation of a new one.
#include "ChipPeersFixture.h"

#include <string>
#include <vector>

namespace AttrLogTest {
namespace {

// The peer reads every record that comes, the writer resumed by the room each one gives back (it
// may write after the read that found nothing), for a bounded number of reads: a reader that
// never ends fails here rather than hangs. Answers the refusals' messages.
std::vector<std::string> deliverResumed(ChipPeers& p) {
  std::vector<std::string> refusals;
  for (int read = 0; read < 100000; ++read) {
    try {
      if (!p.right->demuxer()->recordHandle() && p.right->in()->bufferedSize() == 0) {
        return refusals;
      }
    } catch (const Exception& e) {
      refusals.emplace_back(e.what());
    }
  }
  ADD_FAILURE() << "the peer was still reading after 100000 reads";
  return refusals;
}

// A new connection whose driver owes the original's whole state: the owner runs it until it owes
// nothing, the peer reading between the runs.
void connectAgain(ChipPeers& p) {
  p.disconnect();
  p.connect();
  FlushDriver::fullStateOwed(*p.origin);
  for (int round = 0; round < 50 && !p.driver->run(); ++round) {
    deliverResumed(p);
  }
}

// A text of `n` bytes, told apart from others of its length by `seed`, with marks that change from
// one piece to the next: a piece lost, out of place or twice does not make it.
String8 textOf(std::size_t n, char seed) {
  std::string text(n, seed);
  for (std::size_t at = 0; at < n; at += 997) {
    text[at] = static_cast<char>('a' + at / 997 % 26);
  }
  return String8(text);
}

// Just over the longest text the log once carried, and the partial-text cap itself: the last
// piece finishes a text whose held part fills the cap.
const std::size_t lengths[] = {(1u << 20) + 1, AttrLogWire::defaultPartialTextLimit};

TEST(LongTextTest, ATextLongerThanAFrameArrivesWholeOnTheFirstConnectionAndAfterConnectingAgain) {
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    ChipPeers t;
    const Ptr<Phy88E1680ChipConfig> chip = t.chipsIs(1).at(0);
    const Ptr<Phy88E1680ChipConfig> copy = t.copyOf("chip0");
    ASSERT_TRUE(copy);

    const String8 first = textOf(length, 'x');
    chip->hwRevIs(first);
    EXPECT_EQ(deliverResumed(t), std::vector<std::string>{});
    EXPECT_TRUE(copy->hwRev() == first) << copy->hwRev().size() << " bytes arrived";
    EXPECT_EQ(t.driver->pendingCount(), 0u) << "the source owes nothing";
    EXPECT_EQ(t.left->out()->writeFailures().count, 0u) << t.left->out()->writeFailures().first;

    // Changed while no connection carries it: only the new connection's full synchronisation
    // brings it.
    t.disconnect();
    const String8 second = textOf(length, 'y');
    chip->hwRevIs(second);
    connectAgain(t);
    EXPECT_EQ(deliverResumed(t), std::vector<std::string>{});
    EXPECT_TRUE(t.driver->run());
    const Ptr<Phy88E1680ChipConfig> again = t.copyOf("chip0");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->hwRev() == second) << again->hwRev().size() << " bytes arrived";
    EXPECT_EQ(t.driver->failures().count, 0u) << t.driver->failures().first;
    EXPECT_FALSE(t.right->outOfStep());
  }
}

} // namespace
} // namespace AttrLogTest

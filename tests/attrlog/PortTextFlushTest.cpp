// Long texts of a port configuration in pieces, through a connection that has room for about one
// piece at a time or through one with room, the peer reading as they come: the flush goes on from
// where each text stopped, so that it ends, and the peer holds every text whole.
#include "PeerFixture.h"

#include "nax/AttrLogTestHooks.h"
#include "nax/FlushDriver.h"

#include <string>
#include <tuple>

namespace AttrLogTest {
namespace {

// A port configuration and its copy on the two sides of a connection of `capacity` bytes, with a
// flush driver on the original's output.
struct PortPeers {
  explicit PortPeers(std::uint32_t capacity) {
    std::tie(left, right) = ConnectionSide::pairNew("alpha", "beta", capacity);
    origin = Peers::adapterOn(original, left->out());
    copyAdapter = Peers::adapterOn(copy, right->out());
    copyAdapter->doEntityIdIs(origin->entityId(), Ptr<Demuxer>(right->demuxer()), true);
    driver = Ptr<FlushDriver>(new FlushDriver(left->out()));
  }
  ~PortPeers() {
    left->close();
    right->close();
  }

  Ptr<ConnectionSide> left, right;
  Ptr<Phy88E1680PortConfig> original{
      new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0))};
  Ptr<Phy88E1680PortConfig> copy{
      new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0))};
  Ptr<PortAdapter> origin, copyAdapter;
  Ptr<FlushDriver> driver;
};

TEST(PortTextFlushTest, TwoLongTextsGoOutWholeWhenTheRoomComesAPieceAtATime) {
  // Room for a record of the largest size, and for a few pieces more.
  PortPeers p(Out::defaultMaxMessageSize + 64);
  const std::string hwRev(400, 'h');
  const std::string media(400, 'm');
  p.original->hwRevIs(String8(hwRev));
  p.original->overrideMediaTypeIs(String8(media));
  p.right->demuxer()->recordsHandle();
  testHooks(p.left->out()).pieceSizeIs(8);
  FlushDriver::fullStateOwed(*p.origin);

  std::uint32_t handled = 0;
  bool done = false;
  for (int round = 0; round < 10 && !done; ++round) {
    done = p.driver->run();
    // Each record read gives room back and resumes the driver for about one more.
    for (; handled < 10000 && p.right->demuxer()->recordHandle(); ++handled) {
    }
  }
  EXPECT_TRUE(done) << handled << " records read";
  EXPECT_LT(handled, 200u) << "each text went out once, in 50 pieces";
  EXPECT_EQ(p.copy->hwRev().str(), hwRev);
  EXPECT_EQ(p.copy->overrideMediaType().str(), media);
}

// A platform text longer than the log once carried (1 MiB), set through the mutator with room on
// the connection: the first pieces go at once, the rest with the driver that each record the peer
// reads resumes, and the peer holds it whole.
TEST(PortTextFlushTest, ATextOfMoreThanAMebibyteArrivesWholeWhileThePeerReads) {
  PortPeers p(ConnectionSide::defaultCapacity);
  std::string media((1u << 20) + 1, 'm');
  media.back() = 'z';
  p.original->overrideMediaTypeIs(String8(media));
  int reads = 0;
  for (; reads < 10000; ++reads) {
    if (!p.right->demuxer()->recordHandle() && p.right->in()->bufferedSize() == 0) {
      break;
    }
  }
  EXPECT_LT(reads, 10000);
  EXPECT_EQ(p.right->demuxer()->recordsRefused(), 0u);
  EXPECT_EQ(p.driver->pendingCount(), 0u);
  EXPECT_EQ(p.left->out()->writeFailures().count, 0u) << p.left->out()->writeFailures().first;
  EXPECT_TRUE(p.copy->overrideMediaType() == String8(media))
      << p.copy->overrideMediaType().size() << " bytes arrived";
}

} // namespace
} // namespace AttrLogTest

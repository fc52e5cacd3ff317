// Long texts of a port configuration in small pieces, through a connection that has room for
// about one piece at a time: the flush goes on from where each text stopped, so that it ends, and
// the peer holds every text whole.
#include "PeerFixture.h"

#include "nax/FlushDriver.h"

#include <string>

namespace AttrLogTest {
namespace {

TEST(PortTextFlushTest, TwoLongTextsGoOutWholeWhenTheRoomComesAPieceAtATime) {
  // Room for a record of the largest size, and for a few pieces more.
  auto [left, right] = ConnectionSide::pairNew("alpha", "beta", Out::defaultMaxMessageSize + 64);
  Ptr<Phy88E1680PortConfig> original(
      new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0)));
  Ptr<Phy88E1680PortConfig> copy(
      new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0)));
  Ptr<PortAdapter> origin = Peers::adapterOn(original, left->out());
  Ptr<PortAdapter> copyAdapter = Peers::adapterOn(copy, right->out());
  copyAdapter->doEntityIdIs(origin->entityId(), Ptr<Demuxer>(right->demuxer()), true);
  Ptr<FlushDriver> driver(new FlushDriver(left->out()));
  const std::string hwRev(400, 'h');
  const std::string media(400, 'm');
  original->hwRevIs(String8(hwRev));
  original->overrideMediaTypeIs(String8(media));
  right->demuxer()->recordsHandle();
  left->out()->pieceSizeIs(8);
  FlushDriver::fullStateOwed(*origin);

  std::uint32_t handled = 0;
  bool done = false;
  for (int round = 0; round < 10 && !done; ++round) {
    done = driver->run();
    // Each record read gives room back and resumes the driver for about one more.
    for (; handled < 10000 && right->demuxer()->recordHandle(); ++handled) {
    }
  }
  EXPECT_TRUE(done) << handled << " records read";
  EXPECT_LT(handled, 200u) << "each text went out once, in 50 pieces";
  EXPECT_EQ(copy->hwRev().str(), hwRev);
  EXPECT_EQ(copy->overrideMediaType().str(), media);
}

} // namespace
} // namespace AttrLogTest

// The example's mount: the peer's tree equals the original after the bytes, and again after a
// change made on the peer, with nothing written back.
#include "road.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(RoadMountTest, ThePeersTreeConvergesBothWaysWithoutEcho) {
  std::ostringstream os;
  EXPECT_TRUE(showMount(os)) << os.str();
  const std::string text = os.str();
  EXPECT_NE(text.find("      core core0 crossover01 0 crossover23 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("        mdio mdio0 bus 0 addr 4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  A wrote back nothing\n"), std::string::npos) << text;
}

} // namespace

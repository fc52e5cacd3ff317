// The example's mount: the peer's whole model, configuration and status, equals the original
// after the bytes, and again after changes made on both sides, with nothing written back, and
// again after a lost frame once the sides have connected again.
#include "road.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(RoadMountTest, ThePeersWholeModelConvergesBothWaysWithoutEcho) {
  std::ostringstream os;
  EXPECT_TRUE(showMount(os)) << os.str();
  const std::string text = os.str();
  EXPECT_NE(text.find("      core core0 crossover01 0 crossover23 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("        mdio mdio0 bus 0 addr 4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("        port 1 status portStatuses/et2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    config et2 port 1 api mdio\n"), std::string::npos) << text;
  // Both changes on both sides: A's link on the first port, B's skew of pair 3 on the second.
  const std::string changed = text.substr(text.find("both reach the other side"));
  const std::string et1 =
      "    status et1 port 0 intf et1 link {linkUp: True, linkLatchedDown: False, "
      "linkDownEvents: 0} skew -1 0 0 0\n";
  const std::string et2 =
      "    status et2 port 1 intf et2 link {linkUp: False, linkLatchedDown: False, "
      "linkDownEvents: 0} skew -2 0 0 5\n";
  for (const std::string& line : {et1, et2}) {
    const auto first = changed.find(line);
    ASSERT_NE(first, std::string::npos) << changed;
    EXPECT_NE(changed.find(line, first + 1), std::string::npos) << "on both sides: " << changed;
  }
  EXPECT_NE(text.find("  A wrote back nothing\n"), std::string::npos) << text;
  // The skew sent in the frame that was lost reaches B through the new connection.
  const std::string again = text.substr(text.find("found a loss: the sides connect again"));
  const std::string skewed = "skew -1 7 0 0\n";
  const auto first = again.find(skewed);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(again.find(skewed, first + 1), std::string::npos) << "on both sides: " << again;
}

} // namespace

// The example's record printer makes entities again from creation records read back from the
// bytes, and tells of a record whose type it cannot make instead of following a missing type.
#include "road.h"

#include "attrlog/Record.h"
#include "model/ModelTypeList.h"
#include "nax/Demuxer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

namespace R = Hardware::Alaska::AttrLog;
using Nax::NboAttrLog::ConnectionSide;

struct RemakeCase {
  const char* name;
  const char* typeName;
  const char* told;
};

const RemakeCase remakeCases[] = {
    {"a chip", "Hardware::Alaska::Phy88E1680ChipConfig",
     "The peer makes Hardware::Alaska::Phy88E1680ChipConfig \"chip9\" with chipId 4 again from "
     "the bytes\n"},
    {"a type of another kind", "Hardware::Alaska::Phy88E1680PortLine",
     "The peer makes Hardware::Alaska::Phy88E1680PortLine \"chip9\" again from the bytes\n"},
    {"an unknown type", "Hardware::Alaska::NoSuchType",
     "The peer knows no type Hardware::Alaska::NoSuchType to make\n"},
};

TEST(RoadRecords, EachCreationRecordIsMadeAgainOrToldAsUnknown) {
  Hardware::Alaska::Phy88E1680ChipConfig::_fwkType(); // the load has named the model's types
  for (const RemakeCase& c : remakeCases) {
    SCOPED_TRACE(c.name);
    auto [local, peer] = ConnectionSide::pairNew("local", "peer");
    R::creationRecordIs(local->out(), {Nax::TypeId(c.typeName)}, Nax::EntityId{9, 0},
                        Nax::String8("chip9"), static_cast<unsigned char>(4));
    std::ostringstream told;
    remakeFromCreationRecords(peer->in(), told);
    EXPECT_EQ(told.str(), c.told);
  }
}

} // namespace

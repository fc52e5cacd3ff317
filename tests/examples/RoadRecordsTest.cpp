// The example's record printer tells each record in words above its raw form, makes entities again
// from creation records read back from the bytes, and tells of a record whose type it cannot make
// instead of following a missing type.
#include "road.h"

#include "attrlog/Record.h"
#include "model/ModelTypeList.h"
#include "nax/Demuxer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

// What the example prints while it runs, taken from standard output.
std::string printedBy(void (*show)()) {
  std::ostringstream printed;
  std::streambuf* const saved = std::cout.rdbuf(printed.rdbuf());
  show();
  std::cout.rdbuf(saved);
  return printed.str();
}

TEST(RoadRecords, EachRecordIsToldInWordsRightAboveItsRawForm) {
  const std::string text = printedBy(showRecords);
  const std::pair<std::string, std::string> told[] = {
      {"chips.chipConfig: member \"chip0\" made, as entity (5, 0), with 7",
       "raw: {entityId (3, 0), attrId 258,"},
      {"chip0.configReady is true", "raw: {entityId (5, 0), attrId 263,"},
      {"chip0.upperTempBound is 95", "raw: {entityId (5, 0), attrId 270,"},
      {"core0.yoliDesc: member \"mdio0\" made, as entity (9, 0), with 1 0 4",
       "raw: {entityId (7, 0), attrId 262,"},
      {"chip0.coreConfig: member \"core0\" removed", "raw: {entityId (5, 0), attrId -271,"},
      {"creation record: a Hardware::Alaska::Phy88E1680ChipConfig, made with \"chip0\" 7, as "
       "entity (5, 0)",
       "raw: {entityId (1, 0), attrId 136,"},
  };
  for (const auto& [words, raw] : told) {
    const auto at = text.find("     " + words + "\n       " + raw);
    EXPECT_NE(at, std::string::npos) << words << "\n" << text;
  }
  EXPECT_EQ(text.find(", attribute "), std::string::npos) << "every entity named: " << text;
}

} // namespace

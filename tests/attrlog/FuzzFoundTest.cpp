// Faults the reader fuzz target found, each pinned where it was mended.
#include "WriterFixture.h"

#include "attrlog/Record.h"
#include "attrlog/config/DirectoryAdapters.h"

namespace AttrLogTest {
namespace {

namespace R = Hardware::Alaska::AttrLog;

// A chip directory on the right, its adapter under the identifier the left's records name.
struct DirectoryCopy : Sides {
  DirectoryCopy() {
    copySa = adapterOn(*copy, right->out());
    copySa->doEntityIdIs(dirId, Ptr<Demuxer>(right->demuxer()), true);
  }
  // The peer's chip `name` with `chipId`, its adapter under `id`; answers the refusal, if any.
  std::string chipSent(const char* name, unsigned chipId, EntityId id) {
    R::memberCreationRecordIs(left->out(), dirId, Phy88E1680ChipConfigDir::AttrId::chipConfig, id,
                              Nax::String8(name), static_cast<unsigned char>(chipId));
    try {
      right->demuxer()->recordHandle();
    } catch (const Nax::Exception& e) {
      return e.what();
    }
    return {};
  }
  EntityId boundId(const Ptr<Phy88E1680ChipConfig>& chip) {
    return chip->naxNboAttrLogSa(right->out())->entityId();
  }

  const EntityId dirId{0x51, 0};
  Ptr<Phy88E1680ChipConfigDir> copy{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680ChipConfigDir::NaxNboAttrLogSa> copySa;
};

// The peer's chip made again under its name with another chip identifier replaces the one kept
// here; the identifier the record carries belongs to the new chip, whether the peer kept it or
// chose another, and its records reach the new chip, not the one it replaced.
TEST_F(DirectoryCopy, AMemberReplacedUnderItsNameTakesTheIdentifierItsRecordCarries) {
  struct Case {
    const char* chip;
    EntityId first;
    EntityId second;
  };
  const Case cases[] = {{"c0", EntityId{0x2001, 0}, EntityId{0x2001, 0}},
                        {"c1", EntityId{0x2003, 0}, EntityId{0x2005, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    ASSERT_EQ(chipSent(c.chip, 2, c.first), "");
    Ptr<Phy88E1680ChipConfig> old = copy->chipConfig(c.chip);
    ASSERT_TRUE(old);
    ASSERT_EQ(chipSent(c.chip, 3, c.second), "");
    Ptr<Phy88E1680ChipConfig> made = copy->chipConfig(c.chip);
    ASSERT_TRUE(made);
    EXPECT_NE(made.get(), old.get());
    EXPECT_EQ(made->chipId(), 3);
    EXPECT_EQ(boundId(made), c.second);
    EXPECT_EQ(right->demuxer()->entity(c.second).get(), made.get());
    R::attributeRecordIs(left->out(), c.second, Phy88E1680ChipConfig::AttrId::configReady, true);
    right->demuxer()->recordHandle();
    EXPECT_TRUE(made->configReady());
    EXPECT_FALSE(old->configReady());
  }
}

// A record naming the peer's chip under a kept chip's name with an identifier that another
// chip here holds is refused whole: the kept chip stays, with its identifier.
TEST_F(DirectoryCopy, ARefusedReplacementLeavesTheKeptMember) {
  ASSERT_EQ(chipSent("c0", 2, EntityId{0x2001, 0}), "");
  ASSERT_EQ(chipSent("c1", 2, EntityId{0x2003, 0}), "");
  Ptr<Phy88E1680ChipConfig> kept = copy->chipConfig("c0");
  EXPECT_NE(chipSent("c0", 2, EntityId{0x2003, 0}).find("already bound"), std::string::npos);
  EXPECT_EQ(copy->chipConfig("c0").get(), kept.get());
  EXPECT_EQ(boundId(kept), (EntityId{0x2001, 0}));
  EXPECT_TRUE(copy->chipConfig("c1"));
}

} // namespace
} // namespace AttrLogTest

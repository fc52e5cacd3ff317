// A generic client written against <Phy88E1680/GenericIf.h> alone, as a program outside the library
// writes one: it finds an attribute by name, sets it by identifier and hears the change, adds and
// removes a directory member from an argument list, and reads a value type field by field.
#include <Phy88E1680/GenericIf.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Hardware::Alaska::JabberStatus;
using Hardware::Alaska::Phy88E1680ChipConfig;
using Hardware::Alaska::Phy88E1680ChipConfigDir;
using Op = Nax::GenericIf::AttributeOp;

// Drives entities and a value type purely through identifiers: a wrapper is obtained, attributeId
// turns a name into an identifier, and attributeOp takes that identifier with an operation, an
// optional key and an optional value. Where an entity is involved, the tests also ask it directly,
// to confirm that the generic call reached it. Recorder is the listening side, attached with
// reactorIs.
class Recorder : public Nax::GenericIf::Reactor {
public:
  void onAttribute(const Nax::GenericIf& source, Nax::AttributeId id,
                   const Nax::Ptr<const Nax::GenericIf>& key) override {
    // The key is null for an attribute that is not a collection, and the entry is then the bare
    // name, such as "configReady".
    heard.push_back(source.attributeString(id).str() + (key ? " " + key->strRep().str() : ""));
  }
  std::vector<std::string> heard;
};

TEST(PublicHeaderClient, SetsAnAttributeByIdentifierAndHearsTheChange) {
  Nax::Ptr<Phy88E1680ChipConfig> entity(new Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> chip = Nax::entityGenericIf(entity, false);
  Nax::Ptr<Recorder> recorder(new Recorder);
  chip->reactorIs(recorder);
  const Nax::AttributeId id = chip->attributeId("configReady");
  ASSERT_NE(id, Nax::GenericIf::unknownAttributeId);
  chip->attributeOp({id, Op::opSet}, nullptr, Nax::valueGenericIf(true, false));
  EXPECT_TRUE(entity->configReady());
  EXPECT_EQ(chip->attributeOp({id, Op::opGet}, nullptr, nullptr)->strRep(), "True");
  EXPECT_EQ(recorder->heard, std::vector<std::string>{"configReady"});
  // A double does not fit a bool attribute: the set throws instead of converting.
  EXPECT_THROW(chip->attributeOp({id, Op::opSet}, nullptr, Nax::valueGenericIf(1.5, false)),
               Nax::GenericIfException);
}

TEST(PublicHeaderClient, AddsAndRemovesADirectoryMemberFromAnArgumentList) {
  Nax::Ptr<Phy88E1680ChipConfigDir> entity(new Phy88E1680ChipConfigDir("chips"));
  const Nax::Ptr<Nax::GenericIf> dir = Nax::entityGenericIf(entity, false);
  const Nax::AttributeId chips = dir->attributeId("chipConfig");
  // The list holds the new member's constructor arguments in order, name first and chip identifier
  // second. The key stays null because the name is already in the list.
  const Nax::Ptr<Nax::GenericIf> made = dir->attributeOp(
      {chips, Op::opSet}, nullptr,
      Nax::GenericIf::List_::listOf({Nax::valueGenericIf(Nax::Name("chip1"), false),
                                     Nax::valueGenericIf(static_cast<unsigned char>(1), false)}));
  ASSERT_TRUE(made);
  // Fatal on failure, since the next line dereferences the member.
  ASSERT_TRUE(entity->chipConfig("chip1"));
  EXPECT_EQ(entity->chipConfig("chip1")->chipId(), 1);
  EXPECT_EQ(dir->attributeOp({chips, Op::opCount}, nullptr, nullptr)->strRep(), "1");
  // Removal names the member by key and passes no value, the reverse of the creation above.
  dir->attributeOp({chips, Op::opDel}, Nax::valueGenericIf(Nax::Name("chip1"), false), nullptr);
  EXPECT_FALSE(entity->chipConfig("chip1"));
}

TEST(PublicHeaderClient, ReadsAValueTypeFieldByField) {
  JabberStatus value;
  value.changes = 3;
  const Nax::Ptr<Nax::GenericIf> jabber =
      JabberStatus::_fwkType()->genericIf(static_cast<const void*>(&value), true);
  // Fields of a value type are found and read with the same calls as an entity's attributes.
  const Nax::AttributeId changes = jabber->attributeId("changes");
  EXPECT_EQ(jabber->attributeOp({changes, Op::opGet}, nullptr, nullptr)->strRep(), "3");
}

} // namespace

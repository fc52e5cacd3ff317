// The type descriptors of this process, which loaded the library at start-up without an
// introspection consumer.
#include "Phy88E1680.h"
#include "model/ModelTypeList.h"
#include "nax/Exception.h"
#include "nax/NaxType.h"
#include "nax/RegistrationReactor.h"
#include "platform/PhyConfig.h"
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Hardware::Alaska;
using Nax::NaxType;

// The record as the load left it, before any test adds to it.
const std::vector<std::string> callsAtLoad = [] {
  // This initializer runs before main starts any test. Each call is copied out as a string of its
  // own, so what the reactor records later cannot alter the value that
  // OnlyAskedTheReactorAtEachAttempt compares.
  std::vector<std::string> calls;
  for (const auto& c : Nax::IntrospectionReactor::calls()) {
    calls.push_back(c.str());
  }
  return calls;
}();

// Holds accessor functions, not the descriptors they answer: filling the table calls no _fwkType()
// during static initialization, and a test can call the same accessor twice to compare the
// answers.
struct ModelCase {
  const char* shortName;
  NaxType* (*fwkType)();
  NaxType* (*base)();
};
// The short name does more than label a row. The tests put "Hardware::Alaska::" before it to look
// the type up, and the suffix "Dir" marks the types that can be made from a name alone, so a new
// row has to follow both conventions. Two rows have a base other than Nax::Entity:
// Phy88E1680PortConfig and JabberStatus.
const ModelCase modelCases[] = {
    {"Phy88E1680PortConfig", &Phy88E1680PortConfig::_fwkType, &Hardware::Phy::PhyConfig::_fwkType},
    {"Phy88E1680PortLine", &Phy88E1680PortLine::_fwkType, &Nax::Entity::_fwkType},
    {"Phy88E1680PortSystem", &Phy88E1680PortSystem::_fwkType, &Nax::Entity::_fwkType},
    {"JabberStatus", &JabberStatus::_fwkType, &Orv::ConditionOrChangedStat::_fwkType},
    {"Phy88E1680PortStatus", &Phy88E1680PortStatus::_fwkType, &Nax::Entity::_fwkType},
    {"Phy88E1680PortConfigDir", &Phy88E1680PortConfigDir::_fwkType, &Nax::Entity::_fwkType},
    {"Phy88E1680PortStatusDir", &Phy88E1680PortStatusDir::_fwkType, &Nax::Entity::_fwkType},
    {"Phy88E1680CoreConfig", &Phy88E1680CoreConfig::_fwkType, &Nax::Entity::_fwkType},
    {"Phy88E1680ChipConfig", &Phy88E1680ChipConfig::_fwkType, &Nax::Entity::_fwkType},
    {"Phy88E1680ChipConfigDir", &Phy88E1680ChipConfigDir::_fwkType, &Nax::Entity::_fwkType},
};

TEST(ModelDescriptor, OnePerTypeNamedAndListedWithItsBase) {
  for (const ModelCase& c : modelCases) {
    SCOPED_TRACE(c.shortName);
    NaxType* type = c.fwkType();
    ASSERT_NE(type, nullptr);
    // A second call has to answer the same object: descriptors are compared by address throughout
    // these tests, so one type with two descriptors would break those comparisons.
    EXPECT_EQ(c.fwkType(), type);
    EXPECT_EQ(type->name(), c.shortName);
    EXPECT_EQ(type->base(), c.base());
    // The namespace appears in the full name only: JabberStatus is found as
    // "Hardware::Alaska::JabberStatus", yet its scope() is null.
    EXPECT_EQ(type->scope(), nullptr);
    const std::string fullName = std::string("Hardware::Alaska::") + c.shortName;
    EXPECT_EQ(NaxType::typeNode(fullName), type);
    EXPECT_EQ(type->fullName(), fullName);
    int listed = 0;
    for (const auto& d : c.base()->derivedTypeQ()) {
      // Adds 1 for a match and 0 otherwise. Counting instead of stopping at the first match makes
      // a type listed twice under its base fail as well as one that is missing.
      listed += d.get() == type;
    }
    EXPECT_EQ(listed, 1);
  }
}

TEST(ModelDescriptor, EntityAndValueAnswerTheirTypesDescriptor) {
  // The interface and the MDIO descriptor come first because the port status and the port config
  // below take them as constructor arguments; both are then checked as entities themselves.
  Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus("et1"));
  Nax::Ptr<MdioYoli::YoliDesc> mdio(new MdioYoli::YoliDesc("y"));
  Nax::Ptr<Phy88E1680PortConfig> config(new Phy88E1680PortConfig("c0", mdio, "api", "1.0", 1));
  // Every entity type, reached through its most general base.
  const std::pair<Nax::Ptr<Nax::Entity>, NaxType*> entities[] = {
      {config, Phy88E1680PortConfig::_fwkType()},
      {new Phy88E1680PortLine("l"), Phy88E1680PortLine::_fwkType()},
      {new Phy88E1680PortSystem("s"), Phy88E1680PortSystem::_fwkType()},
      {new Phy88E1680PortStatus("p0", intf, 2), Phy88E1680PortStatus::_fwkType()},
      {new Phy88E1680PortConfigDir("pcd"), Phy88E1680PortConfigDir::_fwkType()},
      {new Phy88E1680PortStatusDir("psd"), Phy88E1680PortStatusDir::_fwkType()},
      {new Phy88E1680CoreConfig("core"), Phy88E1680CoreConfig::_fwkType()},
      {new Phy88E1680ChipConfig("chip", 1), Phy88E1680ChipConfig::_fwkType()},
      {new Phy88E1680ChipConfigDir("ccd"), Phy88E1680ChipConfigDir::_fwkType()},
      {intf, Interface::EthPhyIntfStatus::_fwkType()},
      {mdio, MdioYoli::YoliDesc::_fwkType()},
  };
  for (const auto& [entity, type] : entities) {
    SCOPED_TRACE(type->name().str());
    // Through a reference to the base the call can only answer rightly if it is dispatched on the
    // object's real type; calling it on the concrete class would not show that.
    const Nax::Entity& asEntity = *entity;
    EXPECT_EQ(asEntity.fwkType(), type);
  }
  // The same check from the middle of the hierarchy: seen as a PhyConfig, the object must still
  // answer the descriptor of Phy88E1680PortConfig and not that of PhyConfig.
  const Hardware::Phy::PhyConfig& asPhyConfig = *config;
  EXPECT_EQ(asPhyConfig.fwkType(), Phy88E1680PortConfig::_fwkType());
  // A value type, whose base is Orv::ConditionOrChangedStat and not Entity, so it is asked
  // directly and not through the table of entity pointers above.
  EXPECT_EQ(JabberStatus().fwkType(), JabberStatus::_fwkType());
}

TEST(ModelDescriptor, SurvivesTheReleaseOfEveryReferenceTakenToIt) {
  NaxType* type = Phy88E1680PortStatus::_fwkType();
  // The raw pointer takes no reference, so the count read here belongs to other holders. It must
  // be at least 1, or releasing the pointers below could bring it to zero.
  const auto before = type->references();
  EXPECT_GE(before, 1u);
  {
    // Three kinds of pointer to one descriptor: plain, const, and as the Entity that a descriptor
    // also is. All three are released at the closing brace, before the count is read again.
    Nax::Ptr<NaxType> a(type);
    Nax::Ptr<const NaxType> b(type);
    Nax::Ptr<Nax::Entity> c(type);
  }
  EXPECT_EQ(type->references(), before);
  // Asks once more after the release and reads the name, which needs the descriptor to be still
  // alive and still the one its accessor answers.
  EXPECT_EQ(Phy88E1680PortStatus::_fwkType()->name(), "Phy88E1680PortStatus");
}

// Descriptors live as long as the process and every thread counts them: a reference taken or
// given back changes nothing of theirs, so threads that share one never write to it.
TEST(ModelDescriptor, DescriptorsTakeNoCounts) {
  // A sample across the kinds: two model types, the root entity type, a builtin and a string type.
  NaxType* const descriptors[] = {Phy88E1680PortStatus::_fwkType(),
                                  Phy88E1680ChipConfig::_fwkType(), Nax::Entity::_fwkType(),
                                  Nax::fwkTypeOf<bool>(), Nax::fwkTypeOf<Nax::String8>()};
  for (NaxType* type : descriptors) {
    SCOPED_TRACE(type->name().str());
    const std::uint32_t word = type->referenceWord();
    EXPECT_TRUE(type->countsAtomically());
    {
      // The word is compared while this pointer is alive and again after it is gone. The second
      // comparison alone would also pass for a count that went up by one and came back down.
      Nax::Ptr<const NaxType> held(type);
      EXPECT_EQ(type->referenceWord(), word);
    }
    EXPECT_EQ(type->referenceWord(), word);
    EXPECT_GE(type->references(), 1u);
  }
}

TEST(ModelDescriptor, OnlyDirectoriesAreMadeFromANameAlone) {
  for (const ModelCase& c : modelCases) {
    // Leaves out the three directory types, so seven of the ten rows must refuse, the value type
    // JabberStatus among them.
    if (std::string_view(c.shortName).ends_with("Dir")) {
      continue;
    }
    SCOPED_TRACE(c.shortName);
    // The refusal does not follow from the constructors: Phy88E1680PortLine, Phy88E1680PortSystem
    // and Phy88E1680CoreConfig can be constructed from a name alone, yet their descriptors must
    // throw too.
    EXPECT_THROW(c.fwkType()->newEntity(Nax::Name("x"), nullptr), Nax::InternalException);
  }
}

// A directory made by its descriptor: of the type, named, parentless, with an empty collection;
// each call makes a new one.
template <class Dir, class Map> void expectNewDirectory(const Map& (Dir::*map)() const) {
  SCOPED_TRACE(Dir::_fwkType()->name().str());
  // Both calls use the same name, so the inequality below shows that the descriptor does not
  // answer an earlier directory of that name.
  const Nax::Ptr<Nax::Entity> a = Dir::_fwkType()->newEntity(Nax::Name("top"), nullptr);
  const Nax::Ptr<Nax::Entity> b = Dir::_fwkType()->newEntity(Nax::Name("top"), nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // newEntity answers a pointer to the general Entity; the cast proves the concrete type and gives
  // access to the collection. It takes no reference, which the count at the end relies on.
  const auto* dir = dynamic_cast<const Dir*>(a.get());
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir->name(), "top");
  EXPECT_EQ(dir->parent(), nullptr);
  // The parentheses around the member access are needed, since a call binds tighter than the ->*
  // operator.
  EXPECT_TRUE((dir->*map)().empty());
  EXPECT_EQ(dir->version(), 0u);
  // The local pointer is the only holder: neither the descriptor nor anything else keeps a
  // reference to what was made.
  EXPECT_EQ(a->references(), 1u);
}

TEST(ModelDescriptor, DirectoryDescriptorsMakeParentlessEmptyDirectories) {
  // Dir and Map are both deduced from the member pointer: this line gives Dir as
  // Phy88E1680PortConfigDir, whose descriptor then makes the directories.
  expectNewDirectory(&Phy88E1680PortConfigDir::phyConfigMap);
  expectNewDirectory(&Phy88E1680PortStatusDir::phyStatusMap);
  expectNewDirectory(&Phy88E1680ChipConfigDir::chipConfigMap);
}

TEST(ChipConfigFactory, MakesANewParentlessChipEachCall) {
  Nax::Ptr<Phy88E1680ChipConfigDir> dir(new Phy88E1680ChipConfigDir("chips"));
  const Nax::Ptr<Phy88E1680ChipConfig> listed = dir->chipConfigIs("chip0", 3);
  // Read after chip0 has been added, so only the factory calls below could make the later
  // comparison fail.
  const auto dirVersion = dir->version();

  // A name in use elsewhere, and a chip identifier at the top of its range.
  const Nax::Ptr<Phy88E1680ChipConfig> a = phy88E1680ChipConfigFactory("chip0", 255);
  const Nax::Ptr<Phy88E1680ChipConfig> b = phy88E1680ChipConfigFactory("chip0", 255);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a, listed);
  EXPECT_EQ(a->name(), "chip0");
  EXPECT_EQ(a->chipId(), 255);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(a->fwkType(), Phy88E1680ChipConfig::_fwkType());
  EXPECT_TRUE(a->coreConfigMap().empty());
  // A count of 1 means that only this pointer holds the chip; a directory that had taken it in
  // would hold a second reference.
  EXPECT_EQ(a->references(), 1u);
  // The directory's chip of that name is untouched.
  EXPECT_EQ(dir->chipConfig("chip0"), listed);
  EXPECT_EQ(dir->version(), dirVersion);
  // The listed chip keeps identifier 3 although the factory was called twice with its name and
  // identifier 255.
  EXPECT_EQ(listed->chipId(), 3);
}

// The expected record is one "global" for each entry of modelTypes and one more. Any other call
// recorded during the load, or one attempt too many or too few, makes the vectors differ.
TEST(LoadWithoutConsumer, OnlyAskedTheReactorAtEachAttempt) {
  // The first _fwkType() of each type present, then the load's last attempt.
  EXPECT_EQ(callsAtLoad, std::vector<std::string>(std::size(modelTypes) + 1, "global"));
  // Nothing was registered: no flags, no size, no attribute.
  for (const ModelCase& c : modelCases) {
    SCOPED_TRACE(c.shortName);
    const NaxType* type = c.fwkType();
    EXPECT_EQ(type->typeFlags(), NaxType::NaxTypeFlags{});
    EXPECT_EQ(type->size(), 0u);
    EXPECT_TRUE(type->attributeQ().empty());
    EXPECT_TRUE(type->constructorArgNameQ().empty());
  }
}

TEST(LoadWithoutConsumer, KeptNoAttributeDescriptorAndTriesNoMore) {
  // Walks modelTypes and its schema rows instead of the cases of this file, so a type or attribute
  // added to that list is covered without a change here.
  for (const ModelTypeEntry& e : modelTypes) {
    for (const Schema::AttrRow& a : e.row->attrs) {
      EXPECT_EQ(keptAttrOfType(e.fwkType(), a.id), nullptr) << e.row->shortName << "." << a.name;
    }
  }
  // An enabled consumer attached now hears nothing: every descriptor exists.
  Nax::Ptr<Nax::IntrospectionReactor> reactor = Nax::IntrospectionReactor::global();
  reactor->consumerIs(new Nax::IntrospectionReactor::Consumer);
  // The starting count is read after this test's own call to global() and after the consumer is
  // attached, so that only the accessor calls in the loop could move it.
  const auto asked = Nax::IntrospectionReactor::globalCount();
  for (const ModelCase& c : modelCases) {
    c.fwkType();
  }
  EXPECT_EQ(Nax::IntrospectionReactor::globalCount(), asked);
  // The reactor is shared by the whole process, so the consumer is detached again before other
  // tests run.
  reactor->consumerIs(nullptr);
}

// Unlike the model types, these come from many namespaces, so the full name is spelled out. A null
// base accessor stands for a type without a base.
struct PlatformCase {
  const char* fullName;
  const char* shortName;
  NaxType* (*fwkType)();
  NaxType* (*base)();
};
// Both YoliDesc rows have the same short name and are told apart by their full names only. The
// accessors differ in form because an enumeration cannot have a static member function: EthSpeed
// has a free function, and DiagsMode goes through fwkTypeOf.
const PlatformCase platformCases[] = {
    {"U1", "U1", &U1::_fwkType, nullptr},
    {"PhyAlaskaTypes::PortId", "PortId", &PhyAlaskaTypes::PortId::_fwkType, nullptr},
    {"Orv::ConditionOrChanged", "ConditionOrChanged", &Orv::ConditionOrChanged::_fwkType, nullptr},
    {"Orv::ConditionOrChangedStat", "ConditionOrChangedStat",
     &Orv::ConditionOrChangedStat::_fwkType, nullptr},
    {"Orv::CountOrChangedStat", "CountOrChangedStat", &Orv::CountOrChangedStat::_fwkType, nullptr},
    {"Hardware::PhyStatus::PcsLinkStatus", "PcsLinkStatus",
     &Hardware::PhyStatus::PcsLinkStatus::_fwkType, nullptr},
    {"Interface::EthSpeed", "EthSpeed", &Interface::_fwkType_EthSpeed, nullptr},
    {"Interface::EthDuplex", "EthDuplex", &Interface::_fwkType_EthDuplex, nullptr},
    {"Interface::EthPhyIntfStatus", "EthPhyIntfStatus", &Interface::EthPhyIntfStatus::_fwkType,
     &Nax::Entity::_fwkType},
    {"Nax::Entity", "Entity", &Nax::Entity::_fwkType, nullptr},
    {"Hardware::Phy::PhyConfig", "PhyConfig", &Hardware::Phy::PhyConfig::_fwkType,
     &Nax::Entity::_fwkType},
    {"Hardware::Phy::DiagsMode", "DiagsMode", &Nax::fwkTypeOf<Hardware::Phy::DiagsMode>, nullptr},
    {"Hardware::Phy::DriverRunMode", "DriverRunMode", &Nax::fwkTypeOf<Hardware::Phy::DriverRunMode>,
     nullptr},
    {"Hardware::Phy::Loopback", "Loopback", &Nax::fwkTypeOf<Hardware::Phy::Loopback>, nullptr},
    {"Units::Celsius", "Celsius", &Units::Celsius::_fwkType, nullptr},
    {"Dulo::IntfId", "IntfId", &Dulo::IntfId::_fwkType, nullptr},
    {"Hardware::KembAccelId", "KembAccelId", &Hardware::KembAccelId::_fwkType, nullptr},
    {"Hardware::Mdio::BusId", "BusId", &Hardware::Mdio::BusId::_fwkType, nullptr},
    {"Hardware::Mdio::PortAddr", "PortAddr", &Hardware::Mdio::PortAddr::_fwkType, nullptr},
    {"Fru::Gpo", "Gpo", &Fru::Gpo::_fwkType, &Nax::Entity::_fwkType},
    {"Fru::IntCtrl", "IntCtrl", &Fru::IntCtrl::_fwkType, &Nax::Entity::_fwkType},
    {"Environment::Temperature::TempSensorConfig", "TempSensorConfig",
     &Environment::Temperature::TempSensorConfig::_fwkType, &Nax::Entity::_fwkType},
    {"Environment::Temperature::TempSensorStatus", "TempSensorStatus",
     &Environment::Temperature::TempSensorStatus::_fwkType, &Nax::Entity::_fwkType},
    {"Xcvr::XcvrConfig", "XcvrConfig", &Xcvr::XcvrConfig::_fwkType, &Nax::Entity::_fwkType},
    {"Hardware::Led::LedConfig", "LedConfig", &Hardware::Led::LedConfig::_fwkType,
     &Nax::Entity::_fwkType},
    {"MdioYoli::YoliDesc", "YoliDesc", &MdioYoli::YoliDesc::_fwkType, &Nax::Entity::_fwkType},
    {"PuxMdio::YoliDesc", "YoliDesc", &PuxMdio::YoliDesc::_fwkType, &Nax::Entity::_fwkType},
    {"bool", "bool", &Nax::Builtin<bool>::_fwkType, nullptr},
    {"unsigned char", "unsigned char", &Nax::Builtin<unsigned char>::_fwkType, nullptr},
    {"signed char", "signed char", &Nax::Builtin<signed char>::_fwkType, nullptr},
    {"unsigned int", "unsigned int", &Nax::Builtin<unsigned int>::_fwkType, nullptr},
    {"double", "double", &Nax::Builtin<double>::_fwkType, nullptr},
    {"Nax::String8", "String8", &Nax::Builtin<Nax::String8>::_fwkType, nullptr},
    {"Nax::Name", "Name", &Nax::Builtin<Nax::Name>::_fwkType, nullptr},
};

TEST(PlatformDescriptor, OneEachUnderItsFullName) {
  std::vector<const NaxType*> seen;
  for (const PlatformCase& c : platformCases) {
    SCOPED_TRACE(c.fullName);
    NaxType* type = c.fwkType();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(c.fwkType(), type);
    EXPECT_EQ(type->name(), c.shortName);
    EXPECT_EQ(NaxType::typeNode(c.fullName), type);
    // The accessor is tested before it is called, because calling a null function pointer is
    // undefined; a row without one expects a null base.
    EXPECT_EQ(type->base(), c.base ? c.base() : nullptr);
    // Looks among the rows already visited, so two accessors that answer one shared descriptor
    // fail at the later row.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), type), 0);
    seen.push_back(type);
  }
}

TEST(PlatformDescriptor, ValueTypesOfAttributesResolveToTheRightDescriptor) {
  EXPECT_EQ(Nax::fwkTypeOf<bool>(), Nax::Builtin<bool>::_fwkType());
  EXPECT_EQ(Nax::fwkTypeOf<Interface::EthSpeed>(), Interface::_fwkType_EthSpeed());
  EXPECT_EQ(Nax::fwkTypeOf<Interface::EthDuplex>(), Interface::_fwkType_EthDuplex());
  EXPECT_EQ(Nax::fwkTypeOf<Orv::ConditionOrChangedStat>(), Orv::ConditionOrChangedStat::_fwkType());
  // A pointer type resolves to the descriptor of the entity it points to. expectPlatformTable
  // depends on this when it recognizes reference attributes by the base of their value type.
  EXPECT_EQ(Nax::fwkTypeOf<Nax::Ptr<Interface::EthPhyIntfStatus>>(),
            Interface::EthPhyIntfStatus::_fwkType());
  EXPECT_EQ(Nax::fwkTypeOf<Nax::Ptr<Fru::Gpo>>(), Fru::Gpo::_fwkType());
  EXPECT_EQ(Nax::fwkTypeOf<Units::Celsius>(), Units::Celsius::_fwkType());
}

// The attribute tables that derived types copy: attributes in ascending identifier order from
// `first` to `last` (the platform's numbering may leave gaps), named as the entity names it, with
// the flags of its kind.
template <class E>
void expectPlatformTable(const NaxType* type, const E& entity, Nax::AttributeId first,
                         Nax::AttributeId last, Nax::AttributeId firstMutable) {
  SCOPED_TRACE(type->fullName().str());
  const auto& q = type->attributeQ();
  // Has to stop here on an empty table, because front() and back() below are undefined for one.
  // The assertion leaves only this helper; the calling test goes on.
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q.front()->id(), first);
  EXPECT_EQ(q.back()->id(), last);
  for (std::size_t i = 0; i < q.size(); ++i) {
    const Nax::NaxAttr& a = *q[i];
    SCOPED_TRACE(a.name().str());
    if (i > 0) {
      // Strictly less, so a repeated identifier fails as well as one out of order, while gaps
      // pass.
      EXPECT_LT(q[i - 1]->id(), a.id());
    }
    EXPECT_EQ(a.name().str(), entity.attributeString(a.id()).str());
    // Looking the attribute up by name must lead to the very object in the queue, not to an equal
    // copy.
    EXPECT_EQ(type->typeAttr()->attr(a.name()).get(), &a);
    EXPECT_EQ(a.owner(), type);
    // Looks one level up only: yoliDesc counts as a reference because the base of
    // MdioYoli::YoliDesc is Entity, while overrideEthIntfConfig does not, Dulo::IntfId having no
    // base.
    const bool reference = a.valueType()->base() == Nax::Entity::_fwkType();
    // Two things choose the flags. The identifier's place relative to firstMutable selects the
    // pair, and a reference adds 0x08000000 to the first word in either pair: 0x00220109 becomes
    // 0x08220109, and 0x00220143 becomes 0x08220143.
    const Nax::NaxAttr::AttrFlags expected =
        a.id() < firstMutable
            ? Nax::NaxAttr::AttrFlags{reference ? 0x08220109u : 0x00220109u, 0x40000400u}
            : Nax::NaxAttr::AttrFlags{reference ? 0x08220143u : 0x00220143u, 0x01000400u};
    EXPECT_EQ(a.flags(), expected);
    EXPECT_EQ(a.introspectionFlags(), 2u);
  }
}

TEST(PlatformDescriptor, EntityTablesListTheirAttributesInIdentifierOrder) {
  // A null descriptor is enough here, since the entity serves only to name its attributes.
  const Hardware::Phy::PhyConfig phy("p", nullptr, "api", "1");
  // With 261 as the first mutable identifier, attributes 258 to 260 are expected to have the first
  // pair of flags and those from 261 to 303 the second.
  expectPlatformTable(Hardware::Phy::PhyConfig::_fwkType(), phy, 258, 303, 261);
  const NaxType* phyType = Hardware::Phy::PhyConfig::_fwkType();
  EXPECT_EQ(phyType->typeAttr()->attr("yoliDesc")->valueType(), MdioYoli::YoliDesc::_fwkType());
  EXPECT_EQ(phyType->typeAttr()->attr("diagsMode")->valueType(),
            Nax::fwkTypeOf<Hardware::Phy::DiagsMode>());
  EXPECT_EQ(phyType->typeAttr()->attr("overrideEthIntfConfig")->valueType(),
            Dulo::IntfId::_fwkType());
  const PuxMdio::YoliDesc mdio("m", 1, 2, 3);
  // The first mutable identifier equals the first identifier, so every attribute of this type is
  // expected to have the second pair of flags.
  expectPlatformTable(PuxMdio::YoliDesc::_fwkType(), mdio, 258, 260, 258);
}

} // namespace

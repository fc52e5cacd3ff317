// The type descriptors of this process, which loaded the library at start-up without an
// introspection consumer.
#include "model/JabberStatus.h"
#include "model/ModelTypes.h"
#include "model/Phy88E1680PortStatus.h"
#include "nax/Exception.h"
#include "nax/Introspection.h"
#include "nax/NaxType.h"
#include "platform/Interface.h"
#include "platform/Orv.h"
#include "platform/PhyAlaskaTypes.h"
#include "platform/PhyStatus.h"
#include "platform/U1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Hardware::Alaska;
using Nax::NaxType;

// The record as the load left it, before any test adds to it.
const std::vector<std::string> callsAtLoad = [] {
  std::vector<std::string> calls;
  for (const auto& c : Nax::IntrospectionReactor::calls()) {
    calls.push_back(c.str());
  }
  return calls;
}();

struct ModelCase {
  const char* shortName;
  NaxType* (*fwkType)();
  NaxType* (*base)();
};
const ModelCase modelCases[] = {
    {"JabberStatus", &JabberStatus::_fwkType, &Orv::ConditionOrChangedStat::_fwkType},
    {"Phy88E1680PortStatus", &Phy88E1680PortStatus::_fwkType, &Nax::Entity::_fwkType},
};

TEST(ModelDescriptor, OnePerTypeNamedAndListedWithItsBase) {
  for (const ModelCase& c : modelCases) {
    SCOPED_TRACE(c.shortName);
    NaxType* type = c.fwkType();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(c.fwkType(), type);
    EXPECT_EQ(type->name(), c.shortName);
    EXPECT_EQ(type->base(), c.base());
    EXPECT_EQ(type->scope(), nullptr);
    const std::string fullName = std::string("Hardware::Alaska::") + c.shortName;
    EXPECT_EQ(NaxType::typeNode(fullName), type);
    EXPECT_EQ(type->fullName(), fullName);
    int listed = 0;
    for (const auto& d : c.base()->derivedTypeQ()) {
      listed += d.get() == type;
    }
    EXPECT_EQ(listed, 1);
  }
}

TEST(ModelDescriptor, EntityAndValueAnswerTheirTypesDescriptor) {
  Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus("et1"));
  Nax::Ptr<Phy88E1680PortStatus> port(new Phy88E1680PortStatus("p0", intf, 2));
  const Nax::Entity& asEntity = *port;
  EXPECT_EQ(port->fwkType(), Phy88E1680PortStatus::_fwkType());
  EXPECT_EQ(asEntity.fwkType(), Phy88E1680PortStatus::_fwkType());
  const Nax::Entity& intfAsEntity = *intf;
  EXPECT_EQ(intfAsEntity.fwkType(), Interface::EthPhyIntfStatus::_fwkType());
  EXPECT_EQ(JabberStatus().fwkType(), JabberStatus::_fwkType());
}

TEST(ModelDescriptor, SurvivesTheReleaseOfEveryReferenceTakenToIt) {
  NaxType* type = Phy88E1680PortStatus::_fwkType();
  const auto before = type->references();
  EXPECT_GE(before, 1u);
  {
    Nax::Ptr<NaxType> a(type);
    Nax::Ptr<const NaxType> b(type);
    Nax::Ptr<Nax::Entity> c(type);
  }
  EXPECT_EQ(type->references(), before);
  EXPECT_EQ(Phy88E1680PortStatus::_fwkType()->name(), "Phy88E1680PortStatus");
}

TEST(ModelDescriptor, MakesNoEntityUntilItsTypeSuppliesTheOperation) {
  EXPECT_THROW(JabberStatus::_fwkType()->newEntity(Nax::Name("x"), nullptr),
               Nax::InternalException);
  EXPECT_THROW(Phy88E1680PortStatus::_fwkType()->newEntity(Nax::Name("x"), nullptr),
               Nax::InternalException);
}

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
  const NaxType* type = Phy88E1680PortStatus::_fwkType();
  for (Nax::AttributeId id = 260; id <= 292; ++id) {
    EXPECT_EQ(naxKeptAttr(type, id), nullptr) << id;
  }
  // An enabled consumer attached now hears nothing: every descriptor exists.
  Nax::Ptr<Nax::IntrospectionReactor> reactor = Nax::IntrospectionReactor::global();
  reactor->consumerIs(new Nax::IntrospectionReactor::Consumer);
  const auto asked = Nax::IntrospectionReactor::globalCount();
  JabberStatus::_fwkType();
  Phy88E1680PortStatus::_fwkType();
  EXPECT_EQ(Nax::IntrospectionReactor::globalCount(), asked);
  reactor->consumerIs(nullptr);
}

struct PlatformCase {
  const char* fullName;
  const char* shortName;
  NaxType* (*fwkType)();
  NaxType* (*base)();
};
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
    EXPECT_EQ(type->base(), c.base ? c.base() : nullptr);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), type), 0);
    seen.push_back(type);
  }
}

TEST(PlatformDescriptor, ValueTypesOfAttributesResolveToTheRightDescriptor) {
  EXPECT_EQ(Nax::fwkTypeOf<bool>(), Nax::Builtin<bool>::_fwkType());
  EXPECT_EQ(Nax::fwkTypeOf<Interface::EthSpeed>(), Interface::_fwkType_EthSpeed());
  EXPECT_EQ(Nax::fwkTypeOf<Interface::EthDuplex>(), Interface::_fwkType_EthDuplex());
  EXPECT_EQ(Nax::fwkTypeOf<Orv::ConditionOrChangedStat>(), Orv::ConditionOrChangedStat::_fwkType());
  EXPECT_EQ(Nax::fwkTypeOf<Nax::Ptr<Interface::EthPhyIntfStatus>>(),
            Interface::EthPhyIntfStatus::_fwkType());
}

} // namespace

// One type's registration from its table row, for a made-up row with both kinds of collection, so
// that the rules are seen apart from the model's own tables.
#include "model/ModelTypeList.h"
#include "nax/NaxType.h"
#include "nax/RegistrationReactor.h"
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Hardware::Alaska;
using Schema::AttrKind;

// Builds an Owner type on top of Nax::Entity from constant table rows, hands its entry to
// registerModelType and compares the calls the reactor records, in order, with a full expected
// list. The rows hold one owning and one referencing collection of Element between two plain
// attributes. The recording is shared by the whole process, so only calls made after a mark count.
// The closing checks read the owner's attribute table, which the registration has to fill first.
Nax::NaxType* ownerType() {
  return Nax::frameworkType<struct OwnerTag>("Owner", &Nax::Entity::_fwkType);
}
Nax::NaxType* elementType() { return Nax::frameworkType<struct ElementTag>("Element"); }

constexpr Schema::CtorArg elementArgs[] = {Schema::nameArg, {"chipId", "U8"}};
constexpr Schema::AttrRow ownerAttrs[] = {
    Schema::hasAttrLogInterfaceRow,
    {258, "members", AttrKind::owningCollection, &elementType, &Nax::Builtin<Nax::Name>::_fwkType,
     "name", elementArgs},
    {259, "byPort", AttrKind::referencingCollection, &elementType,
     &PhyAlaskaTypes::PortId::_fwkType, "portId"},
    Schema::fwkKeyRow,
};
constexpr Schema::CtorArg ownerArgs[] = {Schema::nameArg};
constexpr Schema::TypeRow ownerRow{"Owner", &Nax::Entity::_fwkType, true, ownerArgs, ownerAttrs};

TEST(Registration, CollectionsAreMadeOnTheOwnersTypeAttribute) {
  const ModelTypeEntry entry{&ownerType, 40, &ownerRow};
  Nax::Ptr<Nax::IntrospectionReactor> reactor = Nax::IntrospectionReactor::global();
  // Taken right before registration, so calls recorded earlier in the process stay out of the
  // comparison.
  const std::size_t mark = Nax::IntrospectionReactor::calls().size();
  registerModelType(*reactor, entry);

  std::vector<std::string> calls;
  for (std::size_t i = mark; i < Nax::IntrospectionReactor::calls().size(); ++i) {
    calls.push_back(Nax::IntrospectionReactor::calls()[i].str());
  }
  std::vector<std::string> expected = {
      "handleType Owner Nax::Entity",
      "sizeIs Owner 40",
      "isEntityIs Owner 1",
      "typeFlagsDoEmbeddedWriteConstraints Owner",
      "hasGenericIfSupportIs Owner 1",
      "typeFlagsDoEmbeddedWriteConstraints Owner",
      "constructorArgNameQEnq Owner name",
      "constructorArgTypeQEnq Owner Nax::Name",
  };
  // Entity's attributes are read at run time, so the list follows whatever that type holds. Each
  // one gives four records: the copy, its queueing and two handler calls, with the id unchanged.
  // These copies come before the owner's own rows because "members" needs the copied "name" as its
  // key.
  for (const auto& a : Nax::Entity::_fwkType()->attributeQ()) {
    const std::string copy = "Owner." + a->name().str() + " " + std::to_string(a->id());
    expected.push_back("derivedCopy Nax::Entity." + a->name().str() + " Owner");
    expected.push_back("attributeQEnq Owner " + copy);
    expected.push_back("handleAttr " + copy);
    expected.push_back("handleAttrContextExit");
  }
  // A plain row takes a single record, while a collection is deleted by name, made, given its
  // properties and queued. The deletion comes first even when nothing is there yet, so running the
  // registration again replaces the earlier collection.
  const std::vector<std::string> rest = {
      "defNoninstantiatingAttr Owner.naxHasAttrLogInterface 154 bool - 0x00022001 0x00000400 8",
      // Owning: keyed by the owner's own "name", element arguments, mode 0.
      "attrDel Owner members",
      "attrIs Owner members Element Owner.name 0x09a20143 0x11000400 258",
      "keyTypeIs Owner.members Nax::Name",
      "constructorArgNameQEnq Owner.members name",
      "constructorArgTypeQEnq Owner.members Nax::Name",
      "constructorArgNameQEnq Owner.members chipId",
      "constructorArgTypeQEnq Owner.members U8",
      "keyAttrNameIs Owner.members name",
      "collectionModeIs Owner.members 0",
      "collectionFlagsIs Owner.members 34",
      "attributeQEnq Owner Owner.members 258",
      "handleAttr Owner.members 258",
      "handleAttrContextExit",
      // Referencing: the owner has no "portId", so the key attribute is null.
      "attrDel Owner byPort",
      "attrIs Owner byPort Element - 0x09a20143 0x01000400 259",
      "keyTypeIs Owner.byPort PhyAlaskaTypes::PortId",
      "keyAttrNameIs Owner.byPort portId",
      "collectionFlagsIs Owner.byPort 34",
      "attributeQEnq Owner Owner.byPort 259",
      "handleAttr Owner.byPort 259",
      "handleAttrContextExit",
      "defNoninstantiatingAttr Owner.fwkKey 0 Nax::Name - 0x00200001 0x00000400 0",
      "handleScopeExit",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(calls, expected);

  // The load finds each collection by name in the owner's table.
  Nax::NaxTypeAttr* table = ownerType()->typeAttr();
  ASSERT_NE(table->attr("members"), nullptr);
  // The key must be the Owner's copy of "name", not the attribute held by Entity.
  EXPECT_EQ(table->attr("members")->keyAttr(), table->attr("name").get());
  ASSERT_NE(table->attr("byPort"), nullptr);
  EXPECT_EQ(table->attr("byPort")->keyAttr(), nullptr);
}

} // namespace

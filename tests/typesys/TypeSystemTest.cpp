// What the model relies on of the framework's type system: attribute lookup by name, removal,
// collection attributes, copies for derived types, flag changes and the reactor's definitions.
#include "nax/NaxType.h"
#include "nax/RegistrationReactor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Nax::NaxAttr;
using Nax::NaxType;
using Nax::Ptr;

// Checks types, attributes and the reactor directly on small descriptors that each test makes for
// itself. A type offers its attributes in two ways, a lookup by name through typeAttr and an
// ordered attributeQ, and several tests check how queueing, deletion and reactor definitions show
// up in them. The reactor and its call recording are shared by the process, so a test either
// compares records from a mark onwards or detaches what it attached.
Ptr<NaxType> newType(const char* name, NaxType* base = nullptr) {
  return Ptr<NaxType>(new NaxType(name, nullptr, base, {}));
}

// Everything but owner, name and id is fixed, so two attributes with the same name are told apart
// by id or by pointer.
Ptr<NaxAttr> newAttr(NaxType* owner, const char* name, Nax::AttributeId id) {
  return Ptr<NaxAttr>(
      new NaxAttr(name, owner, Nax::Builtin<bool>::_fwkType(), nullptr, {1, 2}, 2, id));
}

// The mark is the length of the recording before the steps under test; a mark equal to the current
// length gives an empty list.
std::vector<std::string> recordedSince(std::size_t mark) {
  std::vector<std::string> out;
  const auto& calls = Nax::IntrospectionReactor::calls();
  for (std::size_t i = mark; i < calls.size(); ++i) {
    out.push_back(calls[i].str());
  }
  return out;
}

TEST(TypeAttribute, FindsEnqueuedAttributesByNameTheNewestWinning) {
  Ptr<NaxType> t = newType("T");
  EXPECT_EQ(t->typeAttr()->attr("a"), nullptr);
  Ptr<NaxAttr> first = newAttr(t.get(), "a", 258);
  Ptr<NaxAttr> second = newAttr(t.get(), "a", 259);
  t->attributeQEnq(first);
  EXPECT_EQ(t->typeAttr()->attr("a"), first);
  t->attributeQEnq(second);
  EXPECT_EQ(t->typeAttr()->attr("a"), second);
  // The second "a" hides the first from lookup but does not replace it, so the queue holds both.
  EXPECT_EQ(t->attributeQ().size(), 2u);
}

TEST(TypeAttribute, AttrDelTakesTheAttributeOutOfTableAndQueue) {
  Ptr<NaxType> t = newType("T");
  Ptr<NaxAttr> a = newAttr(t.get(), "a", 258);
  t->attributeQEnq(a);
  // Deleting an unknown name returns null and leaves the other entries alone, as the next deletion
  // still finds "a".
  EXPECT_EQ(t->typeAttr()->attrDel("b"), nullptr);
  EXPECT_EQ(t->typeAttr()->attrDel("a"), a);
  EXPECT_EQ(t->typeAttr()->attr("a"), nullptr);
  EXPECT_TRUE(t->attributeQ().empty());
}

TEST(TypeAttribute, CollectionKeepsItsKeyAttributeAndProperties) {
  Ptr<NaxType> owner = newType("Owner");
  Ptr<NaxType> element = newType("Element");
  Ptr<NaxAttr> key = newAttr(owner.get(), "name", 1);
  owner->attributeQEnq(key);
  // attrIs enters the new attribute in the table itself, so the lookup below finds it with no
  // attributeQEnq call in between.
  Ptr<NaxAttr> coll = owner->typeAttr()->attrIs("members", element, key.get(), nullptr,
                                                {0x09A20143, 0x11000400}, 258);
  // A collection may have no key attribute; null is kept as given.
  Ptr<NaxAttr> refs =
      owner->typeAttr()->attrIs("refs", element, nullptr, nullptr, {0x09A20143, 0x01000400}, 259);
  EXPECT_EQ(owner->typeAttr()->attr("members"), coll);
  EXPECT_EQ(coll->owner(), owner.get());
  EXPECT_EQ(coll->valueType(), element.get());
  EXPECT_EQ(coll->keyAttr(), key.get());
  EXPECT_EQ(coll->id(), 258);
  EXPECT_EQ(coll->flags(), (NaxAttr::AttrFlags{0x09A20143, 0x11000400}));
  EXPECT_EQ(refs->keyAttr(), nullptr);
  coll->keyTypeIs(Nax::Builtin<Nax::Name>::_fwkType());
  // Argument names and types go into two separate queues that pair up by position, so each name
  // needs its type added in the same order.
  coll->constructorArgNameQEnq("name");
  coll->constructorArgTypeQEnq("Nax::Name");
  coll->keyAttrNameIs("name");
  coll->collectionModeIs(0);
  coll->collectionFlagsIs(34);
  EXPECT_EQ(coll->keyType(), Nax::Builtin<Nax::Name>::_fwkType());
  EXPECT_EQ(coll->constructorArgNameQ(), std::vector<Nax::Name>{"name"});
  EXPECT_EQ(coll->constructorArgTypeQ(), std::vector<Nax::Name>{"Nax::Name"});
  EXPECT_EQ(coll->keyAttrName(), "name");
  EXPECT_EQ(coll->collectionFlags(), 34u);
}

TEST(TypeAttribute, DerivedCopyBelongsToTheDerivedType) {
  Ptr<NaxType> base = newType("Base");
  Ptr<NaxType> derived = newType("Derived", base.get());
  Ptr<NaxAttr> a = newAttr(base.get(), "a", 300);
  // The copy is a separate object owned by the derived type, while origin points back to the
  // base's attribute. Id, value type and both sets of flags carry over.
  Ptr<NaxAttr> copy = a->derivedCopy(derived.get());
  EXPECT_NE(copy, a);
  EXPECT_EQ(copy->owner(), derived.get());
  EXPECT_EQ(copy->origin(), a.get());
  EXPECT_EQ(copy->name(), "a");
  EXPECT_EQ(copy->id(), 300);
  EXPECT_EQ(copy->valueType(), a->valueType());
  EXPECT_EQ(copy->flags(), a->flags());
  EXPECT_EQ(copy->introspectionFlags(), a->introspectionFlags());
}

TEST(TypeFlags, EachBitSetterRewritesConstraintsOnlyWhenItsBitChanges) {
  Ptr<NaxType> t = newType("T");
  const std::size_t mark = Nax::IntrospectionReactor::calls().size();
  t->isEntityIs(true);
  // Repeating the same value is still recorded as a call, but no constraint record follows it.
  // Four setter calls therefore give three constraint records, seven entries in all.
  t->isEntityIs(true);
  t->hasGenericIfSupportIs(true);
  t->isValueTypeIs(true);
  // The three setters together leave bit 0 in the first word and bits 27 and 29 in the second, so
  // no setter clears what another has set.
  EXPECT_EQ(t->typeFlags(), (NaxType::NaxTypeFlags{1u, (1u << 27) | (1u << 29)}));
  EXPECT_EQ(recordedSince(mark), (std::vector<std::string>{
                                     "isEntityIs T 1",
                                     "typeFlagsDoEmbeddedWriteConstraints T",
                                     "isEntityIs T 1",
                                     "hasGenericIfSupportIs T 1",
                                     "typeFlagsDoEmbeddedWriteConstraints T",
                                     "isValueTypeIs T 1",
                                     "typeFlagsDoEmbeddedWriteConstraints T",
                                 }));
}

TEST(TypeRegistry, NamesResolveUntilTheDescriptorGoes) {
  {
    Ptr<NaxType> t = newType("Temp");
    // The registry gets a plain pointer and does not keep the type alive. When t, the last owner,
    // goes at the end of the block, the name has to go with it.
    NaxType::typeNodeIs(t.get(), "Test::Temp");
    EXPECT_EQ(NaxType::typeNode("Test::Temp"), t.get());
    EXPECT_EQ(t->fullName(), "Test::Temp");
  }
  // Null here shows that the entry was removed and does not dangle.
  EXPECT_EQ(NaxType::typeNode("Test::Temp"), nullptr);
  EXPECT_EQ(NaxType::typeNode("Test::Unknown"), nullptr);
}

// Puts names from both callbacks into one list, so a test can check their order relative to each
// other.
class CountingConsumer : public Nax::IntrospectionReactor::Consumer {
public:
  std::vector<std::string> heard;
  void handleNameSpace(const char* name) override { heard.push_back(name); }
  void handleAttrDefinition(const Ptr<NaxAttr>& attr) override {
    heard.push_back(attr->name().str());
  }
};

TEST(IntrospectionReactor, DefinitionsLandInTheOwnerAndReachTheConsumer) {
  Ptr<Nax::IntrospectionReactor> reactor = Nax::IntrospectionReactor::global();
  Ptr<CountingConsumer> consumer(new CountingConsumer);
  reactor->consumerIs(consumer);
  Ptr<NaxType> t = newType("T");
  reactor->handleNameSpace("Space");
  // One call makes the attribute, enters it in the owner's table and queue, tells the consumer and
  // returns that same attribute. The 8 passed here is read back below as the introspection flags.
  Ptr<NaxAttr> a = reactor->defNoninstantiatingAttr(
      t, "flag", Nax::Ptr<NaxType>(Nax::Builtin<bool>::_fwkType()), nullptr, {3, 4}, 8, 154);
  // The reactor is global, so the consumer is detached before the checks; otherwise definitions
  // made by later tests would still reach it.
  reactor->consumerIs(nullptr);
  EXPECT_EQ(consumer->heard, (std::vector<std::string>{"Space", "flag"}));
  EXPECT_EQ(t->typeAttr()->attr("flag"), a);
  ASSERT_EQ(t->attributeQ().size(), 1u);
  EXPECT_EQ(t->attributeQ()[0], a);
  EXPECT_EQ(a->keyType(), nullptr);
  EXPECT_EQ(a->introspectionFlags(), 8u);
}

} // namespace

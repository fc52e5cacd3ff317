// The operations on every collection of every type by identifier and code: count, change counter,
// lookup, membership, insertion from argument lists and from elements, removal, and their refusals.
#include "GenericIfFixture.h"

#include <functional>

namespace GenericIfTest {
namespace {

using Args = std::vector<Ptr<GenericIf>>;

// A typed value is wrapped as a generic node, the form in which attributeOp takes both indexes and
// values. The helpers below do the same for the other key and argument types.
Ptr<GenericIf> nameOf(const char* name) { return Nax::valueGenericIf(Nax::Name(name), false); }
Ptr<GenericIf> portOf(unsigned port) {
  return Nax::valueGenericIf(PhyAlaskaTypes::PortId(port), false);
}
Ptr<GenericIf> u8Of(unsigned char v) { return Nax::valueGenericIf(v, false); }
// The list takes the nodes as they are, null ones included, so a case can put an argument without
// value at a chosen position.
Ptr<GenericIf> listOf(Args args) { return GenericIf::List_::listOf(std::move(args)); }
Ptr<GenericIf> stringOf(const char* s) { return Nax::valueGenericIf(Nax::String8(s), false); }

// The entity a wrapper holds, null for none.
const Nax::Entity* entityIn(const Ptr<GenericIf>& g) {
  // The pointer comes back untyped, so the cast holds only because voidPtrIs is asked for exactly
  // Nax::Entity, the type cast to. Two results that are both null compare equal, so a test that
  // relies on equality must first check one of them for null.
  return g ? static_cast<const Nax::Entity*>(
                 g->voidPtrIs(Ptr<const Nax::NaxType>(Nax::Entity::_fwkType())))
           : nullptr;
}
unsigned countOf(GenericIf& g, AttributeId id) {
  // The answer is read as unsigned int, the type these tests expect the count to be held in. Index
  // and value are both null because the code needs neither.
  return Nax::heldValue<unsigned int>(*g.attributeOp({id, Op::opCount}, nullptr, nullptr));
}
// The collection's change counter.
unsigned versionOf(GenericIf& g, AttributeId id) {
  return Nax::heldValue<unsigned int>(*g.attributeOp({id, Op::opVersion}, nullptr, nullptr));
}
bool contains(GenericIf& g, AttributeId id, const Ptr<GenericIf>& key) {
  return Nax::heldValue<bool>(*g.attributeOp({id, Op::opContains}, key, nullptr));
}

// Every collection, with the name a missing key is refused under, an absent key of the right kind
// and the wrong kind of key.
struct CollectionCase {
  Type type;
  AttributeId id;
  const char* name;
  const char* keyName;
  // A factory rather than a node: the name or port is built when a test asks for it, not while the
  // table is initialised, and each call gets a fresh node.
  std::function<Ptr<GenericIf>()> key;
  std::function<Ptr<GenericIf>()> wrongKey;
};

// An identifier means something only together with its type: 258 is phyConfig, phyStatus or
// chipConfig depending on the row. The last row is the value map, which the tests must treat apart
// because its lookups answer with a number instead of an entity.
const CollectionCase collections[] = {
    {Type::portConfigDir, 258, "phyConfig", "name", [] { return nameOf("p9"); },
     [] { return u8Of(1); }},
    {Type::portStatusDir, 258, "phyStatus", "name", [] { return nameOf("s9"); },
     [] { return u8Of(1); }},
    {Type::core, 262, "yoliDesc", "yoliDesc_Name", [] { return nameOf("y9"); },
     [] { return portOf(1); }},
    {Type::core, 263, "phyConfig", "portId", [] { return portOf(3); }, [] { return nameOf("x"); }},
    {Type::core, 264, "phyStatus", "portId", [] { return portOf(3); }, [] { return nameOf("x"); }},
    {Type::chip, 271, "coreConfig", "name", [] { return nameOf("c9"); }, [] { return portOf(1); }},
    {Type::chipDir, 258, "chipConfig", "name", [] { return nameOf("x9"); }, [] { return u8Of(1); }},
    {Type::portStatus, 290, "pairSkew", "nax_index", [] { return u8Of(3); },
     [] { return nameOf("x"); }},
};

class CollectionOpTest : public GenericIfFixture {};

// Two counters are at work in these tests: the owning entity's version(), which starts at 0, and
// the collection's own, read by opVersion, which starts at 1.
TEST_F(CollectionOpTest, AnEmptyCollectionCountsNothingAndAnswersAnAbsentKeyWithoutChange) {
  for (const CollectionCase& c : collections) {
    SCOPED_TRACE(c.name);
    Ptr<GenericIf> w = wrap(c.type);
    // Taken after wrapping, so that the comparisons below measure the operations alone.
    const auto readsBefore = e.of(c.type)->readCount();
    EXPECT_EQ(countOf(*w, c.id), 0u);
    // An index given with the count is not looked at.
    EXPECT_EQ(Nax::heldValue<unsigned int>(*call(*w, c.id, Op::opCount, c.wrongKey())), 0u);
    // A new map's change counter is 1; an index or a value given with it is not looked at either.
    EXPECT_EQ(versionOf(*w, c.id), 1u);
    EXPECT_EQ(
        Nax::heldValue<unsigned int>(*call(*w, c.id, Op::opVersion, c.wrongKey(), c.wrongKey())),
        1u);
    EXPECT_FALSE(contains(*w, c.id, c.key()));
    // This has to stand before the lookup, which adds a read of its own.
    EXPECT_EQ(e.of(c.type)->readCount(), readsBefore)
        << "count, change counter and contains read no accessor";
    const Ptr<GenericIf> got = call(*w, c.id, Op::opGet, c.key());
    const Ptr<GenericIf> removed = call(*w, c.id, Op::opDel, c.key());
    if (c.type == Type::portStatus) {
      // A value map answers an absent key with the value type's zero.
      EXPECT_EQ(Nax::heldValue<signed char>(*got), 0);
      EXPECT_EQ(Nax::heldValue<signed char>(*removed), 0);
    } else {
      EXPECT_EQ(got, nullptr);
      EXPECT_EQ(removed, nullptr);
    }
    // Two operations ran since the last check but the count rose by one: the read belongs to
    // opGet, and removing an absent key adds none.
    EXPECT_EQ(e.of(c.type)->readCount(), readsBefore + 1) << "the lookup goes through the accessor";
    EXPECT_EQ(e.of(c.type)->version(), 0u);
    EXPECT_TRUE(heard->calls.empty());
  }
}

TEST_F(CollectionOpTest, KeyedCodesRefuseAMissingKeyByTheKeysNameAndAKeyOfAnotherKind) {
  const Op::OpId keyed[] = {Op::opGet, Op::opContains, Op::opDel};
  for (const CollectionCase& c : collections) {
    SCOPED_TRACE(c.name);
    Ptr<GenericIf> w = wrap(c.type);
    for (const Op::OpId code : keyed) {
      // The refusal's text is the key's name, which is not always the plain word: yoliDesc on the
      // core answers "yoliDesc_Name" and pairSkew answers "nax_index".
      EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { call(*w, c.id, code); }), c.keyName)
          << "code " << code;
      // For a key of the wrong kind just the exception's type is pinned, not its text.
      EXPECT_THROW(call(*w, c.id, code, c.wrongKey()), Nax::GenericIfTypeException);
    }
    EXPECT_EQ(e.of(c.type)->version(), 0u);
  }
}

TEST_F(CollectionOpTest, CodesNotServedAreRefusedWithTheCollectionsNameAndCode) {
  const Op::OpId codes[] = {Op::opEqual, 4, 127, 130, -1, -100};
  for (const CollectionCase& c : collections) {
    SCOPED_TRACE(c.name);
    Ptr<GenericIf> w = wrap(c.type);
    for (const Op::OpId code : codes) {
      try {
        // A key of the right kind goes along, so a missing or wrong key cannot be the cause of the
        // refusal.
        call(*w, c.id, code, c.key(), u8Of(1));
        // Without this line a code that was served would pass unnoticed, since the checks stand in
        // the catch block.
        ADD_FAILURE() << "code " << code << " served";
      } catch (const Nax::GenericIfOpNotSupportedException& x) {
        EXPECT_EQ(std::string(x.what()), c.name);
        EXPECT_EQ(x.opId(), code);
        EXPECT_FALSE(x.flag());
      }
    }
  }
}

// An owning collection: an argument list that makes a member, and the member's name.
struct OwningCase {
  Type type;
  AttributeId id;
  const char* name;
  // Takes the fixture's entities because some lists refer to one of them. It is called again for
  // the second insertion, so finding the member depends on equal arguments, not on the same nodes.
  std::function<Args(const Entities&)> args;
  const char* member;
};

// No type appears twice, so the owner's expected version of 1 after the first insertion fits each
// row; a second row for a type would have to allow for the earlier calls. The first argument is
// the member's name, which is also its key.
const OwningCase owning[] = {
    {Type::portConfigDir, 258, "phyConfig",
     [](const Entities& e) {
       return Args{nameOf("p1"), Nax::genericIfOf(e.yoli, false), stringOf("api1"), stringOf("2.0"),
                   portOf(1)};
     },
     "p1"},
    {Type::portStatusDir, 258, "phyStatus",
     [](const Entities& e) {
       return Args{nameOf("s1"), Nax::genericIfOf(e.intf, false), portOf(3)};
     },
     "s1"},
    {Type::core, 262, "yoliDesc",
     [](const Entities&) {
       return Args{nameOf("y1"), Nax::valueGenericIf(Hardware::KembAccelId(2), false),
                   Nax::valueGenericIf(Hardware::Mdio::BusId(3), false),
                   Nax::valueGenericIf(Hardware::Mdio::PortAddr(4), false)};
     },
     "y1"},
    {Type::chip, 271, "coreConfig", [](const Entities&) { return Args{nameOf("c1")}; }, "c1"},
    {Type::chipDir, 258, "chipConfig",
     [](const Entities&) {
       return Args{nameOf("x1"), u8Of(5)};
     },
     "x1"},
};

TEST_F(CollectionOpTest, AnArgumentListMakesAMemberThroughTheCollectionsFindOrCreate) {
  for (const OwningCase& c : owning) {
    SCOPED_TRACE(c.name);
    Ptr<GenericIf> w = wrap(c.type);
    const Ptr<GenericIf> made = call(*w, c.id, Op::opSet, nullptr, listOf(c.args(e)));
    // Stops the test on null, as the next line dereferences the result and later comparisons with
    // it would hold for two nulls.
    ASSERT_NE(entityIn(made), nullptr);
    EXPECT_EQ(entityIn(made)->name(), c.member);
    EXPECT_FALSE(made->isConst());
    // Counted and announced as the collection's own insertion is.
    EXPECT_EQ(e.of(c.type)->version(), 1u);
    EXPECT_EQ(heard->calls, std::vector<std::string>{std::to_string(c.id) + " '" + c.member + "'"});
    EXPECT_EQ(countOf(*w, c.id), 1u);
    // The map's counter goes from 1 to 2 when the member is made, stays at 2 when the same list
    // finds it, and reaches 3 on removal. The owner's counter goes 1, 2 over the two insertions.
    EXPECT_EQ(versionOf(*w, c.id), 2u);
    EXPECT_TRUE(contains(*w, c.id, nameOf(c.member)));
    EXPECT_EQ(entityIn(call(*w, c.id, Op::opGet, nameOf(c.member))), entityIn(made));
    // The same list again finds the member: the owner counts the call, the map did not change.
    EXPECT_EQ(entityIn(call(*w, c.id, Op::opSet, nullptr, listOf(c.args(e)))), entityIn(made));
    EXPECT_EQ(countOf(*w, c.id), 1u);
    EXPECT_EQ(e.of(c.type)->version(), 2u);
    EXPECT_EQ(versionOf(*w, c.id), 2u);
    EXPECT_EQ(entityIn(call(*w, c.id, Op::opDel, nameOf(c.member))), entityIn(made));
    EXPECT_EQ(countOf(*w, c.id), 0u);
    EXPECT_EQ(versionOf(*w, c.id), 3u);
    EXPECT_EQ(call(*w, c.id, Op::opDel, nameOf(c.member)), nullptr);
    EXPECT_EQ(versionOf(*w, c.id), 3u) << "removing an absent member changes nothing";
    // The announcement check above compares the whole list of calls, so what this case caused is
    // dropped before the next one.
    heard->calls.clear();
  }
}

// A refused insertion: the list, the refusal's kind and its text.
enum class Refused { type, unknownArg, badIndex };
struct RefusedCase {
  Type type;
  AttributeId id;
  // A null result stands for a call without any value, which differs from an empty list: on the
  // chip the first is refused as "Nax::GenericIf::List_", the second as "name".
  std::function<Ptr<GenericIf>(const Entities&)> value;
  bool withIndex;
  Refused kind;
  const char* text;
};

// An argument that is missing or has no usable value is refused under the parameter's name, a
// surplus one under the collection's name.
const RefusedCase refusedLists[] = {
    {Type::chip, 271, [](const Entities&) { return listOf({}); }, false, Refused::type, "name"},
    {Type::chip, 271, [](const Entities&) { return listOf({nullptr}); }, false, Refused::type,
     "name"},
    {Type::chip, 271, [](const Entities&) { return nullptr; }, false, Refused::type,
     "Nax::GenericIf::List_"},
    {Type::chip, 271, [](const Entities&) { return nameOf("c1"); }, false, Refused::type,
     "Nax::GenericIf::List_"},
    {Type::chip, 271,
     [](const Entities&) {
       return listOf({nameOf("c1"), nameOf("c2")});
     },
     false, Refused::unknownArg, "coreConfig"},
    {Type::portConfigDir, 258,
     [](const Entities&) {
       // The null in second place is accepted as a null reference, so the refusal falls on the
       // third argument, api, which the list lacks.
       return listOf({nameOf("p1"), nullptr});
     },
     false, Refused::type, "api"},
    {Type::portConfigDir, 258,
     [](const Entities&) {
       // Five arguments are taken here, so the sixth is the unknown one.
       return listOf({nameOf("p1"), nullptr, stringOf("a"), stringOf("v"), portOf(1), portOf(2)});
     },
     false, Refused::unknownArg, "phyConfig"},
    {Type::portConfigDir, 258,
     [](const Entities&) {
       return listOf({nameOf("p1"), nullptr, stringOf("a"), stringOf("v")});
     },
     false, Refused::type, "portId"},
    {Type::chipDir, 258,
     [](const Entities&) {
       // chipId is a plain value, so a node without value is refused here, unlike a null in the
       // place of a counted reference.
       return listOf({nameOf("x1"), nullptr});
     },
     false, Refused::type, "chipId"},
    {Type::portStatusDir, 258,
     [](const Entities&) {
       // Again the null passes as a reference, and the missing third argument is what gets
       // refused.
       return listOf({nameOf("s1"), nullptr});
     },
     false, Refused::type, "portId"},
    {Type::core, 262, [](const Entities&) { return listOf({nameOf("y1")}); }, false, Refused::type,
     "kembAccelId"},
    // An index is refused before the value is looked at.
    {Type::core, 262, [](const Entities&) { return nullptr; }, true, Refused::badIndex, "yoliDesc"},
    {Type::core, 263, [](const Entities&) { return nullptr; }, true, Refused::badIndex,
     "phyConfig"},
    {Type::core, 264, [](const Entities&) { return nullptr; }, true, Refused::badIndex,
     "phyStatus"},
    {Type::chipDir, 258, [](const Entities&) { return listOf({}); }, true, Refused::badIndex,
     "chipConfig"},
};

TEST_F(CollectionOpTest, ARefusedArgumentListCreatesNothing) {
  for (const RefusedCase& c : refusedLists) {
    Ptr<GenericIf> w = wrap(c.type);
    SCOPED_TRACE(std::string(shortName(c.type)) + " " + c.text);
    const auto attempt = [&] {
      // The index is a name even for the collections keyed by port: its presence alone brings the
      // refusal, whatever its kind. The value is built inside the lambda, so it is made anew when
      // the attempt runs.
      call(*w, c.id, Op::opSet, c.withIndex ? nameOf("i") : nullptr, c.value(e));
    };
    // The expected exception is a template argument and cannot come from the table directly, so
    // the kind is turned into a type here.
    switch (c.kind) {
    case Refused::type:
      EXPECT_EQ(refusal<Nax::GenericIfTypeException>(attempt), c.text);
      break;
    case Refused::unknownArg:
      EXPECT_EQ(refusal<Nax::GenericIfUnknownArgException>(attempt), c.text);
      break;
    case Refused::badIndex:
      EXPECT_EQ(refusal<Nax::GenericIfBadIndexException>(attempt), c.text);
      break;
    }
    EXPECT_EQ(countOf(*w, c.id), 0u);
    // The owner's version counts successful calls, even those that merely find a member, so 0
    // shows that the refused call was not counted.
    EXPECT_EQ(e.of(c.type)->version(), 0u);
    EXPECT_TRUE(heard->calls.empty());
  }
}

TEST_F(CollectionOpTest, ACountedReferenceArgumentTakesANodeWithoutValueAsNull) {
  Ptr<GenericIf> w = wrap(Type::portStatusDir);
  // The same null in second place as in the refused list for this collection, but now with the
  // port after it, so the member is made.
  call(*w, 258, Op::opSet, nullptr, listOf({nameOf("s1"), nullptr, portOf(1)}));
  ASSERT_NE(e.portStatusDir->phyStatus(Nax::Name("s1")), nullptr);
  EXPECT_EQ(e.portStatusDir->phyStatus(Nax::Name("s1"))->ethIntfStatus(), nullptr);
  EXPECT_EQ(e.portStatusDir->phyStatus(Nax::Name("s1"))->portId(), PhyAlaskaTypes::PortId(1));
}

TEST_F(CollectionOpTest, AnExistingMemberIsFoundWithItsOwnArgumentsAndRefusedWithOthers) {
  Ptr<GenericIf> w = wrap(Type::chipDir);
  const Ptr<GenericIf> made = call(*w, 258, Op::opSet, nullptr, listOf({nameOf("x1"), u8Of(5)}));
  EXPECT_EQ(entityIn(call(*w, 258, Op::opSet, nullptr, listOf({nameOf("x1"), u8Of(5)}))),
            entityIn(made));
  EXPECT_EQ(e.chipDir->version(), 2u) << "finding the member counts as the collection's call does";
  // The name is in use with chipId 5, and asking for 6 neither changes that member nor makes
  // another, as the two checks below confirm.
  EXPECT_THROW(call(*w, 258, Op::opSet, nullptr, listOf({nameOf("x1"), u8Of(6)})),
               Nax::NameInUseException);
  EXPECT_EQ(e.chipDir->chipConfig(Nax::Name("x1"))->chipId(), 5);
  EXPECT_EQ(countOf(*w, 258), 1u);
}

TEST_F(CollectionOpTest, AReferencingCollectionFilesAnElementUnderItsPortAndRefusesNull) {
  Ptr<GenericIf> w = wrap(Type::core);
  // Both elements carry port 2, so the second must displace the first although their names differ.
  Ptr<Phy88E1680PortStatus> first(new Phy88E1680PortStatus("a", e.intf, 2));
  Ptr<Phy88E1680PortStatus> second(new Phy88E1680PortStatus("b", e.intf, 2));
  // Filing an element answers null, where an argument list given to an owning collection answers
  // with the member.
  EXPECT_EQ(call(*w, 264, Op::opSet, nullptr, Nax::genericIfOf(first, false)), nullptr);
  EXPECT_EQ(versionOf(*w, 264), 2u);
  EXPECT_EQ(call(*w, 264, Op::opSet, nullptr, Nax::genericIfOf(second, false)), nullptr);
  EXPECT_EQ(countOf(*w, 264), 1u);
  // The replacement takes the place of the element filed under the port: no member came or went.
  EXPECT_EQ(versionOf(*w, 264), 2u);
  EXPECT_EQ(entityIn(call(*w, 264, Op::opGet, portOf(2))), second.get());
  // The owner counts both insertions, though the map's counter moved just for the first.
  EXPECT_EQ(e.core->version(), 2u);
  // The announcement names the port as a bare number, whereas members keyed by name are announced
  // in quotes.
  EXPECT_EQ(heard->calls, (std::vector<std::string>{"264 2", "264 2"}));
  // An element of another type is refused by its own wrapper.
  EXPECT_THROW(call(*w, 263, Op::opSet, nullptr, Nax::genericIfOf(second, false)),
               Nax::GenericIfTypeException);
  // With no value at all the refusal is a RangeException, not the type exception that an owning
  // collection gives for a missing list.
  EXPECT_THROW(call(*w, 263, Op::opSet), Nax::RangeException);
  Ptr<GenericIf> config = Nax::genericIfOf(e.portConfig, false);
  call(*w, 263, Op::opSet, nullptr, config);
  EXPECT_TRUE(contains(*w, 263, portOf(2)));
  EXPECT_EQ(entityIn(call(*w, 263, Op::opDel, portOf(2))), e.portConfig.get());
  EXPECT_EQ(countOf(*w, 263), 0u);
  // One insertion and one removal take the counter from 1 to 3; the two refused calls before them
  // left no mark.
  EXPECT_EQ(versionOf(*w, 263), 3u);
  EXPECT_EQ(versionOf(*w, 264), 2u) << "each collection keeps its own counter";
}

// A lookup by port reads the element it finds through its portId, and only that one; contains
// leaves the core's own read counter alone, get raises it.
TEST_F(CollectionOpTest, ALookupByPortReadsTheElementFoundButNotTheOthers) {
  Ptr<GenericIf> w = wrap(Type::core);
  Ptr<Phy88E1680PortStatus> one(new Phy88E1680PortStatus("one", e.intf, 1));
  Ptr<Phy88E1680PortStatus> two(new Phy88E1680PortStatus("two", e.intf, 2));
  call(*w, 264, Op::opSet, nullptr, Nax::genericIfOf(one, false));
  call(*w, 264, Op::opSet, nullptr, Nax::genericIfOf(two, false));
  const auto coreReads = e.core->readCount();
  const auto oneReads = one->readCount();
  const auto twoReads = two->readCount();
  EXPECT_TRUE(contains(*w, 264, portOf(2)));
  EXPECT_EQ(two->readCount(), twoReads + 1);
  EXPECT_EQ(e.core->readCount(), coreReads);
  EXPECT_EQ(entityIn(call(*w, 264, Op::opGet, portOf(2))), two.get());
  EXPECT_EQ(two->readCount(), twoReads + 2);
  EXPECT_EQ(e.core->readCount(), coreReads + 1);
  EXPECT_FALSE(contains(*w, 264, portOf(3)));
  EXPECT_EQ(one->readCount(), oneReads);
}

TEST_F(CollectionOpTest, AValueMapStoresReadsAndRemovesEntriesByIndex) {
  Ptr<GenericIf> w = wrap(Type::portStatus);
  // A typed constant, because the node's type is taken from the argument and a bare -5 would be
  // held as int.
  const signed char minus5 = -5;
  EXPECT_EQ(call(*w, 290, Op::opSet, u8Of(3), Nax::valueGenericIf(minus5, false)), nullptr);
  EXPECT_EQ(e.portStatus->pairSkew(3), -5);
  EXPECT_EQ(Nax::heldValue<signed char>(*call(*w, 290, Op::opGet, u8Of(3))), -5);
  EXPECT_TRUE(contains(*w, 290, u8Of(3)));
  EXPECT_EQ(countOf(*w, 290), 1u);
  EXPECT_EQ(versionOf(*w, 290), 2u);
  EXPECT_EQ(heard->calls, std::vector<std::string>{"290 3"});
  // A new value under a present key is stored in its entry: the map keeps its members.
  const signed char plus7 = 7;
  call(*w, 290, Op::opSet, u8Of(3), Nax::valueGenericIf(plus7, false));
  EXPECT_EQ(e.portStatus->pairSkew(3), 7);
  EXPECT_EQ(versionOf(*w, 290), 2u);
  // A missing value is refused under the collection's name, a missing index under the key's name.
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { call(*w, 290, Op::opSet, u8Of(4)); }),
            "pairSkew");
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>(
                [&] { call(*w, 290, Op::opSet, nullptr, Nax::valueGenericIf(minus5, false)); }),
            "nax_index");
  // The value 4 would fit a signed char, but the node holds an unsigned char, and the kind of the
  // value has to match.
  EXPECT_THROW(call(*w, 290, Op::opSet, u8Of(4), u8Of(4)), Nax::GenericIfTypeException);
  // Removal answers with the value the entry held, here the 7 that replaced -5.
  EXPECT_EQ(Nax::heldValue<signed char>(*call(*w, 290, Op::opDel, u8Of(3))), 7);
  EXPECT_EQ(countOf(*w, 290), 0u);
  // Storing the first value made 2 and removing the entry made 3; the overwrite and the refused
  // calls in between did not count.
  EXPECT_EQ(versionOf(*w, 290), 3u);
}

TEST_F(CollectionOpTest, TheCountingCodesAnswerWithTheWrappersConstFlag) {
  for (const CollectionCase& c : collections) {
    SCOPED_TRACE(c.name);
    for (const bool isConst : {false, true}) {
      Ptr<GenericIf> w = wrap(c.type, isConst);
      for (const Op::OpId code : {Op::opCount, Op::opVersion}) {
        // The answer is a new value rather than a part of the entity, yet it carries the wrapper's
        // flag in both settings.
        EXPECT_EQ(call(*w, c.id, code)->isConst(), isConst) << "code " << code;
      }
    }
  }
}

TEST_F(CollectionOpTest, AWrapperWithoutEntityRefusesWithItsTypeNameAfterTheChecks) {
  for (const CollectionCase& c : collections) {
    SCOPED_TRACE(c.name);
    // Made straight from the type's descriptor, since the fixture's wrap is used for wrappers that
    // hold an entity.
    Ptr<GenericIf> w = descriptor(c.type)->genericIf_(nullptr, false);
    for (const Op::OpId code : {Op::opCount, Op::opVersion}) {
      EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { call(*w, c.id, code); }),
                shortName(c.type))
          << "code " << code;
    }
    // The missing key is reported before the missing entity. For the chip, opGet without a key
    // answers "name", and with a key it answers the type's short name.
    EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { call(*w, c.id, Op::opGet); }), c.keyName);
    EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { call(*w, c.id, Op::opGet, c.key()); }),
              shortName(c.type));
  }
}

} // namespace
} // namespace GenericIfTest

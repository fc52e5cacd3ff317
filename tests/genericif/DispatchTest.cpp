// The dispatch every wrapper shares: the const rule, the hand-over of identifiers a type does not
// serve, and the refusals of identifiers nobody serves and of wrappers without entity.
#include "../ExpectedTables.h"
#include "GenericIfFixture.h"

#include <climits>

namespace GenericIfTest {
namespace {

class DispatchTest : public GenericIfFixture {};

// Each wrapper gets 12 identifiers times 4 codes, and the const refusal has to come out 48 times.
// Identifier 999 is served by no type, so a dispatch that looked it up first would raise
// GenericIfNoAttributeException, which refusal() turns into an "other refusal" text that fails the
// comparison.
TEST_F(DispatchTest, AConstWrapperRefusesEveryModifyingCodeBeforeLookingAtTheIdentifier) {
  const AttributeId ids[] = {INT_MIN, -2, -1, 0, 1, 154, 258, 263, 290, 386, 999, INT_MAX};
  const Op::OpId codes[] = {Op::opSet, Op::opDel, 128 + 7, INT_MAX};
  for (const Type t : allTypes) {
    SCOPED_TRACE(shortName(t));
    Ptr<GenericIf> w = wrap(t, true);
    for (const AttributeId id : ids) {
      for (const Op::OpId code : codes) {
        EXPECT_EQ(refusal<Nax::GenericIfConstException>(
                      [&] { call(*w, id, code, nullptr, Nax::valueGenericIf(true, false)); }),
                  "attempting to modify a const instance")
            << "id " << id << " code " << code;
      }
    }
    // The entity is fresh for this test, so a version of 0 shows that none of the refused calls
    // got as far as changing it.
    EXPECT_EQ(e.of(t)->version(), 0u);
  }
  // A negative code does not modify: the attribute refuses it as an unsupported code.
  Ptr<GenericIf> status = wrap(Type::portStatus, true);
  EXPECT_EQ(refusal<Nax::GenericIfOpNotSupportedException>([&] { call(*status, 260, -1); }),
            "linkStatus");
  EXPECT_NE(get(*status, 260), nullptr);
}

// What the framework answers for the attributes every entity has.
struct FrameworkCase {
  Type type;
  bool hasAttrLogInterface;
  const char* name;
};
// The names repeat the constructor arguments in Entities; whoever changes one there has to change
// it here too.
const FrameworkCase frameworkCases[] = {
    {Type::portConfig, true, "pc"},
    {Type::portLine, true, "line"},
    {Type::portSystem, true, "system"},
    {Type::portStatus, true, "ps"},
    {Type::portConfigDir, true, "configs"},
    {Type::portStatusDir, true, "statuses"},
    {Type::core, true, "core0"},
    {Type::chip, true, "chip0"},
    {Type::chipDir, true, "chips"},
};

TEST_F(DispatchTest, TheFrameworkAttributesGoToTheBase) {
  for (const FrameworkCase& c : frameworkCases) {
    SCOPED_TRACE(shortName(c.type));
    Ptr<GenericIf> w = wrap(c.type);
    EXPECT_EQ(Nax::heldValue<bool>(*get(*w, 154)), c.hasAttrLogInterface);
    EXPECT_EQ(Nax::heldValue<Nax::Name>(*get(*w, 0)), c.name);
    // The wrapper is not const, so the const rule lets the set pass and the refusal comes from the
    // attribute itself, under its own name.
    EXPECT_EQ(refusal<Nax::GenericIfOpNotSupportedException>(
                  [&] { set(*w, 154, Nax::valueGenericIf(true, false)); }),
              "naxHasAttrLogInterface");
    EXPECT_EQ(refusal<Nax::GenericIfOpNotSupportedException>([&] { call(*w, 0, Op::opDel); }),
              "fwkKey");
  }
}

TEST_F(DispatchTest, IdentifiersNobodyServesAreRefusedWithTheirNumber) {
  // Negative, small, around the framework's and the types' own ranges, and the extremes.
  const AttributeId common[] = {INT_MIN, -258, -2, -1, 1, 5, 153, 155, 257, 999, INT_MAX};
  // The two identifiers past a type's last, and some more of its own.
  const auto past = [](std::uint32_t last, std::initializer_list<AttributeId> more = {}) {
    std::vector<AttributeId> ids{static_cast<AttributeId>(last + 1),
                                 static_cast<AttributeId>(last + 2)};
    ids.insert(ids.end(), more);
    return ids;
  };
  using namespace ExpectedTables;
  const std::pair<Type, std::vector<AttributeId>> pastTheEnd[] = {
      {Type::portConfig, past(largest(phyConfigIds), {385, 387})},
      {Type::portLine, {258, 259}},
      {Type::portSystem, {258}},
      {Type::portStatus, past(largest(portStatusScalarIds), {386})},
      {Type::portConfigDir, {259, 386}},
      {Type::portStatusDir, {259}},
      {Type::core, past(lastServedId(coreConfigRows, coreCollectionIds))},
      {Type::chip, past(lastServedId(chipConfigRows, chipCollectionIds))},
      {Type::chipDir, {259}},
  };
  for (const auto& [t, more] : pastTheEnd) {
    SCOPED_TRACE(shortName(t));
    Ptr<GenericIf> w = wrap(t);
    std::vector<AttributeId> ids(std::begin(common), std::end(common));
    ids.insert(ids.end(), more.begin(), more.end());
    for (const AttributeId id : ids) {
      for (const Op::OpId code : {Op::opGet, Op::opSet}) {
        try {
          call(*w, id, code, nullptr, Nax::valueGenericIf(true, false));
          ADD_FAILURE() << "id " << id << " served";
        } catch (const Nax::GenericIfNoAttributeException& x) {
          EXPECT_EQ(x.id(), id);
        }
      }
    }
  }
}

TEST_F(DispatchTest, ThePortConfigurationHandsOtherIdentifiersToItsBaseInterface) {
  Ptr<GenericIf> w = wrap(Type::portConfig);
  set(*w, 261, Nax::valueGenericIf(Nax::String8("m1"), false));
  // The write went in through the wrapper of the derived type; the entity's own getter shows that
  // it arrived.
  EXPECT_EQ(e.portConfig->model(), "m1");
  EXPECT_EQ(textOf(get(*w, 259)), "'api0'");

  // A failed cast to a reference throws std::bad_cast, so the cast needs no check of its own. The
  // pointer it leads to is checked before the lines below dereference it.
  Ptr<GenericIf> base = dynamic_cast<Nax::GenericIfPtrInterface&>(*w).baseGenericIf();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->type(), Hardware::Phy::PhyConfig::_fwkType());
  // The base interface works on the same entity: it reads back the value set through the wrapper.
  EXPECT_EQ(textOf(get(*base, 261)), "'m1'");
  // The base interface serves only its own attributes: portId is not one of them.
  EXPECT_THROW(get(*base, 386), Nax::GenericIfNoAttributeException);
  // It keeps the wrapper's const flag.
  Ptr<GenericIf> constBase =
      dynamic_cast<Nax::GenericIfPtrInterface&>(*wrap(Type::portConfig, true)).baseGenericIf();
  EXPECT_THROW(set(*constBase, 261, Nax::valueGenericIf(Nax::String8("m2"), false)),
               Nax::GenericIfConstException);
  // The refused set of "m2" must leave the earlier value in place.
  EXPECT_EQ(e.portConfig->model(), "m1");
}

// A collection's identifier reaches the collection: a code it does not serve is refused naming it.
TEST_F(DispatchTest, CollectionIdentifiersReachTheCollectionWhichRefusesCodesItDoesNotServe) {
  const std::tuple<Type, AttributeId, const char*> collections[] = {
      {Type::portStatus, 290, "pairSkew"},     {Type::portConfigDir, 258, "phyConfig"},
      {Type::portStatusDir, 258, "phyStatus"}, {Type::core, 262, "yoliDesc"},
      {Type::core, 263, "phyConfig"},          {Type::core, 264, "phyStatus"},
      {Type::chip, 271, "coreConfig"},         {Type::chipDir, 258, "chipConfig"},
  };
  // The wrappers are not const, so the positive codes 4 and 130 pass the const rule and get to the
  // collection, as -1 does.
  const Op::OpId codes[] = {Op::opEqual, 4, 130, -1};
  for (const auto& [t, id, name] : collections) {
    SCOPED_TRACE(name);
    Ptr<GenericIf> w = wrap(t);
    for (const Op::OpId code : codes) {
      try {
        call(*w, id, code);
        ADD_FAILURE() << "code " << code << " served";
      } catch (const Nax::GenericIfOpNotSupportedException& x) {
        EXPECT_EQ(std::string(x.what()), name);
        // The exception carries the code exactly as it was passed in, -1 and 130 included.
        EXPECT_EQ(x.opId(), code);
      }
    }
  }
}

TEST_F(DispatchTest, AWrapperWithoutEntityRefusesWithItsTypeName) {
  for (const Type t : allTypes) {
    SCOPED_TRACE(shortName(t));
    // The factory is called directly because wrap() would pass the fixture's entity along.
    Ptr<GenericIf> w = descriptor(t)->genericIf_(nullptr, false);
    ASSERT_NE(w, nullptr);
    // The port configuration hands 154 to its base's interface, which refuses in its own name.
    EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { get(*w, 154); }),
              t == Type::portConfig ? "PhyConfig" : shortName(t));
    // The identifier is judged before the entity is missed: 777 is refused as unknown, while 154
    // above gets as far as the missing entity.
    EXPECT_THROW(get(*w, 777), Nax::GenericIfNoAttributeException);
    // Asking for the wrapper's own type is not refused without an entity; the answer is a null
    // pointer.
    EXPECT_EQ(w->voidPtrIs(Ptr<const Nax::NaxType>(descriptor(t))), nullptr);
  }
  // A null value marks a case that is only read. The expected name tells which interface refused:
  // 386 is the port configuration's own, while 261 belongs to its base.
  const std::tuple<Type, AttributeId, Ptr<GenericIf>, const char*> scalars[] = {
      {Type::portConfig, 386, nullptr, "Phy88E1680PortConfig"},
      {Type::portConfig, 261, Nax::valueGenericIf(Nax::String8("m"), false), "PhyConfig"},
      {Type::portStatus, 260, nullptr, "Phy88E1680PortStatus"},
      {Type::core, 258, Nax::valueGenericIf(true, false), "Phy88E1680CoreConfig"},
      {Type::chip, 261, nullptr, "Phy88E1680ChipConfig"},
  };
  for (const auto& [t, scalarId, scalarValue, name] : scalars) {
    SCOPED_TRACE(scalarId);
    // Before C++20 a lambda cannot capture a structured binding, so the two that the lambdas need
    // are copied into plain constants.
    const AttributeId id = scalarId;
    const Ptr<GenericIf> value = scalarValue;
    Ptr<GenericIf> w = descriptor(t)->genericIf_(nullptr, false);
    EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { get(*w, id); }), name);
    if (value) {
      EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { set(*w, id, value); }), name);
    }
  }
}

} // namespace
} // namespace GenericIfTest

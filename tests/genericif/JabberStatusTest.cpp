// The JabberStatus value wrapper: its fields, update and doUpdate, comparison, const rule, type
// check and argument lists; and the list constructors of JabberStatus and the chip configuration.
#include "GenericIfFixture.h"

namespace GenericIfTest {
namespace {

using Stat = Orv::ConditionOrChangedStat;

JabberStatus statusOf(bool current, std::uint32_t changes, double lastChange) {
  JabberStatus s;
  s.current = current;
  s.changes = changes;
  s.lastChange = lastChange;
  return s;
}
// The cast selects the overload that takes the address of a value; genericIf can also be given a
// text or an argument list.
Ptr<GenericIf> wrapValue(const JabberStatus& v, bool isConst = false) {
  return JabberStatus::_fwkType()->genericIf(static_cast<const void*>(&v), isConst);
}
// The reference points into the wrapper's own value, so it is valid as long as the wrapper lives
// and shows later writes.
const JabberStatus& held(const GenericIf& w) { return Nax::heldValue<JabberStatus>(w); }
Ptr<GenericIf> listOf(std::vector<Ptr<GenericIf>> args) {
  return GenericIf::List_::listOf(std::move(args));
}
// The boolean fields are of type U1, so a plain bool has to be converted before it is wrapped.
Ptr<GenericIf> u1Of(bool v) { return Nax::valueGenericIf(U1(v), false); }
Ptr<GenericIf> doubleOf(double v) { return Nax::valueGenericIf(v, false); }
// Index and value are separate places: a field write passes its value last, while comparison and
// doUpdate take their argument as the index.
Ptr<GenericIf> call(GenericIf& g, AttributeId id, Op::OpId code,
                    const Ptr<const GenericIf>& index = nullptr,
                    const Ptr<GenericIf>& value = nullptr) {
  return g.attributeOp({id, code}, index, value);
}

TEST(JabberStatusGenericIf, MadeFromAValueANullPointerOrItsTextHoldsACopy) {
  const JabberStatus v = statusOf(true, 4, 2.5);
  const Ptr<GenericIf> w = wrapValue(v, true);
  EXPECT_EQ(held(*w), v);
  EXPECT_NE(&held(*w), &v) << "a copy of its own";
  EXPECT_TRUE(w->isConst());
  EXPECT_TRUE(w->hasNotificationActive());
  EXPECT_EQ(w->type(), JabberStatus::_fwkType());
  // A null address yields the default value instead of an error. The cast is needed because a bare
  // nullptr does not say which pointer overload is meant.
  const Ptr<GenericIf> zero =
      JabberStatus::_fwkType()->genericIf(static_cast<const void*>(nullptr), false);
  EXPECT_EQ(held(*zero), statusOf(false, 0, 0.0));
  EXPECT_EQ(zero->strRep(), valueToStrep(JabberStatus()));
  // The text form must carry the whole value: parsing what strRep wrote gives back true, 4 and
  // 2.5.
  const Ptr<GenericIf> parsed = JabberStatus::_fwkType()->genericIf(w->strRep(), false);
  EXPECT_EQ(held(*parsed), v);
  EXPECT_FALSE(parsed->isConst());
  // A text that breaks off is refused with an exception, not read as a partly filled value.
  EXPECT_THROW(JabberStatus::_fwkType()->genericIf(Nax::String8("Value("), false),
               Nax::RangeException);
  const Ptr<GenericIf> copy = w->clone();
  EXPECT_EQ(held(*copy), v);
  EXPECT_TRUE(copy->isConst());
  EXPECT_TRUE(copy->hasNotificationActive());
  // Only its own type: not its base.
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>(
                [&] { w->voidPtrIs(Ptr<const Nax::NaxType>(Stat::_fwkType())); }),
            "JabberStatus");
}

// The fields by identifier: what a write stores, and the read back through the same field.
TEST(JabberStatusGenericIf, FieldsAreReadAndWrittenByIdentifierAndUpdateIsWriteOnly) {
  const Ptr<GenericIf> w = wrapValue(JabberStatus());
  call(*w, 2, Op::opSet, nullptr, u1Of(true));
  call(*w, 3, Op::opSet, nullptr, Nax::valueGenericIf(9u, false));
  call(*w, 4, Op::opSet, nullptr, doubleOf(1.25));
  EXPECT_EQ(held(*w), statusOf(true, 9, 1.25));
  EXPECT_EQ(Nax::heldValue<U1>(*call(*w, 2, Op::opGet)), U1(true));
  EXPECT_EQ(Nax::heldValue<unsigned int>(*call(*w, 3, Op::opGet)), 9u);
  EXPECT_EQ(Nax::heldValue<double>(*call(*w, 4, Op::opGet)), 1.25);
  // Writing update changes two fields at once: current becomes false, and the changed flag raises
  // changes from 9 to 10. It has no time to offer, so lastChange stays 1.25.
  call(*w, 5, Op::opSet, nullptr,
       Nax::valueGenericIf(Orv::ConditionOrChanged{U1(false), U1(true)}, false));
  EXPECT_EQ(held(*w), statusOf(false, 10, 1.25));
  // Checks in order: index, code, value.
  const char* names[] = {"", "", "current", "changes", "lastChange", "update"};
  // Each request passes the earlier checks and fails at the next one. With an index present even
  // the unsupported opCount is reported as a bad index; opDel without an index fails on its code;
  // opSet without a value fails on the type. The identifiers index names directly, hence its two
  // empty entries at the front.
  for (AttributeId id = 2; id <= 5; ++id) {
    SCOPED_TRACE(names[id]);
    EXPECT_EQ(
        refusal<Nax::GenericIfBadIndexException>([&] { call(*w, id, Op::opCount, u1Of(true)); }),
        names[id]);
    EXPECT_EQ(refusal<Nax::GenericIfOpNotSupportedException>([&] { call(*w, id, Op::opDel); }),
              names[id]);
    EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { call(*w, id, Op::opSet); }), names[id]);
  }
  EXPECT_EQ(refusal<Nax::GenericIfOpNotSupportedException>([&] { call(*w, 5, Op::opGet); }),
            "update");
  // The field holds an unsigned int, and a double is refused rather than converted.
  EXPECT_THROW(call(*w, 3, Op::opSet, nullptr, doubleOf(1.0)), Nax::GenericIfTypeException);
  EXPECT_EQ(held(*w), statusOf(false, 10, 1.25)) << "nothing refused changed the value";
}

TEST(JabberStatusGenericIf, DoUpdateTakesAnArgumentListWithItsOwnRefusals) {
  const Ptr<GenericIf> w = wrapValue(statusOf(false, 1, 0.5));
  // The argument list travels in the index position. With changed true the count goes from 1 to 2
  // and the time is stored; the call returns null because there is no result.
  EXPECT_EQ(call(*w, 6, Op::opGet, listOf({u1Of(true), u1Of(true), doubleOf(7.0)})), nullptr);
  EXPECT_EQ(held(*w), statusOf(true, 2, 7.0));
  call(*w, 6, Op::opGet, listOf({u1Of(false), u1Of(false), doubleOf(8.0)}));
  EXPECT_EQ(held(*w), statusOf(false, 2, 7.0)) << "no change: counted and stamped as before";
  // Exactly one of the two names is set in each row and tells which exception to expect. A list
  // that is too short, or has a null entry, is refused under the name of the first argument it
  // lacks: two entries give "timestamp". An argument too many is refused under the name of the
  // method instead.
  const struct {
    Ptr<GenericIf> list;
    const char* typeRefusal;
    const char* unknownArg;
  } refused[] = {
      {listOf({u1Of(true), u1Of(true)}), "timestamp", nullptr},
      {listOf({u1Of(true), nullptr, doubleOf(1.0)}), "changed", nullptr},
      {listOf({}), "val", nullptr},
      {nullptr, "Nax::GenericIf::List_", nullptr},
      {u1Of(true), "Nax::GenericIf::List_", nullptr},
      {listOf({u1Of(true), u1Of(true), doubleOf(1.0), u1Of(true)}), nullptr, "doUpdate"},
  };
  for (const auto& r : refused) {
    const auto attempt = [&] { call(*w, 6, Op::opGet, r.list); };
    if (r.typeRefusal) {
      EXPECT_EQ(refusal<Nax::GenericIfTypeException>(attempt), r.typeRefusal);
    } else {
      EXPECT_EQ(refusal<Nax::GenericIfUnknownArgException>(attempt), r.unknownArg);
    }
  }
  // Some refused lists began with valid arguments, so this also shows that all arguments are
  // checked before the first is applied.
  EXPECT_EQ(held(*w), statusOf(false, 2, 7.0));
  EXPECT_EQ(
      refusal<Nax::GenericIfOpNotSupportedException>([&] { call(*w, 6, Op::opSet, listOf({})); }),
      "doUpdate");
}

// doUpdate is requested with a reading code, so a const wrapper carries it out while it refuses
// every write.
TEST(JabberStatusGenericIf, AConstWrapperRefusesWritesButCarriesOutDoUpdate) {
  const Ptr<GenericIf> w = wrapValue(statusOf(false, 0, 0.0), true);
  // The const check comes before all others. Identifier 99 does not exist and 3u has the wrong
  // type for field 2, yet both give the same refusal.
  for (AttributeId id : {0, 2, 3, 4, 5, 6, 99}) {
    EXPECT_EQ(refusal<Nax::GenericIfConstException>(
                  [&] { call(*w, id, Op::opSet, nullptr, Nax::valueGenericIf(3u, false)); }),
              "attempting to modify a const instance");
  }
  EXPECT_EQ(Nax::heldValue<unsigned int>(*call(*w, 3, Op::opGet)), 0u);
  // The value changes despite the const flag: changes goes from 0 to 1 and the time becomes 3.0.
  call(*w, 6, Op::opGet, listOf({u1Of(true), u1Of(true), doubleOf(3.0)}));
  EXPECT_EQ(held(*w), statusOf(true, 1, 3.0));
}

TEST(JabberStatusGenericIf, TheWholeValueComparesAndOtherIdentifiersGoToTheFramework) {
  const JabberStatus v = statusOf(true, 2, 1.0);
  const Ptr<GenericIf> w = wrapValue(v);
  // Identifier 0 stands for the whole value, and the value to compare with is passed as the index.
  // The unequal case below differs in changes alone, 2 against 3.
  EXPECT_TRUE(Nax::heldValue<bool>(*call(*w, 0, Op::opEqual, wrapValue(v))));
  EXPECT_FALSE(Nax::heldValue<bool>(*call(*w, 0, Op::opEqual, wrapValue(statusOf(true, 3, 1.0)))));
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { call(*w, 0, Op::opEqual); }), "naxOpArg");
  EXPECT_THROW(call(*w, 0, Op::opEqual, u1Of(true)), Nax::GenericIfTypeException);
  // A missing index is refused only for the comparison; the framework answers the rest.
  for (const AttributeId id : {0, 1, 7, -1, -300}) {
    EXPECT_THROW(call(*w, id, Op::opGet), Nax::GenericIfNoAttributeException) << id;
  }
  EXPECT_EQ(w->attributeId("changes"), 3);
  EXPECT_EQ(w->attributeId("doUpdate"), 6);
}

// The wrapper is writable although true is passed for const: a value built from a list does not
// take over that flag.
TEST(JabberStatusGenericIf, ItsListConstructorTakesNoArgument) {
  const Ptr<GenericIf> empty = listOf({});
  const Ptr<GenericIf> w = JabberStatus::_fwkType()->genericIf(empty.get(), true);
  EXPECT_EQ(held(*w), JabberStatus());
  EXPECT_FALSE(w->isConst());
  EXPECT_TRUE(w->hasNotificationActive());
  const Ptr<GenericIf> one = listOf({u1Of(true)});
  EXPECT_EQ(refusal<Nax::GenericIfUnknownArgException>(
                [&] { JabberStatus::_fwkType()->genericIf(one.get(), false); }),
            "JabberStatus");
  // The upcast selects the list overload. The static type does not prove that the object is a
  // list, so this is checked at run time and refused by the name of the list type.
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] {
              JabberStatus::_fwkType()->genericIf(static_cast<const GenericIf*>(u1Of(true).get()),
                                                  false);
            }),
            "Nax::GenericIf::List_");
}

TEST(ChipConfigListConstructor, MakesAFreeChipFromANameAndAChipIdentifier) {
  // Arguments are matched by position and exact type: first the name, then the chip identifier as
  // an unsigned char, hence the cast of 9.
  const Ptr<GenericIf> args = listOf({Nax::valueGenericIf(Nax::Name("free"), false),
                                      Nax::valueGenericIf(static_cast<unsigned char>(9), false)});
  const Ptr<GenericIf> w = Phy88E1680ChipConfig::_fwkType()->genericIf(args.get(), true);
  EXPECT_FALSE(w->isConst());
  // voidPtrIs returns an untyped pointer, so the cast is valid just because the same type was
  // asked for. The chip is reached through w, which must outlive its use.
  const auto* chip = static_cast<const Phy88E1680ChipConfig*>(
      w->voidPtrIs(Ptr<const Nax::NaxType>(Phy88E1680ChipConfig::_fwkType())));
  // ASSERT ends the test here on null, before the pointer is used below.
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->name(), "free");
  EXPECT_EQ(chip->chipId(), 9);
  // A chip made from a list belongs to no directory, so it has no parent.
  EXPECT_EQ(chip->parent(), nullptr);
  const Ptr<GenericIf> short_ = listOf({Nax::valueGenericIf(Nax::Name("free"), false)});
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>(
                [&] { Phy88E1680ChipConfig::_fwkType()->genericIf(short_.get(), false); }),
            "chipId");
  const Ptr<GenericIf> long_ =
      listOf({Nax::valueGenericIf(Nax::Name("x"), false),
              Nax::valueGenericIf(static_cast<unsigned char>(1), false), u1Of(true)});
  // A missing argument is reported under its own name, a surplus one under the name of the type
  // being constructed.
  EXPECT_EQ(refusal<Nax::GenericIfUnknownArgException>(
                [&] { Phy88E1680ChipConfig::_fwkType()->genericIf(long_.get(), false); }),
            "Phy88E1680ChipConfig");
}

} // namespace
} // namespace GenericIfTest

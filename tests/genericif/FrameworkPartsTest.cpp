// The framework's parts of the generic interface: value holders, argument lists and the queue of
// deferred notifications.
#include "GenericIfFixture.h"

namespace GenericIfTest {
namespace {

class FrameworkPartsTest : public GenericIfFixture {};

// Every holder is asked for all five types: its own has to give a pointer, the four others a
// refusal that names the holder's type. The double and the Celsius both hold 2.5, so an equal
// number does not make up for a different type.
TEST_F(FrameworkPartsTest, AValueHolderAnswersOnlyForItsOwnType) {
  const std::tuple<Ptr<GenericIf>, Nax::NaxType*, const char*> cases[] = {
      {Nax::valueGenericIf(true, false), Nax::Builtin<bool>::_fwkType(), "bool"},
      {Nax::valueGenericIf(2.5, false), Nax::Builtin<double>::_fwkType(), "double"},
      {Nax::valueGenericIf(Units::Celsius(2.5), false), Units::Celsius::_fwkType(), "Celsius"},
      {Nax::valueGenericIf(PhyAlaskaTypes::PortId(1), false), PhyAlaskaTypes::PortId::_fwkType(),
       "PortId"},
      {Nax::valueGenericIf(Nax::Name("n"), false), Nax::Builtin<Nax::Name>::_fwkType(),
       "Nax::Name"},
  };
  for (const auto& [holderOfCase, own, name] : cases) {
    SCOPED_TRACE(name);
    const Ptr<GenericIf> holder = holderOfCase;
    EXPECT_EQ(holder->type(), own);
    EXPECT_NE(holder->voidPtrIs(Ptr<const Nax::NaxType>(own)), nullptr);
    for (const auto& otherCase : cases) {
      Nax::NaxType* const otherType = std::get<1>(otherCase);
      if (otherType != own) {
        EXPECT_EQ(refusal<Nax::GenericIfTypeException>(
                      [&] { holder->voidPtrIs(Ptr<const Nax::NaxType>(otherType)); }),
                  holder->type()->name().str());
      }
    }
    // A value holder has no attributes at all; it refuses even 0, which the entity wrappers answer
    // with the entity's name.
    EXPECT_THROW(call(*holder, 0, Op::opGet), Nax::GenericIfNoAttributeException);
  }
}

TEST_F(FrameworkPartsTest, ACloneHoldsItsOwnCopyWithTheSameConstFlag) {
  for (const bool isConst : {false, true}) {
    Ptr<GenericIf> holder = Nax::valueGenericIf(Nax::String8("text"), isConst);
    Ptr<GenericIf> copy = holder->clone();
    EXPECT_NE(copy, holder);
    EXPECT_EQ(copy->isConst(), isConst);
    EXPECT_EQ(Nax::heldValue<Nax::String8>(*copy), "text");
    // Equal text is not enough: different addresses prove that the clone does not share the
    // original's string.
    EXPECT_NE(&Nax::heldValue<Nax::String8>(*copy), &Nax::heldValue<Nax::String8>(*holder));
  }
}

TEST_F(FrameworkPartsTest, AnArgumentListHoldsItsQueueNullsIncluded) {
  Ptr<GenericIf> list = GenericIf::List_::listOf(
      {Nax::valueGenericIf(true, false), nullptr, Nax::valueGenericIf(3u, false)});
  EXPECT_EQ(list->type()->name(), "List_");
  // voidPtrIs returns an untyped pointer, so the cast is right only because the descriptor asked
  // for is that of GenericIf::List.
  const auto* held = static_cast<const GenericIf::List*>(
      list->voidPtrIs(Ptr<const Nax::NaxType>(GenericIf::List::_fwkType())));
  // An assertion, not an expectation, because the next lines index the queue.
  ASSERT_EQ(held->queue.size(), 3u);
  EXPECT_EQ(held->queue[1], nullptr);
  EXPECT_EQ(Nax::heldValue<unsigned int>(*held->queue[2]), 3u);
  // The refusal says "List", although the name of the list's type() is "List_".
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>(
                [&] { list->voidPtrIs(Ptr<const Nax::NaxType>(Nax::Builtin<bool>::_fwkType())); }),
            "List");
}

// A reactor of the framework's own, which records its deliveries through the default.
struct Deferring : Nax::DeferringNotifiee {};

// With the choice attribute, one identifier stays as it is however often it is deferred, and a
// second, different one turns the pending identifier into -1: 260 then 261 gives -1, and 262
// leaves it there. The choices all and allWhole give -1 and -2 from the first deferral on.
TEST_F(FrameworkPartsTest, TheQueueMergesThePendingIdentifier) {
  using Choice = Nax::NotificationQueue::PendingChoice;
  struct Case {
    Choice choice;
    std::vector<AttributeId> deferred;
    AttributeId pending;
  };
  const Case cases[] = {
      {Choice::attribute, {260}, 260},
      {Choice::attribute, {260, 260}, 260},
      {Choice::attribute, {260, 261}, -1},
      {Choice::attribute, {260, 261, 262}, -1},
      {Choice::all, {260}, -1},
      {Choice::allWhole, {260}, -2},
  };
  for (const Case& c : cases) {
    Ptr<Deferring> r(new Deferring);
    queue.deferringIs(true);
    queue.pendingChoiceIs(c.choice);
    unsigned char count = 0;
    for (const AttributeId id : c.deferred) {
      EXPECT_TRUE(r->naxOnAttribute(id, &count));
    }
    EXPECT_EQ(r->pendingAttributeId(), c.pending);
    // The counter goes up for every deferral, also for those merged into one: 260, 261 and 262
    // count 3, yet the queue holds the reactor once and delivers once.
    EXPECT_EQ(count, c.deferred.size());
    EXPECT_EQ(queue.size(), 1u);
    queue.deliver();
    EXPECT_EQ(r->observed().baseDeliveries, 1u);
    EXPECT_EQ(r->observed().lastBaseId, c.pending);
    // Delivery puts the pending identifier back to 0, the value it also has before any deferral.
    EXPECT_EQ(r->pendingAttributeId(), 0);
    resetQueue();
  }
}

TEST_F(FrameworkPartsTest, WithDeferralOffOrClearedNothingIsHeldBack) {
  Ptr<Deferring> r(new Deferring);
  unsigned char count = 0;
  EXPECT_FALSE(r->naxOnAttribute(260, &count));
  // A refused deferral must not touch the caller's counter.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r->pendingAttributeId(), 0);
  queue.deferringIs(true);
  // The counter is optional: a null pointer is accepted.
  EXPECT_TRUE(r->naxOnAttribute(260, nullptr));
  queue.clear();
  EXPECT_EQ(queue.size(), 0u);
  // Clearing drops the pending notification instead of delivering it, so this delivery finds
  // nothing to do.
  queue.deliver();
  EXPECT_EQ(r->observed().baseDeliveries, 0u);
  // A cleared reactor is queued again by its next deferral.
  EXPECT_TRUE(r->naxOnAttribute(261, nullptr));
  EXPECT_EQ(queue.size(), 1u);
}

} // namespace
} // namespace GenericIfTest

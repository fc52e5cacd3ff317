// Types, identifiers by name and type checks of the wrappers, and the life of wrapper and adapter.
#include "GenericIfFixture.h"
#include "nax/Demuxer.h"

namespace GenericIfTest {
namespace {

// Exercises the entity wrappers from outside: lookup of identifiers by name, the pointer
// conversions a wrapper accepts or refuses, and how long wrapper, adapter and entity last. A
// typical test builds a wrapper with wrap, changes the entity in e or a switch on the wrapper, and
// then reads the entity's reactor list, its reference count or the calls recorded in heard. The
// adapter sits in the entity's list on the wrapper's behalf, and naxRawReactor of a list entry
// leads back to the wrapper. List position therefore shows the order in which adapters were
// linked.
class IdentityTest : public GenericIfFixture {};

TEST_F(IdentityTest, AttributeIdentifiersByName) {
  // Identifiers are numbered per type, so a number means nothing without its type: "model" is 259
  // on the chip but 261 on the port configuration, and 258 names a different attribute on almost
  // each type here.
  const std::tuple<Type, const char*, AttributeId> cases[] = {
      {Type::core, "crossover23", 259},
      {Type::core, "phyStatus", 264},
      {Type::portConfig, "portId", 386},
      {Type::portConfig, "model", 261},    // the base's
      {Type::portConfig, "loopback", 300}, // the base's
      {Type::portStatus, "pairSkew", 290},
      {Type::portStatus, "debugStateSnapshotTimestamp", 292},
      {Type::portStatus, "ethIntfStatus", 258},
      {Type::chip, "model", 259},
      {Type::chip, "chipId", 258},
      {Type::chip, "coreConfig", 271},
      {Type::chipDir, "chipConfig", 258},
      {Type::portConfigDir, "phyConfig", 258},
      {Type::portStatusDir, "phyStatus", 258},
  };
  for (const auto& [t, name, id] : cases) {
    EXPECT_EQ(wrap(t)->attributeId(name), id) << shortName(t) << "." << name;
  }
  for (const Type t : allTypes) {
    SCOPED_TRACE(shortName(t));
    Ptr<GenericIf> w = wrap(t);
    EXPECT_EQ(w->attributeId("naxHasAttrLogInterface"), 154);
    // 0 is the real identifier of fwkKey, so a lookup has to be compared with unknownAttributeId
    // and not tested for being nonzero.
    EXPECT_EQ(w->attributeId("fwkKey"), 0);
    EXPECT_EQ(w->attributeId("noSuchAttribute"), GenericIf::unknownAttributeId);
    EXPECT_EQ(w->attributeId(""), GenericIf::unknownAttributeId);
  }
  // The port line and system have nothing of their own: the names of others mean nothing there.
  EXPECT_EQ(wrap(Type::portLine)->attributeId("model"), GenericIf::unknownAttributeId);
  EXPECT_EQ(wrap(Type::portSystem)->attributeId("portId"), GenericIf::unknownAttributeId);
}

TEST_F(IdentityTest, TypeIsTheEntityTypesDescriptor) {
  for (const Type t : allTypes) {
    // Compares descriptor pointers, not only names: a type has one descriptor object, and the
    // other tests here rely on that identity.
    EXPECT_EQ(wrap(t)->type(), descriptor(t)) << shortName(t);
    EXPECT_EQ(wrap(t)->type()->name(), shortName(t));
  }
}

// The subobject an entity is asked for under a descriptor, computed here by the C++ casts.
const void* expectedSubobject(Nax::NotifyingEntity* entity, const Nax::NaxType* asked) {
  // Bases of one object can lie at different addresses, and voidPtrIs answers with an untyped
  // pointer, so the exact subobject matters. The dynamic_cast gives null for an entity that is no
  // port configuration; the caller asks for this base only on that type.
  if (asked == Hardware::Phy::PhyConfig::_fwkType()) {
    return static_cast<const Hardware::Phy::PhyConfig*>(
        dynamic_cast<Phy88E1680PortConfig*>(entity));
  }
  if (asked == Nax::Entity::_fwkType()) {
    return static_cast<const Nax::Entity*>(entity);
  }
  if (asked == GenericIf::ptrInterfaceType()) {
    return static_cast<const Nax::PtrInterface*>(entity);
  }
  // The entity's own descriptor ends up here, and the expected answer is then the address of the
  // NotifyingEntity part.
  return entity;
}

TEST_F(IdentityTest, VoidPtrIsAnswersForTheTypeAndItsBasesAndRefusesEveryOther) {
  for (const Type t : allTypes) {
    SCOPED_TRACE(shortName(t));
    Ptr<GenericIf> w = wrap(t);
    std::vector<Nax::NaxType*> accepted = {descriptor(t), Nax::Entity::_fwkType(),
                                           GenericIf::ptrInterfaceType()};
    if (t == Type::portConfig) {
      accepted.push_back(Hardware::Phy::PhyConfig::_fwkType());
    }
    for (Nax::NaxType* d : accepted) {
      EXPECT_EQ(w->voidPtrIs(Ptr<const Nax::NaxType>(d)), expectedSubobject(e.of(t), d))
          << d->name();
    }
    // A builtin, a value type and an unrelated type, none of which is an entity's base. The
    // descriptors of the other entity types are added below, and PhyConfig too unless it was
    // accepted above.
    std::vector<Nax::NaxType*> refused = {Nax::Builtin<bool>::_fwkType(), JabberStatus::_fwkType(),
                                          Fru::Gpo::_fwkType()};
    for (const Type other : allTypes) {
      if (other != t) {
        refused.push_back(descriptor(other));
      }
    }
    if (t != Type::portConfig) {
      refused.push_back(Hardware::Phy::PhyConfig::_fwkType());
    }
    for (Nax::NaxType* d : refused) {
      // The refusal carries the type the wrapper stands for, not the type that was asked for.
      EXPECT_EQ(
          refusal<Nax::GenericIfTypeException>([&] { w->voidPtrIs(Ptr<const Nax::NaxType>(d)); }),
          shortName(t))
          << d->name();
    }
  }
}

TEST_F(IdentityTest, TheFactoriesMakeANewWrapperOnEveryCall) {
  for (const Type t : allTypes) {
    SCOPED_TRACE(shortName(t));
    Nax::NotifyingEntity* entity = e.of(t);
    // Taken before wrapping, so the checks below measure only what the two wrappers add: one list
    // entry each.
    const std::uint32_t reactors = entity->reactorList().count();
    Ptr<GenericIf> a = wrap(t);
    Ptr<GenericIf> b = wrap(t, true);
    EXPECT_NE(a, b);
    EXPECT_EQ(entity->reactorList().count(), reactors + 2);
    EXPECT_FALSE(a->isConst());
    EXPECT_TRUE(b->isConst());
    EXPECT_TRUE(a->hasNotificationActive());
    // A wrapper never joins the list itself, even when asked to.
    a->isRegisteredNotifieeIs(true);
    EXPECT_FALSE(a->isRegisteredNotifiee());
    EXPECT_EQ(entity->reactorList().count(), reactors + 2);
    // Each wrapper's adapter stands for the wrapper, at the tail of the list.
    EXPECT_EQ(entity->reactorList().tail()->naxRawReactor(), b.get());
  }
  // Null, and an object of another type, give a wrapper without entity.
  EXPECT_EQ(Phy88E1680PortConfig::_fwkType()
                ->genericIf_(e.portStatus.get(), false)
                ->voidPtrIs(Ptr<const Nax::NaxType>(Phy88E1680PortConfig::_fwkType())),
            nullptr);
  // The loop's wrappers are gone by now, so an empty list shows that the mismatched wrapper left
  // no adapter on the object it was given.
  EXPECT_EQ(e.portStatus->reactorList().count(), 0u);
}

TEST_F(IdentityTest, AdaptersStandBehindTheStreamAdaptersReactors) {
  auto [local, peer] = Nax::NboAttrLog::ConnectionSide::pairNew("local", "peer");
  Ptr<GenericIf> before = wrap(Type::chip);
  // Made between the two wrappers on purpose: it must end up ahead of the wrapper that was linked
  // before it.
  auto streamAdapter = e.chip->naxNboAttrLogSaIs(0, 1, local->out(), nullptr);
  Ptr<GenericIf> after = wrap(Type::chip);
  const Nax::ListRaw& list = e.chip->reactorList();
  // Stops the test on a shorter list, because the checks below dereference the head, its successor
  // and the tail.
  ASSERT_EQ(list.count(), 3u);
  EXPECT_EQ(list.head()->naxRawReactor(), streamAdapter.get());
  EXPECT_EQ(list.head()->nextReactor()->naxRawReactor(), before.get());
  EXPECT_EQ(list.tail()->naxRawReactor(), after.get());
  e.chip->hwRevIs("B0");
  // Both wrappers report to the same client, so one change is heard twice.
  EXPECT_EQ(heard->calls, (std::vector<std::string>{"260", "260"}));
  local->close();
}

TEST_F(IdentityTest, AWrapperTakesOnlyAnEntityOfItsTypeAsNotifier) {
  Ptr<GenericIf> w = wrap(Type::chip);
  const Ptr<const Nax::NaxType> chipType(descriptor(Type::chip));
  // An entity of the wrong type is not refused with an exception. The wrapper ends up without an
  // entity, and its adapter leaves the chip's list without joining the core's.
  w->notifierIs(e.core);
  EXPECT_EQ(w->voidPtrIs(chipType), nullptr);
  EXPECT_EQ(e.core->reactorList().count(), 0u);
  EXPECT_EQ(e.chip->reactorList().count(), 0u);
  Ptr<Phy88E1680ChipConfig> other(new Phy88E1680ChipConfig("chip1", 1));
  w->notifierIs(other);
  EXPECT_EQ(w->voidPtrIs(chipType), other.get());
  other->ledActiveLowIs(true); // the adapter moved with the wrapper
  EXPECT_EQ(heard->calls, std::vector<std::string>{"266"});
}

TEST_F(IdentityTest, CloneKeepsTheConstFlagAndGetsItsOwnAdapter) {
  for (const bool isConst : {false, true}) {
    Ptr<GenericIf> w = wrap(Type::chip, isConst);
    Ptr<GenericIf> copy = w->clone();
    EXPECT_NE(copy, w);
    EXPECT_EQ(copy->isConst(), isConst);
    EXPECT_EQ(copy->voidPtrIs(Ptr<const Nax::NaxType>(descriptor(Type::chip))), e.chip.get());
  }
  // Each round linked an adapter for the wrapper and one for its clone; zero means that both left
  // the list along with their wrappers.
  EXPECT_EQ(e.chip->reactorList().count(), 0u);
}

TEST_F(IdentityTest, TheWrapperHoldsItsEntityUntilItGoes) {
  // A raw pointer, so that the test's own access does not add to the count it measures.
  Nax::NotifyingEntity* chip = e.chip.get();
  const std::uint32_t refs = chip->references();
  {
    Ptr<GenericIf> w = wrap(Type::chip);
    EXPECT_EQ(chip->references(), refs + 1); // the adapter's reference does not count
    EXPECT_EQ(chip->reactorList().count(), 1u);
  }
  EXPECT_EQ(chip->references(), refs);
  EXPECT_EQ(chip->reactorList().count(), 0u);
}

TEST_F(IdentityTest, AWrapperOutlivesTheCallersReferencesToItsEntity) {
  Ptr<GenericIf> w = wrap(Type::core);
  // From here the wrapper holds the last counted reference, and the set below still has to reach a
  // live core.
  e.core.reset();
  set(*w, 258, Nax::valueGenericIf(true, false));
  EXPECT_EQ(heard->calls, std::vector<std::string>{"258"});
  w.reset(); // releases the last reference to the core
}

TEST_F(IdentityTest, AnEntityThatLosesItsLastReferenceTurnsItsWeakWrapperOff) {
  Ptr<GenericIf> w = wrap(Type::chip);
  // A weak wrapper no longer counts as a holder, so the reset on the next line really ends the
  // chip while the wrapper still exists.
  w->isWeakReferenceIs(true); // as the framework may make it
  e.chip.reset();
  EXPECT_FALSE(w->hasNotificationActive());
  EXPECT_EQ(w->voidPtrIs(Ptr<const Nax::NaxType>(descriptor(Type::chip))), nullptr);
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] { get(*w, 263); }), "Phy88E1680ChipConfig");
  // Releasing the wrapper after its entity must work without reaching for the entity's list.
  w.reset();
}

TEST_F(IdentityTest, AWrapperReleasedDuringADispatchIsNotReachedAfterwards) {
  struct Releasing : Phy88E1680ChipConfig::Notifiee {
    Ptr<GenericIf>* wrapper = nullptr;
    // Drops the only reference to the wrapper in the middle of the chip's dispatch, which removes
    // the adapter due to be called next from the list being walked.
    void onConfigReady() override { wrapper->reset(); }
  };
  // Has to be linked before the wrapper is made: reactors are called in list order, and a wrapper
  // ahead of it would already have been told of the change.
  Ptr<Releasing> first(new Releasing);
  first->isRegisteredNotifieeIs(true);
  first->notifierIs(e.chip);
  Ptr<GenericIf> w = wrap(Type::chip);
  first->wrapper = &w;
  e.chip->configReadyIs(true);
  EXPECT_EQ(w, nullptr);
  EXPECT_TRUE(heard->calls.empty());
  EXPECT_EQ(e.chip->reactorList().count(), 1u);
  first->isRegisteredNotifieeIs(false);
}

TEST_F(IdentityTest, NotificationOffAndOnRelinksTheAdapterAtTheTail) {
  Ptr<GenericIf> w = wrap(Type::chip);
  w->hasNotificationActiveIs(false);
  EXPECT_FALSE(w->hasNotificationActive());
  EXPECT_EQ(e.chip->reactorList().count(), 0u);
  e.chip->configReadyIs(true);
  EXPECT_TRUE(heard->calls.empty());

  Ptr<GenericIf> later = wrap(Type::chip);
  // Coming back on links the adapter anew, so it now stands behind the wrapper made in the
  // meantime instead of at its old place.
  w->hasNotificationActiveIs(true);
  EXPECT_EQ(e.chip->reactorList().tail()->naxRawReactor(), w.get());
  e.chip->configReadyIs(false);
  // One call from each wrapper for the second change; the change made while w was off is not
  // caught up on.
  EXPECT_EQ(heard->calls, (std::vector<std::string>{"263", "263"}));
}

// An adapter taken off its entity's list keeps out of it when notification goes off and on again,
// whether the wrapper or the adapter itself is switched: only a registration that notification
// interrupted comes back.
TEST_F(IdentityTest, AnAdapterTakenOffTheListStaysOffItThroughNotificationOffAndOn) {
  for (const Type t : allTypes) {
    for (const bool throughWrapper : {true, false}) {
      SCOPED_TRACE(std::string(shortName(t)) + (throughWrapper ? ", wrapper" : ", adapter"));
      const Nax::ListRaw& list = e.of(t)->reactorList();
      const std::uint32_t reactors = list.count();
      Ptr<GenericIf> w = wrap(t);
      // The adapter just linked is at the tail; the assertion below confirms that it is this
      // wrapper's before it is taken off.
      Nax::ListRaw::Reactor* adapter = list.tail();
      ASSERT_EQ(adapter->naxRawReactor(), w.get());
      adapter->isRegisteredNotifieeIs(false);
      ASSERT_EQ(list.count(), reactors);
      // Both are reactors with the same switch, so one reference lets the same two calls go
      // through either of them.
      Nax::PtrInterface::NotifieeConst& switched = throughWrapper ? *w : *adapter;
      switched.hasNotificationActiveIs(false);
      switched.hasNotificationActiveIs(true);
      EXPECT_TRUE(w->hasNotificationActive());
      EXPECT_FALSE(adapter->isRegisteredNotifiee());
      EXPECT_EQ(list.count(), reactors);
    }
  }
}

TEST_F(IdentityTest, ZombieMarkingTurnsBothOffAndUnmarkingOnlyTheAdapterOn) {
  Ptr<GenericIf> w = wrap(Type::core);
  w->naxDoZombieReactors(true);
  EXPECT_TRUE(w->naxMarkedForDeletion());
  EXPECT_FALSE(w->hasNotificationActive());
  EXPECT_EQ(e.core->reactorList().count(), 0u);
  w->naxDoZombieReactors(true); // the same again changes nothing
  // One unmarking undoes two markings: the mark is a state, not a count.
  w->naxDoZombieReactors(false);
  EXPECT_FALSE(w->naxMarkedForDeletion());
  EXPECT_FALSE(w->hasNotificationActive());
  EXPECT_EQ(e.core->reactorList().count(), 1u); // the adapter relays again
  e.core->crossover01Is(true);
  EXPECT_EQ(heard->calls, std::vector<std::string>{"258"});
}

// A counted object whose constructor hands out a counted reference to itself.
class SelfReferencing : public Nax::GenericIfPtrInterface {
public:
  explicit SelfReferencing(int& handedOut) : GenericIfPtrInterface(false) {
    // This reference ends with the constructor. Without a hold of the object's own during
    // construction, its release would bring the count to zero and destroy the object before it is
    // complete.
    Ptr<SelfReferencing> self(this);
    handedOut = static_cast<int>(self->references());
  }
  Nax::NaxType* type() const override { return nullptr; }
  const void* voidPtrIs(const Ptr<const Nax::NaxType>&) const override { return this; }
  Ptr<GenericIf> clone() const override { return nullptr; }
};

TEST_F(IdentityTest, AnObjectSurvivesTheReferencesItsConstructorHandsOut) {
  int handedOut = 0;
  Ptr<SelfReferencing> made = Nax::newCounted<SelfReferencing>(handedOut);
  EXPECT_EQ(handedOut, 2); // its own hold and the one handed out
  EXPECT_EQ(made->references(), 1u);
  // The same for the entity wrappers, whose constructor hands itself to its adapter.
  Ptr<GenericIf> w = wrap(Type::chip);
  // Only w counts. A counted link from the adapter back to the wrapper would keep the wrapper from
  // ever reaching zero.
  EXPECT_EQ(w->references(), 1u);
}

TEST_F(IdentityTest, AWrapperFromTextNamesItsEntityOrNothing) {
  // The resolver is shared by the whole program, so the test clears it again at its end to keep
  // later tests from resolving names through it.
  Nax::entityResolverIs([](const Nax::String8& fullName) -> Ptr<Nax::Entity> {
    static Ptr<Phy88E1680ChipConfig> known(new Phy88E1680ChipConfig("known", 3));
    return fullName == "known" ? Ptr<Nax::Entity>(known) : nullptr;
  });
  Nax::NaxType* chip = descriptor(Type::chip);
  const Ptr<const Nax::NaxType> own(chip);
  EXPECT_NE(
      chip->genericIf(Nax::String8("Ref('Phy88E1680ChipConfig', 'known')"), false)->voidPtrIs(own),
      nullptr);
  EXPECT_EQ(chip->genericIf(Nax::String8("None"), true)->voidPtrIs(own), nullptr);
  // A name the resolver does not know gives a wrapper without an entity, just as None does, and no
  // exception.
  EXPECT_EQ(chip->genericIf(Nax::String8("Ref('X', 'unknown')"), false)->voidPtrIs(own), nullptr);
  // The name resolves to a chip, which the core's descriptor cannot wrap; the refusal names the
  // type that was wanted.
  EXPECT_EQ(refusal<Nax::GenericIfTypeException>([&] {
              descriptor(Type::core)->genericIf(Nax::String8("Ref('X', 'known')"), false);
            }),
            "Phy88E1680CoreConfig");
  // Columns count from 0: None fills 0 to 3, so the stray mark is at 4.
  EXPECT_EQ(refusal<Nax::RangeException>([&] { chip->genericIf(Nax::String8("None!"), false); }),
            "junk at column 4 deserializing None!");
  // Starts like a reference but has no parenthesis after Ref, so it must be rejected as text and
  // not read as a reference.
  EXPECT_THROW(chip->genericIf(Nax::String8("Reference"), false), Nax::RangeException);
  Nax::entityResolverIs(nullptr);
}

} // namespace
} // namespace GenericIfTest

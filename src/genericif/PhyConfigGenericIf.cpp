// The generic interface of the platform's PHY configuration on a port configuration: the base
// interface through which the port configuration's wrapper serves its base's attributes.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

// With no collection rows and only scalar ones, the scalar table alone decides which identifiers
// are served here; the rest fall through to the framework's entity interface.
template <> struct Generic::Table<Hardware::Phy::PhyConfig> {
  using Self = Hardware::Phy::PhyConfig;
  static constexpr ScalarRow<Self> scalars[] = {HARDWARE_PHY_CONFIG_CONSTANTS(
      PHY_GENERIC_READ_ONLY) HARDWARE_PHY_CONFIG_ATTRS(PHY_GENERIC_READ_WRITE)};
  static constexpr std::array<CollectionRow<Self>, 0> collections{};
};

namespace Generic {
namespace {

class PhyConfigGenericIf final : public Nax::GenericIfEntity {
public:
  using Entity = Hardware::Phy::PhyConfig;

  // The entity is held as the wrapper's notifier and nowhere else, so obj() has to read it back
  // from there.
  PhyConfigGenericIf(const Nax::Ptr<Entity>& entity, bool isConst) : GenericIfEntity(isConst) {
    notifierIs(entity);
  }

  Entity* obj() const noexcept {
    return const_cast<Entity*>(dynamic_cast<const Entity*>(notifierRaw()));
  }
  Nax::NaxType* type() const override { return Entity::_fwkType(); }
  const void* voidPtrIs(const Nax::Ptr<const Nax::NaxType>& asked) const override {
    const void* found = nullptr;
    if (!subobjectFor<Entity>(obj(), asked.get(), found)) {
      throwTypeException(Entity::_fwkType()->name().c_str());
    }
    return found;
  }
  Nax::AttributeId attributeId(const Nax::String8& name) const override {
    const AttributeId own = ownAttributeId<Entity>(name);
    return own != unknownAttributeId ? own : GenericIfEntity::attributeId(name);
  }
  Nax::Ptr<Nax::GenericIf> attributeOp(const AttributeOp& op,
                                       const Nax::Ptr<const Nax::GenericIf>& index,
                                       const Nax::Ptr<Nax::GenericIf>& value) override {
    constRule(*this, op);
    return tableOp(obj(), isConst(), op, index, value, held_,
                   [&] { return GenericIfEntity::attributeOp(op, index, value); });
  }
  Nax::Ptr<Nax::GenericIf> clone() const override {
    return Nax::newCounted<PhyConfigGenericIf>(Nax::Ptr<Entity>(obj()), isConst());
  }

private:
  Nax::HeldValue held_;
};

} // namespace

Nax::Ptr<Nax::GenericIf> phyConfigGenericIf(Hardware::Phy::PhyConfig* entity, bool isConst) {
  return Nax::newCounted<PhyConfigGenericIf>(Nax::Ptr<Hardware::Phy::PhyConfig>(entity), isConst);
}

} // namespace Generic
} // namespace Hardware::Alaska

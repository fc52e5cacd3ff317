/*
 * Registers the PHY configuration types and changes the configuration's attributes. The epoch
 * increment and the override's setting and removal go through attrIs, which gets the field, its
 * new value, the attribute identifier and the notifiee's handler. One override is held at a time,
 * in a single field that setting and removal share.
 */
#include "platform/PhyConfig.h"

#include "nax/AttrTable.h"

namespace Hardware::Phy {

namespace {
// The table a derived port configuration copies: constants first, in identifier order.
// clang-format off
constexpr Nax::Table::AttrRow attrRows[] = {
    HARDWARE_PHY_CONFIG_CONSTANTS(PHY_ATTR_ROW_CONSTANT)
    HARDWARE_PHY_CONFIG_ATTRS(PHY_ATTR_ROW_MUTABLE)};
// clang-format on
} // namespace

Nax::NaxType* PhyConfig::_fwkType() {
  return Nax::frameworkType<PhyConfig>(
      "Hardware::Phy::PhyConfig", &Nax::Entity::_fwkType,
      [](Nax::NaxType* t) { Nax::Table::tableAttrsIs(t, attrRows); });
}

PhyConfig::PhyConfig(Nax::Name name, const Nax::Ptr<MdioYoli::YoliDesc>& yoliDesc, Nax::String8 api,
                     Nax::String8 minBlobVersion) noexcept
    : NotifyingEntity(std::move(name)), yoliDesc_(yoliDesc), api_(std::move(api)),
      minBlobVersion_(std::move(minBlobVersion)) {}

#define HARDWARE_PHY_NOTIFIER(...) PHY_ATTR_NOTIFIER_DEF(PhyConfig, __VA_ARGS__)
HARDWARE_PHY_CONFIG_ATTRS(HARDWARE_PHY_NOTIFIER)
#undef HARDWARE_PHY_NOTIFIER

void PhyConfig::diagsModeEpochInc(unsigned int delta) {
  // Hands over the sum as a new value instead of adding in place, so that the increment takes the
  // same path as other changes.
  attrIs(diagsModeEpoch_, diagsModeEpoch_ + delta, AttrId::diagsModeEpoch,
         &NotifieeConst::onDiagsModeEpoch);
}

Nax::NaxType* EthIntfConfig::_fwkType() {
  return Nax::frameworkType<EthIntfConfig>("Hardware::Phy::EthIntfConfig", &Nax::Entity::_fwkType);
}

Nax::Ptr<EthIntfConfig> PhyConfig::overrideEthIntfConfigIs(Dulo::IntfId intfId) {
  // The empty identifier names no interface, so it means removal, and the caller gets an empty
  // pointer.
  if (intfId.empty()) {
    overrideEthIntfConfigDel();
    return {};
  }
  // Asking again for the interface already held returns the same object without calling attrIs; a
  // different identifier gets a new object that replaces the old one.
  if (overrideEthIntfConfig_ && overrideEthIntfConfig_->intfId() == intfId) {
    return overrideEthIntfConfig_;
  }
  Nax::Ptr<EthIntfConfig> made(new EthIntfConfig(std::move(intfId)));
  attrIs(overrideEthIntfConfig_, made, AttrId::overrideEthIntfConfig,
         &NotifieeConst::onOverrideEthIntfConfig);
  return made;
}

Nax::Ptr<EthIntfConfig> PhyConfig::overrideEthIntfConfigDel() {
  // Copied before the field is cleared, since afterwards there would be nothing left to return.
  // Without an override the result is null.
  Nax::Ptr<EthIntfConfig> removed = overrideEthIntfConfig_;
  attrIs(overrideEthIntfConfig_, Nax::Ptr<EthIntfConfig>(), AttrId::overrideEthIntfConfig,
         &NotifieeConst::onOverrideEthIntfConfig);
  return removed;
}

// The platform's identifiers leave gaps (held by attributes this stand-in does not model), so they
// are answered one by one.
Nax::String8 PhyConfig::attributeString(Nax::AttributeId id) const {
  switch (id) {
    HARDWARE_PHY_CONFIG_CONSTANTS(PHY_ATTR_NAME_CASE)
    HARDWARE_PHY_CONFIG_ATTRS(PHY_ATTR_NAME_CASE)
  default:
    // An identifier in neither list is left to the base class to name.
    return NotifyingEntity::attributeString(id);
  }
}

} // namespace Hardware::Phy

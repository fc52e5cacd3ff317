#include "model/Phy88E1680CoreConfig.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680CoreConfig)

#define PHY_CORE_CONFIG_NOTIFIER(...) PHY_ATTR_NOTIFIER_DEF(Phy88E1680CoreConfig, __VA_ARGS__)
PHY88E1680_CORE_CONFIG_ATTRS(PHY_CORE_CONFIG_NOTIFIER)
#undef PHY_CORE_CONFIG_NOTIFIER

PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_COLLECTION_HANDLER_DEF_ROW)

PHY_ATTRIBUTE_STRING_CASES_DEF(Phy88E1680CoreConfig, NotifyingEntity,
                               PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_NAME_CASE)
                                   PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_COLLECTION_NAME_CASE))

Nax::Ptr<Phy88E1680CoreConfig::NaxYoliDesc>
Phy88E1680CoreConfig::YoliDescShape::make(const Nax::Name& name, Hardware::KembAccelId kembAccelId,
                                          Hardware::Mdio::BusId busId,
                                          Hardware::Mdio::PortAddr portAddr) {
  Nax::Ptr<NaxYoliDesc> node(new NaxYoliDesc);
  // The map key is read through the descriptor without a null check, so the node must hold one
  // before it is filed.
  node->yoliDescIs(name, kembAccelId, busId, portAddr);
  return node;
}

// Calls release() rather than yoliDescDel(), whose filing check can throw.
Phy88E1680CoreConfig::NaxYoliDesc::~NaxYoliDesc() { release(); }

Nax::Ptr<PuxMdio::YoliDesc>
Phy88E1680CoreConfig::NaxYoliDesc::newYoliDesc(Nax::Name name, Hardware::KembAccelId kembAccelId,
                                               Hardware::Mdio::BusId busId,
                                               Hardware::Mdio::PortAddr portAddr) const {
  return Nax::Ptr<PuxMdio::YoliDesc>(
      new PuxMdio::YoliDesc(std::move(name), kembAccelId, busId, portAddr));
}

Nax::Ptr<PuxMdio::YoliDesc>
Phy88E1680CoreConfig::NaxYoliDesc::yoliDescIs(Nax::Name name, Hardware::KembAccelId kembAccelId,
                                              Hardware::Mdio::BusId busId,
                                              Hardware::Mdio::PortAddr portAddr) {
  if (!yoliDesc_) {
    yoliDesc_ = newYoliDesc(std::move(name), kembAccelId, busId, portAddr);
    return yoliDesc_;
  }
  const bool sameName = yoliDesc_->name() == name;
  // The check precedes the setters: a filed node named a, asked for b, throws with its descriptor
  // unchanged.
  if (!sameName) {
    refuseWhileFiled("by one named " + Nax::valueToStrep(name).str());
  }
  yoliDesc_->kembAccelIdIs(kembAccelId);
  yoliDesc_->busIdIs(busId);
  yoliDesc_->portAddrIs(portAddr);
  // Under the same name the object just updated stays, so its other holders see the new values.
  if (sameName) {
    return yoliDesc_;
  }
  // Other holders may keep the old descriptor alive, so it must not go on naming a parent.
  yoliDesc_->parentIs(nullptr);
  yoliDesc_ = newYoliDesc(std::move(name), kembAccelId, busId, portAddr);
  return yoliDesc_;
}

// An empty node gives back null, filed or not.
Nax::Ptr<PuxMdio::YoliDesc> Phy88E1680CoreConfig::NaxYoliDesc::yoliDescDel() {
  if (yoliDesc_) {
    refuseWhileFiled("by none");
  }
  return release();
}

// The map files a node under its descriptor's name: swapping the descriptor of a filed node for
// another name, or for none, would leave it under a key it no longer has.
void Phy88E1680CoreConfig::NaxYoliDesc::refuseWhileFiled(const std::string& change) const {
  if (filed_) {
    Nax::throwNameInUseException("Replacing the filed entity with name " +
                                 Nax::valueToStrep(yoliDesc_->name()).str() + " " + change +
                                 " not allowed");
  }
}

Nax::Ptr<PuxMdio::YoliDesc> Phy88E1680CoreConfig::NaxYoliDesc::release() noexcept {
  if (yoliDesc_) {
    yoliDesc_->parentIs(nullptr);
  }
  return std::move(yoliDesc_);
}

} // namespace Hardware::Alaska

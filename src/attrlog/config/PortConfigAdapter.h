// The stream adapter of a port configuration. It is the platform's PHY configuration adapter with
// a reactor of its own type: the platform part's reactor stays out of the entity's list, and this
// one relays the platform's handlers, which write the records. Its flow-out is the platform
// part's. Its reader takes the platform's attributes, the override's removal and the compound
// record that names the override.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/ConfigAdapter.h"
#include "attrlog/Readers.h"
#include "model/Phy88E1680PortConfig.h"
#include "nax/FlushDriver.h"
#include "platform/PhyConfigAdapter.h"

namespace Hardware::Alaska {

class Phy88E1680PortConfig::NaxNboAttrLogSa
    : public Nax::PairedStreamAdapter<Phy88E1680PortConfig::NaxNboAttrLogSa, Phy88E1680PortConfig,
                                      Hardware::Phy::PhyConfig::NaxNboAttrLogSa> {
public:
  class NaxNboAttrLogSaAdapter_;

  // The identifier that a compound record names for this type.
  static constexpr Nax::AttributeId compoundRecordId = AttrId::overrideEthIntfConfig;

  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680PortConfig)

  // The entity's creation record (attrlog/config/CreationRecords.cpp).
  void doSerializeOrphan() override;
  // The adapter sends its entity's whole state: a flush driver on its output makes it owed.
  void doThis() override {
    Hardware::Phy::PhyConfig::NaxNboAttrLogSa::doThis();
    Nax::NboAttrLog::FlushDriver::fullStateOwedIfDriven(*this);
  }
  void handleAttrDeserialization(Nax::AttributeId aid, DeserializationOptions options,
                                 std::uint32_t size,
                                 const Nax::Ptr<Nax::NboAttrLog::In>& in) override;
  // Handles one attribute as if it had just changed: the platform's handler of a mutable
  // attribute; nothing for any other identifier. The key is not used.
  void doNotification(Nax::AttributeId aid, void* key) override;

private:
  void overrideRead(AttrLog::RecordRead& read);
};

class Phy88E1680PortConfig::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public Hardware::Phy::PhyConfigSaReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                               Phy88E1680PortConfig::Notifiee> {
public:
  using PhyConfigSaReactor::PhyConfigSaReactor;
};

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

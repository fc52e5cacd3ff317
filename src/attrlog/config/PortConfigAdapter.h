// The stream adapter of a port configuration. It is the platform's PHY configuration adapter with
// a reactor of its own type: the platform part's reactor stays out of the entity's list, and this
// one relays the platform's handlers. Its flow-out is the platform part's.
#pragma once

#include "attrlog/ConfigAdapter.h"
#include "model/Phy88E1680PortConfig.h"
#include "platform/PhyConfigAdapter.h"

namespace Hardware::Alaska {

class Phy88E1680PortConfig::NaxNboAttrLogSa
    : public Nax::PairedStreamAdapter<Phy88E1680PortConfig::NaxNboAttrLogSa, Phy88E1680PortConfig,
                                      Hardware::Phy::PhyConfig::NaxNboAttrLogSa> {
public:
  class NaxNboAttrLogSaAdapter_;

  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680PortConfig)

  // The entity's creation record (attrlog/config/CreationRecords.cpp).
  void doSerializeOrphan() override;
};

class Phy88E1680PortConfig::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public Hardware::Phy::PhyConfigSaReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                               Phy88E1680PortConfig::Notifiee> {
public:
  using PhyConfigSaReactor::PhyConfigSaReactor;
};

} // namespace Hardware::Alaska

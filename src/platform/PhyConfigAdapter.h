// The platform's stream adapter of a PHY configuration, the base of every PHY model's port
// configuration adapter: its own reactor for the base type and one change handler per mutable
// attribute, empty here; a model's adapter relays them.
#pragma once

#include "nax/PairedStreamAdapter.h"
#include "platform/PhyConfig.h"

namespace Hardware::Phy {

class PhyConfig::NaxNboAttrLogSa
    : public Nax::PairedStreamAdapter<PhyConfig::NaxNboAttrLogSa, PhyConfig> {
public:
  class NaxNboAttrLogSaAdapter_;

  NAX_SA_CONSTRUCTOR_DECL(PhyConfig)

  HARDWARE_PHY_CONFIG_ATTRS(NAX_SA_HANDLER_DECL)
};

// The reactor of a PHY configuration adapter of class Adapter, listening as Notifiee: it relays
// every handler of the platform's configuration to the adapter.
template <class Self, class Adapter, class Notifiee>
class PhyConfigSaReactor : public Nax::StreamAdapterReactor<Self, Adapter, Notifiee> {
public:
  using Nax::StreamAdapterReactor<Self, Adapter, Notifiee>::StreamAdapterReactor;
  HARDWARE_PHY_CONFIG_ATTRS(NAX_SA_FORWARD)
};

class PhyConfig::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public PhyConfigSaReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa, PhyConfig::Notifiee> {
public:
  using PhyConfigSaReactor::PhyConfigSaReactor;
};

} // namespace Hardware::Phy

// The stream adapters of the port line and the port system: the bare skeleton, with no attribute
// and no collection, and a flow-out whose dirty word stays 0. Their readers take only the
// sync-mode record and hand everything else to the framework.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/ConfigAdapter.h"
#include "model/Phy88E1680PortLine.h"
#include "model/Phy88E1680PortSystem.h"

#define PHY88E1680_NAMED_ENTITY_ADAPTER(Class)                                                     \
  class Class::NaxNboAttrLogSa : public AttrLog::ConfigAdapter<Class::NaxNboAttrLogSa, Class,      \
                                                               Nax::Entity::NaxNboAttrLogSa> {     \
  public:                                                                                          \
    PHY_SA_ADAPTER_MEMBERS(Class, PHY_SA_NO_ATTRS, PHY_SA_NO_COLLECTIONS)                          \
    void handleAttrDeserialization(Nax::AttributeId aid, DeserializationOptions options,           \
                                   std::uint32_t size,                                             \
                                   const Nax::Ptr<Nax::NboAttrLog::In>& in) override;              \
  };                                                                                               \
  PHY_SA_REACTOR_AND_FLOW_OUT(Class, PHY_SA_NO_ATTRS, PHY_SA_NO_COLLECTIONS)

namespace Hardware::Alaska {
PHY88E1680_NAMED_ENTITY_ADAPTER(Phy88E1680PortLine)
PHY88E1680_NAMED_ENTITY_ADAPTER(Phy88E1680PortSystem)
} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

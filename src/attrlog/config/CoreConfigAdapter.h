// The stream adapter of a core configuration: four lane options, the MDIO accesses and the ports'
// configurations and statuses.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/AdapterDecls.h"
#include "attrlog/ConfigAdapter.h"
#include "model/Phy88E1680CoreConfig.h"
#include "platform/YoliDescAdapter.h"

namespace Hardware::Alaska {

PHY_SA_DIRTY_BITS(Phy88E1680CoreConfig, PHY88E1680_CORE_CONFIG_ATTRS,
                  PHY88E1680_CORE_CONFIG_COLLECTIONS)

class Phy88E1680CoreConfig::NaxNboAttrLogSa
    : public AttrLog::ConfigAdapter<Phy88E1680CoreConfig::NaxNboAttrLogSa, Phy88E1680CoreConfig,
                                    Nax::Entity::NaxNboAttrLogSa PHY88E1680_CORE_CONFIG_COLLECTIONS(
                                        PHY_SA_SPEC_ITEM)> {
public:
  PHY_SA_ADAPTER_MEMBERS(Phy88E1680CoreConfig, PHY88E1680_CORE_CONFIG_ATTRS,
                         PHY88E1680_CORE_CONFIG_COLLECTIONS)
  PHY_SA_WRITER_MEMBERS(PHY88E1680_CORE_CONFIG_COLLECTIONS)
  PHY_SA_MEMBER_ADAPTER_DECL(yoliDesc, YoliDesc, YoliDescShape)
};

PHY_SA_REACTOR_AND_FLOW_OUT(Phy88E1680CoreConfig, PHY88E1680_CORE_CONFIG_ATTRS,
                            PHY88E1680_CORE_CONFIG_COLLECTIONS)

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

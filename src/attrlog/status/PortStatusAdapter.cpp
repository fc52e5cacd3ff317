#include "attrlog/status/PortStatusAdapter.h"

#include "attrlog/Writers.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortStatus)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortStatus)

#define NAX_SA_CLASS Phy88E1680PortStatus::NaxNboAttrLogSa
PHY88E1680_PORT_STATUS_SCALARS(PHY_SA_ATTRIBUTE_WRITER)
PHY88E1680_PORT_STATUS_MAPS(PHY_SA_VALUE_MAP_WRITER)
PHY_SA_DO_NOTIFICATION(PHY88E1680_PORT_STATUS_SCALARS, PHY88E1680_PORT_STATUS_MAPS)
PHY_SA_DO_REMOUNT_SELF(PHY_SA_NO_COLLECTIONS)
PHY_SA_FLUSH_STEPS_DEF(PHY88E1680_PORT_STATUS_SCALARS, PHY88E1680_PORT_STATUS_MAPS)
PHY_SA_FREE_RESYNC_STATE(PHY88E1680_PORT_STATUS_MAPS, PHY_SA_NO_STRINGS)
#undef NAX_SA_CLASS

// The port status reads no record of its own yet: markers and records go to the framework's own
// handling, as for any adapter without a reader.
void Phy88E1680PortStatus::NaxNboAttrLogSa::handleAttrTransaction(
    Nax::AttributeId aid, Nax::StreamAdapter::AttrTransactionType type, unsigned int n) {
  Nax::StreamAdapter::handleAttrTransaction(aid, type, n);
}

void Phy88E1680PortStatus::NaxNboAttrLogSa::handleAttrDeserialization(
    Nax::AttributeId aid, DeserializationOptions options, std::uint32_t size,
    const Nax::Ptr<Nax::NboAttrLog::In>& in) {
  Nax::StreamAdapter::handleAttrDeserialization(aid, options, size, in);
}

} // namespace Hardware::Alaska

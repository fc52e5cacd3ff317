// The descriptors' makers of entities from creation records, and the port configuration's
// creation record (the other types' come with their adapter template).
#include "attrlog/Creation.h"
#include "attrlog/config/PortConfigAdapter.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

#define PHY_NEW_ENTITY_FROM_LOG(X)                                                                 \
  Nax::Ptr<Nax::Entity> X::_Type::newEntity(const Nax::Ptr<Nax::NboAttrLog::In>& in,               \
                                            Nax::Entity::Nax_BitSet, unsigned int,                 \
                                            Nax::PtrInterface*) const {                            \
    return AttrLog::Construction<X>::make(*in);                                                    \
  }
PHY_NEW_ENTITY_FROM_LOG(Phy88E1680PortConfig)
PHY_NEW_ENTITY_FROM_LOG(Phy88E1680PortLine)
PHY_NEW_ENTITY_FROM_LOG(Phy88E1680PortSystem)
PHY_NEW_ENTITY_FROM_LOG(Phy88E1680CoreConfig)
PHY_NEW_ENTITY_FROM_LOG(Phy88E1680ChipConfig)
PHY_NEW_ENTITY_FROM_LOG(Phy88E1680PortStatus)
#undef PHY_NEW_ENTITY_FROM_LOG

void Phy88E1680PortConfig::NaxNboAttrLogSa::doSerializeOrphan() {
  if (Nax::Ptr<Phy88E1680PortConfig> entity = notifier(); entity && nboAttrLogOut()) {
    AttrLog::creationRecordWrite(*this, *entity);
  }
}

} // namespace Hardware::Alaska

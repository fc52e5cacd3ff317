// The descriptors' makers of entities from creation records, and the port configuration's
// creation record (the other types' come with their adapter template).
#include "attrlog/Creation.h"
#include "attrlog/config/PortConfigAdapter.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

template <class X> Nax::Ptr<Nax::Entity> Schema::entityFromLog(Nax::NboAttrLog::In& in) {
  return AttrLog::Construction<X>::make(in);
}
template Nax::Ptr<Nax::Entity> Schema::entityFromLog<Phy88E1680PortConfig>(Nax::NboAttrLog::In&);
template Nax::Ptr<Nax::Entity> Schema::entityFromLog<Phy88E1680PortLine>(Nax::NboAttrLog::In&);
template Nax::Ptr<Nax::Entity> Schema::entityFromLog<Phy88E1680PortSystem>(Nax::NboAttrLog::In&);
template Nax::Ptr<Nax::Entity> Schema::entityFromLog<Phy88E1680CoreConfig>(Nax::NboAttrLog::In&);
template Nax::Ptr<Nax::Entity> Schema::entityFromLog<Phy88E1680ChipConfig>(Nax::NboAttrLog::In&);
template Nax::Ptr<Nax::Entity> Schema::entityFromLog<Phy88E1680PortStatus>(Nax::NboAttrLog::In&);

void Phy88E1680PortConfig::NaxNboAttrLogSa::doSerializeOrphan() {
  // Without an entity or an output the call returns having written nothing, and the caller is not
  // told.
  if (Nax::Ptr<Phy88E1680PortConfig> entity = notifier(); entity && nboAttrLogOut()) {
    AttrLog::creationRecordWrite(*this, *entity);
  }
}

} // namespace Hardware::Alaska

#include "model/Phy88E1680PortConfig.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

PHY_DESCRIPTOR_DEF(Phy88E1680PortConfig)

Phy88E1680PortConfig::Phy88E1680PortConfig(Nax::Name name,
                                           const Nax::Ptr<MdioYoli::YoliDesc>& yoliDesc,
                                           Nax::String8 api, Nax::String8 minBlobVersion,
                                           PhyAlaskaTypes::PortId portId) noexcept
    : PhyConfig(std::move(name), yoliDesc, std::move(api), std::move(minBlobVersion)),
      portId_(portId) {}

Nax::String8 Phy88E1680PortConfig::attributeString(Nax::AttributeId id) const {
  // Only 386 (portId) is answered here; an inherited id would get no name without the call to the
  // base.
  return id == AttrId::portId ? Nax::String8("portId") : PhyConfig::attributeString(id);
}

void Phy88E1680PortConfig::chainNextIs(Nax::Ptr<Phy88E1680PortConfig> next) noexcept {
  chainNext_ = std::move(next);
  versionInc();
}

} // namespace Hardware::Alaska

#include "model/Phy88E1680PortConfigDir.h"

namespace Hardware::Alaska {

namespace {
constexpr const char* attributeNames[] = {"phyConfig"};
} // namespace

PHY_COLLECTION_HANDLER_DEF(Phy88E1680PortConfigDir, PhyConfigSpec, PhyConfig)

Nax::String8 Phy88E1680PortConfigDir::attributeString(Nax::AttributeId id) const {
  return Schema::attributeStringOr<NotifyingEntity>(*this, attributeNames, id);
}

} // namespace Hardware::Alaska

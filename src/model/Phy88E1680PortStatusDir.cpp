#include "model/Phy88E1680PortStatusDir.h"

namespace Hardware::Alaska {

namespace {
constexpr const char* attributeNames[] = {"phyStatus"};
} // namespace

PHY_COLLECTION_HANDLER_DEF(Phy88E1680PortStatusDir, PhyStatusSpec, PhyStatus)

Nax::String8 Phy88E1680PortStatusDir::attributeString(Nax::AttributeId id) const {
  return Schema::attributeStringOr<NotifyingEntity>(*this, attributeNames, id);
}

} // namespace Hardware::Alaska

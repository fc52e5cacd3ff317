#include "model/Phy88E1680ChipConfigDir.h"

namespace Hardware::Alaska {

namespace {
constexpr const char* attributeNames[] = {"chipConfig"};
} // namespace

PHY_COLLECTION_HANDLER_DEF(Phy88E1680ChipConfigDir, ChipConfigSpec, ChipConfig)

Nax::String8 Phy88E1680ChipConfigDir::attributeString(Nax::AttributeId id) const {
  return Schema::attributeStringOr<NotifyingEntity>(*this, attributeNames, id);
}

} // namespace Hardware::Alaska

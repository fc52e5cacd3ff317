#include "platform/Mdio.h"

namespace PuxMdio {

namespace {
constexpr const char* attributeNames[] = {PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_NAME)};
} // namespace

YoliDesc::YoliDesc(Nax::Name name, Hardware::KembAccelId kembAccelId, Hardware::Mdio::BusId busId,
                   Hardware::Mdio::PortAddr portAddr) noexcept
    : NotifyingEntity(std::move(name)), kembAccelId_(kembAccelId), busId_(busId),
      portAddr_(portAddr) {}

#define PUX_MDIO_MUTATOR(...) PHY_ATTR_MUTATOR_DEF(YoliDesc, __VA_ARGS__)
PUX_MDIO_YOLI_DESC_ATTRS(PUX_MDIO_MUTATOR)
#undef PUX_MDIO_MUTATOR

Nax::String8 YoliDesc::attributeString(Nax::AttributeId id) const {
  return Hardware::Alaska::Schema::attributeStringOr<NotifyingEntity>(*this, attributeNames, id);
}

} // namespace PuxMdio

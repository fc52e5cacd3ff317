#include "platform/Types.h"

#include "nax/AttrTable.h"

namespace PuxMdio {

namespace {
constexpr Nax::Table::AttrRow attrRows[] = {PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_ROW_MUTABLE)};
} // namespace

Nax::NaxType* YoliDesc::_fwkType() {
  return Nax::frameworkType<YoliDesc>(
      "PuxMdio::YoliDesc", &Nax::Entity::_fwkType,
      [](Nax::NaxType* t) { Nax::Table::tableAttrsIs(t, attrRows); });
}

YoliDesc::YoliDesc(Nax::Name name, Hardware::KembAccelId kembAccelId, Hardware::Mdio::BusId busId,
                   Hardware::Mdio::PortAddr portAddr) noexcept
    : NotifyingEntity(std::move(name)), kembAccelId_(kembAccelId), busId_(busId),
      portAddr_(portAddr) {}

#define PUX_MDIO_NOTIFIER(...) PHY_ATTR_NOTIFIER_DEF(YoliDesc, __VA_ARGS__)
PUX_MDIO_YOLI_DESC_ATTRS(PUX_MDIO_NOTIFIER)
#undef PUX_MDIO_NOTIFIER

PHY_ATTRIBUTE_STRING_DEF(YoliDesc, NotifyingEntity, PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_NAME))

} // namespace PuxMdio

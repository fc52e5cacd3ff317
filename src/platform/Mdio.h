// MDIO access: the identifiers of a bus and a port, and the two kinds of access descriptor.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrTable.h"
#include "nax/Entity.h"
#include "nax/NaxType.h"
#include "nax/Text.h"

#include <cstdint>
#include <ostream>

namespace Hardware {

// A small numeric identifier; each Tag makes a type of its own. Any value is held: only log
// readers check ranges.
template <class Tag, class Rep> class SmallId {
public:
  constexpr SmallId(unsigned value = 0) noexcept : value_(static_cast<Rep>(value)) {}
  constexpr Rep value() const noexcept { return value_; }
  friend constexpr bool operator==(SmallId a, SmallId b) noexcept { return a.value_ == b.value_; }
  friend std::ostream& operator<<(std::ostream& os, SmallId v) { return os << unsigned(v.value_); }

private:
  Rep value_;
};

// The hardware accelerator through which an MDIO bus is reached.
class KembAccelId : public SmallId<KembAccelId, std::uint8_t> {
public:
  static constexpr std::uint8_t maxValue = 0x7f;
  using SmallId::SmallId;
  static Nax::NaxType* _fwkType();
};

namespace Mdio {
class BusId : public SmallId<BusId, std::uint8_t> {
public:
  using SmallId::SmallId;
  static Nax::NaxType* _fwkType();
};
class PortAddr : public SmallId<PortAddr, std::uint8_t> {
public:
  using SmallId::SmallId;
  static Nax::NaxType* _fwkType();
};
} // namespace Mdio

} // namespace Hardware

namespace MdioYoli {

// The MDIO access a PHY configuration is driven through.
class YoliDesc : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace MdioYoli

// X(id, name, Name, Type, Param)
#define PUX_MDIO_YOLI_DESC_ATTRS(X)                                                                \
  X(258, kembAccelId, KembAccelId, Hardware::KembAccelId, Hardware::KembAccelId)                   \
  X(259, busId, BusId, Hardware::Mdio::BusId, Hardware::Mdio::BusId)                               \
  X(260, portAddr, PortAddr, Hardware::Mdio::PortAddr, Hardware::Mdio::PortAddr)

namespace PuxMdio {

// One MDIO access of a PHY core: accelerator, bus and port address.
class YoliDesc : public Nax::NotifyingEntity {
public:
  PHY_ATTR_LOG_HOOKS
  class NotifieeConst;
  class Notifiee;

  struct AttrId {
    PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_ID)
  };

  YoliDesc(Nax::Name name, Hardware::KembAccelId kembAccelId, Hardware::Mdio::BusId busId,
           Hardware::Mdio::PortAddr portAddr) noexcept;

  PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_ACCESSOR)
  PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_VIRTUAL_MUTATOR)

  Nax::String8 attributeString(Nax::AttributeId id) const override;
  NAX_ENTITY_TYPE_MEMBERS

private:
  PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_NOTIFIER_DECL)
  PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_FIELD)
};

class YoliDesc::NotifieeConst : public Nax::EntityNotifiee<YoliDesc> {
public:
  PUX_MDIO_YOLI_DESC_ATTRS(PHY_ATTR_HANDLER)
};

class YoliDesc::Notifiee : public YoliDesc::NotifieeConst {};

} // namespace PuxMdio

#include "Phy88E1680/detail/MacroScopeEnd.h"

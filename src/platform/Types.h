// The platform's types that the model's attributes hold: its values and the small entities a
// configuration refers to. They stand in for the platform's own, with what the model needs of them.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrTable.h"
#include "nax/Entity.h"
#include "nax/Exception.h"
#include "nax/NaxType.h"
#include "nax/String.h"
#include "nax/Text.h"

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <ostream>

// ---- A one-bit value held in one byte.

class U1 {
public:
  constexpr U1() noexcept = default;
  constexpr U1(bool v) noexcept : v_(v ? 1 : 0) {}
  // Reads the text form, "True" or "False"; other text raises RangeException.
  U1(Nax::String8::CharIterator& it, const Nax::String8::CharIterator& end);
  static Nax::NaxType* _fwkType();
  constexpr explicit operator bool() const noexcept { return v_ != 0; }
  constexpr std::uint8_t value() const noexcept { return v_; }
  friend constexpr bool operator==(U1 a, U1 b) noexcept { return a.v_ == b.v_; }

private:
  std::uint8_t v_ = 0;
};

std::ostream& operator<<(std::ostream& os, U1 v);
Nax::String8 valueToStrep(const U1& v);

// ---- Physical units.

namespace Units {

// A temperature in degrees Celsius. It converts to and from a double both ways, and compares as
// the double does: a NaN equals nothing, 0.0 equals -0.0.
class Celsius {
public:
  constexpr Celsius(double value = 0.0) noexcept : value_(value) {}
  constexpr operator double() const noexcept { return value_; }
  constexpr double value() const noexcept { return value_; }
  static Nax::NaxType* _fwkType();

private:
  double value_;
};

std::ostream& operator<<(std::ostream& os, Celsius c);

} // namespace Units

// ---- Interface identifiers.

namespace Dulo {

// Names an interface; the empty identifier names none.
class IntfId {
public:
  IntfId() noexcept = default;
  IntfId(Nax::String8 name) noexcept : name_(std::move(name)) {}
  const Nax::String8& name() const noexcept { return name_; }
  static Nax::NaxType* _fwkType();
  bool empty() const noexcept { return name_.empty(); }
  friend bool operator==(const IntfId& a, const IntfId& b) noexcept { return a.name_ == b.name_; }

private:
  Nax::String8 name_;
};

std::ostream& operator<<(std::ostream& os, const IntfId& id);

} // namespace Dulo

// ---- Identifiers of the Alaska PHY family.

namespace PhyAlaskaTypes {

// A port of a PHY core, 0 to maxValue. Any other value is refused where the identifier is made,
// by a caller and by a log reader alike, so every port identifier held can be replicated.
class PortId {
public:
  static constexpr std::uint8_t maxValue = 3;
  static constexpr const char* rangeMessage = "PortId::value < 0 or > 3 not allowed";

  constexpr PortId() noexcept = default;
  // Raises Nax::RangeException with rangeMessage for a value outside 0 to maxValue; a negative
  // value converts to a large unsigned one and is refused with it.
  constexpr PortId(unsigned v) : v_(checked(v)) {}
  constexpr std::uint8_t value() const noexcept { return v_; }
  static Nax::NaxType* _fwkType();
  friend constexpr bool operator==(PortId a, PortId b) noexcept = default;
  friend constexpr auto operator<=>(PortId a, PortId b) noexcept = default;

private:
  static constexpr std::uint8_t checked(unsigned v) {
    if (v > maxValue) {
      Nax::throwRangeException(rangeMessage);
    }
    return static_cast<std::uint8_t>(v);
  }

  std::uint8_t v_ = 0;
};

std::ostream& operator<<(std::ostream& os, PortId id);
// The port number in decimal, as messages show it.
Nax::String8 valueToStrep(const PortId& id);

} // namespace PhyAlaskaTypes

// ---- Condition and count statistics.

namespace Orv {

// A condition sample: its value now and whether it changed since the last sample.
struct ConditionOrChanged {
  static Nax::NaxType* _fwkType();
  U1 current;
  U1 changed;
  friend bool operator==(const ConditionOrChanged&, const ConditionOrChanged&) = default;
};

// A condition with the number of its changes and the time of the last one.
struct ConditionOrChangedStat {
  static Nax::NaxType* _fwkType();
  U1 current;
  std::uint32_t changes = 0;
  double lastChange = 0.0;
  friend bool operator==(const ConditionOrChangedStat&, const ConditionOrChangedStat&) = default;

  // Takes the condition `val`; a change (`changed`) is counted and stamped with `timestamp`.
  void doUpdate(U1 val, U1 changed, const double& timestamp) noexcept {
    current = val;
    if (changed) {
      ++changes;
      lastChange = timestamp;
    }
  }
  // As doUpdate, without a time: the time of the last change stays.
  void updateIs(const ConditionOrChanged& update) noexcept {
    current = update.current;
    if (update.changed) {
      ++changes;
    }
  }
};

// A counter with the number of its changes and the time of the last one.
struct CountOrChangedStat {
  static Nax::NaxType* _fwkType();
  std::uint64_t count = 0;
  std::uint32_t changes = 0;
  double lastChange = 0.0;
  friend bool operator==(const CountOrChangedStat&, const CountOrChangedStat&) = default;
};

std::ostream& operator<<(std::ostream& os, const ConditionOrChanged& v);
std::ostream& operator<<(std::ostream& os, const ConditionOrChangedStat& v);
std::ostream& operator<<(std::ostream& os, const CountOrChangedStat& v);

} // namespace Orv

// ---- Status values of a PHY's physical coding sublayer.

namespace Hardware::PhyStatus {

struct PcsLinkStatus {
  static Nax::NaxType* _fwkType();
  U1 linkUp;
  U1 linkLatchedDown;
  std::uint32_t linkDownEvents = 0;
  friend bool operator==(const PcsLinkStatus&, const PcsLinkStatus&) = default;
};

std::ostream& operator<<(std::ostream& os, const PcsLinkStatus& v);

} // namespace Hardware::PhyStatus

// ---- Ethernet interface values and the interface status entity.

namespace Interface {

enum class EthSpeed : std::uint32_t {
  ethSpeedUnknown = 0,
  ethSpeed10Mbps = 1,
  ethSpeed100Mbps = 2,
  ethSpeed1Gbps = 3,
  ethSpeed2p5Gbps = 4,
  ethSpeed5Gbps = 5,
  ethSpeed10Gbps = 6,
};

enum class EthDuplex : std::uint32_t {
  duplexUnknown = 0,
  duplexHalf = 1,
  duplexFull = 2,
};

// Largest value each enumeration knows; a log reader counts others as unknown.
inline constexpr std::uint32_t ethSpeedMax = 6;
inline constexpr std::uint32_t ethDuplexMax = 2;

std::ostream& operator<<(std::ostream& os, EthSpeed v);
std::ostream& operator<<(std::ostream& os, EthDuplex v);

// The descriptors of the two enumerations.
Nax::NaxType* _fwkType_EthSpeed();
Nax::NaxType* _fwkType_EthDuplex();

// The status of an Ethernet PHY interface; a port status refers to it.
class EthPhyIntfStatus : public Nax::Entity {
public:
  explicit EthPhyIntfStatus(Nax::Name name) : Nax::Entity(std::move(name)) {}
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Interface

template <> inline Nax::NaxType* Nax::fwkTypeOf<Interface::EthSpeed>() {
  return Interface::_fwkType_EthSpeed();
}
template <> inline Nax::NaxType* Nax::fwkTypeOf<Interface::EthDuplex>() {
  return Interface::_fwkType_EthDuplex();
}

// ---- Field-replaceable-unit resources a chip is wired to.

namespace Fru {

// A general-purpose output, such as a reset line.
class Gpo : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

// An interrupt controller input.
class IntCtrl : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Fru

// ---- LED configuration.

namespace Hardware::Led {

class LedConfig : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Hardware::Led

// ---- Transceiver configuration.

namespace Xcvr {

class XcvrConfig : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Xcvr

// ---- Temperature sensing.

namespace Environment::Temperature {

class TempSensorConfig : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

class TempSensorStatus : public Nax::Entity {
public:
  using Entity::Entity;
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Environment::Temperature

// ---- MDIO access: the identifiers of a bus and a port, and the two kinds of access descriptor.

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

// The platform's configuration of one PHY port, the base of every PHY model's port configuration.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrTable.h"
#include "nax/Entity.h"
#include "nax/NaxType.h"
#include "platform/Types.h"

#include <cstdint>
#include <iosfwd>

// The PHY configuration's attributes, one row each, by kind: CONSTANT rows are the constructor
// arguments, read-only afterwards; VALUE rows the mutable attributes, each with its mutator and
// handler (a text among them is sent in pieces); the MADE row is a mutable attribute whose value
// is an entity that the configuration makes from the row's Type (its accessor, maker and removal
// are written out by hand). Each row is (id, name, Name, Type, Param).
#define HARDWARE_PHY_CONFIG_TABLE(CONSTANT, VALUE, MADE)                                           \
  CONSTANT(258, yoliDesc, YoliDesc, Nax::Ptr<MdioYoli::YoliDesc>,                                  \
           const Nax::Ptr<MdioYoli::YoliDesc>&)                                                    \
  CONSTANT(259, api, Api, Nax::String8, Nax::String8)                                              \
  CONSTANT(260, minBlobVersion, MinBlobVersion, Nax::String8, Nax::String8)                        \
  VALUE(261, model, Model, Nax::String8, Nax::String8)                                             \
  VALUE(262, hwRev, HwRev, Nax::String8, Nax::String8)                                             \
  VALUE(263, datasheetRegisterBase, DatasheetRegisterBase, unsigned char, unsigned char)           \
  VALUE(264, reset, Reset, Nax::Ptr<Fru::Gpo>, const Nax::Ptr<Fru::Gpo>&)                          \
  VALUE(265, interruptCtrl, InterruptCtrl, Nax::Ptr<Fru::IntCtrl>, const Nax::Ptr<Fru::IntCtrl>&)  \
  VALUE(266, xcvrConfig, XcvrConfig, Nax::Ptr<Xcvr::XcvrConfig>,                                   \
        const Nax::Ptr<Xcvr::XcvrConfig>&)                                                         \
  VALUE(267, managingMedia, ManagingMedia, bool, bool)                                             \
  VALUE(268, linkStatePollInterval, LinkStatePollInterval, double, const double&)                  \
  VALUE(270, linkStatePollIntIrqLinkUp, LinkStatePollIntIrqLinkUp, double, const double&)          \
  VALUE(272, linkStatePollIntIrqLinkDown, LinkStatePollIntIrqLinkDown, double, const double&)      \
  VALUE(274, irqModerationInterval, IrqModerationInterval, double, const double&)                  \
  VALUE(276, snapshotInterval, SnapshotInterval, double, const double&)                            \
  VALUE(278, xcvrDetectInterval, XcvrDetectInterval, double, const double&)                        \
  VALUE(280, irqXcvrDetectInterval, IrqXcvrDetectInterval, double, const double&)                  \
  VALUE(282, domUpdateInterval, DomUpdateInterval, double, const double&)                          \
  VALUE(284, domHwAccessInterval, DomHwAccessInterval, double, const double&)                      \
  VALUE(286, maxXcvrIdEepromReadTime, MaxXcvrIdEepromReadTime, double, const double&)              \
  VALUE(288, resetDwellTime, ResetDwellTime, double, const double&)                                \
  VALUE(290, wakeupTime, WakeupTime, double, const double&)                                        \
  VALUE(292, overrideMediaType, OverrideMediaType, Nax::String8, Nax::String8)                     \
  VALUE(293, ledConfig, LedConfig, Nax::Ptr<Hardware::Led::LedConfig>,                             \
        const Nax::Ptr<Hardware::Led::LedConfig>&)                                                 \
  VALUE(294, diagsMode, DiagsMode, Hardware::Phy::DiagsMode, Hardware::Phy::DiagsMode)             \
  VALUE(295, diagsModeEpoch, DiagsModeEpoch, unsigned int, unsigned int)                           \
  VALUE(296, driverRunMode, DriverRunMode, Hardware::Phy::DriverRunMode,                           \
        Hardware::Phy::DriverRunMode)                                                              \
  MADE(297, overrideEthIntfConfig, OverrideEthIntfConfig, Dulo::IntfId, Dulo::IntfId)              \
  VALUE(298, useOverrideEthIntfConfig, UseOverrideEthIntfConfig, bool, bool)                       \
  VALUE(300, loopback, Loopback, Hardware::Phy::Loopback, Hardware::Phy::Loopback)                 \
  VALUE(301, debugStateSnapshotRequest, DebugStateSnapshotRequest, double, const double&)          \
  VALUE(302, maxXauiSyncsUntilAlign, MaxXauiSyncsUntilAlign, unsigned int, unsigned int)           \
  VALUE(303, configReady, ConfigReady, bool, bool)

// The constructor arguments and the mutable attributes, as tables X(id, name, Name, Type, Param).
#define HARDWARE_PHY_CONFIG_CONSTANTS(X) HARDWARE_PHY_CONFIG_TABLE(X, PHY_NO_ROW, PHY_NO_ROW)
#define HARDWARE_PHY_CONFIG_ATTRS(X) HARDWARE_PHY_CONFIG_TABLE(PHY_NO_ROW, X, X)
// The mutable attributes that hold their value themselves: all but the MADE row.
#define HARDWARE_PHY_CONFIG_PLAIN_ATTRS(X) HARDWARE_PHY_CONFIG_TABLE(PHY_NO_ROW, X, PHY_NO_ROW)

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_PLATFORM_PHY_CONFIG_INCLUDED
#define PHY88E1680_PLATFORM_PHY_CONFIG_INCLUDED

namespace Hardware::Phy {

enum class DiagsMode : std::uint32_t { diagsModeOff = 0, diagsModeOn = 1 };
enum class DriverRunMode : std::uint32_t { driverRunModeNormal = 0, driverRunModeStandby = 1 };
enum class Loopback : std::uint32_t { loopbackNone = 0, loopbackLine = 1, loopbackSystem = 2 };

std::ostream& operator<<(std::ostream& os, DiagsMode v);
std::ostream& operator<<(std::ostream& os, DriverRunMode v);
std::ostream& operator<<(std::ostream& os, Loopback v);

} // namespace Hardware::Phy

template <> Nax::NaxType* Nax::fwkTypeOf<Hardware::Phy::DiagsMode>();
template <> Nax::NaxType* Nax::fwkTypeOf<Hardware::Phy::DriverRunMode>();
template <> Nax::NaxType* Nax::fwkTypeOf<Hardware::Phy::Loopback>();

namespace Hardware::Phy {

// The interface configuration that a PHY configuration's override names: made by the PHY
// configuration from an interface identifier, named after it, and unchanged for its lifetime.
class EthIntfConfig : public Nax::Entity {
public:
  explicit EthIntfConfig(Dulo::IntfId intfId) noexcept
      : Entity(Nax::Name(intfId.name())), intfId_(std::move(intfId)) {}
  const Dulo::IntfId& intfId() const noexcept { return intfId_; }
  NAX_ENTITY_TYPE_MEMBERS

private:
  Dulo::IntfId intfId_;
};

class PhyConfig : public Nax::NotifyingEntity {
public:
  class NaxNboAttrLogSa;
  class NotifieeConst;
  class Notifiee;

  struct AttrId {
    HARDWARE_PHY_CONFIG_CONSTANTS(PHY_ATTR_ID)
    HARDWARE_PHY_CONFIG_ATTRS(PHY_ATTR_ID)
  };

  PhyConfig(Nax::Name name, const Nax::Ptr<MdioYoli::YoliDesc>& yoliDesc, Nax::String8 api,
            Nax::String8 minBlobVersion) noexcept;

  HARDWARE_PHY_CONFIG_CONSTANTS(PHY_ATTR_ACCESSOR)
  HARDWARE_PHY_CONFIG_PLAIN_ATTRS(PHY_ATTR_ACCESSOR)

  HARDWARE_PHY_CONFIG_PLAIN_ATTRS(PHY_ATTR_VIRTUAL_MUTATOR)
  // A further way to change an attribute: add to the epoch.
  virtual void diagsModeEpochInc(unsigned int delta);

  // The interface override: the entity it names, null for none.
  Nax::Ptr<EthIntfConfig> overrideEthIntfConfigEntity() const noexcept {
    readCountInc();
    return overrideEthIntfConfig_;
  }
  // Its interface identifier, empty for none: the attribute's value as the generic interface and
  // the type's attribute table give it.
  Dulo::IntfId overrideEthIntfConfig() const noexcept {
    readCountInc();
    return overrideEthIntfConfig_ ? overrideEthIntfConfig_->intfId() : Dulo::IntfId();
  }
  // Makes the override's entity for `intfId` and answers it; an override that already names
  // `intfId` is kept and answered, and the empty identifier removes the override (answering
  // null). A change notifies onOverrideEthIntfConfig().
  virtual Nax::Ptr<EthIntfConfig> overrideEthIntfConfigIs(Dulo::IntfId intfId);
  // Removes the override and answers the entity it named, null when there was none (nothing is
  // notified then).
  virtual Nax::Ptr<EthIntfConfig> overrideEthIntfConfigDel();

  Nax::String8 attributeString(Nax::AttributeId id) const override;
  // Its attribute table lists the constants and the mutable attributes in identifier order.
  NAX_ENTITY_TYPE_MEMBERS

private:
  HARDWARE_PHY_CONFIG_ATTRS(PHY_ATTR_NOTIFIER_DECL)
  HARDWARE_PHY_CONFIG_CONSTANTS(PHY_ATTR_FIELD)
  HARDWARE_PHY_CONFIG_PLAIN_ATTRS(PHY_ATTR_FIELD)
  Nax::Ptr<EthIntfConfig> overrideEthIntfConfig_;
};

class PhyConfig::NotifieeConst : public Nax::EntityNotifiee<PhyConfig> {
public:
  HARDWARE_PHY_CONFIG_ATTRS(PHY_ATTR_HANDLER)
};

class PhyConfig::Notifiee : public PhyConfig::NotifieeConst {};

} // namespace Hardware::Phy

#endif // PHY88E1680_PLATFORM_PHY_CONFIG_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

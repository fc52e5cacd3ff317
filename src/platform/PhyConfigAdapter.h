// The platform's stream adapter of a PHY configuration, the base of every PHY model's port
// configuration adapter: its own reactor for the base type and one change handler per mutable
// attribute. Each handler writes the attribute's current value as a record at once, or, when the
// output cannot take it now, marks it owed in the adapter's flow-out; the flush writes what is
// owed. A model's adapter relays the handlers from its own reactor.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrTable.h"
#include "nax/FlowOut.h"
#include "nax/PairedStreamAdapter.h"
#include "platform/PhyConfig.h"

#include <cstdint>

// The PHY configuration's table: its mutable attributes, and those of them that hold their value
// themselves (all but the interface override, which is made from its value).
template <> struct Nax::Table::LogTable<Hardware::Phy::PhyConfig> {
  using X = Hardware::Phy::PhyConfig;
  static constexpr std::tuple attrs{HARDWARE_PHY_CONFIG_ATTRS(PHY_ATTR_TYPED_ROW)};
  static constexpr std::tuple plainAttrs{HARDWARE_PHY_CONFIG_PLAIN_ATTRS(PHY_ATTR_TYPED_ROW)};
  using Collections = std::tuple<>;
};

namespace Dulo {
// An interface identifier in a record: its name as a whole string.
IntfId nextValueOf(IntfId*, Nax::NboAttrLog::In& in);
} // namespace Dulo

namespace Hardware::Phy {

// The platform's converters of the numbers that carry its enumerations: a number that names no
// enumerator raises RangeException.
DiagsMode DiagsModeInstance(unsigned int value);
DriverRunMode DriverRunModeInstance(unsigned int value);
Loopback LoopbackInstance(unsigned int value);
// The same, found by the value type, for readers generic over an attribute table.
inline DiagsMode enumValueAt(DiagsMode*, unsigned int value) { return DiagsModeInstance(value); }
inline DriverRunMode enumValueAt(DriverRunMode*, unsigned int value) {
  return DriverRunModeInstance(value);
}
inline Loopback enumValueAt(Loopback*, unsigned int value) { return LoopbackInstance(value); }

class PhyConfig::NaxNboAttrLogSa
    : public Nax::PairedStreamAdapter<PhyConfig::NaxNboAttrLogSa, PhyConfig> {
public:
  class NaxNboAttrLogSaAdapter_;
  class FlowOut;

  NAX_SA_CONSTRUCTOR_DECL(PhyConfig)

  HARDWARE_PHY_CONFIG_ATTRS(NAX_SA_HANDLER_DECL)

  // Runs the handler of attribute `aid` through the virtual table; false when `aid` is not one of
  // the mutable attributes.
  bool handleAttribute(Nax::AttributeId aid);

  Nax::Ptr<Nax::NboAttrLog::FlowOut> flowOutIs(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                               const Nax::ConnectDesc& desc, bool flag,
                                               Nax::AttributeId start) override;
  // Writes the owed attributes from `start` on, in identifier order; answers the attribute at
  // which it stopped because the output asked it to, 0 once nothing from `start` on is owed.
  Nax::AttributeId handleAttrFlowOut(Nax::AttributeId start) override;

private:
  // The change handler of attribute `aid`, of type T, read by `get` (known here, so that the read
  // is inlined into the write).
  template <class T, T (PhyConfig::*get)() const noexcept> void attrHandle(Nax::AttributeId aid);
  bool gatesPass(Nax::AttributeId aid);
  struct OwedBitPolicy; // how an attribute stays owed, for the value writer
  void owedIs(Nax::AttributeId aid, bool owed);
  void overrideWrite(const Nax::Ptr<Nax::NboAttrLog::Out>& out, Nax::AttributeId aid);
};

// What the adapter owes its output: one bit per mutable attribute, in table order.
class PhyConfig::NaxNboAttrLogSa::FlowOut : public Nax::NboAttrLog::FlowOut {
public:
  // Everything from `start` on is owed at first.
  FlowOut(const Nax::Ptr<Nax::NboAttrLog::Out>& out, const Nax::Ptr<Nax::StreamAdapter>& adapter,
          const Nax::ConnectDesc& desc, bool flag, Nax::AttributeId start);

  bool owed(Nax::AttributeId aid) const noexcept;
  void owedIs(Nax::AttributeId aid, bool owed) noexcept;
  bool hasDirtyAttributes() const override;

private:
  std::uint64_t owed_ = 0;
};

// The reactor of a PHY configuration adapter of class Adapter, listening as Notifiee: it relays
// every handler of the platform's configuration to the adapter.
template <class Self, class Adapter, class Notifiee>
class PhyConfigSaReactor : public Nax::StreamAdapterReactor<Self, Adapter, Notifiee> {
public:
  using Nax::StreamAdapterReactor<Self, Adapter, Notifiee>::StreamAdapterReactor;
  HARDWARE_PHY_CONFIG_ATTRS(NAX_SA_FORWARD)
};

class PhyConfig::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public PhyConfigSaReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa, PhyConfig::Notifiee> {
public:
  using PhyConfigSaReactor::PhyConfigSaReactor;
};

} // namespace Hardware::Phy

#include "Phy88E1680/detail/MacroScopeEnd.h"

// Descriptors of the platform types that the configuration model refers to.
#include "nax/NaxType.h"
#include "platform/PhyConfig.h"
#include "platform/Types.h"

// The name is a hand-written string that the compiler does not compare with the template argument,
// so renaming or moving a type means changing both.
Nax::NaxType* Units::Celsius::_fwkType() { return Nax::frameworkType<Celsius>("Units::Celsius"); }

Nax::NaxType* Dulo::IntfId::_fwkType() { return Nax::frameworkType<IntfId>("Dulo::IntfId"); }

// The body is in the scope of the class, so the short name finds it there; the string still has to
// spell out the namespaces.
Nax::NaxType* Hardware::KembAccelId::_fwkType() {
  return Nax::frameworkType<KembAccelId>("Hardware::KembAccelId");
}

Nax::NaxType* Hardware::Mdio::BusId::_fwkType() {
  return Nax::frameworkType<BusId>("Hardware::Mdio::BusId");
}

Nax::NaxType* Hardware::Mdio::PortAddr::_fwkType() {
  return Nax::frameworkType<PortAddr>("Hardware::Mdio::PortAddr");
}

// An enumeration cannot have a static _fwkType() member, so its descriptor comes from a
// specialization of fwkTypeOf. PhyConfig.h declares the specialization, which has to be visible
// before any use that would otherwise instantiate the primary template.
template <> Nax::NaxType* Nax::fwkTypeOf<Hardware::Phy::DiagsMode>() {
  return frameworkType<Hardware::Phy::DiagsMode>("Hardware::Phy::DiagsMode");
}

template <> Nax::NaxType* Nax::fwkTypeOf<Hardware::Phy::DriverRunMode>() {
  return frameworkType<Hardware::Phy::DriverRunMode>("Hardware::Phy::DriverRunMode");
}

template <> Nax::NaxType* Nax::fwkTypeOf<Hardware::Phy::Loopback>() {
  return frameworkType<Hardware::Phy::Loopback>("Hardware::Phy::Loopback");
}

// Entity types without attributes of their own.
Nax::NaxType* Fru::Gpo::_fwkType() {
  // The second argument is the address of the base's descriptor function, not its result: this
  // expression does not itself call Entity::_fwkType(). The entity types below pass it in the same
  // way.
  return Nax::frameworkType<Gpo>("Fru::Gpo", &Nax::Entity::_fwkType);
}

Nax::NaxType* Fru::IntCtrl::_fwkType() {
  return Nax::frameworkType<IntCtrl>("Fru::IntCtrl", &Nax::Entity::_fwkType);
}

Nax::NaxType* Environment::Temperature::TempSensorConfig::_fwkType() {
  return Nax::frameworkType<TempSensorConfig>("Environment::Temperature::TempSensorConfig",
                                              &Nax::Entity::_fwkType);
}

Nax::NaxType* Environment::Temperature::TempSensorStatus::_fwkType() {
  return Nax::frameworkType<TempSensorStatus>("Environment::Temperature::TempSensorStatus",
                                              &Nax::Entity::_fwkType);
}

Nax::NaxType* Xcvr::XcvrConfig::_fwkType() {
  return Nax::frameworkType<XcvrConfig>("Xcvr::XcvrConfig", &Nax::Entity::_fwkType);
}

Nax::NaxType* Hardware::Led::LedConfig::_fwkType() {
  return Nax::frameworkType<LedConfig>("Hardware::Led::LedConfig", &Nax::Entity::_fwkType);
}

Nax::NaxType* MdioYoli::YoliDesc::_fwkType() {
  return Nax::frameworkType<YoliDesc>("MdioYoli::YoliDesc", &Nax::Entity::_fwkType);
}

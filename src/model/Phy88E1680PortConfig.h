// The configuration of one port of an 88E1680 PHY: the platform's PHY configuration and the port's
// number within its core.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "platform/PhyConfig.h"
#include "platform/Types.h"

namespace Hardware::Alaska {

class Phy88E1680PortConfig : public Hardware::Phy::PhyConfig {
public:
  PHY_MODEL_ENTITY_MEMBERS

  // The base's attributes keep their numbers; this type adds only portId.
  struct AttrId : PhyConfig::AttrId {
    static constexpr Nax::AttributeId portId = 386;
  };

  Phy88E1680PortConfig(Nax::Name name, const Nax::Ptr<MdioYoli::YoliDesc>& yoliDesc,
                       Nax::String8 api, Nax::String8 minBlobVersion,
                       PhyAlaskaTypes::PortId portId) noexcept;

  PhyAlaskaTypes::PortId portId() const noexcept {
    readCountInc();
    return portId_;
  }

  Nax::String8 attributeString(Nax::AttributeId id) const override;

  // The chain link of the port-configuration directory's hash map; setting it counts as a change.
  Phy88E1680PortConfig* chainNext() const noexcept { return chainNext_.get(); }
  void chainNextIs(Nax::Ptr<Phy88E1680PortConfig> next) noexcept;

private:
  Nax::Ptr<Phy88E1680PortConfig> chainNext_;
  PhyAlaskaTypes::PortId portId_;
};

// A port configuration's reactors are its base's: they live in the base's reactor list and hear
// the base's handlers.
class Phy88E1680PortConfig::NotifieeConst : public Hardware::Phy::PhyConfig::NotifieeConst {};

class Phy88E1680PortConfig::Notifiee : public Phy88E1680PortConfig::NotifieeConst {};

template <> struct Schema::TypeTable<Phy88E1680PortConfig> {
  static constexpr CtorArg ctorArgs[] = {nameArg,
                                         {"yoliDesc", "MdioYoli::YoliDesc"},
                                         {"api", "Nax::String"},
                                         {"minBlobVersion", "Nax::String"},
                                         {"portId", "PhyAlaskaTypes::PortId"}};
  // The base's attributes come as copies of its table.
  static constexpr AttrRow attrs[] = {hasAttrLogInterfaceRow,
                                      {Phy88E1680PortConfig::AttrId::portId, "portId",
                                       AttrKind::constArg, &PhyAlaskaTypes::PortId::_fwkType}};
  static constexpr TypeRow row{"Phy88E1680PortConfig", &Hardware::Phy::PhyConfig::_fwkType, true,
                               ctorArgs, attrs};
};

// Its stream adapters and generic interface supply the descriptor's own operations.
class Phy88E1680PortConfig::_Type : public Schema::ModelType<Phy88E1680PortConfig> {
  PHY_NEW_ENTITY_FROM_LOG_DECL(Schema::ModelType<Phy88E1680PortConfig>)
};

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

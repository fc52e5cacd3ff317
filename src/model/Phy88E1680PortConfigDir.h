// The directory of port configurations, by name.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "model/Phy88E1680PortConfig.h"

// X(coll, Coll, Shape): the collections, in the order of the resync step.
#define PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(X)                                                  \
  X(phyConfig, PhyConfig, Hardware::Alaska::Phy88E1680PortConfigDir::PhyConfigShape)

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_MODEL_PORT_CONFIG_DIR_INCLUDED
#define PHY88E1680_MODEL_PORT_CONFIG_DIR_INCLUDED

namespace Hardware::Alaska {

class Phy88E1680PortConfigDir : public Nax::NotifyingEntity {
public:
  PHY_MODEL_ENTITY_MEMBERS

  struct AttrId {
    // Attribute ids are scoped to their type: 258 is also phyStatus in Phy88E1680PortStatusDir.
    static constexpr Nax::AttributeId phyConfig = 258;
  };

  struct PhyConfigShape
      : Nax::SelfNodeShape<Phy88E1680PortConfig, Nax::NameHashMap<Phy88E1680PortConfig>> {
    using Owner = Phy88E1680PortConfigDir;
    static constexpr Nax::AttributeId id = AttrId::phyConfig;
    // The constructor arguments after the name, in constructor order, each paired with the
    // accessor that reads it back. A new argument must also go into the collection's two lists
    // below and into the entity's ctorArgs.
    static constexpr auto args =
        std::make_tuple(Nax::ctorArg("yoliDesc", &Phy88E1680PortConfig::yoliDesc),
                        Nax::ctorArg("api", &Phy88E1680PortConfig::api),
                        Nax::ctorArg("minBlobVersion", &Phy88E1680PortConfig::minBlobVersion),
                        Nax::ctorArg("portId", &Phy88E1680PortConfig::portId));
    static void onMember(Nax::PtrInterface::NotifieeConst& reactor, const Map::Key& key);
  };

  explicit Phy88E1680PortConfigDir(Nax::Name name) noexcept : NotifyingEntity(std::move(name)) {}

  // The first list declares the parameters and the second passes them on, so both need the same
  // order. The name is in neither.
  PHY_OWNING_COLLECTION(phyConfig, PhyConfig, PhyConfigShape,
                        (const Nax::Ptr<MdioYoli::YoliDesc>& yoliDesc, Nax::String8 api,
                         Nax::String8 minBlobVersion, PhyAlaskaTypes::PortId portId),
                        (yoliDesc, api, minBlobVersion, portId))

  Nax::String8 attributeString(Nax::AttributeId id) const override;

private:
  // Bases are built before members, so the NotifyingEntity part of *this exists when the
  // collection receives it.
  Nax::Collection<PhyConfigShape> phyConfig_{*this};
};

class Phy88E1680PortConfigDir::NotifieeConst : public Nax::EntityNotifiee<Phy88E1680PortConfigDir> {
public:
  // The same list feeds PHY_DIRECTORY_TYPE below, which keeps the handlers and the type
  // description in step.
  PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_COLLECTION_HANDLERS_ROW)
};

class Phy88E1680PortConfigDir::Notifiee : public Phy88E1680PortConfigDir::NotifieeConst {};

PHY_DIRECTORY_TYPE(Phy88E1680PortConfigDir, PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS)

} // namespace Hardware::Alaska

#endif // PHY88E1680_MODEL_PORT_CONFIG_DIR_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

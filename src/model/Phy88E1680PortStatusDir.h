// The directory of port statuses, by name.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "model/Phy88E1680PortStatus.h"

// X(coll, Coll, Shape): the collections, in the order of the resync step.
#define PHY88E1680_PORT_STATUS_DIR_COLLECTIONS(X)                                                  \
  X(phyStatus, PhyStatus, Hardware::Alaska::Phy88E1680PortStatusDir::PhyStatusShape)

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_MODEL_PORT_STATUS_DIR_INCLUDED
#define PHY88E1680_MODEL_PORT_STATUS_DIR_INCLUDED

namespace Hardware::Alaska {

class Phy88E1680PortStatusDir : public Nax::NotifyingEntity {
public:
  PHY_MODEL_ENTITY_MEMBERS

  struct AttrId {
    // Numbered within this type only: in Phy88E1680PortStatus, 258 is ethIntfStatus.
    static constexpr Nax::AttributeId phyStatus = 258;
  };

  struct PhyStatusShape
      : Nax::SelfNodeShape<Phy88E1680PortStatus, Nax::NameHashMap<Phy88E1680PortStatus>> {
    using Owner = Phy88E1680PortStatusDir;
    static constexpr Nax::AttributeId id = AttrId::phyStatus;
    // Pairs each constructor argument after the name with the accessor that returns it. Both are
    // constants of the status, so they still give the construction values later on.
    static constexpr auto args =
        std::make_tuple(Nax::ctorArg("ethIntfStatus", &Phy88E1680PortStatus::ethIntfStatus),
                        Nax::ctorArg("portId", &Phy88E1680PortStatus::portId));
    // The reactor arrives as the general notifiee base, because this directory's own NotifieeConst
    // is completed only further down.
    static void onMember(Nax::PtrInterface::NotifieeConst& reactor, const Map::Key& key);
  };

  explicit Phy88E1680PortStatusDir(Nax::Name name) noexcept : NotifyingEntity(std::move(name)) {}

  // Parameters first, then the same names as arguments; keep the order equal to that of the
  // Phy88E1680PortStatus constructor.
  PHY_OWNING_COLLECTION(phyStatus, PhyStatus, PhyStatusShape,
                        (const Nax::Ptr<Interface::EthPhyIntfStatus>& ethIntfStatus,
                         PhyAlaskaTypes::PortId portId),
                        (ethIntfStatus, portId))

  Nax::String8 attributeString(Nax::AttributeId id) const override;

private:
  // Declared after the shape and its ids, which it needs complete.
  Nax::Collection<PhyStatusShape> phyStatus_{*this};
};

class Phy88E1680PortStatusDir::NotifieeConst : public Nax::EntityNotifiee<Phy88E1680PortStatusDir> {
public:
  // One row per collection in the list; a collection added there gets its handlers here and its
  // place in the directory type below.
  PHY88E1680_PORT_STATUS_DIR_COLLECTIONS(PHY_COLLECTION_HANDLERS_ROW)
};

class Phy88E1680PortStatusDir::Notifiee : public Phy88E1680PortStatusDir::NotifieeConst {};

PHY_DIRECTORY_TYPE(Phy88E1680PortStatusDir, PHY88E1680_PORT_STATUS_DIR_COLLECTIONS)

} // namespace Hardware::Alaska

#endif // PHY88E1680_MODEL_PORT_STATUS_DIR_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

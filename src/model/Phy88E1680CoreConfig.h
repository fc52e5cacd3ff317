// The configuration of one PHY core of four ports: its lane options, its MDIO accesses, and the
// configurations and statuses of its ports, which the port directories own.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "model/Phy88E1680PortConfig.h"
#include "model/Phy88E1680PortStatus.h"
#include "platform/Types.h"

// X(id, name, Name, Type, Param)
#define PHY88E1680_CORE_CONFIG_ATTRS(X)                                                            \
  X(258, crossover01, Crossover01, bool, bool)                                                     \
  X(259, crossover23, Crossover23, bool, bool)                                                     \
  X(260, hostTxPolaritySwapped, HostTxPolaritySwapped, bool, bool)                                 \
  X(261, hostRxPolaritySwapped, HostRxPolaritySwapped, bool, bool)

// X(coll, Coll, Shape): the collections, in the order of the resync step.
#define PHY88E1680_CORE_CONFIG_COLLECTIONS(X)                                                      \
  X(yoliDesc, YoliDesc, Hardware::Alaska::Phy88E1680CoreConfig::YoliDescShape)                     \
  X(phyConfig, PhyConfig, Hardware::Alaska::Phy88E1680CoreConfig::PhyConfigShape)                  \
  X(phyStatus, PhyStatus, Hardware::Alaska::Phy88E1680CoreConfig::PhyStatusShape)

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_MODEL_CORE_CONFIG_INCLUDED
#define PHY88E1680_MODEL_CORE_CONFIG_INCLUDED

namespace Hardware::Alaska {

class Phy88E1680CoreConfig : public Nax::NotifyingEntity {
public:
  PHY_MODEL_ENTITY_MEMBERS

  struct AttrId {
    PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_ID)
    static constexpr Nax::AttributeId yoliDesc = 262;
    static constexpr Nax::AttributeId phyConfig = 263;
    static constexpr Nax::AttributeId phyStatus = 264;
  };

  struct YoliDescTraits;
  struct YoliDescShape;

  // A node of the yoliDesc map, holding one descriptor. While the node is filed it keeps its
  // descriptor, so that it always stands under its descriptor's name.
  class NaxYoliDesc : public Nax::PtrInterface {
  public:
    NaxYoliDesc() noexcept = default;
    ~NaxYoliDesc() override;

    const Nax::Ptr<PuxMdio::YoliDesc>& yoliDesc() const noexcept { return yoliDesc_; }
    Nax::Ptr<PuxMdio::YoliDesc> newYoliDesc(Nax::Name name, Hardware::KembAccelId kembAccelId,
                                            Hardware::Mdio::BusId busId,
                                            Hardware::Mdio::PortAddr portAddr) const;
    Nax::Ptr<PuxMdio::YoliDesc> yoliDescIs(Nax::Name name, Hardware::KembAccelId kembAccelId,
                                           Hardware::Mdio::BusId busId,
                                           Hardware::Mdio::PortAddr portAddr);
    Nax::Ptr<PuxMdio::YoliDesc> yoliDescDel();

  private:
    friend struct YoliDescTraits;
    friend struct YoliDescShape;
    void refuseWhileFiled(const std::string& change) const;
    Nax::Ptr<PuxMdio::YoliDesc> release() noexcept;

    Nax::Ptr<PuxMdio::YoliDesc> yoliDesc_;
    Nax::Ptr<NaxYoliDesc> next_;
    bool filed_ = false;
  };

  struct YoliDescTraits {
    using Key = Nax::Name;
    static const Nax::Name& key(const NaxYoliDesc& n) noexcept { return n.yoliDesc_->nameRef(); }
    static std::uint32_t hash(const Nax::Name& key) noexcept { return key.hash(); }
    static NaxYoliDesc* next(const NaxYoliDesc& n) noexcept { return n.next_.get(); }
    static void nextIs(NaxYoliDesc& n, Nax::Ptr<NaxYoliDesc> next) noexcept {
      n.next_ = std::move(next);
    }
  };

  struct YoliDescShape {
    using Owner = Phy88E1680CoreConfig;
    static constexpr bool owning = true;
    using Element = PuxMdio::YoliDesc;
    using Node = NaxYoliDesc;
    using Map = Nax::HashMap<NaxYoliDesc, YoliDescTraits>;
    static constexpr Nax::AttributeId id = AttrId::yoliDesc;
    // An existing descriptor is returned as it is: its other arguments are not compared.
    static constexpr std::tuple<> args{};
    // The descriptor's constructor arguments, as its registration names them.
    static constexpr Schema::CtorArg elementArgs[] = {Schema::nameArg,
                                                      {"kembAccelId", "Hardware::KembAccelId"},
                                                      {"busId", "Hardware::Mdio::BusId"},
                                                      {"portAddr", "Hardware::Mdio::PortAddr"}};
    static Element* element(Node& n) noexcept { return n.yoliDesc_.get(); }
    static Nax::Ptr<Node> make(const Nax::Name& name, Hardware::KembAccelId kembAccelId,
                               Hardware::Mdio::BusId busId, Hardware::Mdio::PortAddr portAddr);
    static void filedIs(Node& n, bool filed) noexcept { n.filed_ = filed; }
    static void onMember(Nax::PtrInterface::NotifieeConst& reactor, const Map::Key& key);
  };

// The description of a referencing collection `coll` of elements E keyed by their portId; a null
// element is refused with a message naming the collection.
#define PHY88E1680_CORE_REFERENCE_SPEC(Shape, E, coll)                                             \
  struct Shape : Nax::ReferenceShape<E, &E::portId> {                                              \
    using Owner = Phy88E1680CoreConfig;                                                            \
    static constexpr Nax::AttributeId id = AttrId::coll;                                           \
    /* Referenced members are keyed by their port. */                                              \
    static constexpr const char* keyAttrName = "portId";                                           \
    static constexpr const char* nullMessage =                                                     \
        "null _" #coll " parameter to mutator for Hardware::Alaska::Phy88E1680CoreConfig::" #coll  \
        " not allowed\"";                                                                          \
    static void onMember(Nax::PtrInterface::NotifieeConst& reactor, const Map::Key& key);          \
  };
  PHY88E1680_CORE_REFERENCE_SPEC(PhyConfigShape, Phy88E1680PortConfig, phyConfig)
  PHY88E1680_CORE_REFERENCE_SPEC(PhyStatusShape, Phy88E1680PortStatus, phyStatus)
#undef PHY88E1680_CORE_REFERENCE_SPEC

  using NaxPhyConfig = PhyConfigShape::Node;
  using NaxPhyStatus = PhyStatusShape::Node;

  explicit Phy88E1680CoreConfig(Nax::Name name) noexcept : NotifyingEntity(std::move(name)) {}

  PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_ACCESSOR)
  PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_MUTATOR)

  PHY_OWNING_COLLECTION(yoliDesc, YoliDesc, YoliDescShape,
                        (Hardware::KembAccelId kembAccelId, Hardware::Mdio::BusId busId,
                         Hardware::Mdio::PortAddr portAddr),
                        (kembAccelId, busId, portAddr))
  PHY_REFERENCING_COLLECTION(phyConfig, PhyConfig, PhyConfigShape)
  PHY_REFERENCING_COLLECTION(phyStatus, PhyStatus, PhyStatusShape)

  Nax::String8 attributeString(Nax::AttributeId id) const override;

private:
  PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_NOTIFIER_DECL)
  PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_FIELD)
  // Members go in reverse order: the descriptors are removed, with notifications, while the
  // referencing collections can still be read; those then go silently.
  Nax::Collection<PhyConfigShape> phyConfig_{*this};
  Nax::Collection<PhyStatusShape> phyStatus_{*this};
  Nax::Collection<YoliDescShape> yoliDesc_{*this};
};

class Phy88E1680CoreConfig::NotifieeConst : public Nax::EntityNotifiee<Phy88E1680CoreConfig> {
public:
  PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_HANDLER)
  PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_COLLECTION_HANDLERS_ROW)
};

class Phy88E1680CoreConfig::Notifiee : public Phy88E1680CoreConfig::NotifieeConst {};

template <> struct Schema::TypeTable<Phy88E1680CoreConfig> {
  // clang-format off
  static constexpr AttrRow attrs[] = {
      hasAttrLogInterfaceRow,
      PHY88E1680_CORE_CONFIG_ATTRS(PHY_ATTR_ROW_MUTABLE)
      PHY88E1680_CORE_CONFIG_COLLECTIONS(PHY_COLLECTION_ROW)
      fwkKeyRow};
  // clang-format on
  static constexpr TypeRow row{"Phy88E1680CoreConfig", &Nax::Entity::_fwkType, true, nameArgs,
                               attrs};
};

// Its stream adapters and generic interface supply the descriptor's own operations.
class Phy88E1680CoreConfig::_Type : public Schema::ModelType<Phy88E1680CoreConfig> {
  PHY_NEW_ENTITY_FROM_LOG_DECL(Schema::ModelType<Phy88E1680CoreConfig>)
};

} // namespace Hardware::Alaska

#endif // PHY88E1680_MODEL_CORE_CONFIG_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

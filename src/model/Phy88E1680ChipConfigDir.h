// The root of the configuration tree: the chips, in ascending name order.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "model/Phy88E1680ChipConfig.h"

// X(coll, Coll, Shape): the collections, in the order of the resync step.
#define PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(X)                                                  \
  X(chipConfig, ChipConfig, Hardware::Alaska::Phy88E1680ChipConfigDir::ChipConfigShape)

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_MODEL_CHIP_CONFIG_DIR_INCLUDED
#define PHY88E1680_MODEL_CHIP_CONFIG_DIR_INCLUDED

namespace Hardware::Alaska {

class Phy88E1680ChipConfigDir : public Nax::NotifyingEntity {
public:
  PHY_MODEL_ENTITY_MEMBERS

  struct AttrId {
    // Identifiers are numbered per type: 258 is chipId in Phy88E1680ChipConfig.
    static constexpr Nax::AttributeId chipConfig = 258;
  };

  struct ChipConfigShape
      : Nax::SelfNodeShape<Phy88E1680ChipConfig, Nax::NameTreeMap<Phy88E1680ChipConfig>> {
    using Owner = Phy88E1680ChipConfigDir;
    static constexpr Nax::AttributeId id = AttrId::chipConfig;
    // Pairs the extra constructor argument with the accessor that reads it back from an existing
    // chip.
    static constexpr auto args =
        std::make_tuple(Nax::ctorArg("chipId", &Phy88E1680ChipConfig::chipId));
    static void onMember(Nax::PtrInterface::NotifieeConst& reactor, const Map::Key& key);
  };

  // DirectoryType makes directories from a name alone, so this must stay callable that way.
  explicit Phy88E1680ChipConfigDir(Nax::Name name) noexcept : NotifyingEntity(std::move(name)) {}

  PHY_OWNING_COLLECTION(chipConfig, ChipConfig, ChipConfigShape, (unsigned char chipId), (chipId))

  Nax::String8 attributeString(Nax::AttributeId id) const override;

private:
  Nax::Collection<ChipConfigShape> chipConfig_{*this};
};

class Phy88E1680ChipConfigDir::NotifieeConst : public Nax::EntityNotifiee<Phy88E1680ChipConfigDir> {
public:
  PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_COLLECTION_HANDLERS_ROW)
};

class Phy88E1680ChipConfigDir::Notifiee : public Phy88E1680ChipConfigDir::NotifieeConst {};

PHY_DIRECTORY_TYPE(Phy88E1680ChipConfigDir, PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS)

} // namespace Hardware::Alaska

#endif // PHY88E1680_MODEL_CHIP_CONFIG_DIR_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The configuration of one 88E1680 chip and its cores.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "model/Phy88E1680CoreConfig.h"
#include "nax/AttrTable.h"
#include "platform/Types.h"

// The chip's attributes, one row each, by kind: the CONSTANT row is the constructor argument,
// STRING rows are texts (written in pieces), VALUE rows scalars and entity references. Each row is
// (id, name, Name, Type, Param).
#define PHY88E1680_CHIP_CONFIG_TABLE(CONSTANT, STRING, VALUE)                                      \
  CONSTANT(258, chipId, ChipId, unsigned char, unsigned char)                                      \
  STRING(259, model, Model, Nax::String8, Nax::String8)                                            \
  STRING(260, hwRev, HwRev, Nax::String8, Nax::String8)                                            \
  VALUE(261, reset, Reset, Nax::Ptr<Fru::Gpo>, const Nax::Ptr<Fru::Gpo>&)                          \
  VALUE(262, interruptCtrl, InterruptCtrl, Nax::Ptr<Fru::IntCtrl>, const Nax::Ptr<Fru::IntCtrl>&)  \
  VALUE(263, configReady, ConfigReady, bool, bool)                                                 \
  VALUE(264, poeSupported, PoeSupported, bool, bool)                                               \
  VALUE(265, ledMatrixMode, LedMatrixMode, bool, bool)                                             \
  VALUE(266, ledActiveLow, LedActiveLow, bool, bool)                                               \
  VALUE(267, tempSensorConfig, TempSensorConfig,                                                   \
        Nax::Ptr<Environment::Temperature::TempSensorConfig>,                                      \
        const Nax::Ptr<Environment::Temperature::TempSensorConfig>&)                               \
  VALUE(268, tempSensorStatus, TempSensorStatus,                                                   \
        Nax::Ptr<Environment::Temperature::TempSensorStatus>,                                      \
        const Nax::Ptr<Environment::Temperature::TempSensorStatus>&)                               \
  VALUE(269, lowerTempBound, LowerTempBound, Units::Celsius, const Units::Celsius&)                \
  VALUE(270, upperTempBound, UpperTempBound, Units::Celsius, const Units::Celsius&)

// The constructor argument, every mutable attribute, and the texts alone, as tables
// X(id, name, Name, Type, Param).
#define PHY88E1680_CHIP_CONFIG_CONSTANTS(X) PHY88E1680_CHIP_CONFIG_TABLE(X, PHY_NO_ROW, PHY_NO_ROW)
#define PHY88E1680_CHIP_CONFIG_ATTRS(X) PHY88E1680_CHIP_CONFIG_TABLE(PHY_NO_ROW, X, X)
#define PHY88E1680_CHIP_CONFIG_STRINGS(X) PHY88E1680_CHIP_CONFIG_TABLE(PHY_NO_ROW, X, PHY_NO_ROW)

// X(coll, Coll, Shape): the collections, in the order of the resync step.
#define PHY88E1680_CHIP_CONFIG_COLLECTIONS(X)                                                      \
  X(coreConfig, CoreConfig, Hardware::Alaska::Phy88E1680ChipConfig::CoreConfigShape)

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_MODEL_CHIP_CONFIG_INCLUDED
#define PHY88E1680_MODEL_CHIP_CONFIG_INCLUDED

namespace Hardware::Alaska {

class Phy88E1680ChipConfig : public Nax::NotifyingEntity {
public:
  PHY_MODEL_ENTITY_MEMBERS

  struct AttrId {
    PHY88E1680_CHIP_CONFIG_CONSTANTS(PHY_ATTR_ID)
    PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_ID)
    static constexpr Nax::AttributeId coreConfig = 271;
  };

  struct CoreConfigShape
      : Nax::SelfNodeShape<Phy88E1680CoreConfig, Nax::NameTreeMap<Phy88E1680CoreConfig>> {
    using Owner = Phy88E1680ChipConfig;
    static constexpr Nax::AttributeId id = AttrId::coreConfig;
    static void onMember(Nax::PtrInterface::NotifieeConst& reactor, const Map::Key& key);
  };

  Phy88E1680ChipConfig(Nax::Name name, unsigned char chipId) noexcept;

  PHY88E1680_CHIP_CONFIG_CONSTANTS(PHY_ATTR_ACCESSOR)
  PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_ACCESSOR)
  PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_MUTATOR)

  PHY_OWNING_COLLECTION(coreConfig, CoreConfig, CoreConfigShape, (), ())

  Nax::String8 attributeString(Nax::AttributeId id) const override;

private:
  PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_NOTIFIER_DECL)
  PHY88E1680_CHIP_CONFIG_CONSTANTS(PHY_ATTR_FIELD)
  PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_FIELD)
  Nax::Collection<CoreConfigShape> coreConfig_{*this};
};

class Phy88E1680ChipConfig::NotifieeConst : public Nax::EntityNotifiee<Phy88E1680ChipConfig> {
public:
  PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_HANDLER)
  PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_COLLECTION_HANDLERS_ROW)
};

class Phy88E1680ChipConfig::Notifiee : public Phy88E1680ChipConfig::NotifieeConst {};

template <> struct Schema::TypeTable<Phy88E1680ChipConfig> {
  static constexpr CtorArg ctorArgs[] = {nameArg, {"chipId", "U8"}};
  // clang-format off
  static constexpr AttrRow attrs[] = {
      hasAttrLogInterfaceRow,
      PHY88E1680_CHIP_CONFIG_CONSTANTS(PHY_ATTR_ROW_CONSTANT)
      PHY88E1680_CHIP_CONFIG_ATTRS(PHY_ATTR_ROW_MUTABLE)
      PHY88E1680_CHIP_CONFIG_COLLECTIONS(PHY_COLLECTION_ROW)
      fwkKeyRow};
  // clang-format on
  static constexpr TypeRow row{"Phy88E1680ChipConfig", &Nax::Entity::_fwkType, true, ctorArgs,
                               attrs};
};

// Its stream adapters and generic interface supply the descriptor's own operations.
class Phy88E1680ChipConfig::_Type : public Schema::ModelType<Phy88E1680ChipConfig> {
  PHY_NEW_ENTITY_FROM_LOG_DECL(Schema::ModelType<Phy88E1680ChipConfig>)
};

// A new chip of that name and chip identifier, without parent and in no directory; each call
// makes a new one, also for a name in use elsewhere.
Nax::Ptr<Phy88E1680ChipConfig> phy88E1680ChipConfigFactory(Nax::Name name, unsigned char chipId);

} // namespace Hardware::Alaska

#endif // PHY88E1680_MODEL_CHIP_CONFIG_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"

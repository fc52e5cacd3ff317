// Named entities without attributes of their own: only a name and reactors.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "model/TypeTable.h"
#include "nax/Entity.h"

// Defines entity class Class of Hardware::Alaska with its reactor classes and its descriptor (in
// that namespace); PHY_DESCRIPTOR_DEF(Class) in a source file defines the descriptor's accessor.
#define PHY88E1680_NAMED_ENTITY(Class)                                                             \
  class Class : public Nax::NotifyingEntity {                                                      \
  public:                                                                                          \
    PHY_ATTR_LOG_HOOKS                                                                             \
    class NotifieeConst;                                                                           \
    class Notifiee;                                                                                \
    PHY_ENTITY_DESCRIPTOR_MEMBERS                                                                  \
    explicit Class(Nax::Name name) noexcept : NotifyingEntity(std::move(name)) {}                  \
  };                                                                                               \
  class Class::NotifieeConst : public Nax::EntityNotifiee<Class> {};                               \
  class Class::Notifiee : public Class::NotifieeConst {};                                          \
  template <> struct Schema::TypeTable<Class> {                                                    \
    static constexpr AttrRow attrs[] = {hasAttrLogInterfaceRow};                                   \
    static constexpr TypeRow row{#Class, &Nax::Entity::_fwkType, true, nameArgs, attrs};           \
  };                                                                                               \
  class Class::_Type : public Schema::ModelType<Class> {                                           \
    PHY_NEW_ENTITY_FROM_LOG_DECL(Schema::ModelType<Class>)                                         \
  };

#include "Phy88E1680/detail/MacroScopeEnd.h"

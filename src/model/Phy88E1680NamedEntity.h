// Named entities without attributes of their own: only a name and reactors.
#pragma once

#include "attrlog/EntityHooks.h"
#include "nax/Entity.h"

// Defines entity class Class of Hardware::Alaska with its reactor classes (in that namespace).
#define PHY88E1680_NAMED_ENTITY(Class)                                                             \
  class Class : public Nax::NotifyingEntity {                                                      \
  public:                                                                                          \
    PHY_ATTR_LOG_HOOKS                                                                             \
    class NotifieeConst;                                                                           \
    class Notifiee;                                                                                \
    explicit Class(Nax::Name name) noexcept : NotifyingEntity(std::move(name)) {}                  \
  };                                                                                               \
  class Class::NotifieeConst : public Nax::EntityNotifiee<Class> {};                               \
  class Class::Notifiee : public Class::NotifieeConst {};

#include "nax/Collection.h"

#include "nax/AdapterHooks.h"

namespace Nax {

void throwReinstantiating(const Name& name, const char* argument, const String8& given,
                          const String8& current) {
  throwNameInUseException("Reinstantiating the entity with name " + valueToStrep(name).str() +
                          " where constructor parameter attribute _" + argument +
                          " has a different value of " + given.str() +
                          " than the current value of " + current.str() + " not allowed");
}

void throwKeyInUse(const String8& key) {
  throwNameInUseException("Reinstantiating the member with key " + key.str() + " not allowed");
}

void CollectionAccess::memberLeft(const NotifyingEntity& member) {
  Hooks::ownedAdaptersRelease(member);
}

} // namespace Nax

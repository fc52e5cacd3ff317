/*
 * Gives entities their default behaviour: a path built through the parents, the names of the
 * framework's attributes, word to the reactors when the last reference goes, and null adapters for
 * types that do not stream.
 */
#include "nax/Entity.h"

#include "nax/StreamAdapter.h"

namespace Nax {

Entity::~Entity() = default;

String8 Entity::fullName() const {
  if (!parent_) {
    return String8(name_);
  }
  // Recurses up to the entity without a parent: c in b in a gives "a/b/c".
  return String8(parent_->fullName().str() + "/" + name_.str());
}

String8 Entity::attributeString(AttributeId id) const {
  switch (id) {
  case 0:
    return "fwkKey";
  case 154:
    return "naxHasAttrLogInterface";
  default:
    return {};
  }
}

NotifyingEntity::~NotifyingEntity() { reactors_.clearOnDestroy(); }

void NotifyingEntity::zeroReferencesIs(bool) {
  dispatch(reactors_, 5, [](PtrInterface::NotifieeConst& r) { r.onZeroReferences(); });
}

void Entity::handleZeroRef() const noexcept {
  try {
    // The hook is const, but telling the reactors is not. An exception leaving this noexcept
    // function would end the process.
    const_cast<Entity*>(this)->zeroReferencesIs(true);
  } catch (...) {
    // A reactor that fails to take the news cannot stop the entity from going away.
  }
}

Ptr<const Entity::NaxNboAttrLogSa>
Entity::naxNboAttrLogSa(const Ptr<const NboAttrLog::Out>&) const {
  return {};
}
Ptr<Entity::NaxNboAttrLogSa> Entity::naxNboAttrLogSa(const Ptr<const NboAttrLog::Out>&) {
  return {};
}
Ptr<const Entity::NaxNboAttrLogSa>
Entity::naxNboAttrLogSaForMsgChannel(const Ptr<NaxNboAttrLogSa>&) const {
  return {};
}
Ptr<Entity::NaxNboAttrLogSa> Entity::naxNboAttrLogSaIs(Nax_BitSet, unsigned int,
                                                       const Ptr<NboAttrLog::Out>&, PtrInterface*) {
  return {};
}
Ptr<Entity::NaxNboAttrLogSa> Entity::naxNboAttrLogSaDel(const Ptr<const NboAttrLog::Out>&) {
  return {};
}

} // namespace Nax

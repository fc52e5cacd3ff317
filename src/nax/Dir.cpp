/*
 * Files entities by name and keeps each one's uncounted parent pointer in step with its entry.
 */
#include "nax/Dir.h"

#include "nax/Exception.h"

namespace Nax {

Dir::~Dir() {
  for (auto& [key, e] : entries_) {
    // An entity since filed in another directory keeps that newer parent.
    if (e->entity()->parent() == this) {
      e->entity()->parentIs(nullptr);
    }
  }
}

Ptr<Dir::Entry> Dir::entry(const Name& name) const {
  const auto it = entries_.find(name.str());
  return it == entries_.end() ? nullptr : it->second;
}

Ptr<Dir::Entry> Dir::entryIs(const Ptr<Entity>& entity) {
  if (!entity) {
    throwRangeException("null entity for a directory entry");
  }
  const Name name = entity->name();
  // Clears the parent of whatever held the name. For the same entity filed again, the parent is
  // set anew below.
  entryDel(name);
  Ptr<Entry> e(new Entry(name, entity));
  entries_[name.str()] = e;
  entity->parentIs(this);
  return e;
}

void Dir::entryDel(const Name& name) {
  const auto it = entries_.find(name.str());
  if (it == entries_.end()) {
    return;
  }
  const Ptr<Entry> e = it->second;
  entries_.erase(it);
  if (e->entity()->parent() == this) {
    e->entity()->parentIs(nullptr);
  }
}

} // namespace Nax

// A directory of the framework: named entries, each knowing the entity it names and taking a
// mode. An entity filed in a directory has the directory as its parent.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/PtrInterface.h"

#include <cstdint>
#include <map>
#include <string>

namespace Nax {

class Dir : public Entity {
public:
  // The modes an entry takes; what a mode means is its reader's.
  using Mode = std::uint32_t;

  class Entry : public PtrInterface {
  public:
    Entry(Name name, Ptr<Entity> entity) noexcept
        : name_(std::move(name)), entity_(std::move(entity)) {}
    const Name& name() const noexcept { return name_; }
    const Ptr<Entity>& entity() const noexcept { return entity_; }
    Mode mode() const noexcept { return mode_; }
    void modeIs(Mode mode) noexcept { mode_ = mode; }

  private:
    Name name_;
    Ptr<Entity> entity_;
    Mode mode_ = 0;
  };

  explicit Dir(Name name) noexcept : Entity(std::move(name)) {}
  ~Dir() override;

  // The entry of `name`, or null.
  Ptr<Entry> entry(const Name& name) const;
  // Files `entity` under its name, in place of what was filed there, and becomes its parent.
  Ptr<Entry> entryIs(const Ptr<Entity>& entity);
  // Takes the entry of `name` out; the entity it named has no parent any more.
  void entryDel(const Name& name);

private:
  std::map<std::string, Ptr<Entry>> entries_;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

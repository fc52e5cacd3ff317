// Expectation scope: names the exception identifier in force while a piece of work runs, so that a
// failure can be attributed. Scopes nest; the innermost one is current.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Types.h"

namespace Nax {

class Expect {
public:
  explicit Expect(AttributeId id) noexcept : id_(id), outer_(current_) { current_ = this; }
  ~Expect() { current_ = outer_; }
  Expect(const Expect&) = delete;
  Expect& operator=(const Expect&) = delete;

  AttributeId id() const noexcept { return id_; }

  // The identifier of the innermost open scope on this thread, or `none` when there is none.
  static constexpr AttributeId none = -0x7fffffff - 1;
  static AttributeId currentId() noexcept { return current_ ? current_->id_ : none; }

  // Makes the scope around `scope` current again for as long as it lives, so that work done
  // on the caller's behalf inside `scope` (a failure's report) runs as the caller's code.
  class Pause {
  public:
    explicit Pause(Expect& scope) noexcept : scope_(scope) { current_ = scope.outer_; }
    ~Pause() { current_ = &scope_; }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

  private:
    Expect& scope_;
  };

private:
  AttributeId id_;
  Expect* outer_;
  static inline thread_local Expect* current_ = nullptr;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

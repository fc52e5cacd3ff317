// Expectation scope: names the exception identifier in force while a piece of work runs, so that a
// failure can be attributed. Scopes nest; the innermost one is current.
#pragma once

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

private:
  AttributeId id_;
  Expect* outer_;
  static inline thread_local Expect* current_ = nullptr;
};

} // namespace Nax

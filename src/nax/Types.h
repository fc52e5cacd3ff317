// Basic vocabulary shared by every part of the framework: attribute identifiers and FunctionRef.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace Nax {

// An attribute identifier. Signed: a negated collection identifier marks the removal of a member.
using AttributeId = std::int32_t;

// Lowest identifier of a type's own attributes.
inline constexpr AttributeId firstOwnAttributeId = 258;

} // namespace Nax

// A non-owning reference to a callable: passing a lambda through it allocates nothing.
namespace Nax {

template <class Signature> class FunctionRef;

template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(F&& f) noexcept
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* o, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
  void* object_;
  R (*call_)(void*, Args...);
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

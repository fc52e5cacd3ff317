// A non-owning reference to a callable: passing a lambda through it allocates nothing.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Nax {

template <class Signature> class FunctionRef;

template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
  // The constraint leaves copying to the copy constructor; otherwise a non-const FunctionRef would
  // be wrapped by address instead of having its two pointers copied.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(F&& f) noexcept
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* o, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
  // Just an address: the callable must outlive every call made through this object.
  void* object_;
  R (*call_)(void*, Args...);
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

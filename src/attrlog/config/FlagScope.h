// A flag of an adapter held set for the length of a call.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/StreamAdapter.h"

namespace Hardware::Alaska::AttrLog {

// Sets `mask` on an adapter for its lifetime and gives the bit its earlier value back on every way
// out.
class FlagScope {
public:
  FlagScope(Nax::StreamAdapter& adapter, Nax::StreamAdapter::Nax_BitSet mask) noexcept
      : adapter_(adapter), mask_(mask), previous_(adapter.flag(mask)) {
    adapter_.flagIs(mask_, true);
  }
  ~FlagScope() { adapter_.flagIs(mask_, previous_); }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  Nax::StreamAdapter& adapter_;
  Nax::StreamAdapter::Nax_BitSet mask_;
  bool previous_;
};

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

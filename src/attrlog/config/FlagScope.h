// A flag of an adapter held set for the length of a call.
#pragma once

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

// Sets `mask` on an adapter for its lifetime and clears it on every way out, whatever it was
// before: for a step after which the adapter must be free to write again, even when it began
// with the bit already set by whoever made or drove it.
class FlagScopeClearing {
public:
  FlagScopeClearing(Nax::StreamAdapter& adapter, Nax::StreamAdapter::Nax_BitSet mask) noexcept
      : adapter_(adapter), mask_(mask) {
    adapter_.flagIs(mask_, true);
  }
  ~FlagScopeClearing() { adapter_.flagIs(mask_, false); }
  FlagScopeClearing(const FlagScopeClearing&) = delete;
  FlagScopeClearing& operator=(const FlagScopeClearing&) = delete;

private:
  Nax::StreamAdapter& adapter_;
  Nax::StreamAdapter::Nax_BitSet mask_;
};

} // namespace Hardware::Alaska::AttrLog

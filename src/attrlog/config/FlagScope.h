// A flag of an adapter held set for the length of a call.
#pragma once

#include "nax/StreamAdapter.h"

namespace Hardware::Alaska::AttrLog {

// Sets `mask` on an adapter for its lifetime. On every way out the bit gets its earlier value back
// (After::restore), or is cleared whatever it was before (After::clear): for a step after which
// the adapter must be free to write again, even when it began with the bit already set by whoever
// made or drove it.
class FlagScope {
public:
  enum class After : bool { restore, clear };

  FlagScope(Nax::StreamAdapter& adapter, Nax::StreamAdapter::Nax_BitSet mask,
            After after = After::restore) noexcept
      : adapter_(adapter), mask_(mask), previous_(after == After::restore && adapter.flag(mask)) {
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

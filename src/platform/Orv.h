// Condition and count statistics.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "platform/U1.h"

#include <cstdint>
#include <iosfwd>

namespace Nax {
class NaxType;
}

namespace Orv {

// A condition sample: its value now and whether it changed since the last sample.
struct ConditionOrChanged {
  static Nax::NaxType* _fwkType();
  U1 current;
  U1 changed;
  friend bool operator==(const ConditionOrChanged&, const ConditionOrChanged&) = default;
};

// A condition with the number of its changes and the time of the last one.
struct ConditionOrChangedStat {
  static Nax::NaxType* _fwkType();
  U1 current;
  std::uint32_t changes = 0;
  double lastChange = 0.0;
  friend bool operator==(const ConditionOrChangedStat&, const ConditionOrChangedStat&) = default;

  // Takes the condition `val`; a change (`changed`) is counted and stamped with `timestamp`.
  void doUpdate(U1 val, U1 changed, const double& timestamp) noexcept {
    current = val;
    if (changed) {
      ++changes;
      lastChange = timestamp;
    }
  }
  // As doUpdate, without a time: the time of the last change stays.
  void updateIs(const ConditionOrChanged& update) noexcept {
    current = update.current;
    if (update.changed) {
      ++changes;
    }
  }
};

// A counter with the number of its changes and the time of the last one.
struct CountOrChangedStat {
  static Nax::NaxType* _fwkType();
  std::uint64_t count = 0;
  std::uint32_t changes = 0;
  double lastChange = 0.0;
  friend bool operator==(const CountOrChangedStat&, const CountOrChangedStat&) = default;
};

std::ostream& operator<<(std::ostream& os, const ConditionOrChanged& v);
std::ostream& operator<<(std::ostream& os, const ConditionOrChangedStat& v);
std::ostream& operator<<(std::ostream& os, const CountOrChangedStat& v);

} // namespace Orv

#include "Phy88E1680/detail/MacroScopeEnd.h"

// Failures kept for an owner to read rather than raised, where no caller could hear them: the
// output's writes during a change's dispatch, the flush driver's flushes resumed by a peer's read.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <cstdint>
#include <string>

namespace Nax::NboAttrLog {

// Failures kept for an owner to read rather than raised: how many, and the first one's message.
struct KeptFailures {
  std::uint64_t count = 0;
  std::string first;

  void note(const std::string& message) {
    if (count++ == 0) {
      first = message;
    }
  }
};

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

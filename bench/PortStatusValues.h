// Port statuses and the values the benchmarks change them with.
#pragma once

#include "BenchSupport.h"

#include <Phy88E1680.h>

namespace Bench {

using Hardware::Alaska::Phy88E1680PortStatus;
using Hardware::PhyStatus::PcsLinkStatus;

// Two values that differ, so alternating between them makes every call a change.
inline PcsLinkStatus linkValue(bool up) {
  PcsLinkStatus v;
  v.linkUp = up;
  return v;
}
inline const PcsLinkStatus linkValues[2] = {linkValue(false), linkValue(true)};

inline Nax::Ptr<Phy88E1680PortStatus> portStatusNew(const Nax::Name& name = "port0",
                                                    unsigned portId = 0) {
  return new Phy88E1680PortStatus(name, nullptr, PhyAlaskaTypes::PortId(portId));
}

// One linkStatus change of `port` per iteration, alternating between the two values.
inline void linkStatusChanges(benchmark::State& state, Phy88E1680PortStatus& port) {
  eachIteration(state, [&port](unsigned i) { port.linkStatusIs(linkValues[i & 1]); });
}

} // namespace Bench

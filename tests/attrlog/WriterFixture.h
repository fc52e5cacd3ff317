// What the writer tests share: a chip with a core, each with its adapter on the left output, and
// the records and framework calls the output carries.
#pragma once

#include "ConfigAdapterFixture.h"

#include "attrlog/Writers.h"
#include "nax/AttrLogTestHooks.h"

#include <cstdint>
#include <optional>
#include <string>

namespace AttrLogTest {

using ChipSa = Phy88E1680ChipConfig::NaxNboAttrLogSa;
using CoreSa = Phy88E1680CoreConfig::NaxNboAttrLogSa;

template <class X>
Ptr<typename X::NaxNboAttrLogSa> adapterOn(X& entity, const Ptr<Out>& out, Bits bits = 0) {
  AdapterPtr a = entity.naxNboAttrLogSaIs(bits, 1, out, nullptr);
  return Ptr<typename X::NaxNboAttrLogSa>(dynamic_cast<typename X::NaxNboAttrLogSa*>(a.get()));
}

struct WriterTest : Sides {
  WriterTest() {
    chipSa = adapterOn(*chip, out());
    coreSa = adapterOn(*core, out());
    testHooks(out()).traceDel();
  }

  // Makes `sa` take the deferred-write path (deferredWritePath).
  void deferredPath(StreamAdapter& sa) { sa.flagIs(StreamAdapter::deferredWritePath, true); }
  // Lets `sa` write as the scheduled flush does: deferredWritePath clear, handlingScheduledFlowOut
  // set.
  void flushing(StreamAdapter& sa) {
    sa.flagIs(StreamAdapter::deferredWritePath, false);
    sa.flagIs(StreamAdapter::handlingScheduledFlowOut, true);
  }

  std::vector<TraceRecord> records() const { return testHooks(out()).traceRecords(); }

  Ptr<Phy88E1680ChipConfig> chip{new Phy88E1680ChipConfig("chip0", 2)};
  Ptr<Phy88E1680CoreConfig> core{new Phy88E1680CoreConfig("core0")};
  Ptr<ChipSa> chipSa;
  Ptr<CoreSa> coreSa;
};

inline MsgHeader headerOf(EntityId id, AttributeId aid, std::uint8_t sizeUnstated,
                          std::uint32_t payloadSize, std::uint32_t tag = 0) {
  return MsgHeader{id, aid, sizeUnstated, payloadSize, tag, 0};
}

// Runs a synchronisation `step` with room for `room` records a call on `out` until it answers
// true; answers the number of calls (at most `limit`).
template <class Step> int syncRun(Out& out, std::uint32_t room, Step step, int limit = 60) {
  int calls = 0;
  bool done = false;
  while (!done && calls < limit) {
    testHooks(out).flowBudgetIs(room - 1);
    done = step();
    ++calls;
  }
  testHooks(out).flowBudgetIs(std::nullopt);
  return calls;
}

} // namespace AttrLogTest

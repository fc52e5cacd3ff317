// The seam through which a test, the fuzz target or a tool that shows records reaches into an
// attribute log's output and input: answers fixed in place of the computed ones (room, flow, an
// immediate write, an entity's identifier), injected write failures, the piece size of texts, the
// decoded trace, outside bytes put into an input. No public header includes it, so a program that
// replicates a tree sees none of it; the state stays private in Out and In, where the record path
// reads it, and each hook sets it exactly as the record path expects (the plain flag kept right).
//
//   testHooks(side->out()).traceIs(true);
//   testHooks(side->out()).sufficientBufferIs(false);
//   std::vector<TraceRecord> written = testHooks(side->out()).traceRecords();
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogIds.h"
#include "nax/AttrLogIn.h"
#include "nax/AttrLogOut.h"
#include "nax/AttrLogTrace.h"
#include "nax/Entity.h"
#include "nax/PtrInterface.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Nax::NboAttrLog {

class OutTestHooks {
public:
  explicit OutTestHooks(Out& out) noexcept : out_(out) {}

  // Room and flow.
  // A fixed answer for hasSufficientBuffer(), or none to compute it.
  void sufficientBufferIs(std::optional<bool> answer) noexcept { out_.sufficientBuffer_ = answer; }
  // Whether the output has a buffer to write into; without one its free space counts as 0.
  void hasBufferIs(bool has) noexcept {
    out_.hasBuffer_ = has;
    out_.plainnessUpdate();
  }
  // How many more times flowContinues() may answer true (with room); none: no limit.
  void flowBudgetIs(std::optional<std::uint32_t> budget) noexcept { out_.flowBudget_ = budget; }
  // A fixed answer for immediateTransmission(), or none: write when not short of room.
  void immediateTransmissionIs(std::optional<bool> answer) noexcept {
    out_.immediateTransmission_ = answer;
  }
  // The text of a string piece is cut after this many bytes at most (at least 1).
  void pieceSizeIs(std::uint32_t size) noexcept { out_.pieceSize_ = size ? size : 1; }

  // Makes the identifier of `entity` on this output unavailable, or available again: a reference
  // to it then waits as one to an entity without an identifier does.
  void entityIdAvailableIs(const Ptr<const Entity>& entity, bool available);

  // The next write operation but `writesBefore` (header, token, section or value) raises
  // AttrLogRecordException, and so do the `times - 1` write operations that come next.
  void recordExceptionInjectIs(std::uint32_t writesBefore = 0, std::uint32_t times = 1) noexcept {
    out_.injectAfter_ = writesBefore;
    out_.injectTimes_ = times;
    out_.plainnessUpdate();
  }

  // The trace (nax/AttrLogTrace.h): what the output wrote and the framework calls on its
  // adapters while it is on.
  void traceIs(bool on) noexcept {
    out_.traceOn_ = on;
    out_.plainnessUpdate();
  }
  const std::vector<TraceEntry>& trace() const noexcept { return out_.trace_; }
  std::vector<TraceRecord> traceRecords() const;
  std::vector<TraceCall> traceCalls() const;
  void traceDel() noexcept { out_.trace_.clear(); }

private:
  Out& out_;
};

class InTestHooks {
public:
  explicit InTestHooks(In& in) noexcept : in_(in) {}

  // Puts outside bytes into the input, as if the peer had sent them.
  void bytesAppend(const std::uint8_t* bytes, std::uint32_t n);
  // Sets the flag the adapter lookups read on the input linked to an output.
  void linkFlagIs(bool on) noexcept { in_.linkFlag_ = on; }

private:
  In& in_;
};

inline OutTestHooks testHooks(Out& out) noexcept { return OutTestHooks(out); }
inline OutTestHooks testHooks(const Ptr<Out>& out) noexcept { return OutTestHooks(*out); }
inline InTestHooks testHooks(In& in) noexcept { return InTestHooks(in); }
inline InTestHooks testHooks(const Ptr<In>& in) noexcept { return InTestHooks(*in); }

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

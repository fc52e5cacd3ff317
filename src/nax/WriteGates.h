// The gate sequence and the write-or-defer step of every attribute-log writer, the model's
// adapters' and the platform's alike: the gates a change passes before anything is written, the
// flow-out in which what is not written now stays owed, and the choice between the two.
//
// `mark(fo, owed)` is how a writer marks what it writes as owed in its flow-out, or no longer
// owed: an attribute's dirty bit, or a collection key in its dirty set.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/FlowOut.h"
#include "nax/FlushDriver.h"
#include "nax/StreamAdapter.h"

#include <cstdint>

namespace Nax::Gate {

using Sa = Entity::NaxNboAttrLogSa;
using OutPtr = Ptr<NboAttrLog::Out>;

// Clears applyingIncoming when the writer leaves, however it leaves.
class ApplyingIncomingClear {
public:
  explicit ApplyingIncomingClear(Sa& sa) noexcept : sa_(sa) {}
  ~ApplyingIncomingClear() {
    if (sa_.flag(StreamAdapter::applyingIncoming)) {
      sa_.flagIs(StreamAdapter::applyingIncoming, false);
    }
  }
  ApplyingIncomingClear(const ApplyingIncomingClear&) = delete;
  ApplyingIncomingClear& operator=(const ApplyingIncomingClear&) = delete;

private:
  Sa& sa_;
};

// What the first two gates decided: stop with the flags untouched, or go on to the others.
enum class EntryGate : std::uint8_t { stop, pass };

// The demuxer of the adapter's output (its reverse log's) while it applies a record to an entity,
// else null: found without a count, so that a write asks the demuxer only while one is applied.
inline const Nax::NboAttrLog::Demuxer* deliveringDemuxer(const StreamAdapter& sa) noexcept {
  const Nax::NboAttrLog::Out* out = sa.nboAttrLogOut().get();
  const Nax::NboAttrLog::In* in = out ? out->reverseLogRaw() : nullptr;
  const Nax::NboAttrLog::Demuxer* demuxer = in ? in->demuxer() : nullptr;
  return demuxer && demuxer->delivering() ? demuxer : nullptr;
}

// Gates 1 and 2: a sync-mode change in progress, or a change that the incoming flow made.
inline EntryGate entryGate(Sa& sa, Nax::AttributeId aid) {
  if (sa.flag(StreamAdapter::syncModeChange)) {
    return EntryGate::stop;
  }
  if (!sa.flag(StreamAdapter::applyingIncoming) && deliveringDemuxer(sa) &&
      sa.handlingFlowInFor(aid)) {
    return EntryGate::stop;
  }
  return EntryGate::pass;
}

// Gate 3: nothing is written while the adapter is marked, suppressed, not notifying, or applying
// an incoming record.
inline bool writeGateOpen(const Sa& sa) noexcept {
  return !sa.flag(StreamAdapter::syncMark | StreamAdapter::writeSuppressed) &&
         sa.flag(StreamAdapter::notifying) && !sa.flag(StreamAdapter::applyingIncoming);
}

// Gate 5: a read-only copy refuses the write, through the attribute's kept descriptor (which may
// be null); if the refusal returns, the write goes on.
inline void writableCheck(Sa& sa, const Nax::NaxAttr* kept) {
  if (sa.flag(StreamAdapter::writeReadOnlyCheck) && !sa.convertedToWritable(false)) {
    sa.doThrowReadOnly(kept);
  }
}

// The adapter's flow-out; made (start writerFlowOutStart) when there is none and a demuxer can make
// one. `made` tells whether this call made it.
template <class A> auto flowOutOpen(A& sa, bool& made) {
  made = false;
  if (auto fo = sa.flowOut()) {
    return fo;
  }
  if (Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = sa.streamDemuxer()) {
    demuxer->createFlowOut(Nax::Ptr<Nax::StreamAdapter>(&sa),
                           Nax::ConnectDesc(Nax::EntityUriPath(""), Nax::EntityUriPath("")), false,
                           StreamAdapter::writerFlowOutStart);
  }
  auto fo = sa.flowOut();
  made = bool(fo);
  if (made) {
    Nax::NboAttrLog::FlushDriver::flowOutOpened(sa);
  }
  return fo;
}

// The flow-out in which something is now owed, opened when there is none; a flow-out opened here
// resumes at `aid`. Null when none can be made.
template <class A> auto owedIn(A& sa, Nax::AttributeId aid) {
  bool made = false;
  auto fo = flowOutOpen(sa, made);
  if (made) {
    fo->attrIdIs(aid);
  }
  return fo;
}

// Defers: the attribute or key (`mark(fo, true)`) is owed in the flow-out.
template <class A, class Mark> void defer(A& sa, Nax::AttributeId aid, Mark mark) {
  if (auto fo = owedIn(sa, aid)) {
    mark(*fo, true);
  }
}

// Suspends on an identifier that the output does not have yet: the attribute or key stays owed
// and the flow-out's writing is suspended, so that a flush stops here and comes back.
template <class A, class Mark> void suspend(A& sa, Nax::AttributeId aid, Mark mark) {
  if (auto fo = owedIn(sa, aid)) {
    mark(*fo, true);
    fo->naxDataBitsIs(fo->naxDataBits() | Nax::NboAttrLog::FlowOut::suspended);
  }
}

// How the framework is asked whether to write now without the deferred-write path: an attribute
// says whether it is short of room; a collection member always asks as not short (and then needs
// room as well).
enum class Ask : std::uint8_t { attribute, member };

// The write-or-defer step after the gates. Answers true to write now; false when it deferred.
// Without a flow-out on the path that expects one, it goes the deferred-write path's way.
template <class A, class Mark>
bool writeNow(A& sa, const OutPtr& out, Nax::AttributeId aid, Ask ask, Mark mark) {
  const bool room = out->hasSufficientBuffer();
  if (!sa.flag(StreamAdapter::deferredWritePath)) {
    if (auto* fo = sa.flowOutRaw()) {
      const bool now = ask == Ask::attribute ? sa.prepareImmediateTransmission(aid, !room)
                                             : sa.prepareImmediateTransmission(aid, false) && room;
      if (!now) {
        mark(*fo, true);
      }
      return now;
    }
  }
  if (sa.flag(StreamAdapter::handlingScheduledFlowOut) ||
      (room && !sa.flag(StreamAdapter::forceDeferral))) {
    return true;
  }
  defer(sa, aid, mark);
  return false;
}

// A record that the output refuses leaves what it carried owed, as a deferral would (the flow-out
// opened and resuming at `aid` when this call made it), so that the next flush writes the latest
// value; the refusal then goes on to the caller. Answers what `write` answers.
template <class A, class Mark, class Write>
decltype(auto) owedOnRefusal(A& sa, Nax::AttributeId aid, Mark mark, Write write) {
  try {
    return write();
  } catch (const Nax::AttrLogRecordException&) {
    defer(sa, aid, mark);
    throw;
  }
}

} // namespace Nax::Gate

#include "Phy88E1680/detail/MacroScopeEnd.h"

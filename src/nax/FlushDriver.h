// The driver of the flushes on one output: the adapters that owe records there, each flushed from
// where its last call stopped until it owes nothing, while the output has room.
//
// A driver attached to an output learns of every flow-out that a writer opens there, and of every
// adapter whose whole state is asked for (doThis, as a member's adapter is made during a flush).
// It flushes the adapters in the order in which they came to owe something, so that an owner's
// member-creation records reach the peer before its members' own records. When the output fills,
// run() stops; every record the peer's demuxer reads from the connection gives room back and
// resumes it (run() called again does the same).
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/NboAttrLog.h"
#include "nax/PtrInterface.h"
#include "nax/StreamAdapter.h"

#include <cstdint>
#include <deque>

namespace Nax::NboAttrLog {

class FlushDriver : public PtrInterface {
public:
  explicit FlushDriver(Ptr<Out> out);
  ~FlushDriver() override;
  FlushDriver(const FlushDriver&) = delete;
  FlushDriver& operator=(const FlushDriver&) = delete;

  // The driver attached to `out`, or null.
  static FlushDriver* of(const Out* out) noexcept;
  // The adapter's flow-out was opened: it is flushed in its turn (a driver on its output).
  static void flowOutOpened(StreamAdapter& adapter);
  // The adapter owes its entity's whole state: a flow-out from the first identifier on, keeping
  // the abort markers an earlier one owed, which the driver on its output sends in its turn.
  // Raises RangeException naming the output when it has no driver, or no input beside it to make
  // the flow-out with: nothing would ever send that state, and the peer would stay empty.
  static void fullStateOwed(StreamAdapter& adapter);
  // The same when the output has a driver and an input; otherwise nothing. An adapter asks so
  // after each creation record it writes: on an output that nobody drives, its entity's changes
  // go out as they happen and nothing is owed.
  static void fullStateOwedIfDriven(StreamAdapter& adapter);

  // The peer has read from `pipe`: the driver of the output that writes into it, if any, flushes
  // on while the room lasts (not when that driver is already running). Inline: the peer asks after
  // every record it reads, and mostly no driver waits.
  static void roomReturned(const BytePipe& pipe) {
    if (FlushDriver* d = pipe.flushDriver(); d && !d->queue_.empty() && !d->running_) {
      d->resume();
    }
  }

  const Ptr<Out>& out() const noexcept { return out_; }
  // Puts the adapter in the queue, unless it is there.
  void pendingIs(const Ptr<StreamAdapter>& adapter);
  std::size_t pendingCount() const noexcept { return queue_.size(); }

  // Flushes while the output has room (its flow continues before each call). Answers true when
  // nothing is owed any more; false when the output filled first, or when every adapter still in
  // the queue took nothing in three calls in a row (an adapter that stalls so goes behind the
  // others).
  bool run();
  // The handleAttrFlowOut calls made so far.
  std::uint64_t calls() const noexcept { return calls_; }

private:
  enum class Flushed : std::uint8_t { done, full, stalled };
  // run(), held while it runs: a flushed adapter may let go of the last reference to the driver.
  void resume();
  // Flushes one adapter until it owes nothing, the output takes no more, or it took nothing in
  // three calls in a row.
  Flushed adapterFlush(StreamAdapter& adapter);

  Ptr<Out> out_;
  std::deque<Ptr<StreamAdapter>> queue_;
  std::uint64_t calls_ = 0;
  bool running_ = false;
};

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

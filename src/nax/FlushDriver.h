// The driver of the flushes on one output: the adapters that owe records there, each flushed from
// where its last call stopped until it owes nothing, while the output has room.
//
// A driver attached to an output learns of every flow-out that a writer opens there, and of every
// adapter whose whole state is asked for (doThis, as a member's adapter is made during a flush).
// It flushes the adapters in the order in which they came to owe something, so that an owner's
// member-creation records reach the peer before its members' own records. When the output fills,
// run() stops; every record the peer's demuxer reads from the connection gives room back and
// resumes it (run() called again does the same).
//
// An adapter whose flush raises is set aside: taken out of the queue (it still owes what it owed),
// counted in failures(), and the driver goes on with the others. A flush resumed by the peer's
// read never raises into that read: the failure is the writer's, not the record's, and the reader
// would otherwise take it for a refused record after every record it reads. The owner's run()
// tries the adapters set aside again, first, and raises the first failure of its call once the
// others have had their turn.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogOut.h"
#include "nax/KeptFailures.h"
#include "nax/PtrInterface.h"
#include "nax/StreamAdapter.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <vector>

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
  // every record it reads, and mostly no driver waits. A failing flush is set aside and kept in
  // failures(); nothing of it is raised to the reader.
  static void roomReturned(const BytePipe& pipe) {
    if (FlushDriver* d = pipe.flushDriver(); d && !d->queue_.empty() && !d->running_) {
      d->resume();
    }
  }

  const Ptr<Out>& out() const noexcept { return out_; }
  // Puts the adapter in the queue, unless it is there; one set aside goes back into it.
  void pendingIs(const Ptr<StreamAdapter>& adapter);
  // The adapters that owe something here, those set aside included.
  std::size_t pendingCount() const noexcept { return queue_.size() + aside_.size(); }

  // Flushes while the output has room (its flow continues before each call), beginning with the
  // adapters set aside. Answers true when nothing is owed any more; false when the output filled
  // first, or when every adapter still in the queue took nothing in three calls in a row (an
  // adapter that stalls so goes behind the others). An adapter whose flush raised is set aside
  // and the others go on; the first such exception of the call is then raised here.
  bool run();
  // The handleAttrFlowOut calls made so far.
  std::uint64_t calls() const noexcept { return calls_; }
  // The flushes that raised, each of which set its adapter aside, and the first one's message.
  const KeptFailures& failures() const noexcept { return failures_; }

private:
  enum class Flushed : std::uint8_t { done, full, stalled };
  // The flush that the room a read gave back resumes, held while it runs: a flushed adapter may
  // let go of the last reference to the driver. The adapters set aside wait for the owner's run.
  void resume();
  // Flushes the queue; a failure of an adapter's flush sets it aside and lands in `failure` when
  // that is still empty. Answers as run() does.
  bool flush(std::exception_ptr& failure);
  // One adapter's turn: a member that left its collection owes nothing more, the others flush.
  Flushed turn(StreamAdapter& adapter);
  // Flushes one adapter until it owes nothing, the output takes no more, or it took nothing in
  // three calls in a row.
  Flushed adapterFlush(StreamAdapter& adapter);

  Ptr<Out> out_;
  std::deque<Ptr<StreamAdapter>> queue_;
  // Adapters whose flush raised: they still owe, and wait for the owner's run().
  std::vector<Ptr<StreamAdapter>> aside_;
  std::uint64_t calls_ = 0;
  KeptFailures failures_;
  bool running_ = false;
};

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

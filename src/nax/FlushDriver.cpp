#include "nax/FlushDriver.h"

#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/FlowOut.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Nax::NboAttrLog {

namespace {

// Calls in a row that wrote nothing after which a flush counts as stalled.
constexpr int idleCallLimit = 3;

// A member that has left its owning collection (with its owner, or on its own) owes nothing more
// on its output: the owner's removal record removes the peer's copy. Its owed writes are dropped,
// so that a reference waiting for an identifier that never comes holds nobody up. A member still
// in its collection keeps what it owes.
void removedMemberOwesNothing(StreamAdapter& adapter) {
  const auto* member = dynamic_cast<const Entity::NaxNboAttrLogSa*>(&adapter);
  Ptr<FlowOut> fo = adapter.flowOut();
  if (fo && member && member->ownerLeft()) {
    adapter.freeResyncState(fo);
    adapter.flowOutDel();
  }
}

// A whole state asked for where nothing would ever send it: the peer would stay empty.
[[noreturn]] void fullStateRefused(const Out* out, const char* why) {
  throwRangeException("FlushDriver::fullStateOwed: output " +
                      (out ? "\"" + out->name().str() + "\"" : std::string("(none)")) + " " + why);
}

} // namespace

// The first driver made on an output is its driver, until it goes.
FlushDriver::FlushDriver(Ptr<Out> out) : out_(std::move(out)) {
  const BytePipe* pipe = out_ ? out_->connectionPipe() : nullptr;
  if (pipe && !pipe->flushDriver()) {
    pipe->flushDriverIs(this);
  }
}

FlushDriver::~FlushDriver() {
  const BytePipe* pipe = out_ ? out_->connectionPipe() : nullptr;
  if (pipe && pipe->flushDriver() == this) {
    pipe->flushDriverIs(nullptr);
  }
}

FlushDriver* FlushDriver::of(const Out* out) noexcept {
  const BytePipe* pipe = out ? out->connectionPipe() : nullptr;
  FlushDriver* d = pipe ? pipe->flushDriver() : nullptr;
  return d && d->out_.get() == out ? d : nullptr;
}

void FlushDriver::flowOutOpened(StreamAdapter& adapter) {
  if (FlushDriver* d = of(adapter.nboAttrLogOut().get())) {
    d->pendingIs(Ptr<StreamAdapter>(&adapter));
  }
}

void FlushDriver::fullStateOwed(StreamAdapter& adapter) {
  const Out* out = adapter.nboAttrLogOut().get();
  if (!of(out)) {
    fullStateRefused(out, "has no flush driver: make one on it, and hold it, before owing an "
                          "adapter's whole state there");
  }
  if (!adapter.streamDemuxer()) {
    fullStateRefused(out, "has no input beside it to make the adapter's flow-out with");
  }
  fullStateOwedIfDriven(adapter);
}

void FlushDriver::fullStateOwedIfDriven(StreamAdapter& adapter) {
  FlushDriver* d = of(adapter.nboAttrLogOut().get());
  Ptr<Demuxer> demuxer = adapter.streamDemuxer();
  if (!d || !demuxer) {
    return;
  }
  const Ptr<StreamAdapter> held(&adapter);
  std::vector<AttributeId> aborts;
  if (Ptr<FlowOut> old = adapter.flowOut()) {
    if (old->start() == 0) {
      d->pendingIs(held);
      return;
    }
    aborts = old->pendingAborts();
    adapter.freeResyncState(old);
    adapter.flowOutDel();
  }
  Ptr<FlowOut> fo = demuxer->createFlowOut(held, ConnectDesc(), false, 0);
  for (AttributeId a : aborts) {
    fo->pendingAbortIs(a);
  }
  d->pendingIs(held);
}

void FlushDriver::pendingIs(const Ptr<StreamAdapter>& adapter) {
  if (!adapter) {
    return;
  }
  std::erase(aside_, adapter);
  if (std::find(queue_.begin(), queue_.end(), adapter) == queue_.end()) {
    queue_.push_back(adapter);
  }
}

FlushDriver::Flushed FlushDriver::adapterFlush(StreamAdapter& adapter) {
  int idle = 0;
  while (adapter.flowOut()) {
    if (idle == idleCallLimit) {
      return Flushed::stalled;
    }
    if (!out_->flowContinues()) {
      return Flushed::full;
    }
    const std::uint64_t before = out_->recordsWritten();
    adapter.scheduledFlowOutRun();
    ++calls_;
    idle = out_->recordsWritten() == before ? idle + 1 : 0;
  }
  return Flushed::done;
}

void FlushDriver::resume() {
  const Ptr<FlushDriver> held(this);
  std::exception_ptr failure;
  flush(failure); // kept in failures_: the reader that gave the room back is no party to it
}

bool FlushDriver::run() {
  if (running_) {
    return false;
  }
  // Tried again here, first, as they came to owe before the others: the owner hears whether they
  // still fail.
  queue_.insert(queue_.begin(), aside_.begin(), aside_.end());
  aside_.clear();
  std::exception_ptr failure;
  const bool done = flush(failure);
  if (failure) {
    std::rethrow_exception(failure);
  }
  return done;
}

FlushDriver::Flushed FlushDriver::turn(StreamAdapter& adapter) {
  if (adapter.nboAttrLogOut() != out_) {
    return Flushed::done;
  }
  removedMemberOwesNothing(adapter);
  return adapterFlush(adapter);
}

bool FlushDriver::flush(std::exception_ptr& failure) {
  if (running_) {
    return false;
  }
  running_ = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{running_};
  // Adapters in a row that stalled since the last one finished.
  std::size_t stalled = 0;
  while (!queue_.empty()) {
    const Ptr<StreamAdapter> adapter = queue_.front();
    Flushed flushed = Flushed::done;
    try {
      flushed = turn(*adapter);
    } catch (...) {
      // Whatever it still owes stays owed, and waits aside: trying it again at once would fail
      // the same way, and would hold up every adapter behind it.
      queue_.pop_front();
      aside_.push_back(adapter);
      failures_.note(exceptionMessage(std::current_exception()));
      if (!failure) {
        failure = std::current_exception();
      }
      continue;
    }
    if (flushed == Flushed::full) {
      return false;
    }
    queue_.pop_front();
    if (flushed == Flushed::stalled) {
      // It may wait for what an adapter behind it owes, such as the creation record that gives
      // a referenced member its identifier: it goes behind them rather than holding them up.
      queue_.push_back(adapter);
      if (++stalled >= queue_.size()) {
        return false;
      }
    } else {
      stalled = 0;
    }
  }
  return aside_.empty();
}

} // namespace Nax::NboAttrLog

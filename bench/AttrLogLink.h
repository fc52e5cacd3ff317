// A joined pair of attribute-log sides whose far end is emptied, untimed, before the pipe can fill,
// and a check that every record the loop meant to write was written.
#pragma once

#include "BenchSupport.h"

#include <nax/Demuxer.h>

#include <cstdint>

namespace Bench {

class AttrLogLink {
public:
  // Records the loop writes between two emptyings. A small record takes about 25 bytes, so this
  // many stay far below the room the writers want free (Out::defaultMaxMessageSize) in a pipe of
  // ConnectionSide::defaultCapacity.
  static constexpr std::uint32_t batch = 1024;

  AttrLogLink() {
    auto [near, far] = Nax::NboAttrLog::ConnectionSide::pairNew("bench", "peer");
    near_ = near;
    far_ = far;
  }

  const Nax::Ptr<Nax::NboAttrLog::Out>& out() const noexcept { return near_->out(); }

  // After each record: empties the far end once a batch is in the pipe.
  void written(benchmark::State& state) {
    if (++pending_ == batch) {
      Untimed untimed(state);
      drain();
    }
  }

  // Releases every record the far end holds.
  void drain() {
    while (far_->in()->recordNext()) {
    }
    pending_ = 0;
  }

  // Counts the records from here on; recordsCheck() fails the benchmark unless there is one more
  // per iteration (times `perIteration`).
  void recordsCountFromHere() noexcept { recordsBefore_ = out()->recordsWritten(); }
  void recordsCheck(benchmark::State& state, std::uint64_t perIteration = 1) const {
    const std::uint64_t expected = static_cast<std::uint64_t>(state.iterations()) * perIteration;
    if (out()->recordsWritten() - recordsBefore_ != expected) {
      state.SkipWithError("the records were not all written");
    }
  }

private:
  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> near_;
  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> far_;
  std::uint32_t pending_ = 0;
  std::uint64_t recordsBefore_ = 0;
};

} // namespace Bench

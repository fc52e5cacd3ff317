// A joined pair of attribute-log sides whose far end is emptied, untimed, before the pipe can fill,
// and the timed loop of the rows that write one record per iteration.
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
  // The far end's input, which reads what out() writes.
  const Nax::Ptr<Nax::NboAttrLog::In>& farIn() const noexcept { return far_->in(); }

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

  // The timed loop of a record row: `step(i)` writes one record per iteration. Fails the
  // benchmark unless every one was written.
  template <class Step> void eachRecord(benchmark::State& state, Step step) {
    const std::uint64_t before = out()->recordsWritten();
    eachIteration(state, [&](unsigned i) {
      step(i);
      written(state);
    });
    if (out()->recordsWritten() - before != static_cast<std::uint64_t>(state.iterations())) {
      state.SkipWithError("the records were not all written");
    }
  }

private:
  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> near_;
  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> far_;
  std::uint32_t pending_ = 0;
};

} // namespace Bench

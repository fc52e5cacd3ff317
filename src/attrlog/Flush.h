// The flush of an adapter's pending writes: one walk over the type's own attributes and
// collections in identifier order, made of steps that a type's tables generate (FlushStep rows),
// with the resume identifier of each way the walk can stop.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/FlowOut.h"
#include "nax/StreamAdapter.h"
#include "nax/Types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Hardware::Alaska::AttrLog {

enum class StepKind : std::uint8_t { scalar, string, collection };

// One step of adapter A's flush: the attribute or collection `id`, and what writes it. `run`
// answers whether the step is finished (a scalar always is; a string when its value is complete;
// a collection when it needs nothing more for now). `owning` marks an owning collection, whose
// synchronisation the instantiation runs.
template <class A> struct FlushStep {
  Nax::AttributeId id;
  StepKind kind;
  bool (*run)(A&);
  bool owning = false;
};

// The steps in ascending identifier order, the order the flush walks them in.
template <class A, std::size_t N>
constexpr std::array<FlushStep<A>, N> stepsById(std::array<FlushStep<A>, N> steps) noexcept {
  std::ranges::sort(steps, {}, &FlushStep<A>::id);
  return steps;
}

// Whether the flow-out's writing is suspended on an identifier that the output does not have yet.
inline bool suspended(const Nax::NboAttrLog::FlowOut& fo) noexcept {
  return (fo.naxDataBits() & Nax::NboAttrLog::FlowOut::suspended) != 0;
}

namespace FlushDetail {

// A suspension ends with the next call; the abort markers owed go out first, in ascending order.
template <class A> void flushOpen(A& sa, Nax::NboAttrLog::FlowOut& fo) {
  fo.naxDataBitsIs(fo.naxDataBits() & ~Nax::NboAttrLog::FlowOut::suspended);
  const std::vector<Nax::AttributeId> aborts = fo.pendingAborts();
  for (Nax::AttributeId a : aborts) {
    sa.sendTransactionMarker(a, Nax::StreamAdapter::attrTransactionAbort, 0);
    fo.pendingAbortDel(a);
  }
}

// Runs step `s` on `fo`; answers whether it finished.
template <class A> bool stepRun(A& sa, auto& fo, const FlushStep<A>& s) {
  fo.attrIdIs(s.id);
  const auto bit = fo.naxDirtyBitSet0().bitOf(s.id);
  const bool dirty = (fo.naxDirtyBitSet0().value() & bit) != 0;
  switch (s.kind) {
  case StepKind::scalar:
    if (dirty) {
      s.run(sa);
    }
    return true;
  case StepKind::string: {
    const bool finished = (fo.valueIter(s.id) || dirty) ? s.run(sa) : true;
    fo.naxDirtyBitSet0().bitIs(s.id, !finished);
    return finished;
  }
  case StepKind::collection:
    return s.run(sa);
  }
  return true;
}

} // namespace FlushDetail

// `handleAttrFlowOut(start)` of adapter A over its steps (ascending identifiers, first F, last L).
// Answers the identifier to resume at, or 0 when nothing is owed: a walk that reaches the end (or
// starts beyond it) with something still owed, such as a write that deferred again meanwhile,
// answers F, so that 0 always means that the flow-out owes nothing. A call without a flow-out
// writes nothing and answers 0.
template <class A>
Nax::AttributeId attrFlowOut(A& sa, Nax::AttributeId start, std::span<const FlushStep<A>> steps,
                             Nax::AttributeId (*base)(A&, Nax::AttributeId)) {
  auto fo = sa.flowOut();
  if (fo && !sa.notifier()) {
    // The entity is gone: nothing of it can be written any more, so nothing stays owed.
    sa.flowOutDel();
    return 0;
  }
  Nax::Entity::NaxNboAttrLogSa::HandlingScheduledFlowOutAnchor anchor(sa);
  if (fo) {
    FlushDetail::flushOpen(sa, *fo);
  }
  const auto at = [](Nax::AttributeId id) { return static_cast<std::uint32_t>(id); };
  if (steps.empty() || at(start) < at(steps.front().id)) {
    if (const Nax::AttributeId next = base(sa, start); next != 0 || steps.empty()) {
      return next;
    }
    if (!sa.continueFlowOut()) {
      return steps.front().id;
    }
    start = steps.front().id;
  }
  if (!fo) {
    return 0;
  }
  if (at(start) > at(steps.back().id)) {
    return fo->hasDirtyAttributes() ? steps.front().id : 0;
  }
  std::size_t i = 0;
  while (at(steps[i].id) < at(start)) {
    ++i;
  }
  for (; i < steps.size(); ++i) {
    const FlushStep<A>& s = steps[i];
    const bool finished = FlushDetail::stepRun(sa, *fo, s);
    if (i + 1 == steps.size()) {
      if (!finished || suspended(*fo)) {
        return s.id;
      }
      return fo->hasDirtyAttributes() ? steps.front().id : 0;
    }
    if (suspended(*fo)) {
      return s.id;
    }
    if (!sa.continueFlowOut()) {
      if (!finished) {
        return s.id;
      }
      return s.kind == StepKind::scalar || fo->hasDirtyAttributes() ? steps[i + 1].id : 0;
    }
  }
  return 0;
}

// `naxInstantiateSerialize()`: the framework's part, then the synchronisation of the type's first
// owning collection (its instantiating collection); without one, the framework's answer.
template <class A>
bool instantiateSerialize(A& sa, std::span<const FlushStep<A>> steps, bool baseAnswer) {
  for (const FlushStep<A>& s : steps) {
    if (s.kind == StepKind::collection && s.owning) {
      return s.run(sa);
    }
  }
  return baseAnswer;
}

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

/*
 * Keeps the owed abort markers in a sorted vector without duplicates, and hands a saved string
 * position out once. Adding and removing a marker both use binary search, so each insertion must
 * preserve that order.
 */
#include "nax/FlowOut.h"

#include <algorithm>

namespace Nax::NboAttrLog {

FlowOut::FlowOut(const Ptr<Out>& out, const Ptr<StreamAdapter>& adapter, const ConnectDesc&,
                 bool flag, AttributeId start)
    : out_(out), adapter_(adapter.get()), start_(start), attrId_(start), flag_(flag) {}

FlowOut::~FlowOut() = default;

std::optional<String8::IteratorConst> FlowOut::valueIterTake(AttributeId aid) {
  if (!valueIter(aid)) {
    return std::nullopt;
  }
  // Moving from an optional leaves it engaged: without the reset, valueIter() would go on
  // answering with a moved-from position.
  std::optional<String8::IteratorConst> position = std::move(valueIter_);
  valueIter_.reset();
  return position;
}

void FlowOut::pendingAbortIs(AttributeId aid) {
  auto at = std::lower_bound(pendingAborts_.begin(), pendingAborts_.end(), aid);
  // With 3 and 7 pending, 5 goes in before 7; a second 5 changes nothing.
  if (at == pendingAborts_.end() || *at != aid) {
    pendingAborts_.insert(at, aid);
  }
}

bool FlowOut::pendingAbortDel(AttributeId aid) noexcept {
  auto at = std::lower_bound(pendingAborts_.begin(), pendingAborts_.end(), aid);
  if (at == pendingAborts_.end() || *at != aid) {
    return false;
  }
  pendingAborts_.erase(at);
  return true;
}

bool FlowOut::hasDirtyAttributes() const { return !pendingAborts_.empty() || valueIter_; }

} // namespace Nax::NboAttrLog

/*
 * Presets entity availability on an output, regroups its flat trace into records or calls, and
 * feeds raw bytes to an input.
 */
#include "nax/AttrLogTestHooks.h"

namespace Nax::NboAttrLog {

void OutTestHooks::entityIdAvailableIs(const Ptr<const Entity>& entity, bool available) {
  for (Out::IdEntry& e : out_.ids_) {
    if (e.entity == entity) {
      e.available = available;
      return;
    }
  }
  // The new entry has no identifier yet; a later call for this entity finds it above and changes
  // only the flag.
  out_.ids_.push_back({entity, std::nullopt, available});
}

std::vector<TraceRecord> OutTestHooks::traceRecords() const {
  std::vector<TraceRecord> records;
  for (const TraceEntry& e : out_.trace_) {
    if (e.kind == TraceEntry::Kind::header) {
      records.push_back({e.header, {}});
    } else if (e.kind == TraceEntry::Kind::value && !records.empty()) {
      // Header, value, call, value gives one record with two values; a value before any header is
      // dropped, as back() needs a record.
      records.back().values.push_back(e.value);
    }
  }
  return records;
}

std::vector<TraceCall> OutTestHooks::traceCalls() const {
  std::vector<TraceCall> calls;
  for (const TraceEntry& e : out_.trace_) {
    if (e.kind == TraceEntry::Kind::call) {
      calls.push_back(e.call);
    }
  }
  return calls;
}

void InTestHooks::bytesAppend(const std::uint8_t* bytes, std::uint32_t n) {
  // No frame is built here: the caller's bytes must already include marker and checksum to be read
  // as a record.
  in_.pipe()->append(bytes, n);
}

} // namespace Nax::NboAttrLog

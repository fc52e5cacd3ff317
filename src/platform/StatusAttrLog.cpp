#include "platform/StatusAttrLog.h"

#include "nax/Exception.h"

#include <string>

namespace {

using OutPtr = Nax::Ptr<Nax::NboAttrLog::Out>;

// Runs `read` and answers its value; a refusal puts the input back where the value began.
template <class Read> auto valueRead(Nax::ByteConnection::In& in, Read read) {
  // Taken before the first field: if reading changes fails after current was consumed, the input
  // goes back to before current.
  const auto start = in.position();
  try {
    return read();
  } catch (const Nax::Exception&) {
    // Rewinds before the same exception goes on; exceptions of other types pass without a rewind.
    in.positionIs(start);
    throw;
  }
}

template <class E> E enumInstance(unsigned int value, std::uint32_t max, const char* name) {
  if (value > max) {
    Nax::throwRangeException(std::string(name) + " value " + std::to_string(value) +
                             " names no enumerator");
  }
  return static_cast<E>(value);
}

} // namespace

namespace Hardware::PhyStatus {

const OutPtr& operator<<(const OutPtr& out, const PcsLinkStatus& v) {
  // The casts fix which stream overload writes a field, whatever the member's declared type.
  return out << bool(v.linkUp) << bool(v.linkLatchedDown)
             << static_cast<unsigned int>(v.linkDownEvents);
}

PcsLinkStatus nextValueOf(PcsLinkStatus*, Nax::ByteConnection::In& in) {
  return valueRead(in, [&] {
    PcsLinkStatus v;
    v.linkUp = in.nextbool();
    v.linkLatchedDown = in.nextbool();
    v.linkDownEvents = in.nextU32();
    return v;
  });
}

} // namespace Hardware::PhyStatus

namespace Orv {

const OutPtr& operator<<(const OutPtr& out, const ConditionOrChangedStat& v) {
  return out << bool(v.current) << static_cast<unsigned int>(v.changes) << v.lastChange;
}

ConditionOrChangedStat nextValueOf(ConditionOrChangedStat*, Nax::ByteConnection::In& in) {
  return valueRead(in, [&] {
    ConditionOrChangedStat v;
    v.current = in.nextbool();
    v.changes = in.nextU32();
    v.lastChange = in.nextdouble();
    return v;
  });
}

const OutPtr& operator<<(const OutPtr& out, const CountOrChangedStat& v) {
  return out << static_cast<unsigned long long>(v.count) << static_cast<unsigned int>(v.changes)
             << v.lastChange;
}

CountOrChangedStat nextValueOf(CountOrChangedStat*, Nax::ByteConnection::In& in) {
  return valueRead(in, [&] {
    CountOrChangedStat v;
    v.count = in.nextU64();
    v.changes = in.nextU32();
    v.lastChange = in.nextdouble();
    return v;
  });
}

} // namespace Orv

namespace Interface {

EthSpeed EthSpeedInstance(unsigned int value) {
  return enumInstance<EthSpeed>(value, ethSpeedMax, "EthSpeed");
}

EthDuplex EthDuplexInstance(unsigned int value) {
  return enumInstance<EthDuplex>(value, ethDuplexMax, "EthDuplex");
}

Nax::Ptr<EthPhyIntfStatus> ethPhyIntfStatusNext(Nax::NboAttrLog::In& in) {
  return valueRead(in, [&] { return in.nextEntity<EthPhyIntfStatus>(); });
}

} // namespace Interface

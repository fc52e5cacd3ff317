// Attribute-log writers and readers of the platform's status value types. Each reader takes one
// value from the current record and, when the bytes are short or out of range, raises the Nax
// exception that says so (AttrLogRecordException, RangeException) with the input put back before
// the value, so that nothing of a refused value is handed on.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/NboAttrLog.h"
#include "platform/Types.h"

namespace Nax {
// Selects the attribute-log reading constructor of a value type.
struct StreamBogon {};
} // namespace Nax

namespace Hardware::PhyStatus {
// linkUp and linkLatchedDown as bool, then linkDownEvents as unsigned 32-bit.
const Nax::Ptr<Nax::NboAttrLog::Out>& operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                 const PcsLinkStatus& v);
PcsLinkStatus nextValueOf(PcsLinkStatus*, Nax::ByteConnection::In& in);
} // namespace Hardware::PhyStatus

namespace Orv {
// current as bool, changes as unsigned 32-bit, lastChange as double.
const Nax::Ptr<Nax::NboAttrLog::Out>& operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                 const ConditionOrChangedStat& v);
ConditionOrChangedStat nextValueOf(ConditionOrChangedStat*, Nax::ByteConnection::In& in);
// count as unsigned 64-bit, changes as unsigned 32-bit, lastChange as double.
const Nax::Ptr<Nax::NboAttrLog::Out>& operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                 const CountOrChangedStat& v);
CountOrChangedStat nextValueOf(CountOrChangedStat*, Nax::ByteConnection::In& in);
} // namespace Orv

namespace Interface {
// The enumerations travel as their numbers; a number that names no enumerator raises
// RangeException.
EthSpeed EthSpeedInstance(unsigned int value);
EthDuplex EthDuplexInstance(unsigned int value);
inline EthSpeed enumValueAt(EthSpeed*, unsigned int value) { return EthSpeedInstance(value); }
inline EthDuplex enumValueAt(EthDuplex*, unsigned int value) { return EthDuplexInstance(value); }
// A reference to an interface status: the entity that the identifier names on the input, null
// for identifier 0.
Nax::Ptr<EthPhyIntfStatus> ethPhyIntfStatusNext(Nax::NboAttrLog::In& in);
} // namespace Interface

#include "Phy88E1680/detail/MacroScopeEnd.h"

#include "platform/PhyConfigAdapter.h"

#include "nax/Collection.h"
#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/NboAttrLog.h"
#include "nax/RecordWriters.h"
#include "nax/ValueWriter.h"
#include "nax/WriteGates.h"
#include "platform/PlatformAttrLog.h"

#include <array>
#include <string>
#include <tuple>
#include <type_traits>

Dulo::IntfId Dulo::nextValueOf(IntfId*, Nax::NboAttrLog::In& in) { return IntfId(in.nextString()); }

namespace Hardware::Phy {

namespace {

template <class E> E enumChecked(unsigned int value, E last, const char* type) {
  if (value > static_cast<unsigned int>(last)) {
    Nax::throwRangeException(std::string(type) + " value " + std::to_string(value) + " unknown");
  }
  return static_cast<E>(value);
}

} // namespace

DiagsMode DiagsModeInstance(unsigned int value) {
  return enumChecked(value, DiagsMode::diagsModeOn, "DiagsMode");
}
DriverRunMode DriverRunModeInstance(unsigned int value) {
  return enumChecked(value, DriverRunMode::driverRunModeStandby, "DriverRunMode");
}
Loopback LoopbackInstance(unsigned int value) {
  return enumChecked(value, Loopback::loopbackSystem, "Loopback");
}

namespace {

using Adapter = PhyConfig::NaxNboAttrLogSa;
using Nax::AttributeId;
using Nax::StreamAdapter;
using OutPtr = Nax::Ptr<Nax::NboAttrLog::Out>;

constexpr auto& rows = Nax::Table::LogTable<PhyConfig>::attrs;
constexpr std::size_t rowCount = std::tuple_size_v<std::remove_cvref_t<decltype(rows)>>;
static_assert(rowCount <= 64, "one owed bit per attribute");

constexpr auto rowIds = Nax::Table::rowIdsOf<PhyConfig>();

// The row's index, or -1.
int rowOf(AttributeId aid) noexcept {
  const std::size_t row = Nax::Table::rowIndexOf<PhyConfig>(aid);
  return row < rowCount ? static_cast<int>(row) : -1;
}

} // namespace

NAX_SA_CONSTRUCTOR_DEF(PhyConfig)

#define PHY_CONFIG_SA_HANDLER(id, name, Name, Type, Param)                                         \
  void PhyConfig::NaxNboAttrLogSa::on##Name() { attrHandle<Type, &PhyConfig::name>(id); }
HARDWARE_PHY_CONFIG_ATTRS(PHY_CONFIG_SA_HANDLER)
#undef PHY_CONFIG_SA_HANDLER

// The handlers of the rows, in table order, each called through the virtual table.
namespace {
using Handler = void (Adapter::*)();
#define PHY_CONFIG_SA_HANDLER_OF(id, name, Name, Type, Param) &Adapter::on##Name,
constexpr Handler handlers[] = {HARDWARE_PHY_CONFIG_ATTRS(PHY_CONFIG_SA_HANDLER_OF)};
#undef PHY_CONFIG_SA_HANDLER_OF
} // namespace

bool PhyConfig::NaxNboAttrLogSa::handleAttribute(AttributeId aid) {
  const int row = rowOf(aid);
  if (row < 0) {
    return false;
  }
  (this->*handlers[row])();
  return true;
}

// The gate sequence every writer passes (nax/WriteGates.h): a sync-mode change and a change that
// the incoming flow made write nothing and leave the flags alone; a suppressed or silent adapter,
// one that is applying an incoming record (the change is the peer's own) and one without output
// write nothing and take the applying mark off; a read-only copy refuses.
inline bool PhyConfig::NaxNboAttrLogSa::gatesPass(AttributeId aid) {
  if (Nax::Gate::entryGate(*this, aid) == Nax::Gate::EntryGate::stop) {
    return false;
  }
  Nax::Gate::ApplyingIncomingClear clear(*this);
  if (!Nax::Gate::writeGateOpen(*this) || !nboAttrLogOut()) {
    return false;
  }
  Nax::Gate::writableCheck(*this, nullptr);
  return true;
}

// How the platform's attribute stays owed (the value writer's policy, nax/ValueWriter.h): its
// owed bit in the flow-out; a reference waits owed, and a text goes in pieces while the output
// has room, from the first piece on.
struct PhyConfig::NaxNboAttrLogSa::OwedBitPolicy {
  Adapter& sa;
  AttributeId aid;
  const OutPtr& out;
  FlowOut* fo; // the flow-out when the write began, null for none

  void refusable(auto write) {
    try {
      write();
    } catch (const Nax::AttrLogRecordException&) {
      sa.owedIs(aid, true);
      throw;
    }
  }
  void retried(auto write) { refusable(write); }
  void paid() {
    if (fo) {
      fo->owedIs(aid, false);
    }
  }
  void waiting() { sa.owedIs(aid, true); }
  bool pieceAllowed(bool first) const { return first || out->hasSufficientBuffer(); }
  void keep(const Nax::String8::IteratorConst& position) {
    sa.owedIs(aid, true);
    if (auto* kept = dynamic_cast<FlowOut*>(sa.flowOutRaw())) {
      kept->valueIterIs(aid, position);
    }
  }
};

template <class T, T (PhyConfig::*get)() const noexcept>
void PhyConfig::NaxNboAttrLogSa::attrHandle(AttributeId aid) {
  if (!gatesPass(aid)) {
    return;
  }
  Nax::Ptr<Adapter> self;
  OutPtr held;
  if constexpr (Nax::NboAttrLog::writeHolds<T>) {
    self = this;
  }
  const OutPtr& out = Nax::NboAttrLog::heldWhileWriting<T>(nboAttrLogOut(), held);
  const PhyConfig* entity = naxNotifierEntity();
  if (!entity) {
    return;
  }
  if (!out->hasSufficientBuffer() || !prepareImmediateTransmission(aid, false)) {
    owedIs(aid, true);
    return;
  }
  auto* const fo = dynamic_cast<FlowOut*>(flowOutRaw());
  OwedBitPolicy policy{*this, aid, out, fo};
  if constexpr (std::is_same_v<T, Dulo::IntfId>) {
    policy.refusable([&] { overrideWrite(out, aid); });
    policy.paid();
  } else {
    Nax::NboAttrLog::valueWrite(policy, out, entityId(), aid, (entity->*get)(), fo);
  }
}

// The interface override goes out as its entity: the interface identifier the entity is made from
// and the identifier the entity has on the output (0 while it has none there). No override goes
// out as the override's removal.
void PhyConfig::NaxNboAttrLogSa::overrideWrite(const OutPtr& out, AttributeId aid) {
  namespace Record = Nax::NboAttrLog;
  const Nax::Ptr<EthIntfConfig> made = naxNotifierEntity()->overrideEthIntfConfigEntity();
  if (!made) {
    Record::recordIs(out, Record::headerOf<>(entityId(), -aid));
    return;
  }
  const Nax::EntityId id = Nax::EntityId::of(Record::referenceIdOf(made, out).value_or(0));
  Record::recordIs(out, Record::headerOf<Dulo::IntfId, Nax::EntityId>(entityId(), aid),
                   made->intfId(), id);
}

void PhyConfig::NaxNboAttrLogSa::owedIs(AttributeId aid, bool owed) {
  bool made = false;
  Nax::Ptr<Nax::NboAttrLog::FlowOut> fo = owed ? Nax::Gate::flowOutOpen(*this, made) : flowOut();
  if (auto* own = dynamic_cast<FlowOut*>(fo.get())) {
    own->owedIs(aid, owed);
  }
}

Nax::Ptr<Nax::NboAttrLog::FlowOut>
PhyConfig::NaxNboAttrLogSa::flowOutIs(const OutPtr& out, const Nax::ConnectDesc& desc, bool flag,
                                      AttributeId start) {
  return Nax::Ptr<Nax::NboAttrLog::FlowOut>(
      new FlowOut(out, Nax::Ptr<StreamAdapter>(this), desc, flag, start));
}

AttributeId PhyConfig::NaxNboAttrLogSa::handleAttrFlowOut(AttributeId start) {
  auto fo = Nax::Ptr<FlowOut>(dynamic_cast<FlowOut*>(flowOut().get()));
  if (!fo) {
    return 0;
  }
  Nax::Ptr<Adapter> self(this);
  const Handler* handler = handlers;
  for (const AttributeId id : rowIds) {
    const Handler handle = *handler++;
    if (static_cast<std::uint32_t>(id) < static_cast<std::uint32_t>(start) || !fo->owed(id)) {
      continue;
    }
    if (!continueFlowOut()) {
      return id;
    }
    (this->*handle)();
    if (fo->owed(id) && fo->valueIter(id)) {
      // A text stopped in the middle resumes first: the flow-out keeps one saved position, and
      // another text's pieces would put it back to its start.
      return id;
    }
  }
  return 0;
}

// ---- FlowOut

PhyConfig::NaxNboAttrLogSa::FlowOut::FlowOut(const OutPtr& out,
                                             const Nax::Ptr<StreamAdapter>& adapter,
                                             const Nax::ConnectDesc& desc, bool flag,
                                             AttributeId start)
    : Nax::NboAttrLog::FlowOut(out, adapter, desc, flag, start) {
  for (const AttributeId id : rowIds) {
    if (static_cast<std::uint32_t>(start) <= static_cast<std::uint32_t>(id)) {
      owedIs(id, true);
    }
  }
}

bool PhyConfig::NaxNboAttrLogSa::FlowOut::owed(AttributeId aid) const noexcept {
  const int row = rowOf(aid);
  return row >= 0 && (owed_ >> row & 1u);
}

void PhyConfig::NaxNboAttrLogSa::FlowOut::owedIs(AttributeId aid, bool owed) noexcept {
  if (const int row = rowOf(aid); row >= 0) {
    const std::uint64_t bit = std::uint64_t{1} << row;
    owed_ = owed ? owed_ | bit : owed_ & ~bit;
  }
}

bool PhyConfig::NaxNboAttrLogSa::FlowOut::hasDirtyAttributes() const {
  return Nax::NboAttrLog::FlowOut::hasDirtyAttributes() || owed_ != 0;
}

} // namespace Hardware::Phy

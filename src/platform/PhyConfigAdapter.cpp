#include "platform/PhyConfigAdapter.h"

#include "nax/Collection.h"
#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/NboAttrLog.h"
#include "nax/RecordWriters.h"
#include "nax/WriteGates.h"
#include "platform/PlatformAttrLog.h"

#include <string>
#include <type_traits>

Dulo::IntfId Dulo::nextValueOf(IntfId*, Nax::NboAttrLog::In& in) { return IntfId(in.nextString()); }

namespace Hardware::Phy {

namespace {

template <class E> E enumChecked(unsigned int n, E last, const char* type) {
  if (n > static_cast<unsigned int>(last)) {
    Nax::throwRangeException(std::string(type) + " value " + std::to_string(n) + " unknown");
  }
  return static_cast<E>(n);
}

} // namespace

DiagsMode DiagsModeInstance(unsigned int n) {
  return enumChecked(n, DiagsMode::diagsModeOn, "DiagsMode");
}
DriverRunMode DriverRunModeInstance(unsigned int n) {
  return enumChecked(n, DriverRunMode::driverRunModeStandby, "DriverRunMode");
}
Loopback LoopbackInstance(unsigned int n) {
  return enumChecked(n, Loopback::loopbackSystem, "Loopback");
}

namespace {

using Adapter = PhyConfig::NaxNboAttrLogSa;
using Nax::AttributeId;
using Nax::StreamAdapter;
using OutPtr = Nax::Ptr<Nax::NboAttrLog::Out>;

struct Row {
  AttributeId id;
  void (Adapter::*handler)();
};
#define PHY_CONFIG_SA_ROW(id, name, Name, Type, Param) Row{id, &Adapter::on##Name},
constexpr Row rows[] = {HARDWARE_PHY_CONFIG_ATTRS(PHY_CONFIG_SA_ROW)};
#undef PHY_CONFIG_SA_ROW
static_assert(std::size(rows) <= 64, "one owed bit per attribute");

// The row's index, or -1.
int rowOf(AttributeId aid) noexcept {
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].id == aid) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

} // namespace

NAX_SA_CONSTRUCTOR_DEF(PhyConfig)

#define PHY_CONFIG_SA_HANDLER(id, name, Name, Type, Param)                                         \
  void PhyConfig::NaxNboAttrLogSa::on##Name() { attrHandle<Type>(id, &PhyConfig::name); }
HARDWARE_PHY_CONFIG_ATTRS(PHY_CONFIG_SA_HANDLER)
#undef PHY_CONFIG_SA_HANDLER

bool PhyConfig::NaxNboAttrLogSa::handleAttribute(AttributeId aid) {
  const int row = rowOf(aid);
  if (row < 0) {
    return false;
  }
  (this->*rows[row].handler)();
  return true;
}

// The gate sequence every writer passes (nax/WriteGates.h): a sync-mode change and a change that
// the incoming flow made write nothing and leave the flags alone; a suppressed or silent adapter,
// one that is applying an incoming record (the change is the peer's own) and one without output
// write nothing and take the applying mark off; a read-only copy refuses.
bool PhyConfig::NaxNboAttrLogSa::gatesPass(AttributeId aid) {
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

template <class T>
void PhyConfig::NaxNboAttrLogSa::attrHandle(AttributeId aid, T (PhyConfig::*get)() const noexcept) {
  if (!gatesPass(aid)) {
    return;
  }
  Nax::Ptr<Adapter> self(this);
  const OutPtr out = nboAttrLogOut();
  const PhyConfig* entity = naxNotifierEntity();
  if (!entity) {
    return;
  }
  const bool room = out->hasSufficientBuffer();
  // The value is read when it is written, so a deferred attribute goes out with its latest value.
  // A record that the output refuses leaves the attribute owed before the refusal goes on.
  bool written = false;
  try {
    written =
        room && prepareImmediateTransmission(aid, false) && valueWrite(out, aid, (entity->*get)());
  } catch (const Nax::AttrLogRecordException&) {
    owedIs(aid, true);
    throw;
  }
  owedIs(aid, !written);
}

template <class T>
bool PhyConfig::NaxNboAttrLogSa::valueWrite(const OutPtr& out, AttributeId aid, const T& value) {
  namespace Record = Nax::NboAttrLog;
  if constexpr (std::is_same_v<T, Nax::String8>) {
    // In pieces, while the output has room; the position is kept for the flush. A value that has
    // changed since is sent again from its start.
    auto fo = Nax::Ptr<FlowOut>(dynamic_cast<FlowOut*>(flowOut().get()));
    std::optional<Nax::String8::IteratorConst> saved;
    if (fo) {
      saved = fo->valueIterTake(aid);
    }
    Nax::String8::IteratorConst position =
        saved && saved->text() == value ? *saved : Nax::String8::IteratorConst(value);
    do {
      Record::stringPieceRecordIs(out, entityId(), aid, position);
    } while (!position.atEnd() && out->hasSufficientBuffer());
    if (position.atEnd()) {
      return true;
    }
    owedIs(aid, true);
    if (auto kept = Nax::Ptr<FlowOut>(dynamic_cast<FlowOut*>(flowOut().get()))) {
      kept->valueIterIs(aid, position);
    }
    return false;
  } else if constexpr (std::is_same_v<T, Dulo::IntfId>) {
    overrideWrite(out, aid);
    return true;
  } else if constexpr (Nax::isPtr<T>) {
    const std::optional<std::uint64_t> id = Record::referenceIdOf(value, out);
    if (!id) {
      return false; // owed until the referenced entity has an identifier here
    }
    Record::referenceRecordIs(out, entityId(), aid, *id);
    return true;
  } else {
    Record::attributeRecordIs(out, entityId(), aid, value);
    return true;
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
PhyConfig::NaxNboAttrLogSa::flowOutIs(const OutPtr& out, const Nax::ConnectDesc& desc, bool b,
                                      AttributeId start) {
  return Nax::Ptr<Nax::NboAttrLog::FlowOut>(
      new FlowOut(out, Nax::Ptr<StreamAdapter>(this), desc, b, start));
}

AttributeId PhyConfig::NaxNboAttrLogSa::handleAttrFlowOut(AttributeId start) {
  auto fo = Nax::Ptr<FlowOut>(dynamic_cast<FlowOut*>(flowOut().get()));
  if (!fo) {
    return 0;
  }
  Nax::Ptr<Adapter> self(this);
  for (const Row& row : rows) {
    if (static_cast<std::uint32_t>(row.id) < static_cast<std::uint32_t>(start) ||
        !fo->owed(row.id)) {
      continue;
    }
    if (!continueFlowOut()) {
      return row.id;
    }
    (this->*row.handler)();
    if (fo->owed(row.id) && fo->valueIter(row.id)) {
      // A text stopped in the middle resumes first: the flow-out keeps one saved position, and
      // another text's pieces would put it back to its start.
      return row.id;
    }
  }
  return 0;
}

// ---- FlowOut

PhyConfig::NaxNboAttrLogSa::FlowOut::FlowOut(const OutPtr& out,
                                             const Nax::Ptr<StreamAdapter>& adapter,
                                             const Nax::ConnectDesc& desc, bool b,
                                             AttributeId start)
    : Nax::NboAttrLog::FlowOut(out, adapter, desc, b, start) {
  for (const Row& row : rows) {
    if (static_cast<std::uint32_t>(start) <= static_cast<std::uint32_t>(row.id)) {
      owedIs(row.id, true);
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

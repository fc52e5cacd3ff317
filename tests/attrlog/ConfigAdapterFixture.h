// What the tests of the configuration types' stream adapters share: one entity of each type, the
// adapter attached the way the framework attaches it, an adapter of another class on the same
// mechanism, and the framework calls that an adapter's output traced.
#pragma once

#include "AttrLogFixture.h"

#include "attrlog/ConfigAdapters.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/PairedStreamAdapter.h"

#include <vector>

namespace AttrLogTest {

using namespace Hardware::Alaska;
using AdapterPtr = Ptr<Entity::NaxNboAttrLogSa>;
using Bits = StreamAdapter::Nax_BitSet;

template <class X> Ptr<X> entityNew();
template <> inline Ptr<Phy88E1680PortConfig> entityNew() {
  return Ptr<Phy88E1680PortConfig>(new Phy88E1680PortConfig(
      "port1", Ptr<MdioYoli::YoliDesc>(), "api", "1.0", PhyAlaskaTypes::PortId(1)));
}
template <> inline Ptr<Phy88E1680PortLine> entityNew() {
  return Ptr<Phy88E1680PortLine>(new Phy88E1680PortLine("line1"));
}
template <> inline Ptr<Phy88E1680PortSystem> entityNew() {
  return Ptr<Phy88E1680PortSystem>(new Phy88E1680PortSystem("system1"));
}
template <> inline Ptr<Phy88E1680PortConfigDir> entityNew() {
  return Ptr<Phy88E1680PortConfigDir>(new Phy88E1680PortConfigDir("ports"));
}
template <> inline Ptr<Phy88E1680CoreConfig> entityNew() {
  return Ptr<Phy88E1680CoreConfig>(new Phy88E1680CoreConfig("core0"));
}
template <> inline Ptr<Phy88E1680ChipConfig> entityNew() {
  return Ptr<Phy88E1680ChipConfig>(new Phy88E1680ChipConfig("chip0", 2));
}
template <> inline Ptr<Phy88E1680ChipConfigDir> entityNew() {
  return Ptr<Phy88E1680ChipConfigDir>(new Phy88E1680ChipConfigDir("chips"));
}

template <> inline Ptr<Phy88E1680PortStatus> entityNew() {
  return Ptr<Phy88E1680PortStatus>(new Phy88E1680PortStatus(
      "status1", Ptr<Interface::EthPhyIntfStatus>(), PhyAlaskaTypes::PortId(1)));
}

using ConfigTypes = ::testing::Types<Phy88E1680PortConfig, Phy88E1680PortLine, Phy88E1680PortSystem,
                                     Phy88E1680PortConfigDir, Phy88E1680CoreConfig,
                                     Phy88E1680ChipConfig, Phy88E1680ChipConfigDir>;
// Every type whose adapter is made on the configuration types' mechanism.
using AdapterTypes =
    ::testing::Types<Phy88E1680PortConfig, Phy88E1680PortLine, Phy88E1680PortSystem,
                     Phy88E1680PortConfigDir, Phy88E1680CoreConfig, Phy88E1680ChipConfig,
                     Phy88E1680ChipConfigDir, Phy88E1680PortStatus>;

// An adapter of another class than the type's own, made on the same mechanism.
template <class X> class ForeignAdapter : public PairedStreamAdapter<ForeignAdapter<X>, X> {
  using Paired = PairedStreamAdapter<ForeignAdapter<X>, X>;

public:
  class NaxNboAttrLogSaAdapter_;
  ForeignAdapter(const Ptr<X>& entity, const Ptr<Out>& out) : Paired(0, entity, 1, out, nullptr) {
    this->attach(entity);
  }
};
template <class X>
class ForeignAdapter<X>::NaxNboAttrLogSaAdapter_
    : public StreamAdapterReactor<NaxNboAttrLogSaAdapter_, ForeignAdapter<X>,
                                  typename X::Notifiee> {
  using Base =
      StreamAdapterReactor<NaxNboAttrLogSaAdapter_, ForeignAdapter<X>, typename X::Notifiee>;

public:
  using Base::Base;
};

// A reactor that is no stream adapter's.
template <class X> Ptr<typename X::Notifiee> plainReactorOn(const Ptr<X>& entity) {
  Ptr<typename X::Notifiee> r(new typename X::Notifiee);
  r->isRegisteredNotifieeIs(true);
  r->notifierIs(entity);
  r->isWeakReferenceIs(true);
  return r;
}

// The framework calls of `kind` that `out` traced for `adapter`.
inline std::vector<TraceCall> callsOf(const Ptr<Out>& out, const StreamAdapter* adapter,
                                      TraceCall::Kind kind) {
  std::vector<TraceCall> calls;
  for (const TraceCall& c : testHooks(out).traceCalls()) {
    if (c.kind == kind && c.adapter == adapter) {
      calls.push_back(c);
    }
  }
  return calls;
}

// An output with no connection behind it: its reverse log, and so its demuxer, is missing.
inline Ptr<Out> loneOut() {
  return Ptr<Out>(new Out("lone", Ptr<BytePipe>(new BytePipe(1024)), Ptr<In>(), "nobody"));
}

template <class X> struct ConfigAdapterTest : Sides {
  using Adapter = typename X::NaxNboAttrLogSa;

  // The type's own adapter on `on` (default: the left side's output), as the framework attaches it.
  Ptr<Adapter> attach(Bits bits = 0, const Ptr<Out>& on = Ptr<Out>()) {
    AdapterPtr a = entity->naxNboAttrLogSaIs(bits, 1, on ? on : out(), nullptr);
    return Ptr<Adapter>(dynamic_cast<Adapter*>(a.get()));
  }

  Ptr<X> entity = entityNew<X>();
};

} // namespace AttrLogTest

// The stream adapters of the port line and the port system: the bare skeleton, with no attribute
// and no collection, and a flow-out whose dirty word stays 0. Their readers take only the
// sync-mode record and hand everything else to the framework.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/ConfigAdapter.h"
#include "attrlog/Readers.h"
#include "model/Phy88E1680PortLine.h"
#include "model/Phy88E1680PortSystem.h"

namespace Hardware::Alaska {

namespace AttrLog {
// The adapter of a named entity of type X, Self.
template <class Self, class X> class NamedAdapter : public ConfigAdapter<Self, X> {
public:
  using ConfigAdapter<Self, X>::ConfigAdapter;
  using NaxAdapterBase = NamedAdapter;
  void handleAttrDeserialization(Nax::AttributeId aid,
                                 Nax::StreamAdapter::DeserializationOptions options,
                                 std::uint32_t size,
                                 const Nax::Ptr<Nax::NboAttrLog::In>& in) override {
    recordRead(*this, aid, options, size, in, 0, [](RecordRead&) { return false; });
  }
};
} // namespace AttrLog

class Phy88E1680PortLine::NaxNboAttrLogSa
    : public AttrLog::NamedAdapter<NaxNboAttrLogSa, Phy88E1680PortLine> {
public:
  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680PortLine)
};

class Phy88E1680PortSystem::NaxNboAttrLogSa
    : public AttrLog::NamedAdapter<NaxNboAttrLogSa, Phy88E1680PortSystem> {
public:
  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680PortSystem)
};

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

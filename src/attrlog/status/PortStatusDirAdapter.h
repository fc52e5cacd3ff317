// The stream adapter of the port-status directory: its one collection, the port statuses by name,
// each announced with its member-creation record and streamed by its own adapter on the same
// output.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/TableAdapter.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "model/Phy88E1680PortStatusDir.h"

// The port-status directory's table.
template <> struct Nax::Table::LogTable<Hardware::Alaska::Phy88E1680PortStatusDir> {
  using X = Hardware::Alaska::Phy88E1680PortStatusDir;
  static constexpr std::tuple<> attrs{};
  using Collections =
      TypesBeforeVoid<PHY88E1680_PORT_STATUS_DIR_COLLECTIONS(PHY_COLLECTION_TYPE) void>;
};

namespace Hardware::Alaska {

template <>
struct AttrLog::DirtyBits<Phy88E1680PortStatusDir> : DirtyWordFor<Phy88E1680PortStatusDir> {
  PHY88E1680_PORT_STATUS_DIR_COLLECTIONS(PHY_SA_HAS_SYNCED_SETTER)
};

class Phy88E1680PortStatusDir::NaxNboAttrLogSa
    : public AttrLog::TableAdapter<NaxNboAttrLogSa, Phy88E1680PortStatusDir> {
public:
  class NaxNboAttrLogSaAdapter_;
  class FlowOut;
  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680PortStatusDir)
  PHY88E1680_PORT_STATUS_DIR_COLLECTIONS(PHY_SA_COLLECTION)
  PHY88E1680_PORT_STATUS_DIR_COLLECTIONS(PHY_SA_MEMBER_ADAPTER)
};

class Phy88E1680PortStatusDir::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public AttrLog::TableReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                   Phy88E1680PortStatusDir::Notifiee> {
public:
  using TableReactor::TableReactor;
  PHY88E1680_PORT_STATUS_DIR_COLLECTIONS(PHY_SA_COLLECTION_FORWARD)
};

class Phy88E1680PortStatusDir::NaxNboAttrLogSa::FlowOut : public FlowOutBase {
public:
  using FlowOutBase::FlowOutBase;
  PHY88E1680_PORT_STATUS_DIR_COLLECTIONS(PHY_SA_DIRTY_SET)
};

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The stream adapters of the two directories, each with one collection: the port configurations
// and the chips.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/TableAdapter.h"
#include "attrlog/config/ChipConfigAdapter.h"
#include "attrlog/config/PortConfigAdapter.h"
#include "model/Phy88E1680ChipConfigDir.h"
#include "model/Phy88E1680PortConfigDir.h"

// The port configurations' directory table.
template <> struct Nax::Table::LogTable<Hardware::Alaska::Phy88E1680PortConfigDir> {
  using X = Hardware::Alaska::Phy88E1680PortConfigDir;
  static constexpr std::tuple<> attrs{};
  using Collections =
      TypesBeforeVoid<PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_COLLECTION_TYPE) void>;
};

// The chips' directory table.
template <> struct Nax::Table::LogTable<Hardware::Alaska::Phy88E1680ChipConfigDir> {
  using X = Hardware::Alaska::Phy88E1680ChipConfigDir;
  static constexpr std::tuple<> attrs{};
  using Collections =
      TypesBeforeVoid<PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_COLLECTION_TYPE) void>;
};

namespace Hardware::Alaska {

template <>
struct AttrLog::DirtyBits<Phy88E1680PortConfigDir> : DirtyWordFor<Phy88E1680PortConfigDir> {
  PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_SA_HAS_SYNCED_SETTER)
};

class Phy88E1680PortConfigDir::NaxNboAttrLogSa
    : public AttrLog::TableAdapter<NaxNboAttrLogSa, Phy88E1680PortConfigDir> {
public:
  class NaxNboAttrLogSaAdapter_;
  class FlowOut;
  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680PortConfigDir)
  PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_SA_COLLECTION)
  PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_SA_MEMBER_ADAPTER)
};

class Phy88E1680PortConfigDir::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public AttrLog::TableReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                   Phy88E1680PortConfigDir::Notifiee> {
public:
  using TableReactor::TableReactor;
  PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_SA_COLLECTION_FORWARD)
};

class Phy88E1680PortConfigDir::NaxNboAttrLogSa::FlowOut : public FlowOutBase {
public:
  using FlowOutBase::FlowOutBase;
  PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS(PHY_SA_DIRTY_SET)
};

template <>
struct AttrLog::DirtyBits<Phy88E1680ChipConfigDir> : DirtyWordFor<Phy88E1680ChipConfigDir> {
  PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_SA_HAS_SYNCED_SETTER)
};

class Phy88E1680ChipConfigDir::NaxNboAttrLogSa
    : public AttrLog::TableAdapter<NaxNboAttrLogSa, Phy88E1680ChipConfigDir> {
public:
  class NaxNboAttrLogSaAdapter_;
  class FlowOut;
  NAX_SA_CONSTRUCTOR_DECL(Phy88E1680ChipConfigDir)
  PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_SA_COLLECTION)
  PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_SA_MEMBER_ADAPTER)
};

class Phy88E1680ChipConfigDir::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public AttrLog::TableReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                   Phy88E1680ChipConfigDir::Notifiee> {
public:
  using TableReactor::TableReactor;
  PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_SA_COLLECTION_FORWARD)
};

class Phy88E1680ChipConfigDir::NaxNboAttrLogSa::FlowOut : public FlowOutBase {
public:
  using FlowOutBase::FlowOutBase;
  PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS(PHY_SA_DIRTY_SET)
};

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The stream adapters of the two directories, each with one collection: the port configurations
// and the chips.
#pragma once

#include "attrlog/AdapterDecls.h"
#include "attrlog/ConfigAdapter.h"
#include "attrlog/config/ChipConfigAdapter.h"
#include "attrlog/config/PortConfigAdapter.h"
#include "model/Phy88E1680ChipConfigDir.h"
#include "model/Phy88E1680PortConfigDir.h"

// The adapter of directory type Dir, whose one collection the table COLLECTIONS names; its dirty
// word holds only the collection's has-synced bit.
#define PHY88E1680_DIRECTORY_ADAPTER(Dir, COLLECTIONS)                                             \
  PHY_SA_DIRTY_BITS(Dir, PHY_SA_NO_ATTRS, COLLECTIONS)                                             \
  class Dir::NaxNboAttrLogSa                                                                       \
      : public AttrLog::ConfigAdapter<Dir::NaxNboAttrLogSa, Dir,                                   \
                                      Nax::Entity::NaxNboAttrLogSa COLLECTIONS(                    \
                                          PHY_SA_SPEC_ITEM)> {                                     \
  public:                                                                                          \
    PHY_SA_ADAPTER_MEMBERS(Dir, PHY_SA_NO_ATTRS, COLLECTIONS)                                      \
    PHY_SA_WRITER_MEMBERS(COLLECTIONS)                                                             \
    COLLECTIONS(PHY_SA_MEMBER_ADAPTER_DECL)                                                        \
  };                                                                                               \
  PHY_SA_REACTOR_AND_FLOW_OUT(Dir, PHY_SA_NO_ATTRS, COLLECTIONS)

namespace Hardware::Alaska {
PHY88E1680_DIRECTORY_ADAPTER(Phy88E1680PortConfigDir, PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS)
PHY88E1680_DIRECTORY_ADAPTER(Phy88E1680ChipConfigDir, PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS)
} // namespace Hardware::Alaska

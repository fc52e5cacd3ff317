// The stream adapters of the two directories, each with one collection: the port configurations
// and the chips.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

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

// In the adapter's source, which includes attrlog/Writers.h, attrlog/config/CollectionReaders.h
// and attrlog/config/Transaction.h: the hooks, constructor, member writers and adapters, flush,
// reader and transactions of directory type Dir.
#define PHY88E1680_DIRECTORY_ADAPTER_DEF(Dir, COLLECTIONS)                                         \
  PHY_ATTR_LOG_HOOKS_DEF(Dir)                                                                      \
  NAX_SA_CONSTRUCTOR_DEF(Dir)                                                                      \
  COLLECTIONS(PHY_SA_MEMBER_WRITER)                                                                \
  COLLECTIONS(PHY_SA_MEMBER_ADAPTER)                                                               \
  PHY_SA_DO_NOTIFICATION(PHY_SA_NO_ATTRS, COLLECTIONS)                                             \
  PHY_SA_DO_REMOUNT_SELF(COLLECTIONS)                                                              \
  PHY_SA_FLUSH_DEF(PHY_SA_NO_ATTRS, COLLECTIONS)                                                   \
  PHY_SA_FREE_RESYNC_STATE(COLLECTIONS, PHY_SA_NO_STRINGS)                                         \
  PHY_SA_READER_DEF(PHY_SA_NO_ATTRS, COLLECTIONS)                                                  \
  PHY_SA_TRANSACTION_DEF(COLLECTIONS, PHY_SA_NO_STRINGS)

namespace Hardware::Alaska {
PHY88E1680_DIRECTORY_ADAPTER(Phy88E1680PortConfigDir, PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS)
PHY88E1680_DIRECTORY_ADAPTER(Phy88E1680ChipConfigDir, PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS)
} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

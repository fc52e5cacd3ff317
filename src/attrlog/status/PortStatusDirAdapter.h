// The stream adapter of the port-status directory: the configuration directories' adapter
// (attrlog/config/DirectoryAdapters.h) over its one collection, the port statuses by name, each
// announced with its member-creation record and streamed by its own adapter on the same output.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/config/DirectoryAdapters.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "model/Phy88E1680PortStatusDir.h"

namespace Hardware::Alaska {

namespace AttrLog {
template <>
struct Construction<Phy88E1680PortStatusDir> : NamedConstruction<Phy88E1680PortStatusDir> {
  static constexpr const char* typeNames[] = {"Hardware::Alaska::Phy88E1680PortStatusDir"};
};
} // namespace AttrLog

PHY88E1680_DIRECTORY_ADAPTER(Phy88E1680PortStatusDir, PHY88E1680_PORT_STATUS_DIR_COLLECTIONS)

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The model's ten type names in declaration order, for the tests and the programs they run.
#pragma once

namespace TypeSysTest {

inline constexpr const char* typeNames[] = {
    "Phy88E1680PortConfig",    "Phy88E1680PortLine",
    "Phy88E1680PortSystem",    "JabberStatus",
    "Phy88E1680PortStatus",    "Phy88E1680PortConfigDir",
    "Phy88E1680PortStatusDir", "Phy88E1680CoreConfig",
    "Phy88E1680ChipConfig",    "Phy88E1680ChipConfigDir",
};

} // namespace TypeSysTest

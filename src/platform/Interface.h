// Ethernet interface values and the interface status entity.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/NaxType.h"

#include <cstdint>
#include <iosfwd>

namespace Interface {

enum class EthSpeed : std::uint32_t {
  ethSpeedUnknown = 0,
  ethSpeed10Mbps = 1,
  ethSpeed100Mbps = 2,
  ethSpeed1Gbps = 3,
  ethSpeed2p5Gbps = 4,
  ethSpeed5Gbps = 5,
  ethSpeed10Gbps = 6,
};

enum class EthDuplex : std::uint32_t {
  duplexUnknown = 0,
  duplexHalf = 1,
  duplexFull = 2,
};

// Largest value each enumeration knows; a log reader counts others as unknown.
inline constexpr std::uint32_t ethSpeedMax = 6;
inline constexpr std::uint32_t ethDuplexMax = 2;

std::ostream& operator<<(std::ostream& os, EthSpeed v);
std::ostream& operator<<(std::ostream& os, EthDuplex v);

// The descriptors of the two enumerations.
Nax::NaxType* _fwkType_EthSpeed();
Nax::NaxType* _fwkType_EthDuplex();

// The status of an Ethernet PHY interface; a port status refers to it.
class EthPhyIntfStatus : public Nax::Entity {
public:
  explicit EthPhyIntfStatus(Nax::Name name) : Nax::Entity(std::move(name)) {}
  NAX_ENTITY_TYPE_MEMBERS
};

} // namespace Interface

template <> inline Nax::NaxType* Nax::fwkTypeOf<Interface::EthSpeed>() {
  return Interface::_fwkType_EthSpeed();
}
template <> inline Nax::NaxType* Nax::fwkTypeOf<Interface::EthDuplex>() {
  return Interface::_fwkType_EthDuplex();
}

#include "Phy88E1680/detail/MacroScopeEnd.h"

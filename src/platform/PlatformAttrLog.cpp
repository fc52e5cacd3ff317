/*
 * Writes port and interface identifiers into attribute-log records and reads port identifiers
 * back, with the range check left to the PortId constructor.
 */
#include "platform/PlatformAttrLog.h"

#include "nax/Exception.h"

namespace PhyAlaskaTypes {

const Nax::Ptr<Nax::NboAttrLog::Out>& operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                 PortId id) {
  // The cast fixes the width at one byte, matching nextU8() in portIdNext().
  return out << static_cast<unsigned char>(id.value());
}

PortId portIdNext(Nax::ByteConnection::In& in) {
  const auto at = in.position();
  const std::uint8_t v = in.nextU8();
  try {
    return PortId(v);
  } catch (const Nax::RangeException&) {
    // Puts the rejected byte back before the exception goes on.
    in.positionIs(at);
    throw;
  }
}

} // namespace PhyAlaskaTypes

const Nax::Ptr<Nax::NboAttrLog::Out>& Dulo::operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                       const IntfId& id) {
  return out << id.name();
}

// A protobuf message framed as a user would put it on a byte stream to match what an attribute-log
// frame carries: a 4-byte length prefix, the message, and a CRC-32C of the message.
#pragma once

#include "Crc32c.h"

#include <google/protobuf/message_lite.h>

#include <cstddef>
#include <cstdint>

namespace Bench {

constexpr std::size_t framePrefixSize = 4;
constexpr std::size_t frameChecksumSize = 4;

inline void storeU32(std::uint8_t* p, std::uint32_t v) noexcept {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
inline std::uint32_t loadU32(const std::uint8_t* p) noexcept {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Writes the frame of `m` into `out`; answers its size, 0 when it does not fit `room`.
inline std::size_t frameWrite(const google::protobuf::MessageLite& m, std::uint8_t* out,
                              std::size_t room) {
  const std::size_t size = m.ByteSizeLong();
  if (size + framePrefixSize + frameChecksumSize > room) {
    return 0;
  }
  storeU32(out, static_cast<std::uint32_t>(size));
  std::uint8_t* message = out + framePrefixSize;
  m.SerializeWithCachedSizesToArray(message);
  storeU32(message + size, crc32c(message, size));
  return size + framePrefixSize + frameChecksumSize;
}

// Checks the frame of `size` bytes at `in` and parses its message into `m`; false for a frame
// whose length, checksum or message is wrong.
inline bool frameRead(const std::uint8_t* in, std::size_t size, google::protobuf::MessageLite& m) {
  if (size < framePrefixSize + frameChecksumSize) {
    return false;
  }
  const std::uint32_t length = loadU32(in);
  if (length != size - framePrefixSize - frameChecksumSize) {
    return false;
  }
  const std::uint8_t* message = in + framePrefixSize;
  if (loadU32(message + length) != crc32c(message, length)) {
    return false;
  }
  return m.ParseFromArray(message, static_cast<int>(length));
}

} // namespace Bench

// Frames put together byte by byte, independently of the output, so that a test can send what a
// broken or hostile peer would: any header field, a lying length, a wrong marker or checksum.
#pragma once

#include "nax/AttrLogWire.h"
#include "nax/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace AttrLogTest {

using Bytes = std::vector<std::uint8_t>;

struct FrameFields {
  std::uint32_t entityWord0 = 5;
  Nax::AttributeId attrId = 300;
  std::uint8_t sizeUnstated = 1;
  std::uint32_t payloadSize = 0;
  std::uint8_t reserved = 0;
  std::uint8_t open = 1;
  std::uint8_t close = 3;
  // The writer numbers its frames from 0; a frame whose number is not the next one expected
  // puts the input out of step.
  std::uint32_t sequence = 0;
  std::optional<std::uint32_t> length = std::nullopt;      // the frame length field, when it lies
  std::optional<std::uint32_t> lengthCheck = std::nullopt; // its complement, when it lies
  std::optional<std::uint32_t> marker = std::nullopt;
  std::optional<std::uint32_t> checksum = std::nullopt;
};

inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  }
}

// The bitwise reflected CRC-32C, one bit at a time: slow, and written apart from the library's.
inline std::uint32_t crc32cReference(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xffffffff;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int bit = 0; bit < 8; ++bit) {
      c = (c & 1) ? (c >> 1) ^ 0x82f63b78 : c >> 1;
    }
  }
  return ~c;
}

// Layout: marker 4, length 4, ~length 4, sequence number 4, entityId 8, attrId 4, sizeUnstated 1,
// payloadSize 4, instantiationTag 4, reserved 1, opening token 1, payload, closing token 1,
// CRC-32C 4 (of the bytes from the length to the closing token).
inline Bytes frame(const Bytes& payload, const FrameFields& f = {}) {
  const auto length = static_cast<std::uint32_t>(24 + payload.size());
  Bytes b(39);
  put32(b, 0, f.marker.value_or(0xd15ea5e1));
  put32(b, 4, f.length.value_or(length));
  put32(b, 8, f.lengthCheck.value_or(~f.length.value_or(length)));
  put32(b, 12, f.sequence);
  put32(b, 16, f.entityWord0);
  put32(b, 24, static_cast<std::uint32_t>(f.attrId));
  b[28] = f.sizeUnstated;
  put32(b, 29, f.payloadSize);
  b[37] = f.reserved;
  b[38] = f.open;
  b.insert(b.end(), payload.begin(), payload.end());
  b.push_back(f.close);
  const std::uint32_t crc = crc32cReference(b.data() + 4, b.size() - 4);
  b.resize(b.size() + 4);
  put32(b, b.size() - 4, f.checksum.value_or(crc));
  return b;
}

inline Bytes u32(std::uint32_t v) {
  Bytes b(4);
  put32(b, 0, v);
  return b;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

} // namespace AttrLogTest

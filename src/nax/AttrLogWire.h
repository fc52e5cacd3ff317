// The bytes of an attribute log: how an output frames each record and how an input finds it again.
//
// One direction of a connection is a stream of frames, one frame per record, with nothing between
// them. Every number is in network byte order (most significant byte first).
//
//   offset  size  field
//   0       4     frame length F: the number of bytes after this field, 24 <= F, 4 + F <= 32768
//   4       4     entityId, first word
//   8       4     entityId, second word
//   12      4     attrId, two's complement
//   16      1     sizeUnstated, 0 or 1
//   17      4     payloadSize: with sizeUnstated 0 the payload length P, else 0
//   21      4     instantiationTag
//   25      1     reserved, 0
//   26      1     opening transaction token, 1
//   27      P     payload, P = F - 24
//   27 + P  1     closing transaction token, 3
//
// The payload holds the record's values one after the other, without type tags: the reader knows
// what comes next. Encodings:
//
//   bool                 1 byte, 0 or 1
//   unsigned/signed 8    1 byte
//   unsigned 16          2 bytes
//   unsigned/signed 32   4 bytes (an enumeration travels as its unsigned 32-bit value)
//   unsigned 64          8 bytes (an entity reference: the entity's identifier, 0 for none)
//   double               8 bytes: the IEEE 754 binary64 bit pattern as an unsigned 64
//   EntityId             8 bytes: first word, then second word, each unsigned 32
//   whole string, type   unsigned 32 length n, then the n bytes of the text
//   string piece         unsigned 32 total length T of the text, unsigned 32 offset O of this
//                        piece in the text, unsigned 32 length n, then the n bytes; O + n <= T
//   payload section      2 bytes: 0xfe, then the section number (1, 3 or 4)
//
// A section mark cannot be mistaken for a string: a string's length is below 32768, so its first
// byte is 0.
//
// A transaction marker is a record whose instantiationTag is `transactionMarkerTag`, with the
// adapter's entity identifier and the collection's attribute identifier in its header and the
// payload: unsigned 8 type (0 begin, 1 abort, 2 end), unsigned 32 argument.
//
// An input checks each frame before it hands it out: a length outside the bounds above, a
// sizeUnstated other than 0 or 1, a payloadSize that disagrees with it, a reserved byte other than
// 0 or tokens other than 1 and 3 make the frame malformed. A malformed frame whose length is within
// the bounds is skipped whole; after a frame length outside them nothing that follows can be
// trusted, and the input drops every byte it holds.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Nax::AttrLogWire {

inline constexpr std::uint32_t lengthFieldSize = 4;
// From the first entityId word to the reserved byte.
inline constexpr std::uint32_t headerSize = 22;
inline constexpr std::uint32_t tokenSize = 1;
// Frame length of a record with an empty payload.
inline constexpr std::uint32_t minFrameLength = headerSize + 2 * tokenSize;
// Bytes of a record besides its payload.
inline constexpr std::uint32_t recordOverhead = lengthFieldSize + minFrameLength;

inline constexpr std::uint8_t sectionMark = 0xfe;
inline constexpr std::uint32_t sectionMarkSize = 2;
inline constexpr std::uint32_t pieceHeaderSize = 12;
inline constexpr std::uint32_t markerPayloadSize = 5;

// The longest text that a reader puts together from pieces.
inline constexpr std::uint32_t maxTextSize = 1u << 20;

// Field offsets within a frame, counted from its first byte (the length field).
inline constexpr std::uint32_t entityIdOffset = 4;
inline constexpr std::uint32_t attrIdOffset = 12;
inline constexpr std::uint32_t sizeUnstatedOffset = 16;
inline constexpr std::uint32_t payloadSizeOffset = 17;
inline constexpr std::uint32_t instantiationTagOffset = 21;
inline constexpr std::uint32_t reservedOffset = 25;
inline constexpr std::uint32_t openTokenOffset = 26;
inline constexpr std::uint32_t payloadOffset = 27;

// Writes `v` in network byte order over the `sizeof(T)` bytes at `p`.
template <class T> inline void store(std::uint8_t* p, T v) noexcept {
  using U = std::make_unsigned_t<T>;
  auto u = static_cast<U>(v);
  for (std::size_t i = sizeof(T); i-- > 0;) {
    p[i] = static_cast<std::uint8_t>(u & 0xff);
    if constexpr (sizeof(T) > 1) {
      u = static_cast<U>(u >> 8);
    }
  }
}

template <class T> inline T load(const std::uint8_t* p) noexcept {
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    if constexpr (sizeof(T) > 1) {
      u = static_cast<U>(u << 8);
    }
    u = static_cast<U>(u | p[i]);
  }
  return static_cast<T>(u);
}

inline std::uint64_t doubleBits(double d) noexcept { return std::bit_cast<std::uint64_t>(d); }
inline double doubleOf(std::uint64_t bits) noexcept { return std::bit_cast<double>(bits); }

} // namespace Nax::AttrLogWire

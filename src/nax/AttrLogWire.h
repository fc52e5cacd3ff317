// The bytes of an attribute log: how an output frames each record and how an input finds it again.
//
// One direction of a connection is a stream of frames, one frame per record. Every number is in
// network byte order (most significant byte first).
//
//   offset  size  field
//   0       4     frameMarker
//   4       4     frame length F: the bytes from entityId to the closing token, 24 <= F,
//                 F + 20 <= maxFrameSize
//   8       4     the bitwise complement of F
//   12      4     sequence number: 0 for the first frame of a direction, one more for each
//                 frame after it (modulo 2^32)
//   16      4     entityId, first word
//   20      4     entityId, second word
//   24      4     attrId, two's complement
//   28      1     sizeUnstated, 0 or 1
//   29      4     payloadSize: with sizeUnstated 0 the payload length P, else 0
//   33      4     instantiationTag
//   37      1     reserved, 0
//   38      1     opening transaction token, 1
//   39      P     payload, P = F - 24
//   39 + P  1     closing transaction token, 3
//   40 + P  4     CRC-32C (Castagnoli, reflected, initial and final value 0xffffffff) of the bytes
//                 from offset 4 to the closing token
//
// The marker lets an input find the next frame after damage; the complement lets it refuse a
// damaged length before it waits for bytes that the length claims; the checksum covers the rest.
// The sequence number tells the input whether a frame went missing between two that check: a
// frame lost whole leaves no damaged bytes behind.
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
//                        (a text of any length up to 2^32 - 1 goes in pieces; an input puts
//                        together as much as its cap on the texts it holds in part allows)
//   payload section      2 bytes: 0xfe, then the section number (1, 3 or 4)
//
// A section mark cannot be mistaken for a string: a string's length is below 32768, so its first
// byte is 0.
//
// A transaction marker is a record whose instantiationTag is `transactionMarkerTag`, with the
// adapter's entity identifier and the collection's attribute identifier in its header and the
// payload: unsigned 8 type (0 begin, 1 abort, 2 end), unsigned 32 argument.
//
// An input checks each frame before it hands it out: the marker, the length against its
// complement and the bounds above, the checksum, then a sizeUnstated other than 0 or 1, a
// payloadSize that disagrees with it, a reserved byte other than 0 or tokens other than 1 and 3.
// A frame that fails is refused, and the input looks for the next marker from the byte after the
// refused frame's marker, so a frame that checks is never dropped because of one that does not.
// Bytes before a marker are skipped. A frame whose checks pass except the reserved byte, the
// size fields or the tokens is skipped whole: its length is covered by the checksum.
//
// A refused frame, skipped bytes or a sequence number other than the one expected put the input
// out of step: something the writer sent may be lost. The input counts each such loss and keeps
// a flag for its owner, who makes the loss good by connecting again (a full synchronisation); the
// records after a loss are handed out as before. A sequence number other than the one expected
// shows that frames the writer sent never arrived (or came twice): what was written after them
// assumed their changes, so the demuxer applies no record from there on until the owner clears
// the flag. On a loss the input also drops every text it holds in part, so that no piece sent
// after the loss continues a text begun before it. A piece refused for the cap on the texts held
// in part is a loss as well, though every frame arrived: only its own text goes.
//
// An input waits for the rest of a frame while its writer can still send it. A writer sends only
// when the room it wants is free; when it wants more room than the pipe has free and a frame at
// the front is still incomplete, that frame's claimed bytes can never come, and it is refused at
// once. Nor do they come when the writer has gone on past them: when the bytes held after the
// incomplete frame's length fields hold, at a marker, a whole frame that checks (length and
// complement, bounds, checksum) and carries the sequence number expected next or the one after
// it, the incomplete frame is refused at once as damaged and reading goes on at that marker. A
// whole frame held inside a payload still arriving passes for one sent after it only with one of
// those two numbers: a copy of any other frame of the direction is waited through as payload.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Nax::AttrLogWire {

inline constexpr std::uint32_t frameMarker = 0xd15ea5e1;
inline constexpr std::uint32_t markerSize = 4;
inline constexpr std::uint32_t lengthFieldSize = 4;
inline constexpr std::uint32_t lengthCheckSize = 4;
inline constexpr std::uint32_t sequenceSize = 4;
// From the first entityId word to the reserved byte.
inline constexpr std::uint32_t headerSize = 22;
inline constexpr std::uint32_t tokenSize = 1;
inline constexpr std::uint32_t checksumSize = 4;
// Frame length of a record with an empty payload.
inline constexpr std::uint32_t minFrameLength = headerSize + 2 * tokenSize;
// Bytes of a frame before its entityId.
inline constexpr std::uint32_t prefixSize =
    markerSize + lengthFieldSize + lengthCheckSize + sequenceSize;
// Bytes of a frame besides its payload.
inline constexpr std::uint32_t recordOverhead = prefixSize + minFrameLength + checksumSize;
// Bytes that a record being written keeps for its end: the closing token and the checksum.
inline constexpr std::uint32_t trailerSize = tokenSize + checksumSize;
// The largest frame, from its marker to its checksum.
inline constexpr std::uint32_t maxFrameSize = 32768;
inline constexpr std::uint32_t maxFrameLength = maxFrameSize - prefixSize - checksumSize;

// Whether a frame length and the complement sent with it agree and lie within the bounds.
inline constexpr bool frameLengthChecks(std::uint32_t frame, std::uint32_t check) noexcept {
  return check == ~frame && frame >= minFrameLength && frame <= maxFrameLength;
}

inline constexpr std::uint8_t sectionMark = 0xfe;
inline constexpr std::uint32_t sectionMarkSize = 2;
inline constexpr std::uint32_t pieceHeaderSize = 12;
inline constexpr std::uint32_t markerPayloadSize = 5;

// The longest text that a piece header can state: its total is an unsigned 32-bit number.
inline constexpr std::uint32_t longestText = 0xffffffff;
// The bytes an input holds at most, by default, of the texts it has received only in part. A
// piece that would leave more held is refused (a loss: the text it belongs to never arrives), so
// it bounds the texts an input puts together as well.
inline constexpr std::uint32_t defaultPartialTextLimit = 4u << 20;

// Field offsets within a frame, counted from its first byte (the marker).
inline constexpr std::uint32_t lengthOffset = 4;
inline constexpr std::uint32_t lengthCheckOffset = 8;
inline constexpr std::uint32_t sequenceOffset = 12;
inline constexpr std::uint32_t entityIdOffset = 16;
inline constexpr std::uint32_t attrIdOffset = 24;
inline constexpr std::uint32_t sizeUnstatedOffset = 28;
inline constexpr std::uint32_t payloadSizeOffset = 29;
inline constexpr std::uint32_t instantiationTagOffset = 33;
inline constexpr std::uint32_t reservedOffset = 37;
inline constexpr std::uint32_t openTokenOffset = 38;
inline constexpr std::uint32_t payloadOffset = 39;
// The checksum covers the frame from this offset to the closing token.
inline constexpr std::uint32_t checkedOffset = lengthOffset;
static_assert(entityIdOffset == prefixSize && payloadOffset == prefixSize + headerSize + tokenSize);

// Continues the CRC-32C `crc` (0 to begin) over `n` bytes; answers the finished value, which is
// also what a continuation takes.
std::uint32_t crc32c(std::uint32_t crc, const std::uint8_t* bytes, std::size_t n) noexcept;
// The same from a table, as crc32c() computes it where the processor has no instruction for it.
std::uint32_t crc32cByTable(std::uint32_t crc, const std::uint8_t* bytes, std::size_t n) noexcept;
// Whether crc32cStep() may be called: the processor has the CRC-32C instruction.
bool crc32cByInstruction() noexcept;

#if defined(__x86_64__)
// One CRC-32C instruction over a word of 1, 2, 4 or 8 bytes taken in memory order, on the raw
// state (the complement of a finished value). Written as assembly so that it inlines into code
// compiled for any x86-64: the caller checks crc32cByInstruction() first.
template <class W> inline std::uint32_t crc32cStep(std::uint32_t state, W word) noexcept {
  static_assert(std::is_unsigned_v<W> && sizeof(W) <= 8);
  if constexpr (sizeof(W) == 8) {
    std::uint64_t wide = state;
    asm("crc32q %1, %0" : "+r"(wide) : "rm"(word));
    return static_cast<std::uint32_t>(wide);
  } else if constexpr (sizeof(W) == 4) {
    asm("crc32l %1, %0" : "+r"(state) : "rm"(word));
  } else if constexpr (sizeof(W) == 2) {
    asm("crc32w %1, %0" : "+r"(state) : "rm"(word));
  } else {
    asm("crc32b %1, %0" : "+r"(state) : "rm"(word));
  }
  return state;
}
#endif

namespace Detail {

template <class U> inline U toNetwork(U u) noexcept {
  if constexpr (std::endian::native == std::endian::big || sizeof(U) == 1) {
    return u;
  } else if constexpr (sizeof(U) == 2) {
    return __builtin_bswap16(u);
  } else if constexpr (sizeof(U) == 4) {
    return __builtin_bswap32(u);
  } else {
    return __builtin_bswap64(u);
  }
}

} // namespace Detail

// Writes `v` in network byte order over the `sizeof(T)` bytes at `p`, with one store: a record's
// bytes are read again as wider words right after, by the checksum.
template <class T> inline void store(std::uint8_t* p, T v) noexcept {
  using U = std::make_unsigned_t<T>;
  const U u = Detail::toNetwork(static_cast<U>(v));
  std::memcpy(p, &u, sizeof u);
}

template <class T> inline T load(const std::uint8_t* p) noexcept {
  using U = std::make_unsigned_t<T>;
  U u;
  std::memcpy(&u, p, sizeof u);
  return static_cast<T>(Detail::toNetwork(u));
}

inline std::uint64_t doubleBits(double d) noexcept { return std::bit_cast<std::uint64_t>(d); }
inline double doubleOf(std::uint64_t bits) noexcept { return std::bit_cast<double>(bits); }

} // namespace Nax::AttrLogWire

#include "Phy88E1680/detail/MacroScopeEnd.h"

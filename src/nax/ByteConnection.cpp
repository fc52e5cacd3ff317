#include "nax/ByteConnection.h"

#include "nax/AttrLogWire.h"
#include "nax/Exception.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace Nax {

namespace AttrLogWire {

namespace {

// The reflected Castagnoli polynomial.
constexpr std::uint32_t crc32cPolynomial = 0x82f63b78;

// Entry i is what remains of byte i after eight shifts through the polynomial. For i = 128, seven
// shifts bring it down to 1, and the eighth drops that bit and leaves the polynomial itself,
// 0x82f63b78.
struct Crc32cTable {
  std::uint32_t entries[256];
  constexpr Crc32cTable() : entries{} {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) {
        c = c & 1 ? c >> 1 ^ crc32cPolynomial : c >> 1;
      }
      entries[i] = c;
    }
  }
};

constexpr Crc32cTable crc32cTable;

std::uint32_t crc32cPortable(std::uint32_t c, const std::uint8_t* p, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    c = crc32cTable.entries[(c ^ p[i]) & 0xff] ^ c >> 8;
  }
  return c;
}

#if defined(__x86_64__)
// Takes the words of type W from `p` into `c` while at least one is left.
template <class W>
inline void crc32cWords(std::uint32_t& c, const std::uint8_t*& p, std::size_t& n) noexcept {
  for (; n >= sizeof(W); n -= sizeof(W), p += sizeof(W)) {
    W word;
    std::memcpy(&word, p, sizeof word);
    c = crc32cStep(c, word);
  }
}

std::uint32_t crc32cHardware(std::uint32_t c, const std::uint8_t* p, std::size_t n) noexcept {
  crc32cWords<std::uint64_t>(c, p, n);
  crc32cWords<std::uint32_t>(c, p, n);
  crc32cWords<std::uint16_t>(c, p, n);
  crc32cWords<std::uint8_t>(c, p, n);
  return c;
}

// Reads as false until this initializer has run; a checksum taken earlier during startup uses the
// table and gets the same result.
const bool hasCrc32cInstruction = __builtin_cpu_supports("sse4.2");
#endif

} // namespace

std::uint32_t crc32c(std::uint32_t crc, const std::uint8_t* bytes, std::size_t n) noexcept {
#if defined(__x86_64__)
  if (hasCrc32cInstruction) {
    // Inverting on entry undoes the inversion of the previous result, so passing one call's result
    // to the next continues the same checksum. A fresh one starts from 0.
    return ~crc32cHardware(~crc, bytes, n);
  }
#endif
  return crc32cByTable(crc, bytes, n);
}

std::uint32_t crc32cByTable(std::uint32_t crc, const std::uint8_t* bytes, std::size_t n) noexcept {
  return ~crc32cPortable(~crc, bytes, n);
}

bool crc32cByInstruction() noexcept {
#if defined(__x86_64__)
  return hasCrc32cInstruction;
#else
  return false;
#endif
}

} // namespace AttrLogWire

namespace {

// The ring of a pipe of `capacity` bytes: the power of two at or above it.
std::size_t ringSizeFor(std::uint32_t capacity) noexcept {
  return static_cast<std::size_t>(std::bit_ceil(std::uint64_t{capacity}));
}

} // namespace

BytePipe::BytePipe(std::uint32_t capacity)
    : ring_(ringSizeFor(capacity)), mask_(ring_.size() - 1), capacity_(capacity) {
  if (capacity == 0) {
    throwRangeException("a byte pipe needs a capacity");
  }
}

void BytePipe::append(const std::uint8_t* bytes, std::uint32_t n) {
  if (n > freeSpace()) {
    throwRangeException("attribute log full: " + std::to_string(n) + " bytes to write, " +
                        std::to_string(freeSpace()) + " free");
  }
  overwrite(end_, bytes, n);
  end_ += n;
}

void BytePipe::wrappedCopyOut(Position at, std::uint8_t* to, std::uint32_t n) const noexcept {
  const std::size_t from = offsetOf(at);
  const auto first = static_cast<std::uint32_t>(std::min<std::size_t>(n, ring_.size() - from));
  std::copy_n(ring_.data() + from, first, to);
  std::copy_n(ring_.data(), n - first, to + first);
}

void BytePipe::overwrite(Position at, const std::uint8_t* bytes, std::uint32_t n) noexcept {
  const std::size_t from = offsetOf(at);
  const auto first = static_cast<std::uint32_t>(std::min<std::size_t>(n, ring_.size() - from));
  std::copy_n(bytes, first, ring_.data() + from);
  std::copy_n(bytes + first, n - first, ring_.data());
}

std::uint32_t BytePipe::crc32c(Position at, std::uint32_t n) const noexcept {
  const std::size_t from = offsetOf(at);
  const auto first = static_cast<std::uint32_t>(std::min<std::size_t>(n, ring_.size() - from));
  const std::uint32_t crc = AttrLogWire::crc32c(0, ring_.data() + from, first);
  return first == n ? crc : AttrLogWire::crc32c(crc, ring_.data(), n - first);
}

BytePipe::Position BytePipe::find(Position from, std::uint32_t word) const noexcept {
  // A frame normally begins right where the reader looks.
  if (from + AttrLogWire::markerSize <= end_) {
    if (const std::uint8_t* run = heldRun(from, AttrLogWire::markerSize);
        run && AttrLogWire::load<std::uint32_t>(run) == word) {
      return from;
    }
  }
  // Otherwise the held bytes one piece of the ring at a time, the word carried across the wrap.
  std::uint32_t window = 0;
  for (Position at = from; at < end_;) {
    const std::size_t offset = offsetOf(at);
    const std::size_t run = std::min<Position>(end_ - at, ring_.size() - offset);
    const std::uint8_t* bytes = ring_.data() + offset;
    for (std::size_t i = 0; i < run; ++i) {
      window = window << 8 | bytes[i];
      if (at + i >= from + 3 && window == word) {
        return at + i - 3;
      }
    }
    at += run;
  }
  const Position last = end_ >= begin_ + 3 ? end_ - 3 : begin_;
  return std::max(from, last);
}

void operator<<(const Ptr<Connection::Out>& out, String8::IteratorConst& position) {
  out->textPieceWrite(position);
}

void operator>>(const Ptr<Connection::In>& in, String8::Iterator& text) { in->textPieceRead(text); }

ConnectionInSizeAnchor::ConnectionInSizeAnchor(const Ptr<Connection::In>& in, std::uint32_t size)
    : in_(in) {
  // A null input is accepted, and then neither constructor nor destructor touches a bound.
  if (in_) {
    previous_ = in_->sizeLimitPush(size);
  }
}

ConnectionInSizeAnchor::~ConnectionInSizeAnchor() {
  if (in_) {
    in_->sizeLimitPop(previous_);
  }
}

namespace ByteConnection {

void In::readRefuse(std::uint32_t n) const {
  throwAttrLogRecordException("attribute log record ends: " + std::to_string(n) +
                              " bytes to read, " + std::to_string(remaining()) + " left");
}

void In::positionIs(Position at) {
  if (at < windowBegin_ || at > bound()) {
    throwRangeException("read position outside the current record");
  }
  pos_ = at;
}

void In::skip(std::uint32_t n) {
  if (n > remaining()) {
    throwAttrLogRecordException("attribute log record ends: skipping " + std::to_string(n) +
                                " bytes, " + std::to_string(remaining()) + " left");
  }
  pos_ += n;
}

std::uint64_t In::sizeLimitPush(std::uint32_t size) {
  const Position previous = limit_;
  // An inner bound can only narrow the outer one: at position 100 with limit 120, pushing 50 keeps
  // 120 and pushing 10 gives 110.
  limit_ = std::min(limit_, pos_ + size);
  return previous;
}

void In::sizeLimitPop(std::uint64_t previous) noexcept { limit_ = previous; }

void In::boolRefuse(std::uint8_t b) {
  pos_ -= 1;
  throwRangeException("bool value " + std::to_string(b) + " in attribute log record");
}

std::string In::charactersRead(Position start, std::uint32_t n, const char* what) {
  // The length is checked against the record before anything is allocated.
  if (const std::uint32_t left = remaining(); n > left) {
    pos_ = start;
    throwAttrLogRecordException(std::string("attribute log record ends: ") + what + " of " +
                                std::to_string(n) + " bytes, " + std::to_string(left) + " left");
  }
  std::string characters(n, '\0');
  bytesRead(reinterpret_cast<std::uint8_t*>(characters.data()), n);
  return characters;
}

String8 In::nextString() {
  // Taken before the length, so that a text cut short puts the position back in front of its
  // length.
  const Position start = pos_;
  const std::uint32_t n = nextU32();
  return String8(charactersRead(start, n, "text"));
}

void In::textPieceRead(String8::Iterator& text) {
  const Position start = pos_;
  // Puts the position back, so a refused piece leaves the input as it found it.
  auto refuse = [&](const std::string& why) {
    pos_ = start;
    throwRangeException("string piece refused: " + why);
  };
  std::uint8_t head[AttrLogWire::pieceHeaderSize];
  bytesRead(head, sizeof head);
  const auto total = AttrLogWire::load<std::uint32_t>(head);
  const auto offset = AttrLogWire::load<std::uint32_t>(head + 4);
  const auto n = AttrLogWire::load<std::uint32_t>(head + 8);
  // Nothing is set aside for the total a piece claims: a text takes room only as its bytes come.
  if (offset > total || n > total - offset) {
    refuse("piece " + std::to_string(offset) + "+" + std::to_string(n) + " outside a text of " +
           std::to_string(total) + " bytes");
  }
  if (text.hasStarted() ? (total != text.total() || offset != text.received()) : offset != 0) {
    refuse("piece at " + std::to_string(offset) + " does not continue the text received so far");
  }
  // Checked before the characters are taken: a peer that begins many texts and finishes none
  // would otherwise hold every byte it sent. A piece that finishes its text leaves none of it held.
  const bool finishes = n == total - offset;
  if (const std::uint64_t held =
          partialTextHeldBesides(text) + (finishes ? 0 : std::uint64_t{text.received()} + n);
      held > partialTextLimit_) {
    partialTextRefused();
    refuse("texts received in part would hold " + std::to_string(held) + " bytes, more than " +
           std::to_string(partialTextLimit_));
  }
  text.pieceAppend(total, charactersRead(start, n, "piece"));
}

} // namespace ByteConnection

} // namespace Nax

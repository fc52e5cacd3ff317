#include "nax/ByteConnection.h"

#include "nax/AttrLogWire.h"
#include "nax/Exception.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Nax {

namespace AttrLogWire {

namespace {

// The reflected Castagnoli polynomial.
constexpr std::uint32_t crc32cPolynomial = 0x82f63b78;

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

const bool hasCrc32cInstruction = __builtin_cpu_supports("sse4.2");
#endif

} // namespace

std::uint32_t crc32c(std::uint32_t crc, const std::uint8_t* bytes, std::size_t n) noexcept {
#if defined(__x86_64__)
  if (hasCrc32cInstruction) {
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

BytePipe::BytePipe(std::uint32_t capacity) : ring_(capacity) {
  if (capacity == 0) {
    throwRangeException("a byte pipe needs a capacity");
  }
}

void BytePipe::append(const std::uint8_t* bytes, std::uint32_t n) {
  if (n > freeSpace()) {
    throwRangeException("attribute log full: " + std::to_string(n) + " bytes to write, " +
                        std::to_string(freeSpace()) + " free");
  }
  const std::uint32_t at = static_cast<std::uint32_t>(end_ % ring_.size());
  const std::uint32_t first = std::min<std::uint32_t>(n, capacity() - at);
  std::copy_n(bytes, first, ring_.data() + at);
  std::copy_n(bytes + first, n - first, ring_.data());
  end_ += n;
}

void BytePipe::copyOut(Position at, std::uint8_t* to, std::uint32_t n) const noexcept {
  const std::uint32_t from = static_cast<std::uint32_t>(at % ring_.size());
  const std::uint32_t first = std::min<std::uint32_t>(n, capacity() - from);
  std::copy_n(ring_.data() + from, first, to);
  std::copy_n(ring_.data(), n - first, to + first);
}

void BytePipe::overwrite(Position at, const std::uint8_t* bytes, std::uint32_t n) noexcept {
  const std::uint32_t from = static_cast<std::uint32_t>(at % ring_.size());
  const std::uint32_t first = std::min<std::uint32_t>(n, capacity() - from);
  std::copy_n(bytes, first, ring_.data() + from);
  std::copy_n(bytes + first, n - first, ring_.data());
}

void BytePipe::releaseTo(Position at) noexcept { begin_ = std::clamp(at, begin_, end_); }

std::uint32_t BytePipe::crc32c(Position at, std::uint32_t n) const noexcept {
  const std::uint32_t from = static_cast<std::uint32_t>(at % ring_.size());
  const std::uint32_t first = std::min<std::uint32_t>(n, capacity() - from);
  const std::uint32_t crc = AttrLogWire::crc32c(0, ring_.data() + from, first);
  return first == n ? crc : AttrLogWire::crc32c(crc, ring_.data(), n - first);
}

BytePipe::Position BytePipe::find(Position from, std::uint32_t word) const noexcept {
  const Position last = end_ >= begin_ + 3 ? end_ - 3 : begin_;
  std::uint32_t window = 0;
  const std::size_t n = ring_.size();
  for (Position at = from; at < end_; ++at) {
    window = window << 8 | ring_[at % n];
    if (at >= from + 3 && window == word) {
      return at - 3;
    }
  }
  return std::max(from, last);
}

void operator<<(const Ptr<Connection::Out>& out, String8::IteratorConst& position) {
  out->textPieceWrite(position);
}

void operator>>(const Ptr<Connection::In>& in, String8::Iterator& text) { in->textPieceRead(text); }

ConnectionInSizeAnchor::ConnectionInSizeAnchor(const Ptr<Connection::In>& in, std::uint32_t size)
    : in_(in) {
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

void In::windowIs(Position begin, Position end) noexcept {
  windowBegin_ = begin;
  windowEnd_ = end;
  pos_ = begin;
  limit_ = ~Position{0};
}

void In::bytesRead(std::uint8_t* to, std::uint32_t n) {
  if (n > remaining()) {
    throwAttrLogRecordException("attribute log record ends: " + std::to_string(n) +
                                " bytes to read, " + std::to_string(remaining()) + " left");
  }
  pipe_->copyOut(pos_, to, n);
  pos_ += n;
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
  limit_ = std::min(limit_, pos_ + size);
  return previous;
}

void In::sizeLimitPop(std::uint64_t previous) noexcept { limit_ = previous; }

bool In::nextbool() {
  const std::uint8_t b = numberRead<std::uint8_t>();
  if (b > 1) {
    pos_ -= 1;
    throwRangeException("bool value " + std::to_string(b) + " in attribute log record");
  }
  return b == 1;
}

std::uint8_t In::nextU8() { return numberRead<std::uint8_t>(); }
std::int8_t In::nextS8() { return numberRead<std::int8_t>(); }
std::uint16_t In::nextU16() { return numberRead<std::uint16_t>(); }
std::uint32_t In::nextU32() { return numberRead<std::uint32_t>(); }
std::int32_t In::nextint() { return numberRead<std::int32_t>(); }
std::uint64_t In::nextU64() { return numberRead<std::uint64_t>(); }
double In::nextdouble() { return AttrLogWire::doubleOf(numberRead<std::uint64_t>()); }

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
  if (total > AttrLogWire::maxTextSize) {
    refuse("text of " + std::to_string(total) + " bytes exceeds " +
           std::to_string(AttrLogWire::maxTextSize));
  }
  if (offset > total || n > total - offset) {
    refuse("piece " + std::to_string(offset) + "+" + std::to_string(n) + " outside a text of " +
           std::to_string(total) + " bytes");
  }
  if (text.hasStarted() ? (total != text.total() || offset != text.received()) : offset != 0) {
    refuse("piece at " + std::to_string(offset) + " does not continue the text received so far");
  }
  // Checked before the characters are taken: a peer that begins many texts and finishes none
  // would otherwise hold every byte it sent.
  if (const std::uint64_t held = partialTextHeldBesides(text) + text.received() + n;
      held > partialTextLimit_) {
    refuse("texts received in part would hold " + std::to_string(held) + " bytes, more than " +
           std::to_string(partialTextLimit_));
  }
  text.pieceAppend(total, charactersRead(start, n, "piece"));
}

} // namespace ByteConnection

} // namespace Nax

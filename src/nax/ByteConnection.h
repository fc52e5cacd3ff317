// Byte connections: one direction of a connection as a bounded ring of bytes, the writer and
// reader interfaces of a connection, and the reader of network-order values.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogWire.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/StringIterator.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Nax {

namespace NboAttrLog {
class FlushDriver;
}

// One direction of a connection: a ring of bytes with a fixed capacity. The writing side appends
// whole frames; the reading side reads them from the oldest end and releases what it is done with.
// Positions count every byte the pipe ever took, so a position stays valid while its byte is held.
// The ring itself is the power of two at or above the capacity, so that a position finds its byte
// with a mask; the capacity stays the limit of what the pipe holds.
class BytePipe : public PtrInterface {
public:
  using Position = std::uint64_t;

  explicit BytePipe(std::uint32_t capacity);

  std::uint32_t capacity() const noexcept { return capacity_; }
  std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(end_ - begin_); }
  std::uint32_t freeSpace() const noexcept { return capacity() - size(); }
  Position begin() const noexcept { return begin_; }
  Position end() const noexcept { return end_; }

  // Raises RangeException when the bytes do not fit; nothing is taken then.
  void append(const std::uint8_t* bytes, std::uint32_t n);
  // Where `n` bytes can be written in place at the end, when they are free and in one piece of
  // the ring; null otherwise. They are taken with tailTaken(n).
  std::uint8_t* tailRoom(std::uint32_t n) noexcept {
    const std::size_t at = offsetOf(end_);
    return n <= freeSpace() && n <= ring_.size() - at ? ring_.data() + at : nullptr;
  }
  void tailTaken(std::uint32_t n) noexcept { end_ += n; }
  // Where the `n` bytes from `at` lie when they are in one piece of the ring; null when they wrap.
  // They are the pipe's bytes only while held: `at` to `at + n` must lie within them.
  const std::uint8_t* heldRun(Position at, std::uint32_t n) const noexcept {
    const std::size_t from = offsetOf(at);
    return n <= ring_.size() - from ? ring_.data() + from : nullptr;
  }
  // `at` to `at + n` must lie within the held bytes.
  void copyOut(Position at, std::uint8_t* to, std::uint32_t n) const noexcept {
    if (const std::uint8_t* run = heldRun(at, n)) {
      std::copy_n(run, n, to);
    } else {
      wrappedCopyOut(at, to, n);
    }
  }
  void overwrite(Position at, const std::uint8_t* bytes, std::uint32_t n) noexcept;
  void releaseTo(Position at) noexcept { begin_ = std::clamp(at, begin_, end_); }
  void clear() noexcept { begin_ = end_; }
  // The CRC-32C of the `n` held bytes from `at`.
  std::uint32_t crc32c(Position at, std::uint32_t n) const noexcept;
  // The first position from `from` at which the held bytes hold `word` in network byte order;
  // `end() - 3` at most, when they hold none (the last three bytes may begin it).
  Position find(Position from, std::uint32_t word) const noexcept;

  // The flush driver of the output that writes into this pipe, without a count, or null: the
  // reader resumes it as it frees room. Kept here rather than in a process-wide list, so that
  // handling a record looks at nothing but its own connection.
  NboAttrLog::FlushDriver* flushDriver() const noexcept { return flushDriver_; }
  // Const: which driver waits for room is no part of the bytes the pipe holds.
  void flushDriverIs(NboAttrLog::FlushDriver* driver) const noexcept { flushDriver_ = driver; }

  // The free room the writing side last found too little to write, 0 when it last found enough.
  // While it exceeds the free room, nothing more comes until the reading side releases bytes.
  std::uint32_t roomWanted() const noexcept { return roomWanted_; }
  void roomWantedIs(std::uint32_t n) noexcept { roomWanted_ = n; }
  bool writerWaits() const noexcept { return roomWanted_ > freeSpace(); }

private:
  std::size_t offsetOf(Position at) const noexcept { return static_cast<std::size_t>(at & mask_); }
  void wrappedCopyOut(Position at, std::uint8_t* to, std::uint32_t n) const noexcept;

  std::vector<std::uint8_t> ring_;
  mutable NboAttrLog::FlushDriver* flushDriver_ = nullptr;
  Position mask_ = 0;
  Position begin_ = 0;
  Position end_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t roomWanted_ = 0;
};

namespace Connection {

class Out : public PtrInterface {
public:
  enum class TransactToken : std::uint8_t { begin = 1, end = 3 };

  virtual void transactTokenIs(TransactToken token) = 0;
  // Writes the next piece of the text from `position` and moves the position past it.
  virtual void textPieceWrite(String8::IteratorConst& position) = 0;
};

class In : public PtrInterface {
public:
  // Reads one piece and adds it to `text`.
  virtual void textPieceRead(String8::Iterator& text) = 0;

  // Bounds the reads to at most `size` more bytes; answers the bound that held before.
  virtual std::uint64_t sizeLimitPush(std::uint32_t size) = 0;
  virtual void sizeLimitPop(std::uint64_t previous) noexcept = 0;
};

} // namespace Connection

void operator<<(const Ptr<Connection::Out>& out, String8::IteratorConst& position);
void operator>>(const Ptr<Connection::In>& in, String8::Iterator& text);

// While it lives, reads from the input stop `size` bytes after its position at construction.
class ConnectionInSizeAnchor {
public:
  ConnectionInSizeAnchor(const Ptr<Connection::In>& in, std::uint32_t size);
  ~ConnectionInSizeAnchor();
  ConnectionInSizeAnchor(const ConnectionInSizeAnchor&) = delete;
  ConnectionInSizeAnchor& operator=(const ConnectionInSizeAnchor&) = delete;

private:
  Ptr<Connection::In> in_;
  std::uint64_t previous_ = 0;
};

namespace ByteConnection {

// Reads network-order values from a window of a pipe. Every read stays inside the window (the
// current record) and inside the size bound: a read that would leave it raises
// AttrLogRecordException and reads nothing.
class In : public Connection::In {
public:
  using Position = BytePipe::Position;

  bool nextbool() {
    const std::uint8_t b = numberRead<std::uint8_t>();
    if (b > 1) {
      boolRefuse(b);
    }
    return b == 1;
  }
  std::uint8_t nextU8() { return numberRead<std::uint8_t>(); }
  std::int8_t nextS8() { return numberRead<std::int8_t>(); }
  std::uint16_t nextU16() { return numberRead<std::uint16_t>(); }
  std::uint32_t nextU32() { return numberRead<std::uint32_t>(); }
  std::int32_t nextint() { return numberRead<std::int32_t>(); }
  std::uint64_t nextU64() { return numberRead<std::uint64_t>(); }
  double nextdouble() { return AttrLogWire::doubleOf(numberRead<std::uint64_t>()); }
  String8 nextString();

  void textPieceRead(String8::Iterator& text) override;

  // The read position; it can be put back anywhere from the window's start to the window's end
  // or the size bound, whichever comes first.
  Position position() const noexcept { return pos_; }
  void positionIs(Position at);
  // Bytes left to read before the window or the size bound ends; 0 at or past either.
  std::uint32_t remaining() const noexcept {
    const Position b = bound();
    return pos_ < b ? static_cast<std::uint32_t>(std::min<Position>(b - pos_, ~std::uint32_t{0}))
                    : 0;
  }
  void skip(std::uint32_t n);

  // The bytes held at most of texts received in part, the piece being read included unless it
  // finishes its text. A piece that would leave more held is refused, and the text it belongs to
  // is lost: partialTextRefused() tells the reader.
  std::uint32_t partialTextLimit() const noexcept { return partialTextLimit_; }
  void partialTextLimitIs(std::uint32_t bytes) noexcept { partialTextLimit_ = bytes; }

  std::uint64_t sizeLimitPush(std::uint32_t size) override;
  void sizeLimitPop(std::uint64_t previous) noexcept override;

protected:
  explicit In(Ptr<BytePipe> pipe) : pipe_(std::move(pipe)) {}

  const Ptr<BytePipe>& pipe() const noexcept { return pipe_; }
  Position windowBegin() const noexcept { return windowBegin_; }
  Position windowEnd() const noexcept { return windowEnd_; }
  // Makes [begin, end) the readable window and moves the position to its start.
  void windowIs(Position begin, Position end) noexcept {
    windowBytes_ = pipe_->heldRun(begin, static_cast<std::uint32_t>(end - begin));
    windowBegin_ = begin;
    windowEnd_ = end;
    pos_ = begin;
    limit_ = ~Position{0};
  }
  // Copies the next `n` bytes out and moves past them.
  void bytesRead(std::uint8_t* to, std::uint32_t n) {
    if (n > remaining()) {
      readRefuse(n);
    }
    if (windowBytes_) {
      std::copy_n(windowBytes_ + (pos_ - windowBegin_), n, to);
    } else {
      pipe_->copyOut(pos_, to, n);
    }
    pos_ += n;
  }
  template <class T> T numberRead() {
    std::uint8_t b[sizeof(T)];
    bytesRead(b, sizeof(T));
    return AttrLogWire::load<T>(b);
  }
  // The bytes held of texts received in part, besides `text`; each reader answers for the texts
  // it keeps, so that none counts them as nothing by default.
  virtual std::uint64_t partialTextHeldBesides(const String8::Iterator& text) const noexcept = 0;
  // A piece is refused for the cap on partial texts: what the writer sent of that text will not
  // arrive, though every frame did.
  virtual void partialTextRefused() noexcept = 0;

private:
  // Reads `n` characters after a length read from `start`; goes back to `start` when they are not
  // all in the record.
  std::string charactersRead(Position start, std::uint32_t n, const char* what);
  [[noreturn]] void readRefuse(std::uint32_t n) const;
  // Puts back the byte `b` just read and refuses it as a bool.
  [[noreturn]] void boolRefuse(std::uint8_t b);
  Position bound() const noexcept { return limit_ < windowEnd_ ? limit_ : windowEnd_; }

  Ptr<BytePipe> pipe_;
  // The window's bytes when they lie in one piece of the ring, null when they wrap: most records
  // are read without finding their bytes in the ring again for each value.
  const std::uint8_t* windowBytes_ = nullptr;
  Position windowBegin_ = 0;
  Position windowEnd_ = 0;
  Position pos_ = 0;
  Position limit_ = ~Position{0};
  std::uint32_t partialTextLimit_ = AttrLogWire::defaultPartialTextLimit;
};

} // namespace ByteConnection

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

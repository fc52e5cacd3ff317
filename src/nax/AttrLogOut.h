// The output of an attribute log: it writes records as bytes (nax/AttrLogWire.h) into one
// direction of a connection, each put together aside and handed to the pipe whole, and its value
// writers. The fast path of a one-number record stays inline here, behind the plain flag that the
// trace, an injected failure and a missing buffer clear; the calls that fix the output's answers
// for a test are nax/AttrLogTestHooks.h, which no public header includes.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogIds.h"
#include "nax/AttrLogTrace.h"
#include "nax/AttrLogWire.h"
#include "nax/ByteConnection.h"
#include "nax/Entity.h"
#include "nax/KeptFailures.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/StringIterator.h"
#include "nax/Types.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Nax::NboAttrLog {

class In;
class OutTestHooks;

class Out : public Connection::Out {
public:
  enum PayloadSection : std::uint8_t {
    typeNameSection = 1,
    argumentSection = 3,
    entityIdSection = 4,
  };
  static constexpr std::uint32_t defaultMaxMessageSize = AttrLogWire::maxFrameSize;

  Out(String8 name, Ptr<BytePipe> pipe, Ptr<In> reverseLog, String8 peerName);
  // The direction of the connection this output writes into.
  const BytePipe* connectionPipe() const noexcept { return pipe_.get(); }
  ~Out() override;

  const String8& name() const noexcept { return name_; }
  const String8& peerName() const noexcept { return peerName_; }
  // The input of the same connection: the peer's records come back through it.
  Ptr<In> reverseLog() const;
  In* reverseLogRaw() const noexcept { return reverseLog_.get(); }

  // The largest record this output writes. The writers ask it once, at their first record, and
  // keep the answer for the output's life.
  virtual std::uint32_t maxMessageSize() const { return defaultMaxMessageSize; }
  // Whether the output has a buffer to write into; without one its free space counts as 0.
  bool hasBuffer() const noexcept { return hasBuffer_; }
  std::uint32_t freeSpace() const noexcept { return hasBuffer_ ? pipe_->freeSpace() : 0; }
  // Room for a message of the largest size, unless a test has fixed the answer. A computed "no"
  // tells the pipe the room this writer waits for.
  bool hasSufficientBuffer() const noexcept {
    if (sufficientBuffer_) {
      return *sufficientBuffer_;
    }
    const std::uint32_t wanted = sizeLimit();
    const bool enough = freeSpace() >= wanted;
    // The input reads this to tell a frame that is still coming from one that never can.
    pipe_->roomWantedIs(enough || !hasBuffer_ ? 0 : wanted);
    return enough;
  }

  // Writing a record: nextHeaderIs, the opening token, the values, the closing token. The record
  // is put together aside and goes into the pipe whole at its closing token; a new header drops
  // what an interrupted record left, and an exception from the output drops the record at once.
  void nextHeaderIs(const MsgHeader& header);
  void currentPayloadSectionIs(PayloadSection section);
  void transactTokenIs(TransactToken token) override;
  void textPieceWrite(String8::IteratorConst& position) override;
  // Drops the record being written, if any.
  void recordAbandon() noexcept;
  bool isRecordOpen() const noexcept { return state_ == State::open; }
  // Bytes of the current record's payload written so far.
  std::uint32_t payloadOffset() const noexcept;
  // Replaces an unsigned 16-bit value already written at `offset` of the current payload.
  void payloadU16Patch(std::uint32_t offset, std::uint16_t value);
  std::uint64_t recordsWritten() const noexcept { return recordsWritten_; }

  // Writes that failed where no caller could hear it: the dispatch of a change hands a writer's
  // exception to its adapter, and the entity's mutator raises nothing. The peer's copy lacks what
  // each of them would have written (unless it stayed owed, as a refused record does).
  const KeptFailures& writeFailures() const noexcept { return writeFailures_; }
  void writeFailureNote(AttributeId aid, const std::exception_ptr& failure);

  // Value primitives behind the operator<< writers.
  void numberWrite(TraceValue::Type type, std::uint64_t bits);
  // A whole record of one number, as nextHeaderIs, the opening token, numberWrite and the closing
  // token write it, with the same bytes, trace, refusals and injected failures; put together in
  // one go when nothing but the bytes is asked for.
  void numberRecordWrite(const MsgHeader& header, TraceValue::Type type, std::uint64_t bits);
  // The same for a type known where it is called: a record like the last of its attribute's goes
  // out from the frame kept for it without leaving the caller.
  template <TraceValue::Type type>
  void numberRecordWrite(const MsgHeader& header, std::uint64_t bits);
  void textWrite(TraceValue::Type type, std::string_view text);

  // A new identifier for an adapter on this output.
  EntityId entityIdNew() noexcept;
  // The second word of every identifier this output makes: the two ends of a connection make theirs
  // in different spaces, so that one never makes an identifier that its peer made and bound here.
  void idSpaceIs(std::uint32_t space) noexcept { idSpace_ = space; }

  // Flow: how a flush and the writers' framework calls are answered. Each answer is computed
  // unless a test fixed it (nax/AttrLogTestHooks.h).
  // Whether continueFlowOut() answers true: room, and what is left of a test's budget.
  bool flowContinues() noexcept;
  // Whether prepareImmediateTransmission() lets a change go out at once: when not short of room.
  bool immediateTransmission(AttributeId, bool shortOfRoom) const noexcept {
    return immediateTransmission_ ? *immediateTransmission_ : !shortOfRoom;
  }

  // The identifier this output's writers write for `entity`, ahead of any its adapter here has: a
  // platform entity that both sides of a connection refer to gets the same identifier on each,
  // given before anything is mounted (docs/connecting.md); Demuxer::entityIs is the other half.
  void entityIdIs(const Ptr<const Entity>& entity, EntityId id);
  // The identifier given for `entity`, none when there is none; `unavailable` tells whether a test
  // made the entity's identifier unavailable (nax/AttrLogTestHooks.h).
  struct RegisteredId {
    std::optional<EntityId> id;
    bool unavailable = false;
  };
  RegisteredId entityIdRegisteredFind(const Entity& entity) const noexcept;

  // Whether the trace is on (nax/AttrLogTrace.h): the adapters then note their framework calls.
  bool traceOn() const noexcept { return traceOn_; }
  // Notes a framework call on an adapter of this output while the trace is on.
  void callTraced(const TraceCall& call) const;

private:
  // The fixed answers, injected failures and trace reading of tests: the state stays here, where
  // the record path reads it.
  friend class OutTestHooks;

  enum class State : std::uint8_t { idle, headed, open };

  // The bytes of a one-number record from its marker to its opening token, for the header and the
  // value width it was made for, with the sequence number left 0 and the checksum's state over
  // the two length fields. A record with the same header and width starts from it.
  struct FrameTemplate {
    MsgHeader header;
    std::uint32_t width = 0; // 0: none made yet
    std::uint32_t prefixCrc = 0;
    // One byte beyond the opening token, 0, so that the frame's start is copied in whole words.
    alignas(8) std::uint8_t bytes[AttrLogWire::payloadOffset + 1] = {};
  };
  // Templates kept, one place per attribute identifier modulo their count.
  static constexpr std::uint32_t frameTemplateCount = 8;

  static constexpr std::uint32_t widthOf(TraceValue::Type type) noexcept {
    using T = TraceValue::Type;
    return type == T::boolean || type == T::u8 || type == T::s8 ? 1
           : type == T::u16                                     ? 2
           : type == T::u32 || type == T::s32                   ? 4
                                                                : 8;
  }
  // Whether a record of one number can be written with nothing but its bytes: no trace, no
  // injected failure, a buffer.
  void plainnessUpdate() noexcept { plain_ = !traceOn_ && !injectAfter_ && hasBuffer_; }
  // The template kept for `h` and `width`, or null.
  const FrameTemplate* frameTemplateKept(const MsgHeader& h, std::uint32_t width) const noexcept {
    const FrameTemplate& t =
        frameTemplates_[static_cast<std::uint32_t>(h.attrId) % frameTemplateCount];
    return t.width == width && t.header == h ? &t : nullptr;
  }
  // maxMessageSize(), asked once.
  std::uint32_t sizeLimit() const noexcept {
    if (sizeLimit_ == 0) {
      sizeLimit_ = maxMessageSize();
    }
    return sizeLimit_;
  }
  // The template for a record of `h` with a value of `width` bytes, made when its place holds
  // another; null when the record cannot be written in one go (the writer then refuses it).
  const FrameTemplate* frameTemplate(const MsgHeader& h, std::uint32_t width) noexcept;
  void frameTemplateMake(FrameTemplate& t, const MsgHeader& h, std::uint32_t width) noexcept;
  // A record of one number from its template, the sequence number, the value and the checksum.
  template <std::uint32_t width> void numberFrameWrite(const FrameTemplate& t, std::uint64_t bits);
  void writeStep();
  void stageDrop() noexcept;
  // Puts a whole frame into the pipe; one that does not fit tells the pipe the room it wants.
  void frameAppend(const std::uint8_t* bytes, std::uint32_t n);
  // The staging buffer at the end of the record, with room for `n` more bytes besides the
  // record's trailer; refuses the record when there is none.
  std::uint8_t* roomFor(std::uint32_t n);
  void bytesStage(const std::uint8_t* bytes, std::uint32_t n);
  void valueBegin(const char* what);
  void valueTraced(std::uint32_t offset, TraceValue value);
  void commit();
  void traceStage(TraceEntry entry);
  [[noreturn]] void refuse(const std::string& why);

  String8 name_;
  String8 peerName_;
  Ptr<BytePipe> pipe_;
  // Fixed when the output is made: the reader applying a record reaches its input through it.
  const Ptr<In> reverseLog_;
  // The record being written, built in place from its marker on.
  std::unique_ptr<std::uint8_t[]> stage_;
  std::uint32_t staged_ = 0;
  std::uint32_t stageLimit_ = 0;
  std::vector<TraceEntry> stagedTrace_;
  mutable std::vector<TraceEntry> trace_;
  struct IdEntry {
    Ptr<const Entity> entity;
    std::optional<EntityId> id;
    bool available = true;
  };
  std::vector<IdEntry> ids_;
  std::uint64_t recordsWritten_ = 0;
  std::uint32_t nextId_ = 1;
  std::uint32_t idSpace_ = 0;
  std::uint32_t pieceSize_ = 4096;
  std::optional<bool> sufficientBuffer_;
  std::optional<bool> immediateTransmission_;
  std::optional<std::uint32_t> flowBudget_;
  std::optional<std::uint32_t> injectAfter_;
  std::uint32_t injectTimes_ = 0;
  mutable std::uint32_t sizeLimit_ = 0;
  State state_ = State::idle;
  bool hasBuffer_ = true;
  bool traceOn_ = false;
  bool plain_ = true;
  bool crcByInstruction_ = AttrLogWire::crc32cByInstruction();
  FrameTemplate frameTemplates_[frameTemplateCount];
  // Behind everything a record's write reads.
  KeptFailures writeFailures_;
};

template <TraceValue::Type type>
inline void Out::numberRecordWrite(const MsgHeader& h, std::uint64_t bits) {
  constexpr std::uint32_t width = widthOf(type);
  const FrameTemplate* t = plain_ && state_ == State::idle ? frameTemplateKept(h, width) : nullptr;
  if (t) {
    numberFrameWrite<width>(*t, bits);
  } else {
    numberRecordWrite(h, type, bits);
  }
}

namespace OutDetail {

// The unsigned type of a value `width` bytes wide.
template <std::uint32_t width>
using WordOf = std::conditional_t<
    width == 1, std::uint8_t,
    std::conditional_t<width == 2, std::uint16_t,
                       std::conditional_t<width == 4, std::uint32_t, std::uint64_t>>>;

template <class W> inline W wordAt(const std::uint8_t* p) noexcept {
  W w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

#if defined(__x86_64__)
// The checksum of a one-number frame from its template's prefix state on, without reading back
// what was just stored (a load across fresh narrow stores waits for them): the sequence number,
// the template's bytes from the entity identifier to the opening token, then the value and the
// closing token put together with the last of those bytes as two words.
template <std::uint32_t width>
inline std::uint32_t numberFrameCrc(const std::uint8_t* t, std::uint32_t prefixCrc,
                                    std::uint32_t sequence, std::uint64_t bits) noexcept {
  namespace Wire = AttrLogWire;
  using Word = WordOf<width>;
  static_assert(Wire::payloadOffset == Wire::entityIdOffset + 23);
  // The value's bytes in network order, as a word loaded from them holds them.
  const auto value = static_cast<std::uint64_t>(Wire::Detail::toNetwork(static_cast<Word>(bits)));
  const auto end = static_cast<std::uint64_t>(Connection::Out::TransactToken::end);
  const std::uint8_t* tail = t + Wire::entityIdOffset + 16; // 7 bytes before the value
  std::uint32_t c = ~prefixCrc;
  c = Wire::crc32cStep(c, Wire::Detail::toNetwork(sequence));
  c = Wire::crc32cStep(c, wordAt<std::uint64_t>(t + Wire::entityIdOffset));
  c = Wire::crc32cStep(c, wordAt<std::uint64_t>(t + Wire::entityIdOffset + 8));
  c = Wire::crc32cStep(c, wordAt<std::uint64_t>(tail) | value << 56);
  c = Wire::crc32cStep(c, static_cast<Word>(value >> 8 | end << (8 * width - 8)));
  return ~c;
}
#endif

} // namespace OutDetail

template <std::uint32_t width>
inline void Out::numberFrameWrite(const FrameTemplate& t, std::uint64_t bits) {
  namespace Wire = AttrLogWire;
  constexpr std::uint32_t size = Wire::recordOverhead + width;
  static_assert(sizeof t.bytes <= size);
  // In place at the pipe's end when it has the room in one piece, else aside and appended.
  std::uint8_t aside[size];
  std::uint8_t* const inPlace = pipe_->tailRoom(size);
  std::uint8_t* const b = inPlace ? inPlace : aside;
  std::memcpy(b, t.bytes, sizeof t.bytes);
  const auto sequence = static_cast<std::uint32_t>(recordsWritten_);
  Wire::store(b + Wire::sequenceOffset, sequence);
  std::uint8_t* const value = b + Wire::payloadOffset;
  Wire::store(value, static_cast<OutDetail::WordOf<width>>(bits));
  value[width] = static_cast<std::uint8_t>(TransactToken::end);
  std::uint32_t crc = 0;
#if defined(__x86_64__)
  if (crcByInstruction_) {
    crc = OutDetail::numberFrameCrc<width>(t.bytes, t.prefixCrc, sequence, bits);
  } else
#endif
  {
    crc = Wire::crc32c(t.prefixCrc, b + Wire::sequenceOffset,
                       size - Wire::checksumSize - Wire::sequenceOffset);
  }
  Wire::store(value + width + Wire::tokenSize, crc);
  if (inPlace) {
    pipe_->tailTaken(size);
  } else {
    frameAppend(b, size);
  }
  ++recordsWritten_;
}

// Value writers. Each appends one value to the record being written.
const Ptr<Out>& operator<<(const Ptr<Out>& out, Connection::Out::TransactToken token);
const Ptr<Out>& operator<<(const Ptr<Out>& out, bool v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, unsigned char v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, signed char v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, unsigned short v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, int v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, unsigned int v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, const unsigned long long& v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, const double& v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, const StringN& v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, const char* v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, const EntityId& v);
const Ptr<Out>& operator<<(const Ptr<Out>& out, const TypeId& v);

// The framework's transaction marker record (nax/AttrLogWire.h): type 0 begins, 2 ends a full
// synchronisation of `aid`, 1 aborts it.
void transactionMarkerIs(const Ptr<Out>& out, EntityId id, AttributeId aid, std::uint8_t type,
                         std::uint32_t n);

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

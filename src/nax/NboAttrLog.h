// Attribute logs: the output that writes records as bytes (nax/AttrLogWire.h) into a bounded pipe,
// the input that reads them back, the record header, the value writers and readers, and the
// output's test hooks (decoded trace, room and flow, entity identifiers, injected failures).
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogWire.h"
#include "nax/ByteConnection.h"
#include "nax/Entity.h"
#include "nax/Exception.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/StringIterator.h"
#include "nax/Types.h"

#include <compare>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Nax {

class StreamAdapter;

// An entity's identifier on one output. Only an identifier whose first word has its lowest bit set
// is assigned; the framework hands out such identifiers.
struct EntityId {
  std::uint32_t word0 = 0;
  std::uint32_t word1 = 0;

  constexpr bool isAssigned() const noexcept { return word0 & 1u; }
  // The 64-bit form that entity references carry.
  constexpr std::uint64_t value() const noexcept { return std::uint64_t{word1} << 32 | word0; }
  static constexpr EntityId of(std::uint64_t v) noexcept {
    return {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
  }
  friend constexpr bool operator==(EntityId, EntityId) noexcept = default;
};

std::ostream& operator<<(std::ostream& os, EntityId id);

// The full name of a type as a creation record carries it.
struct TypeId {
  TypeId() = default;
  TypeId(String8 n) : name(std::move(n)) {}
  TypeId(const char* n) : name(n) {}
  String8 name;
  friend bool operator==(const TypeId&, const TypeId&) = default;
};

namespace NboAttrLog {

class In;
class Demuxer;

struct MsgHeader {
  // The instantiationTag of a member-creation record.
  static constexpr std::uint32_t memberCreationTag = 151;
  // The instantiationTag of the framework's transaction markers.
  static constexpr std::uint32_t transactionMarkerTag = 0x74786d6b;

  EntityId entityId;
  AttributeId attrId = 0;
  std::uint8_t sizeUnstated = 1;
  std::uint32_t payloadSize = 0;
  std::uint32_t instantiationTag = 0;
  std::uint8_t reserved = 0;

  friend bool operator==(const MsgHeader&, const MsgHeader&) = default;
};

std::ostream& operator<<(std::ostream& os, const MsgHeader& h);

// The entity identifier of a creation record.
inline constexpr EntityId creationEntityId{1, 0};

// One value of a record as the output's trace shows it.
struct TraceValue {
  enum class Type : std::uint8_t {
    boolean,
    u8,
    s8,
    u16,
    u32,
    s32,
    u64,
    f64,
    entityId,
    text,
    typeId,
    piece,
    section,
  };
  Type type = Type::u8;
  // The number; a double's bit pattern; an EntityId's 64-bit form; the piece's offset.
  std::uint64_t number = 0;
  // A text, a type name or a piece's characters.
  std::string text;
  // A piece's total length.
  std::uint32_t total = 0;

  static TraceValue of(Type type, std::uint64_t number, std::string_view text = {},
                       std::uint32_t total = 0) {
    TraceValue v;
    v.type = type;
    v.number = number;
    v.text = std::string(text);
    v.total = total;
    return v;
  }
  static TraceValue boolean(bool v) { return of(Type::boolean, v); }
  static TraceValue u8(std::uint8_t v) { return of(Type::u8, v); }
  static TraceValue s8(std::int8_t v) { return of(Type::s8, static_cast<std::uint8_t>(v)); }
  static TraceValue u16(std::uint16_t v) { return of(Type::u16, v); }
  static TraceValue u32(std::uint32_t v) { return of(Type::u32, v); }
  static TraceValue s32(std::int32_t v) { return of(Type::s32, static_cast<std::uint32_t>(v)); }
  static TraceValue u64(std::uint64_t v) { return of(Type::u64, v); }
  static TraceValue f64(double v);
  static TraceValue entity(EntityId v) { return of(Type::entityId, v.value()); }
  static TraceValue string(std::string_view v) { return of(Type::text, 0, v); }
  static TraceValue typeName(std::string_view v) { return of(Type::typeId, 0, v); }
  static TraceValue piece(std::uint32_t total, std::uint32_t offset, std::string_view v) {
    return of(Type::piece, offset, v, total);
  }
  static TraceValue section(std::uint8_t n) { return of(Type::section, n); }

  friend bool operator==(const TraceValue&, const TraceValue&) = default;
};

std::ostream& operator<<(std::ostream& os, const TraceValue& v);

// A framework operation on an adapter of the output, as the trace shows it.
struct TraceCall {
  enum class Kind : std::uint8_t {
    naxOnInit,
    doThis,
    doFixChildFlags,       // other: the child
    doEntityIdIs,          // number: the identifier
    doRemountSelf,         // number: 1 with an output, 0 without
    syncModeIs,            // number: the mode
    handleAttrTransaction, // aid, number: type, other number in `second`
    baseMessage,           // doBaseNaxNboAttrLogSaMsg: aid, number: size, second: 1 with input
    doThrowReadOnly,       // other: the descriptor
    notificationException, // aid
    zeroReferences,
    prepareImmediateTransmission, // aid, number: 1 when short of room; second: the answer
    entityIdRequest,              // other: the entity, number: the three flags as bits 2, 1, 0
    createFlowOut,                // aid: the start identifier; number: 1 when one was made
  };
  Kind kind = Kind::doThis;
  const void* adapter = nullptr;
  AttributeId aid = 0;
  std::uint64_t number = 0;
  std::uint64_t second = 0;
  const void* other = nullptr;

  friend bool operator==(const TraceCall&, const TraceCall&) = default;
};

// What an output wrote, in order: records from their header to their closing token (only records
// that were written through to the closing token) and framework calls on its adapters.
struct TraceEntry {
  enum class Kind : std::uint8_t { header, token, value, call };
  Kind kind = Kind::value;
  MsgHeader header;
  std::uint8_t token = 0;
  TraceValue value;
  TraceCall call;
  // For a value: its byte offset from the first payload byte.
  std::uint32_t payloadOffset = 0;
};

// One written record: its header and its values in order (section marks included).
struct TraceRecord {
  MsgHeader header;
  std::vector<TraceValue> values;
};

// Failures kept for an owner to read rather than raised: how many, and the first one's message.
struct KeptFailures {
  std::uint64_t count = 0;
  std::string first;

  void note(const std::string& message) {
    if (count++ == 0) {
      first = message;
    }
  }
};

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
  void hasBufferIs(bool has) noexcept {
    hasBuffer_ = has;
    plainnessUpdate();
  }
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

  // Flow: how a flush and the writers' framework calls are answered.
  // A fixed answer for hasSufficientBuffer(), or none to compute it.
  void sufficientBufferIs(std::optional<bool> answer) noexcept { sufficientBuffer_ = answer; }
  // How many more times continueFlowOut() may answer true (with room); none: no limit.
  void flowBudgetIs(std::optional<std::uint32_t> budget) noexcept { flowBudget_ = budget; }
  bool flowContinues() noexcept;
  // A fixed answer for prepareImmediateTransmission(), or none: write when not short of room.
  void immediateTransmissionIs(std::optional<bool> answer) noexcept {
    immediateTransmission_ = answer;
  }
  bool immediateTransmission(AttributeId, bool shortOfRoom) const noexcept {
    return immediateTransmission_ ? *immediateTransmission_ : !shortOfRoom;
  }
  // The text of a string piece is cut after this many bytes at most (at least 1).
  void pieceSizeIs(std::uint32_t size) noexcept { pieceSize_ = size ? size : 1; }

  // Entity identifiers on this output, beyond those of the entities' own adapters: a test can give
  // an entity an identifier, or make an entity's identifier unavailable.
  void entityIdIs(const Ptr<const Entity>& entity, EntityId id);
  void entityIdAvailableIs(const Ptr<const Entity>& entity, bool available);
  // The identifier set for `entity`, none when there is none; `unavailable` tells whether a test
  // made the identifier unavailable.
  struct RegisteredId {
    std::optional<EntityId> id;
    bool unavailable = false;
  };
  RegisteredId entityIdRegisteredFind(const Entity& entity) const noexcept;

  // The next write operation but `writesBefore` (header, token, section or value) raises
  // AttrLogRecordException, and so do the `times - 1` write operations that come next.
  void recordExceptionInjectIs(std::uint32_t writesBefore = 0, std::uint32_t times = 1) noexcept {
    injectAfter_ = writesBefore;
    injectTimes_ = times;
    plainnessUpdate();
  }

  void traceIs(bool on) noexcept {
    traceOn_ = on;
    plainnessUpdate();
  }
  bool traceOn() const noexcept { return traceOn_; }
  const std::vector<TraceEntry>& trace() const noexcept { return trace_; }
  std::vector<TraceRecord> traceRecords() const;
  std::vector<TraceCall> traceCalls() const;
  void traceDel() noexcept { trace_.clear(); }
  // Notes a framework call on an adapter of this output while the trace is on.
  void callTraced(const TraceCall& call) const;

private:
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

// Reads the records of one direction of a connection. recordNext() moves to the next complete
// record and checks its frame; the readers then read its payload and nothing beyond it.
class In : public ByteConnection::In {
public:
  In(String8 name, Ptr<BytePipe> pipe);
  ~In() override;

  const String8& name() const noexcept { return name_; }

  // Releases the current record and moves to the next one: its header, or none while no complete
  // record is held. A damaged frame raises AttrLogRecordException naming what failed, and the
  // next call goes on with the next frame that checks (nax/AttrLogWire.h).
  std::optional<MsgHeader> recordNext();
  // recordNext() for a caller that reads the header from header(): whether a record is held.
  bool recordAdvance();
  // Refusals raised by recordNext(): one per malformed frame or run of damaged bytes.
  std::uint64_t framesRefused() const noexcept { return framesRefused_; }
  // Losses found: each refusal, each frame missing between two that checked though nothing was
  // refused between them, and each piece of a text refused for the cap on partial texts
  // (partialTextLimitIs). Something the writer sent may be gone; the records after a loss are
  // handed out all the same.
  std::uint64_t losses() const noexcept { return losses_; }
  // A loss was found since the owner last cleared the flag: only a full synchronisation, as a new
  // connection makes, gives the peer the writer's state again.
  bool outOfStep() const noexcept { return outOfStep_; }
  // A frame's sequence number showed, since the owner last cleared the flag, that frames the
  // writer sent never arrived (refused or not), or came twice. The records after them were written
  // on top of what the lost ones changed: the demuxer applies none of them.
  bool framesMissed() const noexcept { return framesMissed_; }
  void outOfStepClear() noexcept {
    outOfStep_ = false;
    framesMissed_ = false;
  }
  // Bytes passed over without being handed out as a record.
  std::uint64_t bytesSkipped() const noexcept { return bytesSkipped_; }
  bool hasRecord() const noexcept { return hasRecord_; }
  const MsgHeader& header() const noexcept { return header_; }
  std::uint32_t payloadSize() const noexcept {
    return static_cast<std::uint32_t>(windowEnd() - windowBegin());
  }
  // Bytes of the payload read so far.
  std::uint32_t payloadOffset() const noexcept {
    return static_cast<std::uint32_t>(position() - windowBegin());
  }
  // Skips forward to `offset` from the first payload byte; never backwards, never past the end.
  void skipToPayloadOffset(std::uint32_t offset);
  // A record is taken only as exactly what its header says: raises AttrLogRecordException when
  // bytes of the payload are left unread, or when the header's size fields disagree with the
  // kind of its values (`sizeStated`: a payload of one-byte values states its size).
  void payloadEndCheck(bool sizeStated) const {
    if (remaining() != 0 || header_.sizeUnstated != (sizeStated ? 0 : 1)) {
      payloadEndRefuse(sizeStated);
    }
  }

  double nextSeconds() { return nextdouble(); }
  EntityId nextEntityId();
  TypeId nextTypeId() { return TypeId(nextString()); }
  // A payload section mark: its number.
  std::uint8_t nextPayloadSection();
  bool atPayloadSection() const;
  // The entity whose identifier comes next, null for identifier 0. An identifier that names no
  // entity known to this input's demuxer raises RangeException.
  Ptr<Entity> nextEntity();
  template <class T> Ptr<T> nextEntity() {
    Ptr<Entity> e = nextEntity();
    if (!e) {
      return {};
    }
    T* t = dynamic_cast<T*>(e.get());
    if (!t) {
      throwAttrLogEntityException("Entity is the wrong type");
    }
    return Ptr<T>(t);
  }

  // Writes `id` over the eight bytes of the current record at `at`, as nextEntityId() reads them.
  void entityIdOverwrite(Position at, EntityId id);

  // Bytes received but not yet released, the current record's included.
  std::uint32_t bufferedSize() const noexcept { return pipe()->size(); }
  // The direction of the connection this input reads from.
  const BytePipe* connectionPipe() const noexcept { return pipe().get(); }
  // Puts outside bytes into the input, as if the peer had sent them.
  void bytesAppend(const std::uint8_t* bytes, std::uint32_t n);
  // Flips the bits `mask` of the unreleased byte `offset` (modulo their count) from the first, as
  // damage on the wire would: the frame that holds it is lost.
  void unreadByteDamage(std::uint32_t offset, std::uint8_t mask) noexcept;

  Demuxer* demuxer() const noexcept { return demuxer_.get(); }
  // The flag the adapter lookups read on the input linked to an output.
  bool linkFlag() const noexcept { return linkFlag_; }
  void linkFlagIs(bool on) noexcept { linkFlag_ = on; }

private:
  // Set once, by the connection that makes the input: a record's handling holds only the input
  // and relies on its demuxer staying the same while it runs.
  friend class ConnectionSide;
  void demuxerIs(Ptr<Demuxer> demuxer) noexcept;
  void recordEnd() noexcept;
  // Raises for the record that payloadEndCheck(sizeStated) does not take.
  [[noreturn]] void payloadEndRefuse(bool sizeStated) const;
  // Takes the frame from `start` to `end`, which checks, as the current record: `b` holds its
  // header and `closing` its closing token.
  void frameOpen(const std::uint8_t* b, std::uint8_t closing, Position start, Position end);
  // Takes the frame at the front as the current record when it lies whole in one piece of the
  // ring and checks: the common case, without looking for a marker. False leaves everything as it
  // was, for the full search to find what is there.
  bool frameTakeInPlace();
  // Finds the next frame that checks from the front, refusing what does not; whether a complete
  // one is held. Out of line: what it needs to report damage weighs on no common record.
  [[gnu::noinline]] bool frameSearch();
  // Passes over a frame that checks but whose header or tokens are wrong, and raises.
  [[noreturn]] void frameMalformed(const std::uint8_t* b, std::uint8_t closing, Position start,
                                   Position end);
  // Skips the bytes up to `to`; raises for the first damage since the last frame that checked.
  void bytesPass(Position to, const char* why);
  // Passes over the front frame's first `passed` bytes, its marker at least, and raises.
  [[noreturn]] void frameRefuse(const std::string& why, std::uint32_t passed = 1);
  // Whether the incomplete bytes at the front, which claim `claimed` bytes, can never be
  // completed: the writer waits for room, or it went on past them (frameBehindFind). They are
  // then refused (raising, unless this run of damage was reported already).
  bool frontUnfinishable(std::uint32_t claimed);
  // Where a whole frame lies behind the length fields of the incomplete frame at the front, when
  // one checks and carries the sequence number expected next or the one after it: the writer sent
  // it after the front frame's claimed bytes, which therefore never come. Looks only at bytes that
  // arrived since the last look, and again at a frame only once it is whole, so that a frame
  // taking many small reads to arrive is not searched through again at each.
  [[gnu::noinline]] std::optional<Position> frameBehindFind();
  // Whether the frame whose marker is at `at` is one that frameBehindFind() looks for; one that
  // is not whole yet is noted to be looked at again when it is.
  bool frameBehindChecks(Position at);
  // Notes that something sent may be lost; drops the texts held in part.
  void lossFound() noexcept;
  // Counts a loss and puts the input out of step.
  void lossCount() noexcept {
    ++losses_;
    outOfStep_ = true;
  }
  void partialTextRefused() noexcept override;
  // Whether the frame's sequence number leaves out frames that no refusal accounts for; the next
  // one is expected after it.
  bool sequenceGap(std::uint32_t sequence) noexcept;
  // Whether a frame with `sequence` follows what was taken: the next expected, or the one after
  // it when the frame in between is lost.
  bool sequenceFollows(std::uint32_t sequence) const noexcept {
    return sequence - nextSequence_ <= 1;
  }
  std::uint64_t partialTextHeldBesides(const String8::Iterator& text) const noexcept override;

  String8 name_;
  MsgHeader header_;
  Position recordEnd_ = 0;
  std::uint64_t framesRefused_ = 0;
  std::uint64_t bytesSkipped_ = 0;
  std::uint64_t losses_ = 0;
  std::uint32_t nextSequence_ = 0;
  // Looking for a frame after damage that has been reported.
  bool resyncing_ = false;
  // Bytes were refused since the last frame that checked: a gap after them is their loss.
  bool refusedSinceFrame_ = false;
  bool outOfStep_ = false;
  bool framesMissed_ = false;
  Ptr<Demuxer> demuxer_;
  bool hasRecord_ = false;
  bool linkFlag_ = false;
  // How far frameBehindFind() looked behind the front frame at `front`: last, away from what
  // every record reads.
  struct LookBehind {
    // A frame that was not whole when looked at: it is looked at again once the held bytes reach
    // its end.
    struct Waiting {
      Position end;
      Position at;
      friend auto operator<=>(const Waiting&, const Waiting&) = default;
    };
    Position front = ~Position{0};
    // The end of the held bytes at the last look.
    Position end = 0;
    // Markers before it were looked at.
    Position next = 0;
    // A heap, the earliest end first. Empty but for hostile bytes or a payload holding frames.
    std::vector<Waiting> waiting;
  };
  LookBehind lookBehind_;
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

} // namespace NboAttrLog

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

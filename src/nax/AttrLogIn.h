// The input of an attribute log: it finds the frames of one direction of a connection, checks
// each, hands out the records that check and counts what it refuses and what went missing. The
// common case (a whole frame in one piece of the ring) is taken without a search; everything a
// damaged stream needs stays out of line.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/AttrLogIds.h"
#include "nax/ByteConnection.h"
#include "nax/Entity.h"
#include "nax/Exception.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/StringIterator.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Nax::NboAttrLog {

class Demuxer;
class InTestHooks;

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
  // Flips the bits `mask` of the unreleased byte `offset` (modulo their count) from the first, as
  // damage on the wire would: the frame that holds it is lost. For a program that simulates a
  // damaged medium, as docs/connecting.md does; the record path never calls it.
  void unreadByteDamage(std::uint32_t offset, std::uint8_t mask) noexcept;

  Demuxer* demuxer() const noexcept { return demuxer_.get(); }
  // The flag the adapter lookups read on the input linked to an output.
  bool linkFlag() const noexcept { return linkFlag_; }

private:
  // Outside bytes and the link flag set by tests (nax/AttrLogTestHooks.h).
  friend class InTestHooks;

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

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

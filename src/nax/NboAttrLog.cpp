#include "nax/NboAttrLog.h"

#include "nax/AttrLogWire.h"
#include "nax/Demuxer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace Nax {

namespace Wire = AttrLogWire;

std::ostream& operator<<(std::ostream& os, EntityId id) {
  return os << '(' << id.word0 << ", " << id.word1 << ')';
}

namespace NboAttrLog {

namespace {

std::string hex(std::uint64_t v) {
  std::ostringstream os;
  os << "0x" << std::hex << v;
  return os.str();
}

// Writes the low `width` bytes of `bits` at `b`, most significant first.
inline void valueStore(std::uint8_t* b, std::uint32_t width, std::uint64_t bits) noexcept {
  switch (width) {
  case 1:
    *b = static_cast<std::uint8_t>(bits);
    break;
  case 2:
    Wire::store(b, static_cast<std::uint16_t>(bits));
    break;
  case 4:
    Wire::store(b, static_cast<std::uint32_t>(bits));
    break;
  default:
    Wire::store(b, bits);
  }
}

} // namespace

TraceValue TraceValue::f64(double v) { return of(Type::f64, Wire::doubleBits(v)); }

// The one-byte fields go through int so that they print as numbers and not as characters.
std::ostream& operator<<(std::ostream& os, const MsgHeader& h) {
  return os << "{entityId " << h.entityId << ", attrId " << h.attrId << ", sizeUnstated "
            << int(h.sizeUnstated) << ", payloadSize " << h.payloadSize << ", instantiationTag "
            << h.instantiationTag << ", reserved " << int(h.reserved) << '}';
}

std::ostream& operator<<(std::ostream& os, const TraceValue& v) {
  // Indexed by the numeric value of TraceValue::Type, so the names must stay in the order of the
  // enumerators.
  static constexpr const char* names[] = {"bool", "u8",    "s8",     "u16",      "u32",
                                          "s32",  "u64",   "double", "entityId", "string",
                                          "type", "piece", "section"};
  os << names[static_cast<int>(v.type)] << '(';
  switch (v.type) {
  case TraceValue::Type::f64:
    os << Wire::doubleOf(v.number);
    break;
  case TraceValue::Type::s8:
    // The number holds the raw byte, so 0xFF has to be narrowed to int8_t to give -1; the outer
    // int keeps the stream from printing a character.
    os << int(static_cast<std::int8_t>(v.number));
    break;
  case TraceValue::Type::s32:
    os << static_cast<std::int32_t>(v.number);
    break;
  case TraceValue::Type::entityId:
    os << EntityId::of(v.number);
    break;
  case TraceValue::Type::text:
  case TraceValue::Type::typeId:
    os << std::quoted(v.text);
    break;
  case TraceValue::Type::piece:
    os << v.total << ", " << v.number << ", " << std::quoted(v.text);
    break;
  default:
    os << v.number;
  }
  return os << ')';
}

// ---- Out

inline void Out::stageDrop() noexcept {
  // Returns to idle from any state. Since the pipe has seen none of the staged bytes, there is
  // nothing to undo there.
  staged_ = 0;
  if (!stagedTrace_.empty()) {
    stagedTrace_.clear();
  }
  state_ = State::idle;
}

Out::Out(String8 name, Ptr<BytePipe> pipe, Ptr<In> reverseLog, String8 peerName)
    : name_(std::move(name)), peerName_(std::move(peerName)), pipe_(std::move(pipe)),
      reverseLog_(std::move(reverseLog)) {
  // One buffer serves every record in turn. Its size is the upper bound that nextHeaderIs puts on
  // stageLimit_, which is what keeps roomFor inside it.
  stage_ = std::make_unique<std::uint8_t[]>(Wire::maxFrameSize);
}

Out::~Out() = default;

Ptr<In> Out::reverseLog() const { return reverseLog_; }

// Each true answer uses up one unit of the budget, if there is one: a budget of 2 answers true,
// true, false. Room is tested first, so an answer refused for lack of room costs no budget.
bool Out::flowContinues() noexcept {
  if (!hasSufficientBuffer()) {
    return false;
  }
  if (flowBudget_) {
    if (*flowBudget_ == 0) {
      return false;
    }
    --*flowBudget_;
  }
  return true;
}

void Out::writeFailureNote(AttributeId aid, const std::exception_ptr& failure) {
  writeFailures_.note("attribute " + std::to_string(aid) + ": " + exceptionMessage(failure));
}

// The lowest bit of word0 is set, so an identifier made here is never all zero, the value
// In::nextEntity reads as a null reference. A counter at 5 gives word0 = 5 << 1 | 1 = 11.
EntityId Out::entityIdNew() noexcept { return {nextId_++ << 1 | 1u, idSpace_}; }

// Drops the record before throwing, so that the caller can start again with a new header.
void Out::refuse(const std::string& why) {
  stageDrop();
  throwInternalException(why);
}

void Out::recordAbandon() noexcept { stageDrop(); }

void Out::writeStep() {
  if (!injectAfter_) {
    return;
  }
  if (*injectAfter_ > 0) {
    --*injectAfter_;
    return;
  }
  if (injectTimes_ > 1) {
    --injectTimes_;
  } else {
    injectAfter_.reset();
    plainnessUpdate();
  }
  stageDrop();
  throwAttrLogRecordException("attribute log record failed (injected)");
}

void Out::frameAppend(const std::uint8_t* bytes, std::uint32_t n) {
  if (n > pipe_->freeSpace()) {
    pipe_->roomWantedIs(n);
  }
  pipe_->append(bytes, n);
}

void Out::bytesStage(const std::uint8_t* bytes, std::uint32_t n) {
  // roomFor may throw, which is why staged_ moves on only after the copy.
  std::copy_n(bytes, n, roomFor(n));
  staged_ += n;
}

inline std::uint8_t* Out::roomFor(std::uint32_t n) {
  if (std::size_t{staged_} + n + Wire::trailerSize > stageLimit_) {
    stageDrop();
    throwRangeException("attribute log record exceeds the maximum message size of " +
                        std::to_string(sizeLimit()) + " bytes");
  }
  return stage_.get() + staged_;
}

void Out::traceStage(TraceEntry entry) { stagedTrace_.push_back(std::move(entry)); }

void Out::nextHeaderIs(const MsgHeader& h) {
  stageDrop();
  if (injectAfter_) {
    writeStep();
  }
  if (h.sizeUnstated > 1 || h.reserved != 0) {
    refuse("attribute log header with sizeUnstated " + std::to_string(h.sizeUnstated) +
           " and reserved " + std::to_string(h.reserved));
  }
  // The length fields are filled in when the record is complete.
  std::uint8_t* b = stage_.get();
  Wire::store(b, Wire::frameMarker);
  Wire::store(b + Wire::entityIdOffset, h.entityId.word0);
  Wire::store(b + Wire::entityIdOffset + 4, h.entityId.word1);
  Wire::store(b + Wire::attrIdOffset, h.attrId);
  Wire::store(b + Wire::sizeUnstatedOffset, h.sizeUnstated);
  Wire::store(b + Wire::payloadSizeOffset, h.payloadSize);
  Wire::store(b + Wire::instantiationTagOffset, h.instantiationTag);
  Wire::store(b + Wire::reservedOffset, h.reserved);
  staged_ = Wire::openTokenOffset;
  stageLimit_ = std::min(sizeLimit(), Wire::maxFrameSize);
  state_ = State::headed;
  if (traceOn_) {
    TraceEntry e;
    e.kind = TraceEntry::Kind::header;
    e.header = h;
    traceStage(std::move(e));
  }
}

// The opening token is accepted just after a header and the closing one just inside an open
// record, so a repeated or misplaced token drops the record and throws.
void Out::transactTokenIs(TransactToken token) {
  const State expected = token == TransactToken::begin ? State::headed : State::open;
  if (state_ != expected) {
    refuse(token == TransactToken::begin ? "opening token without a header"
                                         : "closing token outside a record");
  }
  if (injectAfter_) {
    writeStep();
  }
  const auto byte = static_cast<std::uint8_t>(token);
  // The closing token has its byte kept for it.
  stage_[staged_++] = byte;
  if (traceOn_) {
    TraceEntry e;
    e.kind = TraceEntry::Kind::token;
    e.token = byte;
    traceStage(std::move(e));
  }
  if (token == TransactToken::begin) {
    state_ = State::open;
  } else {
    commit();
  }
}

void Out::commit() {
  std::uint8_t* b = stage_.get();
  const std::uint32_t frame = staged_ - Wire::prefixSize;
  const std::uint32_t payload = frame - Wire::minFrameLength;
  const std::uint8_t sizeUnstated = b[Wire::sizeUnstatedOffset];
  const auto stated = Wire::load<std::uint32_t>(b + Wire::payloadSizeOffset);
  if (stated != (sizeUnstated == 0 ? payload : 0)) {
    refuse("attribute log record for attribute " +
           std::to_string(Wire::load<std::int32_t>(b + Wire::attrIdOffset)) +
           " states payloadSize " + std::to_string(stated) + " and carries " +
           std::to_string(payload) + " bytes");
  }
  if (!hasBuffer_) {
    stageDrop();
    throwRangeException("attribute log output " + name_.str() + " has no buffer");
  }
  Wire::store(b + Wire::lengthOffset, frame);
  Wire::store(b + Wire::lengthCheckOffset, ~frame);
  Wire::store(b + Wire::sequenceOffset, static_cast<std::uint32_t>(recordsWritten_));
  // The checksum has its bytes kept for it.
  Wire::store(b + staged_, Wire::crc32c(0, b + Wire::checkedOffset, staged_ - Wire::checkedOffset));
  staged_ += Wire::checksumSize;
  try {
    frameAppend(b, staged_);
  } catch (...) {
    stageDrop();
    throw;
  }
  ++recordsWritten_;
  if (traceOn_) {
    trace_.insert(trace_.end(), std::make_move_iterator(stagedTrace_.begin()),
                  std::make_move_iterator(stagedTrace_.end()));
  }
  stageDrop();
}

// Counts the payload bytes written so far. It is 0 outside an open record, where the subtraction
// would have no meaning.
std::uint32_t Out::payloadOffset() const noexcept {
  return state_ == State::open ? staged_ - Wire::payloadOffset : 0;
}

// Overwrites two payload bytes already written, for a number that is known only after what follows
// it. With 6 bytes written, offset 4 is accepted and offset 5 refused. The test of offset against
// payloadOffset() must come first, or the unsigned difference would wrap.
void Out::payloadU16Patch(std::uint32_t offset, std::uint16_t value) {
  if (state_ != State::open || offset > payloadOffset() || payloadOffset() - offset < 2) {
    refuse("patch outside the record being written");
  }
  Wire::store(stage_.get() + Wire::payloadOffset + offset, value);
  // The trace entry that began at this offset is changed too, so that the trace agrees with the
  // bytes sent.
  for (TraceEntry& e : stagedTrace_) {
    if (e.kind == TraceEntry::Kind::value && e.payloadOffset == offset) {
      e.value.number = value;
    }
  }
}

inline void Out::valueBegin(const char* what) {
  if (state_ != State::open) {
    refuse(std::string(what) + " written outside a record");
  }
  if (injectAfter_) {
    writeStep();
  }
}

void Out::valueTraced(std::uint32_t offset, TraceValue value) {
  TraceEntry e;
  e.payloadOffset = offset;
  e.value = std::move(value);
  traceStage(std::move(e));
}

// Shared by the operators for numbers and identifiers. The bits arrive in the low end of the
// 64-bit word, and the type alone decides how many bytes travel.
void Out::numberWrite(TraceValue::Type type, std::uint64_t bits) {
  valueBegin("value");
  const std::uint32_t width = widthOf(type);
  valueStore(roomFor(width), width, bits);
  staged_ += width;
  if (traceOn_) {
    // An identifier travels first word first; the trace shows its 64-bit form.
    valueTraced(payloadOffset() - width,
                TraceValue::of(type, type == TraceValue::Type::entityId ? (bits << 32 | bits >> 32)
                                                                        : bits));
  }
}

inline const Out::FrameTemplate* Out::frameTemplate(const MsgHeader& h,
                                                    std::uint32_t width) noexcept {
  if (const FrameTemplate* kept = frameTemplateKept(h, width)) {
    return kept;
  }
  if (h.sizeUnstated > 1 || h.reserved != 0 || h.payloadSize != (h.sizeUnstated == 0 ? width : 0) ||
      sizeLimit() < Wire::recordOverhead + width) {
    return nullptr;
  }
  FrameTemplate& t = frameTemplates_[static_cast<std::uint32_t>(h.attrId) % frameTemplateCount];
  frameTemplateMake(t, h, width);
  return &t;
}

void Out::frameTemplateMake(FrameTemplate& t, const MsgHeader& h, std::uint32_t width) noexcept {
  std::uint8_t* b = t.bytes;
  const std::uint32_t frame = Wire::minFrameLength + width;
  Wire::store(b, Wire::frameMarker);
  Wire::store(b + Wire::lengthOffset, frame);
  Wire::store(b + Wire::lengthCheckOffset, ~frame);
  Wire::store(b + Wire::sequenceOffset, std::uint32_t{0});
  Wire::store(b + Wire::entityIdOffset, h.entityId.word0);
  Wire::store(b + Wire::entityIdOffset + 4, h.entityId.word1);
  Wire::store(b + Wire::attrIdOffset, h.attrId);
  b[Wire::sizeUnstatedOffset] = h.sizeUnstated;
  Wire::store(b + Wire::payloadSizeOffset, h.payloadSize);
  Wire::store(b + Wire::instantiationTagOffset, h.instantiationTag);
  b[Wire::reservedOffset] = 0;
  b[Wire::openTokenOffset] = static_cast<std::uint8_t>(TransactToken::begin);
  b[Wire::payloadOffset] = 0;
  t.prefixCrc =
      Wire::crc32c(0, b + Wire::checkedOffset, Wire::sequenceOffset - Wire::checkedOffset);
  t.header = h;
  t.width = width;
}

void Out::numberRecordWrite(const MsgHeader& h, TraceValue::Type type, std::uint64_t bits) {
  const FrameTemplate* t = nullptr;
  if (plain_) {
    t = frameTemplate(h, widthOf(type));
  }
  if (!t) {
    nextHeaderIs(h);
    transactTokenIs(TransactToken::begin);
    numberWrite(type, bits);
    transactTokenIs(TransactToken::end);
    return;
  }
  stageDrop();
  switch (t->width) {
  case 1:
    numberFrameWrite<1>(*t, bits);
    break;
  case 2:
    numberFrameWrite<2>(*t, bits);
    break;
  case 4:
    numberFrameWrite<4>(*t, bits);
    break;
  default:
    numberFrameWrite<8>(*t, bits);
  }
}

void Out::textWrite(TraceValue::Type type, std::string_view text) {
  valueBegin("value");
  const std::uint32_t offset = payloadOffset();
  if (text.size() >= sizeLimit()) {
    stageDrop();
    throwRangeException("text of " + std::to_string(text.size()) +
                        " bytes does not fit an attribute log record");
  }
  std::uint8_t* b = roomFor(static_cast<std::uint32_t>(4 + text.size()));
  Wire::store(b, static_cast<std::uint32_t>(text.size()));
  std::copy(text.begin(), text.end(), b + 4);
  staged_ += static_cast<std::uint32_t>(4 + text.size());
  if (traceOn_) {
    valueTraced(offset, TraceValue::of(type, 0, text));
  }
}

void Out::textPieceWrite(String8::IteratorConst& position) {
  valueBegin("string piece");
  const std::uint32_t offset = payloadOffset();
  const std::size_t total = position.text().size();
  if (total > Wire::longestText) {
    const auto aid = Wire::load<std::int32_t>(stage_.get() + Wire::attrIdOffset);
    stageDrop();
    throwRangeException("text of " + std::to_string(total) + " bytes for attribute " +
                        std::to_string(aid) + " exceeds the longest a piece states, " +
                        std::to_string(Wire::longestText) + " bytes");
  }
  const std::size_t used = std::size_t{staged_} + Wire::pieceHeaderSize + Wire::trailerSize;
  const std::uint32_t room =
      used < stageLimit_ ? static_cast<std::uint32_t>(stageLimit_ - used) : 0;
  const std::uint32_t n = std::min({pieceSize_, position.remaining(), room});
  if (n == 0 && !position.atEnd()) {
    stageDrop();
    throwRangeException("no room for a string piece in the attribute log record");
  }
  std::uint8_t head[Wire::pieceHeaderSize];
  Wire::store(head, static_cast<std::uint32_t>(total));
  Wire::store(head + 4, position.offset());
  Wire::store(head + 8, n);
  bytesStage(head, sizeof head);
  const std::string_view piece = position.ahead(n);
  bytesStage(reinterpret_cast<const std::uint8_t*>(piece.data()), n);
  if (traceOn_) {
    valueTraced(offset,
                TraceValue::piece(static_cast<std::uint32_t>(total), position.offset(), piece));
  }
  position.advance(n);
}

void Out::currentPayloadSectionIs(PayloadSection section) {
  valueBegin("payload section");
  const std::uint32_t offset = payloadOffset();
  const std::uint8_t b[Wire::sectionMarkSize] = {Wire::sectionMark, section};
  bytesStage(b, sizeof b);
  if (traceOn_) {
    valueTraced(offset, TraceValue::section(section));
  }
}

// A second identifier for the same entity replaces the first and leaves its availability alone; a
// new entry starts out available.
void Out::entityIdIs(const Ptr<const Entity>& entity, EntityId id) {
  for (IdEntry& e : ids_) {
    if (e.entity == entity) {
      e.id = id;
      return;
    }
  }
  ids_.push_back({entity, id, true});
}

// The variant that doesn't throw. An identifier that exists but is unavailable is withheld, and
// the flag says why.
Out::RegisteredId Out::entityIdRegisteredFind(const Entity& entity) const noexcept {
  for (const IdEntry& e : ids_) {
    if (e.entity.get() == &entity) {
      return {e.available ? e.id : std::nullopt, !e.available};
    }
  }
  return {};
}

void Out::callTraced(const TraceCall& call) const {
  if (traceOn_) {
    TraceEntry e;
    e.kind = TraceEntry::Kind::call;
    e.call = call;
    // Calls go directly into the trace and not through the stage. They therefore stand before the
    // entries of a record still being written, and they remain if that record is dropped.
    trace_.push_back(std::move(e));
  }
}

// ---- writers

const Ptr<Out>& operator<<(const Ptr<Out>& out, Connection::Out::TransactToken token) {
  out->transactTokenIs(token);
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, bool v) {
  out->numberWrite(TraceValue::Type::boolean, v);
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, unsigned char v) {
  out->numberWrite(TraceValue::Type::u8, v);
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, signed char v) {
  // The cast to an unsigned type of the same width stops sign extension: -1 becomes 0xFF and not
  // 64 set bits. The int operator does the same with 32 bits.
  out->numberWrite(TraceValue::Type::s8, static_cast<std::uint8_t>(v));
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, unsigned short v) {
  out->numberWrite(TraceValue::Type::u16, v);
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, int v) {
  out->numberWrite(TraceValue::Type::s32, static_cast<std::uint32_t>(v));
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, unsigned int v) {
  out->numberWrite(TraceValue::Type::u32, v);
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, const unsigned long long& v) {
  out->numberWrite(TraceValue::Type::u64, v);
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, const double& v) {
  out->numberWrite(TraceValue::Type::f64, Wire::doubleBits(v));
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, const StringN& v) {
  out->textWrite(TraceValue::Type::text, v.view());
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, const char* v) {
  // A null pointer is written as empty text, so the reader cannot tell the two apart.
  out->textWrite(TraceValue::Type::text, v ? std::string_view(v) : std::string_view());
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, const EntityId& v) {
  // word0 goes into the upper half because the most significant byte is sent first;
  // In::nextEntityId reads the words back in that order.
  out->numberWrite(TraceValue::Type::entityId, std::uint64_t{v.word0} << 32 | v.word1);
  return out;
}
const Ptr<Out>& operator<<(const Ptr<Out>& out, const TypeId& v) {
  out->textWrite(TraceValue::Type::typeId, v.name.view());
  return out;
}

// The payload is five bytes, one for `type` and four for `n`. The size fields keep MsgHeader's
// defaults, and commit checks them against that payload.
void transactionMarkerIs(const Ptr<Out>& out, EntityId id, AttributeId aid, std::uint8_t type,
                         std::uint32_t n) {
  MsgHeader h;
  h.entityId = id;
  h.attrId = aid;
  h.instantiationTag = MsgHeader::transactionMarkerTag;
  out->nextHeaderIs(h);
  out << Connection::Out::TransactToken::begin << static_cast<unsigned char>(type)
      << static_cast<unsigned int>(n) << Connection::Out::TransactToken::end;
}

// ---- In

In::In(String8 name, Ptr<BytePipe> pipe)
    : ByteConnection::In(std::move(pipe)), name_(std::move(name)) {}

In::~In() = default;

void In::demuxerIs(Ptr<Demuxer> demuxer) noexcept { demuxer_ = std::move(demuxer); }

inline void In::recordEnd() noexcept {
  if (hasRecord_) {
    pipe()->releaseTo(recordEnd_);
    hasRecord_ = false;
  }
  windowIs(pipe()->begin(), pipe()->begin());
}

inline bool In::sequenceGap(std::uint32_t sequence) noexcept {
  framesMissed_ = framesMissed_ || sequence != nextSequence_;
  const bool gap = sequence != nextSequence_ && !refusedSinceFrame_;
  nextSequence_ = sequence + 1;
  refusedSinceFrame_ = false;
  return gap;
}

inline void In::frameOpen(const std::uint8_t* b, std::uint8_t closing, Position start,
                          Position end) {
  const auto payload = static_cast<std::uint32_t>(end - start - Wire::recordOverhead);
  const bool gap = sequenceGap(Wire::load<std::uint32_t>(b + Wire::sequenceOffset));
  const std::uint8_t sizeUnstated = b[Wire::sizeUnstatedOffset];
  const auto payloadSize = Wire::load<std::uint32_t>(b + Wire::payloadSizeOffset);
  if (sizeUnstated > 1 || payloadSize != (sizeUnstated == 0 ? payload : 0) ||
      b[Wire::reservedOffset] != 0 || b[Wire::openTokenOffset] != 1 || closing != 3) {
    frameMalformed(b, closing, start, end);
  }
  if (gap) {
    lossFound();
  }
  resyncing_ = false;
  // Straight from the bytes into the kept header: a header put together aside and copied whole
  // would be read back wide from the narrow stores that just made it.
  header_.entityId = {Wire::load<std::uint32_t>(b + Wire::entityIdOffset),
                      Wire::load<std::uint32_t>(b + Wire::entityIdOffset + 4)};
  header_.attrId = Wire::load<std::int32_t>(b + Wire::attrIdOffset);
  header_.sizeUnstated = sizeUnstated;
  header_.payloadSize = payloadSize;
  header_.instantiationTag = Wire::load<std::uint32_t>(b + Wire::instantiationTagOffset);
  header_.reserved = 0;
  hasRecord_ = true;
  recordEnd_ = end;
  windowIs(start + Wire::payloadOffset, end - Wire::trailerSize);
}

std::optional<MsgHeader> In::recordNext() {
  if (!recordAdvance()) {
    return std::nullopt;
  }
  return header_;
}

inline bool In::frameTakeInPlace() {
  const BytePipe& p = *pipe();
  const Position start = p.begin();
  const std::uint32_t held = p.size();
  const std::uint8_t* b =
      held >= Wire::recordOverhead ? p.heldRun(start, Wire::recordOverhead) : nullptr;
  if (!b || Wire::load<std::uint32_t>(b) != Wire::frameMarker) {
    return false;
  }
  const auto frame = Wire::load<std::uint32_t>(b + Wire::lengthOffset);
  if (Wire::load<std::uint32_t>(b + Wire::lengthCheckOffset) != ~frame ||
      frame < Wire::minFrameLength || frame > Wire::maxFrameLength) {
    return false;
  }
  const std::uint32_t size = Wire::prefixSize + frame + Wire::checksumSize;
  if (size > held || size > p.capacity() || !p.heldRun(start, size)) {
    return false;
  }
  const std::uint8_t* t = b + size - Wire::trailerSize;
  const std::uint32_t checked = size - Wire::checkedOffset - Wire::checksumSize;
  if (Wire::load<std::uint32_t>(t + Wire::tokenSize) !=
      Wire::crc32c(0, b + Wire::checkedOffset, checked)) {
    return false;
  }
  frameOpen(b, t[0], start, start + size);
  return true;
}

bool In::recordAdvance() {
  recordEnd();
  return frameTakeInPlace() || frameSearch();
}

bool In::frameSearch() {
  for (;;) {
    BytePipe& p = *pipe();
    const Position start = p.begin();
    const Position marker = p.find(start, Wire::frameMarker);
    if (marker != start) {
      bytesPass(marker, "no frame marker");
      continue;
    }
    const std::uint32_t held = p.size();
    if (held < Wire::prefixSize) {
      if (!frontUnfinishable(Wire::prefixSize)) {
        return false;
      }
      continue;
    }
    // The whole header, read where it lies unless it wraps: a frame that can be complete holds
    // at least that much.
    static_assert(Wire::recordOverhead >= Wire::payloadOffset);
    const std::uint32_t headHeld = std::min<std::uint32_t>(held, Wire::payloadOffset);
    std::uint8_t copy[Wire::payloadOffset];
    const std::uint8_t* b = p.heldRun(start, headHeld);
    if (!b) {
      p.copyOut(start, copy, headHeld);
      b = copy;
    }
    const auto frame = Wire::load<std::uint32_t>(b + Wire::lengthOffset);
    const auto check = Wire::load<std::uint32_t>(b + Wire::lengthCheckOffset);
    if (!Wire::frameLengthChecks(frame, check)) {
      frameRefuse("frame length " + std::to_string(frame) + " with check " + hex(check));
    }
    const std::uint32_t size = Wire::prefixSize + frame + Wire::checksumSize;
    if (size > p.capacity()) {
      // It could never be held whole: waiting for it would stop the input for good.
      frameRefuse("frame of " + std::to_string(size) + " bytes in an input of " +
                  std::to_string(p.capacity()));
    }
    if (size > held) {
      if (!frontUnfinishable(size)) {
        return false;
      }
      continue;
    }
    const Position end = start + size;
    const std::uint32_t checked = size - Wire::checkedOffset - Wire::checksumSize;
    std::uint8_t trailer[Wire::trailerSize];
    const std::uint8_t* t = trailer;
    std::uint32_t computed = 0;
    if (const std::uint8_t* whole = p.heldRun(start, size)) {
      t = whole + size - Wire::trailerSize;
      computed = Wire::crc32c(0, whole + Wire::checkedOffset, checked);
    } else {
      p.copyOut(end - Wire::trailerSize, trailer, sizeof trailer);
      computed = p.crc32c(start + Wire::checkedOffset, checked);
    }
    const std::uint32_t sent = Wire::load<std::uint32_t>(t + Wire::tokenSize);
    if (sent != computed) {
      frameRefuse("checksum " + hex(sent) + ", computed " + hex(computed) + ", of a frame of " +
                  std::to_string(frame) + " bytes");
    }
    frameOpen(b, t[0], start, end);
    return true;
  }
}

void In::frameMalformed(const std::uint8_t* b, std::uint8_t closing, Position start, Position end) {
  const auto payload = static_cast<std::uint32_t>(end - start - Wire::recordOverhead);
  const std::uint8_t sizeUnstated = b[Wire::sizeUnstatedOffset];
  const auto payloadSize = Wire::load<std::uint32_t>(b + Wire::payloadSizeOffset);
  const std::uint8_t reserved = b[Wire::reservedOffset];
  const std::uint8_t opening = b[Wire::openTokenOffset];
  std::string fault;
  if (sizeUnstated > 1) {
    fault = "sizeUnstated " + std::to_string(sizeUnstated);
  } else if (payloadSize != (sizeUnstated == 0 ? payload : 0)) {
    fault = "payloadSize " + std::to_string(payloadSize) + " with sizeUnstated " +
            std::to_string(sizeUnstated) + " for " + std::to_string(payload) + " payload bytes";
  } else if (reserved != 0) {
    fault = "reserved byte " + std::to_string(reserved);
  } else {
    fault = "transaction tokens " + std::to_string(opening) + " and " + std::to_string(closing);
  }
  const auto aid = Wire::load<std::int32_t>(b + Wire::attrIdOffset);
  // The frame checks, so its length can be trusted: it is passed over whole.
  BytePipe& p = *pipe();
  lossFound();
  ++framesRefused_;
  bytesSkipped_ += end - start;
  p.releaseTo(end);
  windowIs(p.begin(), p.begin());
  throwAttrLogRecordException("malformed attribute log record for attribute " +
                              std::to_string(aid) + ": " + fault);
}

void In::bytesPass(Position to, const char* why) {
  BytePipe& p = *pipe();
  const auto n = static_cast<std::uint32_t>(to - p.begin());
  bytesSkipped_ += n;
  p.releaseTo(to);
  windowIs(p.begin(), p.begin());
  if (!resyncing_) {
    // One refusal for a run of damage, however many reads it takes to get past it.
    resyncing_ = true;
    refusedSinceFrame_ = true;
    lossFound();
    ++framesRefused_;
    throwAttrLogRecordException(std::string("attribute log input: ") + why + "; " +
                                std::to_string(n) + " bytes skipped");
  }
}

void In::frameRefuse(const std::string& why, std::uint32_t passed) {
  BytePipe& p = *pipe();
  // The next frame is looked for from the byte after this marker, unless one that checks is known
  // to lie further on: the length that failed may hide frames that check. The rest of this frame
  // is then skipped without a refusal of its own.
  bytesSkipped_ += passed;
  p.releaseTo(p.begin() + passed);
  windowIs(p.begin(), p.begin());
  resyncing_ = true;
  refusedSinceFrame_ = true;
  lossFound();
  ++framesRefused_;
  throwAttrLogRecordException("attribute log frame refused: " + why);
}

bool In::frontUnfinishable(std::uint32_t claimed) {
  BytePipe& p = *pipe();
  if (p.size() == 0) {
    return false;
  }
  if (!p.writerWaits()) {
    const std::optional<Position> behind = frameBehindFind();
    if (!behind) {
      return false; // the rest may still come
    }
    // The writer sent that frame after the front one's claimed bytes, so they never come.
    const auto passed = static_cast<std::uint32_t>(*behind - p.begin());
    frameRefuse("incomplete frame: " + std::to_string(p.size()) + " of " + std::to_string(claimed) +
                    " bytes held, and a frame that follows on " + std::to_string(passed) +
                    " bytes in",
                passed);
  }
  // The writer sends nothing more until bytes are released, and only the rest of what is at the
  // front would release them: it never comes.
  const std::string why = std::to_string(p.size()) + " of " + std::to_string(claimed) +
                          " bytes held while the writer waits for " +
                          std::to_string(p.roomWanted()) + " bytes of room";
  if (p.size() < Wire::markerSize) {
    bytesPass(p.end(), why.c_str()); // what may begin a marker, after the last frame
    return true;
  }
  frameRefuse("incomplete frame: " + why);
}

std::optional<In::Position> In::frameBehindFind() {
  const BytePipe& p = *pipe();
  LookBehind& look = lookBehind_;
  if (look.front != p.begin()) {
    // A frame sent after the front one begins after the front one's length fields.
    look = {.front = p.begin(), .end = 0, .next = p.begin() + Wire::sequenceOffset, .waiting = {}};
  } else if (look.end == p.end()) {
    return std::nullopt; // nothing arrived since the last look
  }
  look.end = p.end();
  while (!look.waiting.empty() && look.waiting.front().end <= look.end) {
    const Position at = look.waiting.front().at;
    std::ranges::pop_heap(look.waiting, std::greater{});
    look.waiting.pop_back();
    if (frameBehindChecks(at)) {
      return at;
    }
  }
  while (look.next + Wire::prefixSize <= look.end) {
    const Position at = p.find(look.next, Wire::frameMarker);
    if (at + Wire::prefixSize > look.end) {
      look.next = at; // the marker's length fields, or the marker itself, are still to come
      break;
    }
    look.next = at + 1;
    if (frameBehindChecks(at)) {
      return at;
    }
  }
  return std::nullopt;
}

bool In::frameBehindChecks(Position at) {
  const BytePipe& p = *pipe();
  std::uint8_t prefix[Wire::prefixSize];
  p.copyOut(at, prefix, sizeof prefix);
  const auto frame = Wire::load<std::uint32_t>(prefix + Wire::lengthOffset);
  if (!Wire::frameLengthChecks(frame,
                               Wire::load<std::uint32_t>(prefix + Wire::lengthCheckOffset))) {
    return false;
  }
  const Position end = at + Wire::prefixSize + frame + Wire::checksumSize;
  if (end > p.end()) {
    lookBehind_.waiting.push_back({end, at});
    std::ranges::push_heap(lookBehind_.waiting, std::greater{});
    return false;
  }
  if (!sequenceFollows(Wire::load<std::uint32_t>(prefix + Wire::sequenceOffset))) {
    return false;
  }
  std::uint8_t sent[Wire::checksumSize];
  p.copyOut(end - Wire::checksumSize, sent, sizeof sent);
  const std::uint32_t checked = Wire::prefixSize - Wire::checkedOffset + frame;
  return Wire::load<std::uint32_t>(sent) == p.crc32c(at + Wire::checkedOffset, checked);
}

void In::lossFound() noexcept {
  lossCount();
  if (demuxer_) {
    demuxer_->partialTextsDrop();
  }
}

// Every frame arrived, so the texts held of other values may still finish: only the refused
// piece's own text is lost, and its reader drops it.
void In::partialTextRefused() noexcept { lossCount(); }

std::uint64_t In::partialTextHeldBesides(const String8::Iterator& text) const noexcept {
  return demuxer_ ? demuxer_->partialTextBytes(&text) : 0;
}

// Moves forward only; the current offset itself is accepted and skips nothing.
void In::skipToPayloadOffset(std::uint32_t offset) {
  if (offset < payloadOffset()) {
    throwRangeException("skip backwards from payload offset " + std::to_string(payloadOffset()) +
                        " to " + std::to_string(offset));
  }
  skip(offset - payloadOffset());
}

void In::payloadEndRefuse(bool sizeStated) const {
  if (const std::uint32_t left = remaining(); left != 0) {
    throwAttrLogRecordException("attribute log record for attribute " +
                                std::to_string(header_.attrId) + ": " + std::to_string(left) +
                                " bytes left over after its values");
  }
  // Read to its end, so the size fields disagree with the kind of its values.
  throwAttrLogRecordException(
      "attribute log record for attribute " + std::to_string(header_.attrId) + ": sizeUnstated " +
      std::to_string(header_.sizeUnstated) + " for " +
      (sizeStated ? "values of a stated size" : "values of no stated size"));
}

EntityId In::nextEntityId() {
  std::uint8_t b[8];
  bytesRead(b, sizeof b);
  return {Wire::load<std::uint32_t>(b), Wire::load<std::uint32_t>(b + 4)};
}

// Accepts section numbers 1 to 4. On anything else the position is put back before the throw, so
// the same bytes can be read another way.
std::uint8_t In::nextPayloadSection() {
  const Position start = position();
  std::uint8_t b[Wire::sectionMarkSize];
  bytesRead(b, sizeof b);
  if (b[0] != Wire::sectionMark || b[1] < 1 || b[1] > 4) {
    positionIs(start);
    throwRangeException("payload section mark expected in attribute log record");
  }
  return b[1];
}

// Peeks without moving the position. It compares the mark byte alone; the section number is tested
// when nextPayloadSection reads it.
bool In::atPayloadSection() const {
  if (remaining() < Wire::sectionMarkSize) {
    return false;
  }
  std::uint8_t b = 0;
  pipe()->copyOut(position(), &b, 1);
  return b == Wire::sectionMark;
}

// Zero stands for no entity and gives a null reference. Any other identifier must be known to the
// demuxer, so without a demuxer it is refused, with the position back at its start.
Ptr<Entity> In::nextEntity() {
  const Position start = position();
  const std::uint64_t v = nextU64();
  if (v == 0) {
    return {};
  }
  Ptr<Entity> e = demuxer_ ? demuxer_->entity(EntityId::of(v)) : Ptr<Entity>();
  if (!e) {
    positionIs(start);
    throwRangeException("unknown entity identifier " + hex(v) + " in attribute log record");
  }
  return e;
}

// Replaces eight bytes of the open record in the pipe, so reading them again gives the new
// identifier. The frame's checksum is not renewed; recordNext compared it before opening the
// record and does not look at it again.
void In::entityIdOverwrite(Position at, EntityId id) {
  if (!hasRecord_ || at < windowBegin() || at + 8 > windowEnd()) {
    throwRangeException("entity identifier overwrite outside the current record");
  }
  std::uint8_t b[8];
  Wire::store(b, id.word0);
  Wire::store(b + 4, id.word1);
  pipe()->overwrite(at, b, sizeof b);
}

// Flips the bits of `mask` in one held byte, which makes the checks in recordNext fail on purpose.
// The offset wraps round the held size: with 10 bytes held, offset 23 hits the byte at index 3.
void In::unreadByteDamage(std::uint32_t offset, std::uint8_t mask) noexcept {
  BytePipe& held = *pipe();
  // With nothing held, the remainder below would divide by zero.
  if (held.size() == 0) {
    return;
  }
  const BytePipe::Position at = held.begin() + offset % held.size();
  std::uint8_t byte = 0;
  held.copyOut(at, &byte, 1);
  byte ^= mask;
  held.overwrite(at, &byte, 1);
}

} // namespace NboAttrLog

} // namespace Nax

// The incoming-record readers under a fuzzer, in two modes chosen by the input's first byte.
//
// Raw bytes (odd first byte, whose other bits lower the cap on texts held in part): the rest is
// the peer's side of a connection. The copy's adapters read every record the bytes hold, first
// applying them, then once more answering them with an input; the answers go back to the
// original's side, which applies them. Whatever the bytes, each frame is either handled or refused
// with a Nax exception.
//
// Structured (even first byte): the rest drives a generator that writes well-framed records for
// the copy's adapters, made from the subjects' attribute tables (values of the right and of wrong
// kinds, strings in pieces, compound records, sync modes, transaction markers, creation records,
// unknown identifiers, frames that check but whose header does not), with actions in between (an
// adapter or a known entity dropped, the side closed, read-only, re-entry and weak flags flipped,
// the adapter refiled under an identifier that is not assigned, ephemeral entities deleted or
// not). A shadow entity of each subject takes what the copy should take; after every record the
// refusal must be the predicted one, nothing may be echoed, and at the end each copy must equal
// its shadow. Now and then a subject's attribute or compound record is answered instead of
// applied, as a peer's request is: read with the input, refused as applying would refuse it
// (whatever the adapter's flags), the copy's own value written back and nothing taken.
//
// A subject's collections are rows too: member-creation records (arguments in and out of range,
// identifiers free or bound), reference and entry records, key deletions, whole or cut short,
// alone or inside compound records; begin and end markers (and the sync modes that act as them
// before the connection settles) mark and sweep them. The shadow owner takes each record through
// its own mutators. A reader built later joins with a row of `subjects()`.
//
// Each mode keeps its fixture (the connection, the known entities, the entities and their
// adapters) for the process and puts it back after every input as a new one would be: the
// entities an input touched are made again, the demuxers refiled, the pipes drained and moved
// to the start of their rings, the inputs' sequence and flags settled, the outputs' frame
// templates replaced. With READER_FUZZ_CHECK set in the environment, every input runs on a new
// fixture and then on the kept one, and the two runs must tell the same story.
#include "attrlog/Creation.h"
#include "attrlog/Record.h"
#include "attrlog/Writers.h"
#include "attrlog/config/ChipConfigAdapter.h"
#include "attrlog/config/CoreConfigAdapter.h"
#include "attrlog/config/DirectoryAdapters.h"
#include "attrlog/config/NamedEntityAdapters.h"
#include "attrlog/config/PortConfigAdapter.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "attrlog/status/PortStatusDirAdapter.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/NaxType.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace Nax;
using namespace Nax::NboAttrLog;
using Hardware::Alaska::Phy88E1680ChipConfig;
using Hardware::Alaska::Phy88E1680ChipConfigDir;
using Hardware::Alaska::Phy88E1680CoreConfig;
using Hardware::Alaska::Phy88E1680PortConfig;
using Hardware::Alaska::Phy88E1680PortConfigDir;
using Hardware::Alaska::Phy88E1680PortLine;
using Hardware::Alaska::Phy88E1680PortStatus;
using Hardware::Alaska::Phy88E1680PortStatusDir;
using Hardware::Alaska::Phy88E1680PortSystem;
namespace R = Hardware::Alaska::AttrLog;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "ReaderFuzz: %s\n", what.c_str());
  std::abort();
}

// A payload's bytes, held in place: the generator makes several for every record, and none is
// longer than a few dozen bytes.
class Bytes {
public:
  static constexpr std::size_t capacity = 256;

  Bytes() = default;
  Bytes(const Bytes& other) : size_(other.size_) { std::copy_n(other.bytes_, size_, bytes_); }
  Bytes& operator=(const Bytes& other) {
    size_ = other.size_;
    std::copy_n(other.bytes_, size_, bytes_);
    return *this;
  }

  std::size_t size() const noexcept { return size_; }
  std::uint8_t& operator[](std::size_t i) noexcept { return bytes_[i]; }
  std::uint8_t operator[](std::size_t i) const noexcept { return bytes_[i]; }
  const std::uint8_t* begin() const noexcept { return bytes_; }
  const std::uint8_t* end() const noexcept { return bytes_ + size_; }

  void push_back(std::uint8_t b) {
    room(1);
    bytes_[size_++] = b;
  }
  void pop_back() noexcept { --size_; }
  void resize(std::size_t n) {
    if (n > size_) {
      room(n - size_);
      std::fill(bytes_ + size_, bytes_ + n, 0);
    }
    size_ = n;
  }
  // Appends; the generator only ever adds at the end.
  template <class It> void append(It first, It last) {
    room(static_cast<std::size_t>(last - first));
    for (; first != last; ++first) {
      bytes_[size_++] = static_cast<std::uint8_t>(*first);
    }
  }

private:
  void room(std::size_t n) const {
    if (size_ + n > capacity) {
      fail("a generated payload outgrew " + std::to_string(capacity) + " bytes");
    }
  }

  std::uint8_t bytes_[capacity];
  std::size_t size_ = 0;
};

// ---- payloads as bytes

void put(Bytes& b, std::uint64_t v, unsigned width) {
  for (unsigned i = width; i-- > 0;) {
    b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

std::uint64_t get(const std::uint8_t* b, unsigned width) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) {
    v = v << 8 | b[i];
  }
  return v;
}

std::uint64_t get(const Bytes& b, std::size_t at, unsigned width) {
  return get(b.begin() + at, width);
}

// A record's payload as the generator made it, and whether its header states the size.
struct Payload {
  Bytes bytes;
  bool stated = false;
};

void payloadWrite(const Ptr<Out>& out, EntityId id, AttributeId aid, const Payload& p,
                  std::uint32_t tag = 0) {
  MsgHeader h;
  h.entityId = id;
  h.attrId = aid;
  h.sizeUnstated = p.stated ? 0 : 1;
  h.payloadSize = p.stated ? static_cast<std::uint32_t>(p.bytes.size()) : 0;
  h.instantiationTag = tag;
  out->nextHeaderIs(h);
  out << Connection::Out::TransactToken::begin;
  // The same bytes as one value each, in a few wide values: eight, four, two and one at a time.
  const std::uint8_t* b = p.bytes.begin();
  std::size_t n = p.bytes.size();
  for (; n >= 8; b += 8, n -= 8) {
    out << static_cast<unsigned long long>(get(b, 8));
  }
  if (n >= 4) {
    out << static_cast<unsigned int>(get(b, 4));
    b += 4;
    n -= 4;
  }
  if (n >= 2) {
    out << static_cast<unsigned short>(get(b, 2));
    b += 2;
    n -= 2;
  }
  if (n == 1) {
    out << static_cast<unsigned char>(*b);
  }
  out << Connection::Out::TransactToken::end;
}

// ---- the world: the copy's side, the known entities, the subjects

struct World;

// A creation record, as the copy's side handles one: the entity of the type it names is made from
// its arguments, or the record is refused.
void creationRead(const Ptr<In>& input) {
  if (input->nextPayloadSection() != 1) {
    throwRangeException("type names expected");
  }
  const TypeId type = input->nextTypeId();
  while (!input->atPayloadSection()) {
    input->nextTypeId();
  }
  if (input->nextPayloadSection() != 3) {
    throwRangeException("constructor arguments expected");
  }
  NaxType* t = NaxType::typeNode(Name(type.name.str().c_str()));
  if (!t) {
    throwRangeException("unknown type");
  }
  Ptr<Entity> made = t->newEntity(input, 0, 1, nullptr);
  if (!made) {
    fail("a creation record made no entity and raised nothing");
  }
}

// The entities the copy's demuxer knows, filed under knownId(0, 1, ...): one of each type
// that an attribute or a constructor argument references outside the subjects.
std::vector<Ptr<Entity>> knownEntities() {
  return {Ptr<Entity>(new Fru::Gpo("gpo")),
          Ptr<Entity>(new Fru::IntCtrl("irq")),
          Ptr<Entity>(new Xcvr::XcvrConfig("xcvr")),
          Ptr<Entity>(new Hardware::Led::LedConfig("led")),
          Ptr<Entity>(new Environment::Temperature::TempSensorConfig("sensor")),
          Ptr<Entity>(new Environment::Temperature::TempSensorStatus("sensorStatus")),
          Ptr<Entity>(new Interface::EthPhyIntfStatus("et9"))};
}

// One attribute of a subject's table: sends a record, predicts what the copy takes.
struct AttrOps {
  AttributeId id;
  const char* name;
  // Sends one value (a string: its pieces) and answers, per record sent, whether it must be
  // refused; applies to the shadow what the copy must take.
  std::function<void(World&, std::size_t subject)> send;
  std::function<bool(const Entity& copy, const Entity& shadow)> same;
};

// What a compound record embeds for a subject: the payload from `after` (its arguments ending at
// `argumentsEnd`, 0 for none) as the subject's own record, or the removal of a member. Each applies
// to the shadow (null for an answered record: nothing) what the copy must take and answers whether
// the copy must take it.
struct CompoundRows {
  AttributeId own = 0; // 0: compound records go to the base handling unread
  // The collection whose records the compound records embed, 0 for none (then `own` and the
  // functions below say what they embed)
  AttributeId collection = 0;
  std::function<bool(Entity* shadow, const Bytes& payload, std::size_t after,
                     std::uint32_t argumentsEnd, bool stated)>
      ownApply;
  std::function<bool(Entity* shadow)> removalApply;
};

// One record of a collection as the generator made it: its payload, where its constructor
// arguments end (an embedding compound record may point there), whether its header states the
// size, and the key it names. `take` is called only for a record whose bytes the reader must
// accept: it applies to the shadow what the copy must take and answers whether the copy takes it.
struct CollectionRecord {
  Bytes bytes;
  std::size_t argumentsLength = 0;
  bool stated = false;
  bool valid = true;
  std::string key;
  std::function<bool(World&, std::size_t subject)> take;
  // After the copy took it: fails unless the copy holds what the record made as it should
  std::function<void(const World&, std::size_t subject)> verify;
};

// One collection of a subject: its records (a member, a reference or an entry; a key deletion)
// and, on the shadow, its keys and the removal of the members under some of them (the sweep at a
// full synchronisation's end).
struct CollectionRows {
  AttributeId id;
  const char* name;
  std::uint32_t tag = 0; // the instantiation tag of its member records
  std::function<CollectionRecord(World&, std::size_t subject)> member;
  std::function<CollectionRecord(World&, std::size_t subject)> deletion;
  std::function<std::vector<std::string>(const Entity& shadow)> keys;
  std::function<void(Entity& shadow, const std::vector<std::string>& keys)> sweep;
  // The members as text, each with what of it must match between the copy and its shadow.
  std::function<std::string(const Entity&)> contents;
};

struct Subject {
  const char* name;
  std::function<Ptr<Entity>()> make;
  CompoundRows compound;
  std::vector<AttrOps> attrs;
  std::vector<CollectionRows> collections;
};

std::vector<Subject> subjects();

// The subjects' table, made once.
const std::vector<Subject>& subjectTable() {
  static const std::vector<Subject> all = subjects();
  return all;
}

// The identifier of the known entity `i` on both sides of a connection.
EntityId knownId(std::size_t i) { return {static_cast<std::uint32_t>(0x101 + 2 * i), 0}; }

// ---- what a kept fixture must do as a new one does

// The events of one input that a kept fixture must repeat as a new one does: each record's
// outcome and what the connection counted. Null unless READER_FUZZ_CHECK is set.
std::string* transcript = nullptr;

void note(const char* what, std::uint64_t n) {
  if (transcript) {
    *transcript += what;
    *transcript += '=';
    *transcript += std::to_string(n);
    *transcript += ' ';
  }
}

// ---- connections kept from one input to the next

namespace Wire = Nax::AttrLogWire;

// The fields of a frame as an output writes them (nax/AttrLogWire.h); a test may set any.
struct FrameFields {
  std::uint32_t sequence = 0;
  EntityId entityId;
  AttributeId attrId = 0;
  std::uint8_t sizeUnstated = 1;
  std::uint32_t payloadSize = 0;
  std::uint32_t instantiationTag = 0;
  std::uint8_t reserved = 0;
  std::uint8_t opening = 1;
  std::uint8_t closing = 3;
};

// The bytes of a frame with `payload`, its checksum computed over the fields as they are.
struct FrameBytes {
  std::array<std::uint8_t, Wire::recordOverhead + Bytes::capacity> bytes;
  std::uint32_t size = 0;
};

FrameBytes frameOf(const FrameFields& f, const std::uint8_t* payload, std::size_t n) {
  FrameBytes frame;
  std::uint8_t* b = frame.bytes.data();
  const auto length = static_cast<std::uint32_t>(Wire::minFrameLength + n);
  Wire::store(b, Wire::frameMarker);
  Wire::store(b + Wire::lengthOffset, length);
  Wire::store(b + Wire::lengthCheckOffset, ~length);
  Wire::store(b + Wire::sequenceOffset, f.sequence);
  Wire::store(b + Wire::entityIdOffset, f.entityId.word0);
  Wire::store(b + Wire::entityIdOffset + 4, f.entityId.word1);
  Wire::store(b + Wire::attrIdOffset, f.attrId);
  b[Wire::sizeUnstatedOffset] = f.sizeUnstated;
  Wire::store(b + Wire::payloadSizeOffset, f.payloadSize);
  Wire::store(b + Wire::instantiationTagOffset, f.instantiationTag);
  b[Wire::reservedOffset] = f.reserved;
  b[Wire::openTokenOffset] = f.opening;
  std::copy_n(payload, n, b + Wire::payloadOffset);
  b[Wire::payloadOffset + n] = f.closing;
  frame.size = static_cast<std::uint32_t>(Wire::recordOverhead + n);
  const std::uint32_t checked = frame.size - Wire::checkedOffset - Wire::checksumSize;
  Wire::store(b + frame.size - Wire::checksumSize,
              Wire::crc32c(0, b + Wire::checkedOffset, checked));
  return frame;
}

// The identifier of the frames a fixture writes for itself, which no input names.
constexpr EntityId fixtureId{0x7ffffff1, 0};

// Reads and drops every complete frame the input holds, refused or not, and releases the last,
// without a demuxer.
void drain(In& in) {
  for (;;) {
    try {
      if (!in.recordAdvance()) {
        return;
      }
    } catch (const Nax::Exception&) {
      // Refused; the next frame is read next.
    }
  }
}

// Leaves the demuxer's table of incoming flows with room allocated, as every input finds it
// after one that received a text in part: no input then frees what an earlier one allocated,
// and none seems to leak what a later one frees.
void flowTableKeep(Demuxer& d) {
  d.flowInIs(fixtureId);
  d.flowInDel(fixtureId);
}

// One direction of a kept connection: `out` writes what the peer's `in` reads. Settled after an
// input, it is as a new connection's: its pipe empty at the start of its ring (a frame meets the
// ring's end where it would), the input expecting the sequence number that comes next and with
// nothing flagged, the output's frame templates unlike any an input writes, no room wanted.
class Direction {
public:
  // `templated`: the output writes records of one number, whose frames it keeps templates of.
  Direction(const Ptr<Out>& out, const Ptr<In>& in, bool templated)
      : out_(out), in_(in), templated_(templated) {
    marksTake();
  }

  // `nextSequence`: what the input expects next, none for what the output numbers next.
  void settle(std::optional<std::uint32_t> nextSequence) {
    drain(*in_);
    if (templated_ && out_->recordsWritten() != written_) {
      templatesReplace();
    }
    BytePipe& pipe = pipeOf();
    pipe.clear(); // what is left of a frame that never came whole
    if (nextSequence || in_->framesRefused() != refused_ || in_->losses() != losses_ ||
        in_->bytesSkipped() != skipped_) {
      sequenceSettle(nextSequence.value_or(static_cast<std::uint32_t>(out_->recordsWritten())));
    }
    const auto ring = static_cast<std::uint32_t>(std::bit_ceil(pipe.capacity()));
    if (const std::uint32_t pad = (ring - pipe.end() % ring) % ring) {
      if (!pipe.tailRoom(pad)) {
        fail("a settled pipe has no room up to the end of its ring");
      }
      pipe.tailTaken(pad);
      pipe.clear();
    }
    in_->outOfStepClear();
    in_->partialTextLimitIs(Wire::defaultPartialTextLimit);
    out_->hasSufficientBuffer(); // tells the pipe that no room is wanted
    marksTake();
  }

private:
  // The input's pipe, which the fixture moves on between inputs: nothing reads or writes it then.
  BytePipe& pipeOf() const { return const_cast<BytePipe&>(*in_->connectionPipe()); }

  // A record of one number for each place of the output's templates (eight, by attribute
  // identifier), so that every record an input writes finds none of its own.
  void templatesReplace() {
    MsgHeader h;
    h.entityId = fixtureId;
    h.sizeUnstated = 0;
    h.payloadSize = 1;
    for (AttributeId aid = 0; aid < 8; ++aid) {
      h.attrId = aid;
      out_->numberRecordWrite(h, TraceValue::Type::u8, 0);
    }
    drain(*in_);
  }

  // A frame that checks, numbered just before `next`, read and released: whatever damage or
  // numbers came before, the input then expects `next` and looks for no lost frame.
  void sequenceSettle(std::uint32_t next) {
    FrameFields f;
    f.sequence = next - 1;
    f.entityId = fixtureId;
    const FrameBytes frame = frameOf(f, nullptr, 0);
    testHooks(in_).bytesAppend(frame.bytes.data(), frame.size);
    drain(*in_);
  }

  void marksTake() {
    written_ = out_->recordsWritten();
    refused_ = in_->framesRefused();
    losses_ = in_->losses();
    skipped_ = in_->bytesSkipped();
  }

  Ptr<Out> out_;
  Ptr<In> in_;
  bool templated_;
  // What was counted when the direction was last settled
  std::uint64_t written_ = 0;
  std::uint64_t refused_ = 0;
  std::uint64_t losses_ = 0;
  std::uint64_t skipped_ = 0;
};

// ---- the structured mode's fixture and world

struct Mounted {
  Ptr<Entity> copy;
  Ptr<Entity> shadow;
  Ptr<Entity::NaxNboAttrLogSa> adapter;
  EntityId home; // where the fixture files the adapter
  EntityId id;   // where it is filed now: an action may refile it
  bool filed = true;
};

// The copy's side with its known entities and the subjects, each a copy with its adapter and a
// shadow; kept from one input to the next. An input marks each subject it touches (a record
// applied, an action on it); putting the fixture back makes those again and leaves the
// others as they are: a refused record leaves its copy as it was, which the input checks against
// the shadow.
class StructuredFixture {
public:
  StructuredFixture() : StructuredFixture(ConnectionSide::pairNew("alpha", "beta")) {}

  // After an input: the touched subjects made again, the demuxer as it was, the connection settled.
  void reset() {
    Demuxer& d = *right->demuxer();
    // Members bound by member-creation records, then the touched subjects' adapters.
    for (std::uint32_t i = 0; i < memberIds; ++i) {
      d.reactorDel(memberIdOf(i));
    }
    for (std::size_t s = 0; s < mounted.size(); ++s) {
      if (touched[s]) {
        Mounted& m = mounted[s];
        m.adapter->flagIs(StreamAdapter::applyingIncoming, false);
        d.reactorDel(m.id);
        d.reactorDel(m.home);
        mount(s);
        touched[s] = false;
      }
    }
    visited.assign(visited.size(), false);
    if (!filedAsMade()) {
      d.reactorDelAll();
      knownAlive.assign(known.size(), false);
    }
    file();
    d.stateIs(state_);
    d.syncModeIs(syncMode_);
    d.ephemeralEntityDeletionIs(false);
    toCopy_.settle(std::nullopt);
    toOriginal_.settle(std::nullopt);
    flowTableKeep(d);
  }

  // The identifiers that member-creation records give their members' adapters (besides the
  // subjects' own).
  static constexpr std::uint32_t memberIds = 8;
  static EntityId memberIdOf(std::uint32_t i) { return {0x2001u + 2u * i, 0}; }

  Ptr<ConnectionSide> left;
  Ptr<ConnectionSide> right;
  std::vector<Mounted> mounted;
  std::vector<Ptr<Entity>> known;
  std::vector<bool> knownAlive;
  std::vector<bool> touched;
  std::vector<bool> visited; // the subjects an input sent something for

private:
  explicit StructuredFixture(std::pair<Ptr<ConnectionSide>, Ptr<ConnectionSide>> sides)
      : left(sides.first), right(sides.second), known(knownEntities()),
        knownAlive(known.size(), false), touched(subjectTable().size(), false),
        visited(subjectTable().size(), false), toCopy_(left->out(), right->in(), false),
        toOriginal_(right->out(), left->in(), true), state_(right->demuxer()->state()),
        syncMode_(right->demuxer()->syncMode()) {
    testHooks(right->out()).traceIs(false);
    mounted.resize(subjectTable().size());
    for (std::size_t s = 0; s < mounted.size(); ++s) {
      mounted[s].home = EntityId{static_cast<std::uint32_t>(3 + 2 * s), 0};
      mount(s);
    }
    file();
    right->demuxer()->creationHandlerIs(creationRead);
  }

  // A new copy, shadow and adapter for subject `s`, filed at home.
  void mount(std::size_t s) {
    Mounted& m = mounted[s];
    m.copy = subjectTable()[s].make();
    m.shadow = subjectTable()[s].make();
    m.adapter = m.copy->naxNboAttrLogSaIs(0, 1, right->out(), nullptr);
    m.id = m.home;
    m.filed = true;
    m.adapter->doEntityIdIs(m.home, Ptr<Demuxer>(right->demuxer()), true);
  }

  // Whether the demuxer files the subjects' adapters at home, holds nothing of their incoming
  // flows and files nothing else.
  bool filedAsMade() const {
    const Demuxer& d = *right->demuxer();
    if (d.reactorCount() != mounted.size()) {
      return false;
    }
    for (const Mounted& m : mounted) {
      if (d.reactor(m.home) != m.adapter || d.flowIn(m.home)) {
        return false;
      }
    }
    return true;
  }

  // Files every subject's adapter at home and every known entity.
  void file() {
    Demuxer& d = *right->demuxer();
    for (Mounted& m : mounted) {
      if (d.reactor(m.home) != m.adapter) {
        m.adapter->doEntityIdIs(m.home, Ptr<Demuxer>(&d), true);
      }
      m.id = m.home;
      m.filed = true;
    }
    for (std::size_t i = 0; i < known.size(); ++i) {
      if (!knownAlive[i]) {
        d.entityIs(knownId(i), known[i]);
        knownAlive[i] = true;
      }
    }
  }

  Direction toCopy_;
  Direction toOriginal_;
  std::uint32_t state_;
  StreamAdapter::SyncMode syncMode_;
};

// One structured input's view of the fixture, with what the generator keeps while it runs.
struct World {
  World(StructuredFixture& f, FuzzedDataProvider& fdp)
      : in(fdp), left(f.left), right(f.right), mounted(f.mounted), known(f.known),
        knownAlive(f.knownAlive), touched(f.touched), visited(f.visited) {}

  // The records that come next are for subject `s`; it is checked against its shadow at the end.
  void visit(std::size_t s) {
    current = s;
    visited[s] = true;
  }
  // The fixture makes the subject again after the input.
  void touch(std::size_t s) { touched[s] = true; }

  // The entity a reference carries, as the copy's demuxer knows it now; none when unknown.
  std::optional<Ptr<Entity>> referenced(std::uint64_t v) const {
    if (v == 0) {
      return Ptr<Entity>();
    }
    for (std::size_t i = 0; i < known.size(); ++i) {
      if (knownAlive[i] && knownId(i).value() == v) {
        return known[i];
      }
    }
    for (const Mounted& m : mounted) {
      if (m.id.value() == v) {
        return m.filed ? std::optional<Ptr<Entity>>(m.copy) : std::nullopt;
      }
    }
    return boundEntity(EntityId::of(v));
  }

  // The entity whose adapter the copy's demuxer holds under `id`: a member that a member-creation
  // record bound there.
  std::optional<Ptr<Entity>> boundEntity(EntityId id) const {
    const Ptr<StreamAdapter> bound = right->demuxer()->reactor(id);
    auto* adapter = dynamic_cast<Entity::NaxNboAttrLogSa*>(bound.get());
    if (!adapter || !adapter->naxNotifierEntity()) {
      return std::nullopt;
    }
    return Ptr<Entity>(adapter->naxNotifierEntity());
  }

  // Whether `id` is bound to the adapter of another entity than `member` (null: none yet), which
  // a member-creation record may not take over.
  bool boundElsewhere(EntityId id, const Entity* member) const {
    if (!right->demuxer()->reactor(id)) {
      return false;
    }
    const std::optional<Ptr<Entity>> e = boundEntity(id);
    return !e || !member || e->get() != member;
  }

  // The marks of a full synchronisation of a subject's collection: the keys its begin marker
  // found, until a record of theirs comes.
  std::set<std::string>& marks(std::size_t s, AttributeId collection) {
    return marked[{s, collection}];
  }

  // Whether the copy's adapter reads a record of `aid` at all, or refuses it before reading.
  enum class Gate { unclaimed, refused, open };
  Gate gate(std::size_t s, AttributeId aid) const {
    const Mounted& m = mounted[s];
    if (!m.filed) {
      // The demuxer refuses a record that names no adapter; an answer finds none to hand it to.
      return answering ? Gate::unclaimed : Gate::refused;
    }
    const Entity::NaxNboAttrLogSa& a = *m.adapter;
    if (answering) {
      return Gate::open; // an answer changes nothing, which the flags guard
    }
    if (a.flag(StreamAdapter::applyingIncoming)) {
      return Gate::refused;
    }
    if (a.flag(StreamAdapter::readReadOnlyCheck) && !a.readOnlyRemoteOk(aid) &&
        !a.convertedToWritable(false)) {
      return Gate::refused;
    }
    return Gate::open;
  }

  // Handles the next record and checks the refusal against the prediction.
  void handle(bool refuse, const char* what) {
    const bool refused = answering ? answer(what) : apply(what);
    if (!refused && !answering) {
      touch(current); // an answer takes nothing, which the shadow shows
    }
    if (transcript) {
      *transcript += what;
      *transcript += refused ? "- " : "+ ";
    }
    if (refused != refuse) {
      fail(std::string(what) +
           (refuse ? ": taken, expected refused" : ": refused, expected taken"));
    }
  }

  // The next record through the copy's demuxer, which writes nothing back; whether it was refused.
  // Out of line and small, as every function that catches a refusal here: the unwinder reads the
  // handler's table of calls for each refusal.
  [[gnu::noinline]] bool apply(const char* what) {
    Demuxer& d = *right->demuxer();
    const std::uint32_t refused = d.recordsRefused();
    const std::uint64_t written = right->out()->recordsWritten();
    bool none = false;
    try {
      none = !d.recordHandle();
    } catch (const Nax::Exception&) {
    }
    if (none) {
      fail(std::string(what) + ": no record");
    }
    if (right->out()->recordsWritten() != written) {
      fail(std::string(what) + ": echoed");
    }
    return d.recordsRefused() != refused;
  }

  // The next record answered by the adapter it names, with the input; the answer goes to the
  // original's side, which drops it unread. Whether it was refused.
  [[gnu::noinline]] bool answer(const char* what) {
    In& input = *right->in();
    bool refused = false;
    bool none = false;
    try {
      if (!input.recordAdvance()) {
        none = true;
      } else if (const Ptr<StreamAdapter> a = right->demuxer()->reactor(input.header().entityId)) {
        a->handleAttrDeserialization(input.header().attrId, 0, input.payloadSize(), right->in());
      }
    } catch (const Nax::Exception&) {
      refused = true;
    }
    if (none) {
      fail(std::string(what) + ": no record");
    }
    drain(*left->in());
    return refused;
  }

  FuzzedDataProvider& in;
  const Ptr<ConnectionSide>& left;
  const Ptr<ConnectionSide>& right;
  std::vector<Mounted>& mounted;
  const std::vector<Ptr<Entity>>& known;
  std::vector<bool>& knownAlive;
  std::vector<bool>& touched;
  std::vector<bool>& visited;
  std::size_t current = 0; // the subject the records sent are for
  // Whether the record being sent is answered rather than applied (the shadow takes nothing)
  bool answering = false;
  std::map<std::pair<std::size_t, AttributeId>, std::set<std::string>> marked;
};

// ---- values: the right kind most of the time, any other kind or bytes otherwise

// A subject's entity as the type its row was made for. Static: every dynamic cast compares type
// names, and the fuzzer's comparison hook records each of them.
template <class E> E& as(Entity& e) { return static_cast<E&>(e); }
template <class E> const E& as(const Entity& e) { return static_cast<const E&>(e); }

template <class T> inline constexpr bool isRef = false;
template <class E> inline constexpr bool isRef<Ptr<E>> = true;
// The kinds written as an eight-byte double.
template <class T>
inline constexpr bool isDouble = std::is_same_v<T, double> || std::is_same_v<T, Units::Celsius>;

// The status value types as their records carry them, field by field: b a bool, u an unsigned 32,
// q an unsigned 64, d a double.
template <class T> inline constexpr std::string_view fieldsOf{};
template <> inline constexpr std::string_view fieldsOf<Hardware::PhyStatus::PcsLinkStatus> = "bbu";
template <> inline constexpr std::string_view fieldsOf<Orv::ConditionOrChangedStat> = "bud";
template <> inline constexpr std::string_view fieldsOf<Orv::CountOrChangedStat> = "qud";
template <class T> inline constexpr bool hasFields = !fieldsOf<T>.empty();

constexpr unsigned fieldSize(char field) { return field == 'b' ? 1 : field == 'u' ? 4 : 8; }

// Each field of the right size; now and then a bool that is neither.
void fieldsPut(FuzzedDataProvider& in, Bytes& b, std::string_view fields) {
  for (char f : fields) {
    std::uint64_t v = 0;
    if (f == 'b') {
      v = in.ConsumeIntegralInRange<unsigned>(0, in.ConsumeIntegralInRange<int>(0, 7) == 0 ? 2 : 1);
    } else if (f == 'u') {
      v = in.ConsumeIntegralInRange<unsigned>(0, 5);
    } else if (f == 'q') {
      v = in.ConsumeIntegral<std::uint64_t>();
    } else {
      v = std::bit_cast<std::uint64_t>(in.ConsumeFloatingPoint<double>());
    }
    put(b, v, fieldSize(f));
  }
}

// The fields that the bytes from `at` to the end hold exactly; none when a bool is neither.
std::optional<std::vector<std::uint64_t>> fieldsGet(const Bytes& b, std::size_t at,
                                                    std::string_view fields) {
  std::vector<std::uint64_t> values;
  for (char f : fields) {
    if (at + fieldSize(f) > b.size()) {
      return std::nullopt;
    }
    values.push_back(get(b, at, fieldSize(f)));
    at += fieldSize(f);
    if (f == 'b' && values.back() > 1) {
      return std::nullopt;
    }
  }
  if (at != b.size()) {
    return std::nullopt;
  }
  return values;
}

Hardware::PhyStatus::PcsLinkStatus fieldsValue(Hardware::PhyStatus::PcsLinkStatus*,
                                               const std::vector<std::uint64_t>& f) {
  Hardware::PhyStatus::PcsLinkStatus v;
  v.linkUp = f[0] != 0;
  v.linkLatchedDown = f[1] != 0;
  v.linkDownEvents = static_cast<std::uint32_t>(f[2]);
  return v;
}
Orv::ConditionOrChangedStat fieldsValue(Orv::ConditionOrChangedStat*,
                                        const std::vector<std::uint64_t>& f) {
  Orv::ConditionOrChangedStat v;
  v.current = f[0] != 0;
  v.changes = static_cast<std::uint32_t>(f[1]);
  v.lastChange = std::bit_cast<double>(f[2]);
  return v;
}
Orv::CountOrChangedStat fieldsValue(Orv::CountOrChangedStat*, const std::vector<std::uint64_t>& f) {
  Orv::CountOrChangedStat v;
  v.count = f[0];
  v.changes = static_cast<std::uint32_t>(f[1]);
  v.lastChange = std::bit_cast<double>(f[2]);
  return v;
}

// A payload for a value of type T, or of some other kind.
template <class T> Payload valuePayload(World& w) {
  FuzzedDataProvider& in = w.in;
  Payload p;
  switch (in.ConsumeIntegralInRange<int>(0, 7)) {
  case 0: // one byte, stated
    p.stated = true;
    put(p.bytes, in.ConsumeIntegralInRange<unsigned>(0, 3), 1);
    break;
  case 1: // four bytes
    put(p.bytes, in.ConsumeIntegralInRange<unsigned>(0, 5), 4);
    break;
  case 2: // eight bytes: a double or a reference
    if (in.ConsumeBool()) {
      put(p.bytes, std::bit_cast<std::uint64_t>(in.ConsumeFloatingPoint<double>()), 8);
    } else {
      const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, w.known.size() + 2);
      put(p.bytes, n < w.known.size() ? knownId(n).value() : n == w.known.size() ? 0 : 0x999, 8);
    }
    break;
  case 3: { // a whole string
    const std::string s = in.ConsumeRandomLengthString(12);
    put(p.bytes, s.size(), 4);
    p.bytes.append(s.begin(), s.end());
    break;
  }
  case 4: // any bytes, either size rule
    p.stated = in.ConsumeBool();
    for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 9); n > 0; --n) {
      p.bytes.push_back(in.ConsumeIntegral<std::uint8_t>());
    }
    break;
  default: // the value as its writer would write it, with a byte more now and then
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, unsigned char>) {
      p.stated = true;
      put(p.bytes, in.ConsumeIntegralInRange<unsigned>(0, std::is_same_v<T, bool> ? 1 : 255), 1);
    } else if constexpr (std::is_same_v<T, unsigned int> || std::is_enum_v<T>) {
      put(p.bytes, in.ConsumeIntegralInRange<unsigned>(0, 4), 4);
    } else if constexpr (isDouble<T>) {
      put(p.bytes, std::bit_cast<std::uint64_t>(in.ConsumeFloatingPoint<double>()), 8);
    } else if constexpr (isRef<T>) {
      put(p.bytes, knownId(in.ConsumeIntegralInRange<std::size_t>(0, w.known.size() - 1)).value(),
          8);
    } else if constexpr (hasFields<T>) {
      fieldsPut(in, p.bytes, fieldsOf<T>);
    } else {
      const std::string s = in.ConsumeRandomLengthString(12);
      put(p.bytes, s.size(), 4);
      p.bytes.append(s.begin(), s.end());
      if constexpr (std::is_same_v<T, Dulo::IntfId>) {
        put(p.bytes, in.ConsumeIntegral<std::uint64_t>(), 8); // the override entity's identifier
      }
    }
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
      p.bytes.push_back(0);
    }
  }
  return p;
}

// The value of type T that the payload's bytes from `at` to the end hold, when they hold exactly
// one (and the header's size rule is the type's); none when the reader must refuse it.
template <class T>
std::optional<T> decoded(const World& w, const Bytes& b, std::size_t at, bool stated,
                         bool compound) {
  const std::size_t n = b.size() - at;
  constexpr bool oneByte = std::is_same_v<T, bool> || std::is_same_v<T, unsigned char>;
  if (stated != (oneByte && !compound)) {
    return std::nullopt;
  }
  if constexpr (oneByte) {
    if (n != 1 || (std::is_same_v<T, bool> && b[at] > 1)) {
      return std::nullopt;
    }
    return static_cast<T>(b[at]);
  } else if constexpr (std::is_same_v<T, unsigned int> || std::is_enum_v<T>) {
    if (n != 4) {
      return std::nullopt;
    }
    // An enumeration number without an enumerator is taken as it came.
    return static_cast<T>(get(b, at, 4));
  } else if constexpr (isDouble<T>) {
    if (n != 8) {
      return std::nullopt;
    }
    return T(std::bit_cast<double>(get(b, at, 8)));
  } else if constexpr (isRef<T>) {
    if (n != 8) {
      return std::nullopt;
    }
    const std::optional<Ptr<Entity>> e = w.referenced(get(b, at, 8));
    if (!e) {
      return std::nullopt;
    }
    if (!*e) {
      return T();
    }
    auto* t = dynamic_cast<typename T::element_type*>(e->get());
    if (!t) {
      return std::nullopt;
    }
    return T(t);
  } else if constexpr (hasFields<T>) {
    const auto fields = fieldsGet(b, at, fieldsOf<T>);
    if (!fields) {
      return std::nullopt;
    }
    return fieldsValue(static_cast<T*>(nullptr), *fields);
  } else {
    // The name; an interface override's entity identifier follows it.
    const std::size_t tail = std::is_same_v<T, Dulo::IntfId> ? 8 : 0;
    if (n < 4 + tail || get(b, at, 4) != n - 4 - tail) {
      return std::nullopt;
    }
    return T(String8(
        std::string(b.begin() + static_cast<long>(at) + 4, b.end() - static_cast<long>(tail))));
  }
}

// Applies `set` to the shadow; a mutator that raises must make the copy refuse as well.
template <class Set> bool shadowApply(Set set) {
  try {
    set();
    return true;
  } catch (const Nax::Exception&) {
    return false;
  }
}

// Sends a string in pieces of random sizes, or only its first pieces.
template <class E, class Set>
void piecesSend(World& w, std::size_t s, AttributeId aid, const char* name, Set set) {
  FuzzedDataProvider& in = w.in;
  const std::string text = in.ConsumeRandomLengthString(40);
  const bool whole = in.ConsumeIntegralInRange<int>(0, 5) != 0;
  const World::Gate gate = w.gate(s, aid);
  std::size_t at = 0;
  // After a refused piece the text is dropped: the pieces that continue it are refused too.
  bool dropped = false;
  do {
    std::size_t n =
        std::min<std::size_t>(text.size() - at, in.ConsumeIntegralInRange<std::size_t>(1, 16));
    if (in.ConsumeIntegralInRange<int>(0, 15) == 15) { // never once the input is used up
      n = 0;                                           // a piece that adds nothing
    }
    Payload p;
    put(p.bytes, text.size(), 4);
    put(p.bytes, at, 4);
    put(p.bytes, n, 4);
    p.bytes.append(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(at + n));
    const bool continues = at > 0;
    at += n;
    payloadWrite(w.left->out(), w.mounted[s].id, aid, p);
    if (gate == World::Gate::unclaimed || w.answering) {
      w.handle(false, name); // an answer reads no piece
      continue;
    }
    bool refuse = gate == World::Gate::refused || (dropped && continues);
    if (!refuse && n == 0 && at < text.size()) {
      refuse = true;
      dropped = true;
    } else if (!refuse && at == text.size()) {
      refuse = !shadowApply([&] { set(as<E>(*w.mounted[s].shadow), String8(text)); });
    }
    if (!refuse && !continues) {
      dropped = false;
    }
    w.handle(refuse, name);
  } while (at < text.size() && (whole || in.ConsumeBool()));
}

template <class E, class T, class Set>
AttrOps attrOps(AttributeId id, const char* name, Set set,
                std::function<bool(const E&, const E&)> same) {
  AttrOps ops;
  ops.id = id;
  ops.name = name;
  ops.same = [same](const Entity& a, const Entity& b) { return same(as<E>(a), as<E>(b)); };
  ops.send = [id, name, set](World& w, std::size_t s) {
    if constexpr (std::is_same_v<T, String8>) {
      piecesSend<E>(w, s, id, name, set);
    } else {
      const Payload p = valuePayload<T>(w);
      payloadWrite(w.left->out(), w.mounted[s].id, id, p);
      const World::Gate gate = w.gate(s, id);
      if (gate == World::Gate::unclaimed) {
        w.handle(false, name);
        return;
      }
      const std::optional<T> v = decoded<T>(w, p.bytes, 0, p.stated, false);
      const bool take = gate == World::Gate::open && v &&
                        (w.answering || shadowApply([&] { set(as<E>(*w.mounted[s].shadow), *v); }));
      w.handle(!take, name);
    }
  };
  return ops;
}

// One row of entity type E's attribute table X(id, name, Name, Type, Param); values that do not
// equal themselves (NaN) count as the same.
#define FUZZ_ATTR_ROW(E, id, name, Name, Type, Param)                                              \
  attrOps<E, Type>(                                                                                \
      id, #name, [](E& e, const Type& v) { e.name##Is(v); },                                       \
      [](const E& a, const E& b) {                                                                 \
        return a.name() == b.name() || (a.name() != a.name() && b.name() != b.name());             \
      }),
#define FUZZ_PHY_CONFIG_ROW(...) FUZZ_ATTR_ROW(Phy88E1680PortConfig, __VA_ARGS__)
#define FUZZ_CHIP_ROW(...) FUZZ_ATTR_ROW(Phy88E1680ChipConfig, __VA_ARGS__)
#define FUZZ_CORE_ROW(...) FUZZ_ATTR_ROW(Phy88E1680CoreConfig, __VA_ARGS__)
#define FUZZ_STATUS_ROW(...) FUZZ_ATTR_ROW(Phy88E1680PortStatus, __VA_ARGS__)

// The port configuration's compound record embeds its interface override (a name) or its removal.
CompoundRows portConfigCompound() {
  CompoundRows rows;
  rows.own = Phy88E1680PortConfig::NaxNboAttrLogSa::compoundRecordId;
  rows.ownApply = [](Entity* shadow, const Bytes& b, std::size_t after, std::uint32_t argumentsEnd,
                     bool stated) {
    // The name's length, then the name; with an arguments' end the bytes up to it are passed
    // over; the override entity's eight-byte identifier ends the payload.
    constexpr std::size_t entityIdSize = 8;
    std::size_t end = after + 4;
    if (stated || end > b.size()) {
      return false;
    }
    end += get(b, after, 4);
    const std::size_t idAt = argumentsEnd == 0 ? end : argumentsEnd;
    if (end > b.size() || idAt < end || idAt + entityIdSize != b.size()) {
      return false;
    }
    const Dulo::IntfId v(String8(
        std::string(b.begin() + static_cast<long>(after) + 4, b.begin() + static_cast<long>(end))));
    return !shadow ||
           shadowApply([&] { as<Phy88E1680PortConfig>(*shadow).overrideEthIntfConfigIs(v); });
  };
  rows.removalApply = [](Entity* shadow) {
    return !shadow ||
           shadowApply([&] { as<Phy88E1680PortConfig>(*shadow).overrideEthIntfConfigDel(); });
  };
  return rows;
}

// ---- collections: owning (member-creation records), referencing (reference records) and value
// maps (entry records), each with its key deletions

template <class T>
inline constexpr bool isName = std::is_same_v<T, Name> || std::is_same_v<T, String8>;

// The largest value of each byte-sized identifier that a member's arguments carry.
template <class T> inline constexpr unsigned byteMax = 0xff;
template <> inline constexpr unsigned byteMax<PhyAlaskaTypes::PortId> = 3;
template <> inline constexpr unsigned byteMax<Hardware::KembAccelId> = 0x7f;
template <> inline constexpr unsigned byteMax<Hardware::Mdio::PortAddr> = 0x1f;

std::string keyText(const StringN& key) { return key.str(); }
std::string keyText(unsigned char key) { return std::to_string(key); }
std::string keyText(PhyAlaskaTypes::PortId key) { return std::to_string(key.value()); }

// An identifier a record carries: none, a known entity, a subject, a member's, or one that names
// nothing.
std::uint64_t referenceIdPick(World& w) {
  FuzzedDataProvider& in = w.in;
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
  case 0:
    return 0;
  case 1:
    return knownId(in.ConsumeIntegralInRange<std::size_t>(0, w.known.size() - 1)).value();
  case 2:
    return w.mounted[in.ConsumeIntegralInRange<std::size_t>(0, w.mounted.size() - 1)].id.value();
  case 3:
    return 0x999;
  default:
    return EntityId{0x2001u + 2u * in.ConsumeIntegralInRange<unsigned>(0, 7), 0}.value();
  }
}

// An identifier for an entity of type E: half the time a subject's of that type, if any.
template <class E> std::uint64_t referenceIdPickOf(World& w) {
  // The subjects of that type, found once: a subject made again is of its row's type.
  static const std::vector<std::size_t> ofType = [&w] {
    std::vector<std::size_t> found;
    for (std::size_t s = 0; s < w.mounted.size(); ++s) {
      if (dynamic_cast<E*>(w.mounted[s].copy.get())) {
        found.push_back(s);
      }
    }
    return found;
  }();
  if (ofType.empty() || w.in.ConsumeBool()) {
    return w.in.ConsumeBool() ? 0 : referenceIdPick(w);
  }
  return w.mounted[ofType[w.in.ConsumeIntegralInRange<std::size_t>(0, ofType.size() - 1)]]
      .id.value();
}

// The entity of type E an identifier names as the copy knows it, null for 0; none when the
// reader must refuse it (unknown, or of another type).
template <class E> std::optional<Ptr<E>> referenceOf(const World& w, std::uint64_t v) {
  const std::optional<Ptr<Entity>> e = w.referenced(v);
  if (!e) {
    return std::nullopt;
  }
  if (!*e) {
    return Ptr<E>();
  }
  auto* t = dynamic_cast<E*>(e->get());
  return t ? std::optional<Ptr<E>>(Ptr<E>(t)) : std::nullopt;
}

// One constructor argument of type T as a member-creation record carries it, and its value when
// the reader must take it. Names come from a few (the empty one among them), so that members
// meet again.
template <class T> std::optional<T> argumentMake(World& w, Bytes& b) {
  FuzzedDataProvider& in = w.in;
  if constexpr (isName<T>) {
    static constexpr const char* texts[] = {"m0", "m1", "m2", "", "api", "1.0"};
    const std::string text =
        texts[in.ConsumeIntegralInRange<std::size_t>(0, std::is_same_v<T, Name> ? 3 : 5)];
    put(b, text.size(), 4);
    b.append(text.begin(), text.end());
    return T(text);
  } else if constexpr (isRef<T>) {
    const std::uint64_t v = referenceIdPickOf<typename T::element_type>(w);
    put(b, v, 8);
    return referenceOf<typename T::element_type>(w, v);
  } else {
    const unsigned v = in.ConsumeIntegralInRange<int>(0, 3) == 0
                           ? in.ConsumeIntegral<std::uint8_t>()
                           : in.ConsumeIntegralInRange<unsigned>(0, 2);
    put(b, v, 1);
    return v <= byteMax<T> ? std::optional<T>(T(v)) : std::nullopt;
  }
}

// The arguments of a tuple of types, in order; none when one of them must be refused.
template <class... Ts>
std::optional<std::tuple<Ts...>> argumentsMake(World& w, Bytes& b, std::tuple<Ts...>*) {
  // Braces evaluate in order: the bytes follow the tuple's order.
  const std::tuple<std::optional<Ts>...> parts{argumentMake<Ts>(w, b)...};
  const bool all = std::apply([](const auto&... p) { return (p.has_value() && ...); }, parts);
  if (!all) {
    return std::nullopt;
  }
  return std::apply([](const auto&... p) { return std::tuple<Ts...>(*p...); }, parts);
}

// The identifier a member-creation record gives its member's adapter: one of a few, so that
// records meet identifiers bound to members already, or a subject's while it is filed (a member
// bound to a dropped subject's identifier would take the records meant for it).
EntityId memberIdPick(World& w) {
  FuzzedDataProvider& in = w.in;
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
    const Mounted& m = w.mounted[in.ConsumeIntegralInRange<std::size_t>(0, w.mounted.size() - 1)];
    if (m.filed) {
      return m.id;
    }
  }
  return EntityId{0x2001u + 2u * in.ConsumeIntegralInRange<unsigned>(0, 7), 0};
}

// A member-creation record: the member's constructor arguments, then the identifier its adapter
// takes. The copy takes it unless the identifier is bound to another entity than the member
// under the key; a member under the key made with other arguments is replaced by the peer's.
template <class Owner, class Shape, class Is, class Del, class Find>
CollectionRecord memberRecord(World& w, Is is, Del del, Find find) {
  using Arguments = typename R::Construction<typename Shape::Element>::Arguments;
  CollectionRecord r;
  const std::optional<Arguments> args = argumentsMake(w, r.bytes, static_cast<Arguments*>(nullptr));
  r.argumentsLength = r.bytes.size();
  const EntityId id = memberIdPick(w);
  put(r.bytes, id.word0, 4);
  put(r.bytes, id.word1, 4);
  r.valid = args.has_value();
  if (!args) {
    return r;
  }
  const auto key = std::get<0>(*args);
  r.key = keyText(key);
  r.verify = [find, id, key](const World& w, std::size_t s) {
    const Entity* member = find(as<Owner>(std::as_const(*w.mounted[s].copy)), key);
    const std::optional<Ptr<Entity>> bound = w.boundEntity(id);
    if (!member || !bound || bound->get() != member) {
      fail("the member " + keyText(key) + " is not bound at the identifier its record carries");
    }
  };
  r.take = [is, del, find, args = *args, id, key](World& w, std::size_t s) {
    if (w.boundElsewhere(id, find(as<Owner>(std::as_const(*w.mounted[s].copy)), key))) {
      return false;
    }
    auto& shadow = as<Owner>(*w.mounted[s].shadow);
    auto make = [&] { std::apply([&](const auto&... a) { is(shadow, a...); }, args); };
    return shadowApply([&] {
      try {
        make();
      } catch (const NameInUseException&) {
        del(shadow, key);
        make();
        return;
      }
      // A member found under the key is the record's only when it holds the record's arguments.
      const auto* held = find(shadow, key);
      if (held && !R::Construction<typename Shape::Element>::holds(*held, args)) {
        del(shadow, key);
        make();
      }
    });
  };
  return r;
}

// A collection of owner type Owner described by Shape, through the owner's accessors: `is(owner,
// args...)`, `del(owner, key)`, `iter(owner)`; `text(element)` is what of a member must match.
template <class Owner, class Shape, class Is, class Del, class Iter, class Text>
CollectionRows collectionRowsOf(const char* name, Is is, Del del, Iter iter, Text text) {
  using Element = typename Shape::Element;
  using Key = typename Shape::Map::Key;
  CollectionRows rows;
  rows.id = Shape::id;
  rows.name = name;
  auto keyOf = [](Element& e) -> Key {
    if constexpr (Shape::owning) {
      return e.name();
    } else if constexpr (R::isValueMap<Shape>) {
      return e.key();
    } else {
      return Shape::key(e);
    }
  };
  auto find = [iter, keyOf](const Owner& owner, const Key& key) -> const Element* {
    for (auto it = iter(owner); it; ++it) {
      if (keyOf(*Shape::element(*it)) == key) {
        return Shape::element(*it);
      }
    }
    return nullptr;
  };
  rows.keys = [iter, keyOf](const Entity& shadow) {
    std::vector<std::string> keys;
    for (auto it = iter(as<Owner>(std::as_const(shadow))); it; ++it) {
      keys.push_back(keyText(keyOf(*Shape::element(*it))));
    }
    return keys;
  };
  rows.sweep = [iter, del, keyOf](Entity& shadow, const std::vector<std::string>& keys) {
    auto& owner = as<Owner>(shadow);
    std::vector<Key> doomed;
    for (auto it = iter(owner); it; ++it) {
      const Key key = keyOf(*Shape::element(*it));
      if (std::find(keys.begin(), keys.end(), keyText(key)) != keys.end()) {
        doomed.push_back(key);
      }
    }
    for (const Key& key : doomed) {
      del(owner, key);
    }
  };
  rows.contents = [iter, keyOf, text](const Entity& e) {
    std::string all;
    std::map<std::string, std::string> members;
    for (auto it = iter(as<Owner>(e)); it; ++it) {
      Element& member = *Shape::element(*it);
      members[keyText(keyOf(member))] = text(member);
    }
    for (const auto& [key, value] : members) {
      all += "[" + key + ": " + value + "]";
    }
    return all;
  };
  rows.deletion = [del](World& w, std::size_t) {
    CollectionRecord r;
    std::optional<Key> key = argumentMake<Key>(w, r.bytes);
    r.argumentsLength = r.bytes.size();
    r.stated = R::isValueMap<Shape>; // a value map's records state their size, as scalars do
    r.valid = key.has_value();
    if (key) {
      r.key = keyText(*key);
      r.take = [del, k = *key](World& w, std::size_t s) {
        return shadowApply([&] { del(as<Owner>(*w.mounted[s].shadow), k); });
      };
    }
    return r;
  };
  if constexpr (Shape::owning) {
    rows.tag = MsgHeader::memberCreationTag;
    rows.member = [is, del, find](World& w, std::size_t) {
      return memberRecord<Owner, Shape>(w, is, del, find);
    };
  } else if constexpr (R::isValueMap<Shape>) {
    rows.member = [is](World& w, std::size_t) {
      CollectionRecord r;
      const auto key = w.in.ConsumeIntegralInRange<std::uint8_t>(0, 5);
      const auto value = w.in.ConsumeIntegral<std::int8_t>();
      put(r.bytes, key, 1);
      put(r.bytes, static_cast<std::uint8_t>(value), 1);
      r.argumentsLength = r.bytes.size();
      r.stated = true;
      r.key = keyText(key);
      r.take = [is, key, value](World& w, std::size_t s) {
        return shadowApply([&] { is(as<Owner>(*w.mounted[s].shadow), key, value); });
      };
      return r;
    };
  } else {
    rows.member = [is, keyOf](World& w, std::size_t) {
      CollectionRecord r;
      const std::uint64_t v = referenceIdPickOf<Element>(w);
      put(r.bytes, v, 8);
      r.argumentsLength = r.bytes.size();
      const std::optional<Ptr<Element>> e = referenceOf<Element>(w, v);
      r.valid = e && *e; // a null member is refused too
      if (r.valid) {
        r.key = keyText(keyOf(**e));
        r.take = [is, e](World& w, std::size_t s) {
          return shadowApply([&] { is(as<Owner>(*w.mounted[s].shadow), *e); });
        };
      }
      return r;
    };
  }
  return rows;
}

// One collection row through the owner's accessors of `coll`; `text` is what of a member must
// match between the copy and its shadow.
#define FUZZ_COLLECTION_ROW(Owner, coll, Shape, text)                                              \
  collectionRowsOf<Owner, Shape>(                                                                  \
      #coll, [](Owner& o, const auto&... a) { o.coll##Is(a...); },                                 \
      [](Owner& o, const auto& key) { o.coll##Del(key); },                                         \
      [](const Owner& o) { return o.coll##Iter(); }, text)

// What of a member must match: nothing but its key, the very entity (a reference), or values.
constexpr auto keyOnly = [](const auto&) { return std::string(); };
constexpr auto identity = [](const auto& e) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(&e));
};
constexpr auto chipText = [](const Phy88E1680ChipConfig& c) { return std::to_string(c.chipId()); };
constexpr auto accessText = [](const PuxMdio::YoliDesc& d) {
  return std::to_string(d.kembAccelId().value()) + "/" + std::to_string(d.busId().value()) + "/" +
         std::to_string(d.portAddr().value());
};
constexpr auto portText = [](const Phy88E1680PortConfig& p) {
  return std::to_string(p.portId().value()) + " " + p.api().str() + " " + p.minBlobVersion().str() +
         " " + std::to_string(reinterpret_cast<std::uintptr_t>(p.yoliDesc().get()));
};
constexpr auto skewText = [](const Phy88E1680PortStatus::NaxPairSkew& e) {
  return std::to_string(e.value());
};
constexpr auto statusText = [](const Phy88E1680PortStatus& s) {
  return std::to_string(s.portId().value()) + " " +
         std::to_string(reinterpret_cast<std::uintptr_t>(s.ethIntfStatus().get()));
};

// The subjects, each filed under 3, 5, 7, ... in this order. A reader built later joins with a
// row.
std::vector<Subject> subjects() {
  using Chip = Phy88E1680ChipConfig;
  using Core = Phy88E1680CoreConfig;
  using ChipDir = Phy88E1680ChipConfigDir;
  using PortDir = Phy88E1680PortConfigDir;
  using Status = Phy88E1680PortStatus;
  return {
      {"portConfig",
       [] {
         return Ptr<Entity>(
             new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0)));
       },
       portConfigCompound(),
       {HARDWARE_PHY_CONFIG_ATTRS(FUZZ_PHY_CONFIG_ROW)},
       {}},
      {"portLine", [] { return Ptr<Entity>(new Phy88E1680PortLine("line0")); }, {}, {}, {}},
      {"portSystem", [] { return Ptr<Entity>(new Phy88E1680PortSystem("system0")); }, {}, {}, {}},
      {"chip",
       [] { return Ptr<Entity>(new Chip("chip1", 2)); },
       {.collection = Chip::CoreConfigShape::id},
       {PHY88E1680_CHIP_CONFIG_ATTRS(FUZZ_CHIP_ROW)},
       {FUZZ_COLLECTION_ROW(Chip, coreConfig, Chip::CoreConfigShape, keyOnly)}},
      {"core",
       [] { return Ptr<Entity>(new Core("core2")); },
       {.collection = Core::YoliDescShape::id},
       {PHY88E1680_CORE_CONFIG_ATTRS(FUZZ_CORE_ROW)},
       {FUZZ_COLLECTION_ROW(Core, yoliDesc, Core::YoliDescShape, accessText),
        FUZZ_COLLECTION_ROW(Core, phyConfig, Core::PhyConfigShape, identity),
        FUZZ_COLLECTION_ROW(Core, phyStatus, Core::PhyStatusShape, identity)}},
      {"chipDir",
       [] { return Ptr<Entity>(new ChipDir("chips")); },
       {.collection = ChipDir::ChipConfigShape::id},
       {},
       {FUZZ_COLLECTION_ROW(ChipDir, chipConfig, ChipDir::ChipConfigShape, chipText)}},
      {"portDir",
       [] { return Ptr<Entity>(new PortDir("ports")); },
       {.collection = PortDir::PhyConfigShape::id},
       {},
       {FUZZ_COLLECTION_ROW(PortDir, phyConfig, PortDir::PhyConfigShape, portText)}},
      {"portStatus",
       [] {
         return Ptr<Entity>(new Status(
             "status0", Ptr<Interface::EthPhyIntfStatus>(new Interface::EthPhyIntfStatus("et1")),
             PhyAlaskaTypes::PortId(2)));
       },
       {},
       {PHY88E1680_PORT_STATUS_SCALARS(FUZZ_STATUS_ROW)},
       {FUZZ_COLLECTION_ROW(Status, pairSkew, R::PairSkewShape, skewText)}},
      {"portStatusDir",
       [] { return Ptr<Entity>(new Phy88E1680PortStatusDir("statuses")); },
       {.collection = Phy88E1680PortStatusDir::PhyStatusShape::id},
       {},
       {FUZZ_COLLECTION_ROW(Phy88E1680PortStatusDir, phyStatus,
                            Phy88E1680PortStatusDir::PhyStatusShape, statusText)}},
  };
}

// ---- the other records

// Writes a compound record's arguments' end into its payload, and answers it: none, `exact`, or
// anywhere; now and then the header states the size, which a compound record may not.
std::uint32_t compoundArgumentsEndIs(FuzzedDataProvider& in, Payload& p, std::uint32_t exact) {
  const int pick = in.ConsumeIntegralInRange<int>(0, 5);
  const std::uint32_t end = pick < 3   ? 0
                            : pick < 5 ? exact
                                       : in.ConsumeIntegralInRange<std::uint32_t>(
                                             0, static_cast<std::uint32_t>(p.bytes.size() + 4));
  p.bytes[2] = static_cast<std::uint8_t>(end >> 8);
  p.bytes[3] = static_cast<std::uint8_t>(end);
  p.stated = in.ConsumeIntegralInRange<int>(0, 9) == 0;
  return end;
}

// A compound record for a subject: a list that holds its own identifier, its negation or neither,
// then the embedded value. The prediction follows the list rules independently of the reader.
void compoundSend(World& w, std::size_t s) {
  FuzzedDataProvider& in = w.in;
  const Subject& subject = subjectTable()[s];
  const AttributeId own = subject.compound.own;
  const AttributeId record = in.ConsumeBool() ? R::compoundRecordId : -R::compoundRecordId;
  std::vector<std::int32_t> ids;
  for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 3); n > 0; --n) {
    const int pick = in.ConsumeIntegralInRange<int>(0, 2);
    ids.push_back(pick == 0 ? own : pick == 1 ? -own : in.ConsumeIntegral<std::int16_t>());
  }
  AttributeId aid = record;
  for (std::int32_t id : ids) {
    if (own != 0 && (id == own || id == -own)) {
      aid = id;
      break;
    }
  }
  Payload p;
  const auto listEnd = static_cast<std::uint32_t>(4 + 4 * ids.size());
  put(p.bytes,
      in.ConsumeIntegralInRange<int>(0, 9) == 0 ? in.ConsumeIntegral<std::uint16_t>() : listEnd, 2);
  put(p.bytes, 0, 2);
  for (std::int32_t id : ids) {
    put(p.bytes, static_cast<std::uint32_t>(id), 4);
  }
  if (aid > 0 || in.ConsumeIntegralInRange<int>(0, 9) == 0) {
    put(p.bytes, 0xfeedface, 4);
  }
  const Payload value = valuePayload<Dulo::IntfId>(w);
  if (aid != -own || in.ConsumeIntegralInRange<int>(0, 5) == 0) {
    p.bytes.append(value.bytes.begin(), value.bytes.end());
  }
  const std::uint32_t argumentsEnd =
      compoundArgumentsEndIs(in, p, static_cast<std::uint32_t>(p.bytes.size()));
  payloadWrite(w.left->out(), w.mounted[s].id, record, p);

  const World::Gate gate = w.gate(s, record);
  if (gate == World::Gate::unclaimed) {
    w.handle(false, "compound");
    return;
  }
  const std::uint32_t sentListEnd = static_cast<std::uint32_t>(get(p.bytes, 0, 2));
  bool refuse = gate == World::Gate::refused;
  Entity* shadow = w.answering ? nullptr : w.mounted[s].shadow.get();
  if (!refuse && own != 0) {
    const std::size_t size = p.bytes.size();
    const bool listFits =
        sentListEnd >= 4 && (sentListEnd - 4) % 4 == 0 && sentListEnd <= size &&
        (argumentsEnd == 0 || (argumentsEnd >= sentListEnd && argumentsEnd <= size));

    // The list as the reader walks it: up to the first match.
    AttributeId found = record;
    for (std::size_t at = 4; listFits && at < sentListEnd; at += 4) {
      const auto id = static_cast<std::int32_t>(get(p.bytes, at, 4));
      if (id == own || id == -own) {
        found = id;
        break;
      }
    }
    const std::size_t after = sentListEnd + (found > 0 ? 4 : 0);
    if (!listFits || after > size) {
      refuse = true;
    } else if (w.gate(s, found) == World::Gate::refused) {
      refuse = true;
    } else if (found == own) {
      refuse = !subject.compound.ownApply(shadow, p.bytes, after, argumentsEnd, p.stated);
    } else if (found == -own) {
      refuse = after != size || p.stated || !subject.compound.removalApply(shadow);
    }
  }
  w.handle(refuse, "compound");
}

// ---- the collections' records

// Each collection of the subject's copy holds what its shadow holds.
void collectionsCheck(const World& w, std::size_t s) {
  for (const CollectionRows& c : subjectTable()[s].collections) {
    const std::string copy = c.contents(*w.mounted[s].copy);
    const std::string shadow = c.contents(*w.mounted[s].shadow);
    if (copy != shadow) {
      fail(std::string(subjectTable()[s].name) + "." + c.name + ": the copy's members " + copy +
           " differ from " + shadow);
    }
  }
}

// A record the copy must take, applied to the shadow: it keeps its member from the sweep.
bool collectionTake(World& w, std::size_t s, const CollectionRows& c, const CollectionRecord& r) {
  if (!r.take(w, s)) {
    return false;
  }
  w.marks(s, c.id).erase(r.key);
  return true;
}

// After a record the copy took: what it made is as it should be.
void collectionVerify(const World& w, std::size_t s, const CollectionRecord& r, bool taken) {
  if (taken && r.verify) {
    r.verify(w, s);
  }
}

const CollectionRows* collectionPick(World& w, std::size_t s) {
  const std::vector<CollectionRows>& all = subjectTable()[s].collections;
  if (all.empty()) {
    return nullptr;
  }
  return &all[w.in.ConsumeIntegralInRange<std::size_t>(0, all.size() - 1)];
}

// A record of one of the subject's collections, whole or damaged: cut short, a byte longer, or
// with the other size rule; a damaged one is refused with nothing applied.
void collectionSend(World& w, std::size_t s, const CollectionRows& c) {
  FuzzedDataProvider& in = w.in;
  const bool deletion = in.ConsumeIntegralInRange<int>(0, 3) == 0;
  CollectionRecord r = deletion ? c.deletion(w, s) : c.member(w, s);
  Payload p{r.bytes, r.stated};
  switch (in.ConsumeIntegralInRange<int>(0, 11)) {
  case 0:
    p.bytes.resize(p.bytes.size() -
                   std::min(p.bytes.size(), in.ConsumeIntegralInRange<std::size_t>(1, 9)));
    r.valid = false;
    break;
  case 1:
    p.bytes.push_back(in.ConsumeIntegral<std::uint8_t>());
    r.valid = false;
    break;
  case 2:
    p.stated = !p.stated;
    r.valid = false;
    break;
  default:
    break;
  }
  const AttributeId aid = deletion ? -c.id : c.id;
  payloadWrite(w.left->out(), w.mounted[s].id, aid, p, deletion ? 0 : c.tag);
  const World::Gate gate = w.gate(s, aid);
  if (gate == World::Gate::unclaimed) {
    w.handle(false, c.name);
    return;
  }
  const bool take = gate == World::Gate::open && r.valid && collectionTake(w, s, c, r);
  w.handle(!take, c.name);
  collectionVerify(w, s, r, take);
}

// A compound record that embeds a member's creation or a key deletion of the collection: a list
// that holds the record's identifier (or neither it nor its negation: the base takes the record
// unread), then the record, its arguments' end pointing where they end, nowhere, or anywhere.
void collectionCompoundSend(World& w, std::size_t s, const CollectionRows& c) {
  FuzzedDataProvider& in = w.in;
  const AttributeId record = in.ConsumeBool() ? R::compoundRecordId : -R::compoundRecordId;
  const bool deletion = in.ConsumeIntegralInRange<int>(0, 2) == 0;
  const AttributeId target = deletion ? -c.id : c.id;
  std::vector<std::int32_t> ids;
  for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 2); n > 0; --n) {
    const std::int32_t other = c.id + in.ConsumeIntegralInRange<std::int32_t>(1, 9);
    ids.push_back(in.ConsumeBool() ? other : -other);
  }
  const bool named = in.ConsumeIntegralInRange<int>(0, 5) != 0;
  if (named) {
    ids.insert(ids.begin() + in.ConsumeIntegralInRange<std::ptrdiff_t>(0, ids.size()), target);
  }
  const CollectionRecord r = deletion ? c.deletion(w, s) : c.member(w, s);
  Payload p;
  const auto listEnd = static_cast<std::uint32_t>(4 + 4 * ids.size());
  put(p.bytes, listEnd, 2);
  put(p.bytes, 0, 2);
  for (std::int32_t id : ids) {
    put(p.bytes, static_cast<std::uint32_t>(id), 4);
  }
  if (named && target > 0) {
    put(p.bytes, 0xfeedface, 4);
  }
  const auto argumentsAt = static_cast<std::uint32_t>(p.bytes.size() + r.argumentsLength);
  p.bytes.append(r.bytes.begin(), r.bytes.end());
  const std::uint32_t argumentsEnd = compoundArgumentsEndIs(in, p, argumentsAt);
  payloadWrite(w.left->out(), w.mounted[s].id, record, p);

  const World::Gate gate = w.gate(s, record);
  if (gate == World::Gate::unclaimed) {
    w.handle(false, "collection compound");
    return;
  }
  bool refuse = gate == World::Gate::refused;
  if (!refuse && named) {
    refuse = w.gate(s, target) == World::Gate::refused || p.stated || !r.valid ||
             (argumentsEnd != 0 && argumentsEnd != argumentsAt) || !collectionTake(w, s, c, r);
  } else if (!refuse) {
    refuse = argumentsEnd != 0 && (argumentsEnd < listEnd || argumentsEnd > p.bytes.size());
  }
  w.handle(refuse, "collection compound");
  collectionVerify(w, s, r, named && !refuse);
}

// A full synchronisation of the collection on the shadow: a begin marker marks every member, an
// abort clears the marks, an end removes the members still marked.
void markerApply(World& w, std::size_t s, AttributeId collection, unsigned type) {
  for (const CollectionRows& c : subjectTable()[s].collections) {
    if (c.id != collection) {
      continue;
    }
    std::set<std::string>& marks = w.marks(s, c.id);
    Entity& shadow = *w.mounted[s].shadow;
    if (type == StreamAdapter::attrTransactionBegin) {
      const std::vector<std::string> keys = c.keys(shadow);
      marks = std::set<std::string>(keys.begin(), keys.end());
      continue;
    }
    if (type == StreamAdapter::attrTransactionEnd) {
      c.sweep(shadow, std::vector<std::string>(marks.begin(), marks.end()));
    }
    marks.clear();
  }
}

void syncModeSend(World& w, std::size_t s) {
  Payload p = valuePayload<unsigned int>(w);
  payloadWrite(w.left->out(), w.mounted[s].id, R::syncModeRecordId, p);
  const World::Gate gate = w.gate(s, R::syncModeRecordId);
  bool refuse = gate == World::Gate::refused;
  if (gate == World::Gate::open) {
    bool valid = !p.stated && p.bytes.size() == 4;
    if (valid) {
      try {
        StreamAdapter::SyncModeInstance(static_cast<unsigned int>(get(p.bytes, 0, 4)));
      } catch (const Nax::Exception&) {
        valid = false;
      }
    }
    refuse = !valid;
  }
  // Before the connection settles, a sync mode taken marks every collection (the resync mode) or
  // sweeps it, as a begin or an end marker would; it reaches the adapters filed under the
  // record's identifier only when that identifier is assigned.
  constexpr unsigned resyncMarkMode = 2;
  const bool resync = !refuse && gate == World::Gate::open && w.right->demuxer()->state() <= 1 &&
                      w.mounted[s].id.isAssigned();
  w.handle(refuse, "syncMode");
  if (resync) {
    const bool marking = get(p.bytes, 0, 4) == resyncMarkMode;
    for (const CollectionRows& c : subjectTable()[s].collections) {
      markerApply(w, s, c.id,
                  marking ? StreamAdapter::attrTransactionBegin
                          : StreamAdapter::attrTransactionEnd);
    }
  }
}

// A transaction marker of `type` (3 is none) for `collection`; damaged (a byte short or long, the
// other size rule) now and then when `damage`.
void markerRecordSend(World& w, std::size_t s, AttributeId collection, unsigned type, bool damage) {
  FuzzedDataProvider& in = w.in;
  Payload p;
  put(p.bytes, type, 1);
  put(p.bytes, in.ConsumeIntegral<std::uint32_t>(), 4);
  if (damage && in.ConsumeIntegralInRange<int>(0, 7) == 0) {
    p.bytes.pop_back();
  } else if (damage && in.ConsumeIntegralInRange<int>(0, 7) == 0) {
    p.bytes.push_back(0);
  }
  p.stated = damage && in.ConsumeIntegralInRange<int>(0, 7) == 0;
  payloadWrite(w.left->out(), w.mounted[s].id, collection, p, MsgHeader::transactionMarkerTag);
  const bool refuse = !w.mounted[s].filed || type > 2 || p.bytes.size() != 5 || p.stated;
  w.handle(refuse, "transactionMarker");
  if (!refuse) {
    markerApply(w, s, collection, type);
  }
}

// A marker for one of the subject's collections, one of its attributes (a text's drops what was
// received of it), or any identifier.
void markerSend(World& w, std::size_t s) {
  FuzzedDataProvider& in = w.in;
  const unsigned type = in.ConsumeIntegralInRange<unsigned>(0, 3);
  const std::vector<AttrOps>& attrs = subjectTable()[s].attrs;
  AttributeId aid = in.ConsumeIntegralInRange<AttributeId>(250, 300);
  const int pick = in.ConsumeIntegralInRange<int>(0, 2);
  if (const CollectionRows* c = pick == 0 ? collectionPick(w, s) : nullptr) {
    aid = c->id;
  } else if (pick == 1 && !attrs.empty()) {
    aid = attrs[in.ConsumeIntegralInRange<std::size_t>(0, attrs.size() - 1)].id;
  }
  markerRecordSend(w, s, aid, type, true);
}

// A peer's full synchronisation of one collection: a begin marker, some of its records, and an
// end marker that sweeps the members they did not name, or an abort, or no end at all.
void synchronisationSend(World& w, std::size_t s) {
  FuzzedDataProvider& in = w.in;
  const CollectionRows* c = collectionPick(w, s);
  if (!c) {
    return;
  }
  markerRecordSend(w, s, c->id, StreamAdapter::attrTransactionBegin, false);
  for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 4); n > 0; --n) {
    collectionSend(w, s, *c);
  }
  const int end = in.ConsumeIntegralInRange<int>(0, 7);
  if (end != 0) {
    markerRecordSend(
        w, s, c->id,
        end == 1 ? StreamAdapter::attrTransactionAbort : StreamAdapter::attrTransactionEnd, false);
  }
  collectionsCheck(w, s);
}

// The types that creation records name, each with the kinds of its constructor arguments
// (s a whole string, q an unsigned 64, b an unsigned 8, r an entity reference), and one name that
// no type has.
struct CreationShape {
  const char* typeName;
  const char* arguments;
};

constexpr CreationShape creationShapes[] = {
    {"Hardware::Alaska::Phy88E1680PortConfig", "sqssb"},
    {"Hardware::Alaska::Phy88E1680ChipConfig", "sb"},
    {"Hardware::Alaska::Phy88E1680PortLine", "s"},
    {"Hardware::Alaska::Phy88E1680PortSystem", "s"},
    {"Hardware::Alaska::Phy88E1680CoreConfig", "s"},
    {"Hardware::Alaska::Phy88E1680PortConfigDir", "s"},
    {"Hardware::Alaska::Phy88E1680ChipConfigDir", "s"},
    {"Hardware::Alaska::Phy88E1680PortStatus", "srb"},
    {"No::Such::Type", "s"},
};

void argumentWrite(World& w, char kind) {
  FuzzedDataProvider& in = w.in;
  const Ptr<Out>& out = w.left->out();
  switch (kind) {
  case 's':
    out << StringN(in.ConsumeRandomLengthString(8));
    break;
  case 'q':
    out << static_cast<unsigned long long>(in.ConsumeBool() ? 0 : in.ConsumeIntegral<unsigned>());
    break;
  case 'b':
    out << in.ConsumeIntegralInRange<unsigned char>(0, 5);
    break;
  case 'r':
    out << static_cast<unsigned long long>(referenceIdPick(w));
    break;
  default:
    out << in.ConsumeIntegral<unsigned int>();
  }
}

// A creation record of one of the shapes' types, with its arguments or with arguments of any
// kinds; the handler makes the entity or refuses.
bool creationHandle(Demuxer& d);

void creationSend(World& w) {
  FuzzedDataProvider& in = w.in;
  const CreationShape& shape =
      creationShapes[in.ConsumeIntegralInRange<std::size_t>(0, std::size(creationShapes) - 1)];
  const Ptr<Out>& out = w.left->out();
  out->nextHeaderIs(R::headerOf<TypeId>(creationEntityId, R::creationRecordId));
  out << Connection::Out::TransactToken::begin;
  out->currentPayloadSectionIs(Out::typeNameSection);
  out << TypeId(shape.typeName);
  out->currentPayloadSectionIs(Out::argumentSection);
  if (in.ConsumeIntegralInRange<int>(0, 3) != 0) {
    for (const char* kind = shape.arguments; *kind; ++kind) {
      argumentWrite(w, *kind);
    }
  } else {
    for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 5); n > 0; --n) {
      argumentWrite(w, "sqbru"[in.ConsumeIntegralInRange<int>(0, 4)]);
    }
  }
  out->currentPayloadSectionIs(Out::entityIdSection);
  out << EntityId{in.ConsumeIntegral<std::uint32_t>() | 1u, 0}
      << Connection::Out::TransactToken::end;
  note("creation refused", creationHandle(*w.right->demuxer()));
}

// The creation record through the demuxer; whether it was refused.
[[gnu::noinline]] bool creationHandle(Demuxer& d) {
  try {
    d.recordHandle();
    return false;
  } catch (const Nax::Exception&) {
    return true;
  }
}

// A record whose frame checks but whose header or tokens do not: sizeUnstated above 1, a
// payloadSize that disagrees with it, a reserved byte other than 0, or an opening or a closing
// token other than 1 and 3, with the checksum computed over the changed bytes. The input refuses
// it before any adapter reads it, applied or answered, and passes over it whole.
void malformedSend(World& w, std::size_t s) {
  FuzzedDataProvider& in = w.in;
  const std::vector<AttrOps>& attrs = subjectTable()[s].attrs;
  const AttributeId aid =
      attrs.empty() || in.ConsumeBool()
          ? in.ConsumeIntegral<std::int16_t>()
          : attrs[in.ConsumeIntegralInRange<std::size_t>(0, attrs.size() - 1)].id;
  const Payload p = valuePayload<unsigned int>(w);
  const Ptr<Out>& out = w.left->out();
  payloadWrite(out, w.mounted[s].id, aid, p);

  // The frame as the output wrote it, and with its fault.
  FrameFields f;
  f.sequence = static_cast<std::uint32_t>(out->recordsWritten() - 1);
  f.entityId = w.mounted[s].id;
  f.attrId = aid;
  f.sizeUnstated = p.stated ? 0 : 1;
  f.payloadSize = p.stated ? static_cast<std::uint32_t>(p.bytes.size()) : 0;
  const FrameBytes sent = frameOf(f, p.bytes.begin(), p.bytes.size());
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
  case 0:
    f.sizeUnstated = in.ConsumeIntegralInRange<std::uint8_t>(2, 255);
    break;
  case 1:
    f.payloadSize ^= in.ConsumeIntegralInRange<std::uint32_t>(1, ~std::uint32_t{0});
    break;
  case 2:
    f.reserved = in.ConsumeIntegralInRange<std::uint8_t>(1, 255);
    break;
  case 3:
    f.opening ^= in.ConsumeIntegralInRange<std::uint8_t>(1, 255);
    break;
  default:
    f.closing ^= in.ConsumeIntegralInRange<std::uint8_t>(1, 255);
  }
  const FrameBytes faulty = frameOf(f, p.bytes.begin(), p.bytes.size());
  // The frame is the last one the copy's input holds: the bytes that differ are changed there.
  In& input = *w.right->in();
  const std::uint32_t at = input.bufferedSize() - sent.size;
  for (std::uint32_t i = 0; i < sent.size; ++i) {
    if (const std::uint8_t mask = sent.bytes[i] ^ faulty.bytes[i]) {
      input.unreadByteDamage(at + i, mask);
    }
  }
  w.handle(true, "malformed frame");
}

// ---- actions between records

void actionDo(World& w, std::size_t s) {
  FuzzedDataProvider& in = w.in;
  Mounted& m = w.mounted[s];
  w.touch(s);
  switch (in.ConsumeIntegralInRange<int>(0, 9)) {
  case 0:
    w.right->demuxer()->reactorDel(m.id);
    m.filed = false;
    break;
  case 1: {
    const std::size_t k = in.ConsumeIntegralInRange<std::size_t>(0, w.known.size() - 1);
    w.right->demuxer()->entityIs(knownId(k), nullptr);
    w.knownAlive[k] = false;
    break;
  }
  case 2:
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
      w.right->close();
      for (Mounted& each : w.mounted) {
        each.filed = false;
      }
      w.knownAlive.assign(w.knownAlive.size(), false);
    }
    break;
  case 3:
    m.adapter->flagIs(StreamAdapter::readReadOnlyCheck,
                      !m.adapter->flag(StreamAdapter::readReadOnlyCheck));
    break;
  case 4:
    m.adapter->readOnlyRemoteOkIs(in.ConsumeBool());
    break;
  case 7:
    m.adapter->writableIs(!m.adapter->convertedToWritable(false));
    break;
  case 5:
    m.adapter->flagIs(StreamAdapter::applyingIncoming,
                      !m.adapter->flag(StreamAdapter::applyingIncoming));
    break;
  case 8:
    // Refiled under the identifier next to its own, one that is not assigned or its own again:
    // the peer's bytes of a member it binds are replaced by the owner's identifier.
    if (m.filed) {
      m.id = EntityId{m.id.word0 ^ 1u, 0};
      m.adapter->entityIdIs(m.id);
    }
    break;
  case 9:
    // Whether the demuxer takes what a record names for a leftover of an ephemeral entity: an
    // override found unchanged is made again, which the shadow cannot tell from keeping it.
    w.right->demuxer()->ephemeralEntityDeletionIs(in.ConsumeBool());
    break;
  default:
    m.adapter->flagIs(StreamAdapter::weakReference, !m.adapter->flag(StreamAdapter::weakReference));
  }
}

// Runs `send`, whose records are answered one time in five and applied otherwise.
template <class Send> void sometimesAnswered(World& w, Send send) {
  w.answering = w.in.ConsumeIntegralInRange<int>(0, 4) == 0;
  send();
  w.answering = false;
}

void structured(StructuredFixture& f, const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  World w(f, in);
  const std::uint64_t answers = w.right->out()->recordsWritten();
  const std::size_t subjects = subjectTable().size();
  while (in.remaining_bytes() > 0) {
    const std::size_t s = in.ConsumeIntegralInRange<std::size_t>(0, subjects - 1);
    const std::vector<AttrOps>& attrs = subjectTable()[s].attrs;
    w.visit(s);
    switch (in.ConsumeIntegralInRange<int>(0, 12)) {
    case 0:
      if (const AttributeId id = subjectTable()[s].compound.collection) {
        for (const CollectionRows& c : subjectTable()[s].collections) {
          if (c.id == id) {
            collectionCompoundSend(w, s, c);
            collectionsCheck(w, s);
          }
        }
      } else {
        sometimesAnswered(w, [&] { compoundSend(w, s); });
      }
      break;
    case 1:
      syncModeSend(w, s);
      break;
    case 2:
      markerSend(w, s);
      break;
    case 3:
      creationSend(w);
      break;
    case 4:
      actionDo(w, s);
      break;
    case 5: { // an identifier that names no adapter is refused, never applied to anything
      payloadWrite(w.left->out(), EntityId{0x7771, 0}, 263, valuePayload<bool>(w));
      w.handle(true, "unknown entity");
      break;
    }
    case 6:
    case 7:
      if (const CollectionRows* c = collectionPick(w, s)) {
        collectionSend(w, s, *c);
        collectionsCheck(w, s);
      }
      break;
    case 8:
      synchronisationSend(w, s);
      break;
    case 9:
      // One time in four: a refused frame costs an exception, and its faults are few.
      if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        sometimesAnswered(w, [&] { malformedSend(w, s); });
        break;
      }
      [[fallthrough]];
    default:
      if (!attrs.empty()) {
        const AttrOps& a = attrs[in.ConsumeIntegralInRange<std::size_t>(0, attrs.size() - 1)];
        sometimesAnswered(w, [&] { a.send(w, s); });
      }
    }
  }
  for (std::size_t s = 0; s < w.mounted.size(); ++s) {
    if (!w.visited[s]) {
      continue; // as it was when last checked
    }
    for (const AttrOps& a : subjectTable()[s].attrs) {
      if (!a.same(*w.mounted[s].copy, *w.mounted[s].shadow)) {
        fail(std::string(subjectTable()[s].name) + "." + a.name + ": the copy differs");
      }
    }
    collectionsCheck(w, s);
  }
  note("answers written", w.right->out()->recordsWritten() - answers);
  f.reset();
}

// ---- raw bytes

// Every record of `side`'s input, handed to the adapter it names with the input: answering.
// Answers how many records reached an adapter.
std::uint32_t answerAll(const Ptr<ConnectionSide>& side) {
  const Ptr<In>& in = side->in();
  std::uint32_t asked = 0;
  for (;;) {
    try {
      const std::optional<MsgHeader> h = in->recordNext();
      if (!h) {
        return asked;
      }
      if (Ptr<StreamAdapter> a = side->demuxer()->reactor(h->entityId)) {
        ++asked;
        a->handleAttrDeserialization(h->attrId, 0, in->payloadSize(), in);
      }
    } catch (const Nax::Exception&) {
      // Refused; the next record is read next.
    }
  }
}

// The readers with collections, which raw bytes drive only for their soundness: a chip
// directory, a chip with a core, a core with an MDIO access, a port directory with a port.
std::vector<Ptr<Entity>> collectionOwners() {
  using namespace Hardware::Alaska;
  Ptr<Phy88E1680ChipConfig> chip(new Phy88E1680ChipConfig("chip0", 2));
  chip->coreConfigIs("core0");
  Ptr<Phy88E1680CoreConfig> core(new Phy88E1680CoreConfig("core1"));
  core->yoliDescIs("mdio0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(2),
                   Hardware::Mdio::PortAddr(3));
  Ptr<Phy88E1680PortConfigDir> ports(new Phy88E1680PortConfigDir("ports"));
  ports->phyConfigIs("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0));
  Ptr<Phy88E1680PortStatus> status(new Phy88E1680PortStatus(
      "port0", Ptr<Interface::EthPhyIntfStatus>(new Interface::EthPhyIntfStatus("et0")),
      PhyAlaskaTypes::PortId(1)));
  status->pairSkewIs(1, -2); // an entry for a peer's synchronisation to keep or remove
  return {Ptr<Entity>(new Phy88E1680ChipConfigDir("chips")), Ptr<Entity>(chip.get()),
          Ptr<Entity>(core.get()), Ptr<Entity>(ports.get()), Ptr<Entity>(status.get())};
}

// One side of the raw mode's connection: the subjects, then the collection owners, their
// adapters under identifiers 3, 5, 7, ...; known entities under 0x101 and up.
class RawSide {
public:
  explicit RawSide(const Ptr<ConnectionSide>& side) : side_(side), known_(knownEntities()) {
    for (std::size_t i = 0; i < known_.size(); ++i) {
      side_->out()->entityIdIs(known_[i], knownId(i));
    }
    mount();
  }

  // Everything made again and filed again, nothing else filed.
  void remount() {
    side_->demuxer()->reactorDelAll();
    adapters_.clear();
    entities_.clear();
    mount();
  }

private:
  void mount() {
    for (const Subject& s : subjectTable()) {
      entities_.push_back(s.make());
    }
    for (const Ptr<Entity>& e : collectionOwners()) {
      entities_.push_back(e);
    }
    std::uint32_t id = 3;
    for (const Ptr<Entity>& e : entities_) {
      adapters_.push_back(e->naxNboAttrLogSaIs(0, 1, side_->out(), nullptr));
      adapters_.back()->doEntityIdIs(EntityId{id, 0}, Ptr<Demuxer>(side_->demuxer()), true);
      id += 2;
    }
    for (std::size_t i = 0; i < known_.size(); ++i) {
      side_->demuxer()->entityIs(knownId(i), known_[i]);
    }
  }

  Ptr<ConnectionSide> side_;
  std::vector<Ptr<Entity>> known_;
  std::vector<Ptr<Entity>> entities_;
  std::vector<Ptr<Entity::NaxNboAttrLogSa>> adapters_;
};

// The raw mode's connection, the original on the left and the copy on the right; kept from one
// input to the next. Both sides are made again after an input that took a record to an adapter
// or a handler; one whose every frame was refused or named nothing leaves them as they were.
class RawFixture {
public:
  RawFixture() : RawFixture(ConnectionSide::pairNew("alpha", "beta")) {}

  void reset(bool reached) {
    if (reached) {
      original_.remount();
      copy_.remount();
    }
    // The peer's bytes carry their own numbers, from 0 as a new connection's input expects.
    toCopy_.settle(0);
    toOriginal_.settle(std::nullopt);
    flowTableKeep(*left->demuxer());
    flowTableKeep(*right->demuxer());
  }

  Ptr<ConnectionSide> left;
  Ptr<ConnectionSide> right;

private:
  explicit RawFixture(std::pair<Ptr<ConnectionSide>, Ptr<ConnectionSide>> sides)
      : left(sides.first), right(sides.second), original_(left), copy_(right),
        toCopy_(left->out(), right->in(), true), toOriginal_(right->out(), left->in(), true) {
    right->demuxer()->creationHandlerIs(creationRead);
  }

  RawSide original_;
  RawSide copy_;
  Direction toCopy_;
  Direction toOriginal_;
};

// Every complete record of `side`'s input through its demuxer; notes whether one reached an
// adapter or a handler, refused there or not.
std::uint32_t recordsApply(const Ptr<ConnectionSide>& side, bool& reached) {
  const Demuxer& d = *side->demuxer();
  const In& in = *side->in();
  const std::uint32_t refused = d.recordsRefused();
  const std::uint32_t unclaimed = d.recordsUnclaimed();
  const std::uint32_t dropped = d.recordsDropped();
  const std::uint64_t frames = in.framesRefused();
  const std::uint32_t handled = side->demuxer()->recordsHandle();
  const std::uint64_t past = (d.recordsRefused() - refused) - (d.recordsUnclaimed() - unclaimed) -
                             (in.framesRefused() - frames);
  reached = reached || handled > 0 || past > 0;
  note("handled", handled);
  note("refused", d.recordsRefused() - refused);
  note("unclaimed", d.recordsUnclaimed() - unclaimed);
  note("dropped", d.recordsDropped() - dropped);
  note("frames refused", in.framesRefused() - frames);
  return handled;
}

void rawBytes(RawFixture& f, std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  const Ptr<ConnectionSide>& left = f.left;
  const Ptr<ConnectionSide>& right = f.right;
  // The first byte's other bits lower the cap on texts held in part, so that short inputs meet it.
  const Ptr<In>& input = right->in();
  input->partialTextLimitIs(input->partialTextLimit() >> (mode >> 1) % 32);
  // As much as the input can hold besides the unfinished frame that may be left in it.
  auto feed = [&] {
    const std::uint32_t room = ConnectionSide::defaultCapacity - right->in()->bufferedSize();
    testHooks(right->in()).bytesAppend(data, static_cast<std::uint32_t>(size < room ? size : room));
  };
  const std::uint64_t answers = right->out()->recordsWritten();
  const std::uint64_t echoes = left->out()->recordsWritten();
  bool reached = false;
  feed();
  recordsApply(right, reached);
  recordsApply(left, reached);
  feed();
  const std::uint32_t asked = answerAll(right);
  reached = reached || asked > 0;
  recordsApply(left, reached);
  note("asked", asked);
  note("answers written", right->out()->recordsWritten() - answers);
  note("echoes written", left->out()->recordsWritten() - echoes);
  f.reset(reached);
}

// ---- the fixtures, kept or new

void run(StructuredFixture& f, const std::uint8_t* data, std::size_t size) {
  structured(f, data + 1, size - 1);
}
void run(RawFixture& f, const std::uint8_t* data, std::size_t size) {
  rawBytes(f, data[0], data + 1, size - 1);
}

// Runs the input on the kept fixture; checking, first on a new one, and both runs must tell the
// same story.
template <class Fixture> void inputRun(const std::uint8_t* data, std::size_t size) {
  static auto* kept = new Fixture; // for the process: nothing is torn down behind the fuzzer
  static const bool checking = std::getenv("READER_FUZZ_CHECK") != nullptr;
  if (!checking) {
    run(*kept, data, size);
    return;
  }
  std::string made;
  std::string again;
  transcript = &made;
  {
    Fixture fresh;
    run(fresh, data, size);
  }
  transcript = &again;
  run(*kept, data, size);
  transcript = nullptr;
  if (made != again) {
    fail("the kept fixture ran the input otherwise than a new one:\n  new:  " + made +
         "\n  kept: " + again);
  }
}

} // namespace

// A fake stack of 2^16 bytes a class for stack-use-after-return checks: every refused record
// raises, and each exception walks the whole fake stack; the target's calls nest a few dozen deep.
extern "C" const char* __asan_default_options() { return "max_uar_stack_size_log=16"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  if (data[0] & 1) {
    inputRun<RawFixture>(data, size);
  } else {
    inputRun<StructuredFixture>(data, size);
  }
  return 0;
}

// The incoming-record readers under a fuzzer, in two modes chosen by the input's first byte.
//
// Raw bytes (odd first byte): the rest is the peer's side of a connection. The copy's adapters
// read every record the bytes hold, first applying them, then once more answering them with an
// input; the answers go back to the original's side, which applies them. Whatever the bytes, each
// frame is either handled or refused with a Nax exception.
//
// Structured (even first byte): the rest drives a generator that writes well-framed records for
// the copy's adapters, made from the subjects' attribute tables (values of the right and of wrong
// kinds, strings in pieces, compound records, sync modes, transaction markers, creation records,
// unknown identifiers), with actions in between (an adapter or a known entity dropped, the side
// closed, read-only, re-entry and weak flags flipped). A shadow entity of each subject takes what
// the copy should take; after every record the refusal must be the predicted one, nothing may be
// echoed, and at the end each copy must equal its shadow.
//
// A reader built later joins with a row of `subjects()`. The chip and the core are subjects for
// their attributes only: their compound and collection records, and every record of the directories
// and the port status, are driven by the raw bytes only (`collectionOwners()`).
#include "attrlog/Creation.h"
#include "attrlog/Record.h"
#include "attrlog/config/ChipConfigAdapter.h"
#include "attrlog/config/CoreConfigAdapter.h"
#include "attrlog/config/DirectoryAdapters.h"
#include "attrlog/config/NamedEntityAdapters.h"
#include "attrlog/config/PortConfigAdapter.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "nax/Demuxer.h"
#include "nax/Exception.h"
#include "nax/NaxType.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace Nax;
using namespace Nax::NboAttrLog;
using Hardware::Alaska::Phy88E1680ChipConfig;
using Hardware::Alaska::Phy88E1680CoreConfig;
using Hardware::Alaska::Phy88E1680PortConfig;
using Hardware::Alaska::Phy88E1680PortLine;
using Hardware::Alaska::Phy88E1680PortSystem;
namespace R = Hardware::Alaska::AttrLog;
using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "ReaderFuzz: %s\n", what.c_str());
  std::abort();
}

// ---- payloads as bytes

void put(Bytes& b, std::uint64_t v, unsigned width) {
  for (unsigned i = width; i-- > 0;) {
    b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

std::uint64_t get(const Bytes& b, std::size_t at, unsigned width) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) {
    v = v << 8 | b[at + i];
  }
  return v;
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
  for (std::uint8_t byte : p.bytes) {
    out << static_cast<unsigned char>(byte);
  }
  out << Connection::Out::TransactToken::end;
}

// ---- the world: the copy's side, the known entities, the subjects

struct World;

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
// to the shadow what the copy must take and answers whether the copy must take it.
struct CompoundRows {
  // false: the subject's compound records embed collection members, which the shadow does not
  // model; the structured mode sends none and leaves them to the raw bytes
  bool sent = true;
  AttributeId own = 0; // 0: compound records go to the base handling unread
  std::function<bool(Entity& shadow, const Bytes& payload, std::size_t after,
                     std::uint32_t argumentsEnd, bool stated)>
      ownApply;
  std::function<bool(Entity& shadow)> removalApply;
};

struct Subject {
  const char* name;
  std::function<Ptr<Entity>()> make;
  CompoundRows compound;
  std::vector<AttrOps> attrs;
};

std::vector<Subject> subjects();

struct Mounted {
  Ptr<Entity> copy;
  Ptr<Entity> shadow;
  Ptr<Entity::NaxNboAttrLogSa> adapter;
  EntityId id;
  bool filed = true;
};

struct World {
  explicit World(FuzzedDataProvider& fdp) : in(fdp) {
    auto [a, b] = ConnectionSide::pairNew("alpha", "beta");
    left = a;
    right = b;
    right->out()->traceIs(false);
    const std::vector<Subject>& all = table();
    std::uint32_t id = 3;
    for (const Subject& s : all) {
      Mounted m{s.make(), s.make(), {}, EntityId{id, 0}};
      m.adapter = m.copy->naxNboAttrLogSaIs(0, 1, right->out(), nullptr);
      m.adapter->doEntityIdIs(m.id, Ptr<Demuxer>(right->demuxer()), true);
      mounted.push_back(m);
      id += 2;
    }
    known = {Ptr<Entity>(new Fru::Gpo("gpo")), Ptr<Entity>(new Fru::IntCtrl("irq")),
             Ptr<Entity>(new Xcvr::XcvrConfig("xcvr")),
             Ptr<Entity>(new Hardware::Led::LedConfig("led"))};
    for (std::size_t i = 0; i < known.size(); ++i) {
      right->demuxer()->entityIs(knownId(i), known[i]);
    }
    right->demuxer()->creationHandlerIs([this](const Ptr<In>& input) { creationRead(input); });
  }

  static const std::vector<Subject>& table() {
    static const std::vector<Subject> all = subjects();
    return all;
  }
  static EntityId knownId(std::size_t i) { return {static_cast<std::uint32_t>(0x101 + 2 * i), 0}; }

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
      if (m.filed && m.id.value() == v) {
        return m.copy;
      }
    }
    return std::nullopt;
  }

  // Whether the copy's adapter reads a record of `aid` at all, or refuses it before reading.
  enum class Gate { unclaimed, refused, open };
  Gate gate(std::size_t s, AttributeId aid) const {
    const Mounted& m = mounted[s];
    if (!m.filed) {
      return Gate::unclaimed;
    }
    const Entity::NaxNboAttrLogSa& a = *m.adapter;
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
    Demuxer& d = *right->demuxer();
    const std::uint32_t refused = d.recordsRefused();
    const std::uint64_t written = right->out()->recordsWritten();
    try {
      if (!d.recordHandle()) {
        fail(std::string(what) + ": no record");
      }
    } catch (const Nax::Exception&) {
    }
    const bool wasRefused = d.recordsRefused() != refused;
    if (wasRefused != refuse) {
      fail(std::string(what) +
           (refuse ? ": taken, expected refused" : ": refused, expected taken"));
    }
    if (right->out()->recordsWritten() != written) {
      fail(std::string(what) + ": echoed");
    }
  }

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

  FuzzedDataProvider& in;
  Ptr<ConnectionSide> left;
  Ptr<ConnectionSide> right;
  std::vector<Mounted> mounted;
  std::vector<Ptr<Entity>> known;
  std::vector<bool> knownAlive = std::vector<bool>(4, true);
};

// ---- values: the right kind most of the time, any other kind or bytes otherwise

template <class T> inline constexpr bool isRef = false;
template <class E> inline constexpr bool isRef<Ptr<E>> = true;
// The kinds written as an eight-byte double.
template <class T>
inline constexpr bool isDouble = std::is_same_v<T, double> || std::is_same_v<T, Units::Celsius>;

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
      put(p.bytes,
          n < w.known.size()    ? World::knownId(n).value()
          : n == w.known.size() ? 0
                                : 0x999,
          8);
    }
    break;
  case 3: { // a whole string
    const std::string s = in.ConsumeRandomLengthString(12);
    put(p.bytes, s.size(), 4);
    p.bytes.insert(p.bytes.end(), s.begin(), s.end());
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
      put(p.bytes, World::knownId(in.ConsumeIntegralInRange<std::size_t>(0, 3)).value(), 8);
    } else {
      const std::string s = in.ConsumeRandomLengthString(12);
      put(p.bytes, s.size(), 4);
      p.bytes.insert(p.bytes.end(), s.begin(), s.end());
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
    const auto v = static_cast<unsigned int>(get(b, at, 4));
    if constexpr (std::is_enum_v<T>) {
      try {
        return naxEnumInstance(static_cast<T*>(nullptr), v);
      } catch (const Nax::Exception&) {
        return std::nullopt;
      }
    } else {
      return v;
    }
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
    p.bytes.insert(p.bytes.end(), text.begin() + static_cast<long>(at),
                   text.begin() + static_cast<long>(at + n));
    const bool continues = at > 0;
    at += n;
    payloadWrite(w.left->out(), w.mounted[s].id, aid, p);
    if (gate == World::Gate::unclaimed) {
      w.handle(false, name);
      continue;
    }
    bool refuse = gate == World::Gate::refused || (dropped && continues);
    if (!refuse && n == 0 && at < text.size()) {
      refuse = true;
      dropped = true;
    } else if (!refuse && at == text.size()) {
      refuse = !shadowApply([&] { set(dynamic_cast<E&>(*w.mounted[s].shadow), String8(text)); });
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
  ops.same = [same](const Entity& a, const Entity& b) {
    return same(dynamic_cast<const E&>(a), dynamic_cast<const E&>(b));
  };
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
                        shadowApply([&] { set(dynamic_cast<E&>(*w.mounted[s].shadow), *v); });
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

// The port configuration's compound record embeds its interface override (a name) or its removal.
CompoundRows portConfigCompound() {
  CompoundRows rows;
  rows.own = Phy88E1680PortConfig::NaxNboAttrLogSa::naxCompoundId;
  rows.ownApply = [](Entity& shadow, const Bytes& b, std::size_t after, std::uint32_t argumentsEnd,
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
    return shadowApply(
        [&] { dynamic_cast<Phy88E1680PortConfig&>(shadow).overrideEthIntfConfigIs(v); });
  };
  rows.removalApply = [](Entity& shadow) {
    return shadowApply(
        [&] { dynamic_cast<Phy88E1680PortConfig&>(shadow).overrideEthIntfConfigDel(); });
  };
  return rows;
}

std::vector<Subject> subjects() {
  return {
      {"portConfig",
       [] {
         return Ptr<Entity>(
             new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0)));
       },
       portConfigCompound(),
       {HARDWARE_PHY_CONFIG_ATTRS(FUZZ_PHY_CONFIG_ROW)}},
      {"portLine", [] { return Ptr<Entity>(new Phy88E1680PortLine("line0")); }, {}, {}},
      {"portSystem", [] { return Ptr<Entity>(new Phy88E1680PortSystem("system0")); }, {}, {}},
      {"chip",
       [] { return Ptr<Entity>(new Phy88E1680ChipConfig("chip1", 2)); },
       {.sent = false},
       {PHY88E1680_CHIP_CONFIG_ATTRS(FUZZ_CHIP_ROW)}},
      {"core",
       [] { return Ptr<Entity>(new Phy88E1680CoreConfig("core2")); },
       {.sent = false},
       {PHY88E1680_CORE_CONFIG_ATTRS(FUZZ_CORE_ROW)}},
  };
}

// ---- the other records

// A compound record for a subject: a list that holds its own identifier, its negation or neither,
// then the embedded value. The prediction follows the list rules independently of the reader.
void compoundSend(World& w, std::size_t s) {
  FuzzedDataProvider& in = w.in;
  const Subject& subject = World::table()[s];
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
    p.bytes.insert(p.bytes.end(), value.bytes.begin(), value.bytes.end());
  }
  // The arguments' end: none, the payload's end, or anywhere.
  const int argumentsPick = in.ConsumeIntegralInRange<int>(0, 5);
  const std::uint32_t argumentsEnd = argumentsPick < 3 ? 0
                                     : argumentsPick < 5
                                         ? static_cast<std::uint32_t>(p.bytes.size())
                                         : in.ConsumeIntegralInRange<std::uint32_t>(
                                               0, static_cast<std::uint32_t>(p.bytes.size() + 4));
  p.bytes[2] = static_cast<std::uint8_t>(argumentsEnd >> 8);
  p.bytes[3] = static_cast<std::uint8_t>(argumentsEnd);
  p.stated = in.ConsumeIntegralInRange<int>(0, 9) == 0;
  payloadWrite(w.left->out(), w.mounted[s].id, record, p);

  const World::Gate gate = w.gate(s, record);
  if (gate == World::Gate::unclaimed) {
    w.handle(false, "compound");
    return;
  }
  const std::uint32_t sentListEnd = static_cast<std::uint32_t>(get(p.bytes, 0, 2));
  bool refuse = gate == World::Gate::refused;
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
      refuse =
          !subject.compound.ownApply(*w.mounted[s].shadow, p.bytes, after, argumentsEnd, p.stated);
    } else if (found == -own) {
      refuse = after != size || p.stated || !subject.compound.removalApply(*w.mounted[s].shadow);
    }
  }
  w.handle(refuse, "compound");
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
  w.handle(refuse, "syncMode");
}

void markerSend(World& w, std::size_t s) {
  FuzzedDataProvider& in = w.in;
  Payload p;
  const unsigned type = in.ConsumeIntegralInRange<unsigned>(0, 3);
  put(p.bytes, type, 1);
  put(p.bytes, in.ConsumeIntegral<std::uint32_t>(), 4);
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
    p.bytes.pop_back();
  } else if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
    p.bytes.push_back(0);
  }
  p.stated = in.ConsumeIntegralInRange<int>(0, 7) == 0;
  const AttributeId collection = in.ConsumeIntegralInRange<AttributeId>(250, 300);
  payloadWrite(w.left->out(), w.mounted[s].id, collection, p, MsgHeader::transactionMarkerTag);
  const bool claimed = w.mounted[s].filed;
  w.handle(claimed && (type > 2 || p.bytes.size() != 5 || p.stated), "transactionMarker");
}

// The types that creation records name, each with the kinds of its constructor arguments
// (s a whole string, q an unsigned 64, b an unsigned 8), and one name that no type has.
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
  default:
    out << in.ConsumeIntegral<unsigned int>();
  }
}

// A creation record of one of the shapes' types, with its arguments or with arguments of any
// kinds; the handler makes the entity or refuses.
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
      argumentWrite(w, "sqbu"[in.ConsumeIntegralInRange<int>(0, 3)]);
    }
  }
  out->currentPayloadSectionIs(Out::entityIdSection);
  out << EntityId{in.ConsumeIntegral<std::uint32_t>() | 1u, 0}
      << Connection::Out::TransactToken::end;
  try {
    w.right->demuxer()->recordHandle();
  } catch (const Nax::Exception&) {
  }
}

// ---- actions between records

void actionDo(World& w, std::size_t s) {
  FuzzedDataProvider& in = w.in;
  Mounted& m = w.mounted[s];
  switch (in.ConsumeIntegralInRange<int>(0, 7)) {
  case 0:
    w.right->demuxer()->reactorDel(m.id);
    m.filed = false;
    break;
  case 1: {
    const std::size_t k = in.ConsumeIntegralInRange<std::size_t>(0, w.known.size() - 1);
    w.right->demuxer()->entityIs(World::knownId(k), nullptr);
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
  default:
    m.adapter->flagIs(StreamAdapter::weakReference, !m.adapter->flag(StreamAdapter::weakReference));
  }
}

void structured(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  World w(in);
  const std::size_t subjects = World::table().size();
  while (in.remaining_bytes() > 0) {
    const std::size_t s = in.ConsumeIntegralInRange<std::size_t>(0, subjects - 1);
    const std::vector<AttrOps>& attrs = World::table()[s].attrs;
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0:
      if (World::table()[s].compound.sent) {
        compoundSend(w, s);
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
    case 5: { // an identifier that names no adapter
      payloadWrite(w.left->out(), EntityId{0x7771, 0}, 263, valuePayload<bool>(w));
      w.handle(false, "unknown entity");
      break;
    }
    default:
      if (!attrs.empty()) {
        attrs[in.ConsumeIntegralInRange<std::size_t>(0, attrs.size() - 1)].send(w, s);
      }
    }
  }
  for (std::size_t s = 0; s < w.mounted.size(); ++s) {
    for (const AttrOps& a : World::table()[s].attrs) {
      if (!a.same(*w.mounted[s].copy, *w.mounted[s].shadow)) {
        fail(std::string(World::table()[s].name) + "." + a.name + ": the copy differs");
      }
    }
  }
  for (Mounted& m : w.mounted) {
    m.adapter->flagIs(StreamAdapter::applyingIncoming, false);
  }
}

// ---- raw bytes

// Every record of `side`'s input, handed to the adapter it names with the input: answering.
void answerAll(const Ptr<ConnectionSide>& side) {
  const Ptr<In>& in = side->in();
  for (;;) {
    try {
      const std::optional<MsgHeader> h = in->recordNext();
      if (!h) {
        return;
      }
      if (Ptr<StreamAdapter> a = side->demuxer()->reactor(h->entityId)) {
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

struct RawSide {
  std::vector<Ptr<Entity>> entities;
  std::vector<Ptr<Entity::NaxNboAttrLogSa>> adapters;

  // The subjects' adapters, then the collection owners', get identifiers 3, 5, 7, ... on `side`;
  // entities under 0x101 and up are known.
  void mount(const Ptr<ConnectionSide>& side) {
    std::vector<Ptr<Entity>> all;
    for (const Subject& s : World::table()) {
      all.push_back(s.make());
    }
    for (const Ptr<Entity>& e : collectionOwners()) {
      all.push_back(e);
    }
    std::uint32_t id = 3;
    for (const Ptr<Entity>& e : all) {
      entities.push_back(e);
      adapters.push_back(e->naxNboAttrLogSaIs(0, 1, side->out(), nullptr));
      adapters.back()->doEntityIdIs(EntityId{id, 0}, Ptr<Demuxer>(side->demuxer()), true);
      id += 2;
    }
    const Ptr<Entity> known[] = {Ptr<Entity>(new Fru::Gpo("gpo")),
                                 Ptr<Entity>(new Fru::IntCtrl("irq")),
                                 Ptr<Entity>(new Xcvr::XcvrConfig("xcvr")),
                                 Ptr<Entity>(new Hardware::Led::LedConfig("led"))};
    for (std::size_t i = 0; i < std::size(known); ++i) {
      side->out()->entityIdIs(known[i], World::knownId(i));
      side->demuxer()->entityIs(World::knownId(i), known[i]);
    }
  }
};

void rawBytes(const std::uint8_t* data, std::size_t size) {
  const auto sides = ConnectionSide::pairNew("alpha", "beta");
  const Ptr<ConnectionSide>& left = sides.first;
  const Ptr<ConnectionSide>& right = sides.second;
  RawSide original;
  RawSide copy;
  original.mount(left);
  copy.mount(right);
  // As much as the input can hold besides the unfinished frame that may be left in it.
  auto feed = [&] {
    const std::uint32_t room = ConnectionSide::defaultCapacity - right->in()->bufferedSize();
    right->in()->bytesAppend(data, static_cast<std::uint32_t>(size < room ? size : room));
  };
  feed();
  right->demuxer()->recordsHandle();
  left->demuxer()->recordsHandle();
  feed();
  answerAll(right);
  left->demuxer()->recordsHandle();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  if (data[0] & 1) {
    rawBytes(data + 1, size - 1);
  } else {
    structured(data + 1, size - 1);
  }
  return 0;
}

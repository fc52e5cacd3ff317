// The road of a change into an attribute log: a chip directory with an adapter on one side of a
// connection writes every change of its tree as records, which the peer's input reads back.
#include "road.h"

#include <Phy88E1680.h>
#include <Phy88E1680/Connection.h>
#include <Phy88E1680/StreamAdapters.h>
#include <nax/AttrLogTestHooks.h>

#include <bit>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

using namespace Hardware::Alaska;

namespace {

using Nax::NboAttrLog::TraceRecord;
using Nax::NboAttrLog::TraceValue;

// A value as a reader would use it: a bool as true or false, a double as a number, a piece of a
// text as its characters, an entity identifier as its two words.
std::string plain(const TraceValue& v) {
  std::ostringstream os;
  switch (v.type) {
  case TraceValue::Type::boolean:
    os << (v.number ? "true" : "false");
    break;
  case TraceValue::Type::f64:
    os << std::bit_cast<double>(v.number);
    break;
  case TraceValue::Type::text:
  case TraceValue::Type::piece:
  case TraceValue::Type::typeId:
    os << std::quoted(v.text);
    break;
  case TraceValue::Type::entityId:
    os << Nax::EntityId::of(v.number);
    break;
  case TraceValue::Type::u8:
  case TraceValue::Type::u16:
  case TraceValue::Type::u32:
  case TraceValue::Type::u64:
    os << v.number;
    break;
  default:
    os << v;
  }
  return os.str();
}

// Tells the records an output holds in words, naming each entity by the name it has on this side,
// then each record's raw form, header and values as the trace holds them.
class RecordTeller {
public:
  explicit RecordTeller(Nax::Ptr<Nax::NboAttrLog::Out> out) : out_(std::move(out)) {}

  // From now on the records of `entity` are told by its name and its attributes' names.
  void know(const Nax::Entity& entity) {
    if (Nax::Ptr<const Nax::Entity::NaxNboAttrLogSa> adapter = entity.naxNboAttrLogSa(out_)) {
      known_[adapter->entityId().value()] = &entity;
    }
  }

  void tell() {
    for (const TraceRecord& r : testHooks(out_).traceRecords()) {
      std::cout << "     " << inWords(r) << "\n       raw: " << r.header << ":";
      for (const TraceValue& v : r.values) {
        std::cout << " " << v;
      }
      std::cout << "\n";
    }
    testHooks(out_).traceDel();
  }

private:
  std::string inWords(const TraceRecord& r) const {
    if (r.header.attrId == Hardware::Alaska::Schema::creationRecordId) {
      return creationInWords(r);
    }
    const auto found = known_.find(r.header.entityId.value());
    std::ostringstream os;
    if (found == known_.end()) {
      os << "entity " << r.header.entityId << ", attribute " << r.header.attrId;
      return os.str();
    }
    const Nax::Entity& entity = *found->second;
    const Nax::AttributeId id = r.header.attrId < 0 ? -r.header.attrId : r.header.attrId;
    const std::string attr = entity.name().str() + "." + entity.attributeString(id).str();
    if (r.header.instantiationTag == Nax::NboAttrLog::MsgHeader::memberCreationTag) {
      os << attr << ": member " << plain(r.values.front()) << " made, as entity "
         << plain(r.values.back());
      for (std::size_t i = 1; i + 1 < r.values.size(); ++i) {
        os << (i == 1 ? ", with " : " ") << plain(r.values[i]);
      }
    } else if (r.header.attrId < 0) {
      os << attr << ": member " << plain(r.values.front()) << " removed";
    } else {
      os << attr << " is " << (r.values.empty() ? "" : plain(r.values.front()));
    }
    return os.str();
  }

  // A creation record's sections: the type, the constructor's arguments, the identifier.
  static std::string creationInWords(const TraceRecord& r) {
    std::ostringstream os;
    os << "creation record:";
    for (const TraceValue& v : r.values) {
      switch (v.type) {
      case TraceValue::Type::section:
        break;
      case TraceValue::Type::typeId:
        os << " a " << v.text << ", made with";
        break;
      case TraceValue::Type::entityId:
        os << ", as entity " << plain(v);
        break;
      default:
        os << " " << plain(v);
      }
    }
    return os.str();
  }

  Nax::Ptr<Nax::NboAttrLog::Out> out_;
  std::map<std::uint64_t, const Nax::Entity*> known_;
};

} // namespace

void showRecords() {
  auto [local, peer] = Nax::NboAttrLog::ConnectionSide::pairNew("local", "peer");
  const Nax::Ptr<Nax::NboAttrLog::Out>& out = local->out();
  testHooks(out).traceIs(true);
  RecordTeller records(out);

  Nax::Ptr<Phy88E1680ChipConfigDir> chips(new Phy88E1680ChipConfigDir("chips"));
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapter = chips->naxNboAttrLogSaIs(0, 1, out, nullptr);
  records.know(*chips);
  std::cout << "   a chip directory with an adapter on output \"" << out->name() << "\"\n";

  std::cout << "   chips gains chip0 (chipId 7):\n";
  auto chip = chips->chipConfigIs("chip0", 7);
  records.know(*chip);
  records.tell();
  const auto state = [&chip](const char* when) {
    std::cout << "   " << when << ": chip0 model \"" << chip->model() << "\", configReady "
              << std::boolalpha << chip->configReady() << ", upperTempBound "
              << double(chip->upperTempBound()) << "\n";
  };
  state("before");
  chip->modelIs("88E1680");
  chip->configReadyIs(true);
  chip->upperTempBoundIs(95.0);
  state("after");
  records.tell();

  std::cout << "   chip0 gains core0, which gains crossover01 and MDIO access mdio0:\n";
  auto core = chip->coreConfigIs("core0");
  records.know(*core);
  core->crossover01Is(true);
  core->yoliDescIs("mdio0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                   Hardware::Mdio::PortAddr(4));
  records.tell();
  std::cout << "   chip0 loses core0:\n";
  chip->coreConfigDel("core0");
  records.tell();

  std::cout << "   chip0 announces itself with a creation record (type, arguments, identifier):\n";
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> chipAdapter = chip->naxNboAttrLogSa(out);
  chipAdapter->doSerializeOrphan();
  records.tell();

  std::cout << "   ";
  remakeFromCreationRecords(peer->in(), std::cout);
}

void remakeFromCreationRecords(const Nax::Ptr<Nax::NboAttrLog::In>& in, std::ostream& os) {
  while (std::optional<Nax::NboAttrLog::MsgHeader> h = in->recordNext()) {
    if (h->attrId != Hardware::Alaska::Schema::creationRecordId) {
      continue;
    }
    in->nextPayloadSection();
    const Nax::TypeId type = in->nextTypeId();
    in->nextPayloadSection();
    // The record names its type: one this process does not know is told, not made.
    const Nax::NaxType* descriptor = Nax::NaxType::typeNode(Nax::Name(type.name));
    Nax::Ptr<Nax::Entity> made =
        descriptor ? descriptor->newEntity(in, 0, 1, nullptr) : Nax::Ptr<Nax::Entity>();
    if (!made) {
      os << "The peer knows no type " << type.name << " to make\n";
      continue;
    }
    os << "The peer makes " << type.name << " \"" << made->name() << "\"";
    if (const auto* chip = dynamic_cast<const Phy88E1680ChipConfig*>(made.get())) {
      os << " with chipId " << unsigned(chip->chipId());
    }
    os << " again from the bytes\n";
  }
}

// The road of a change into an attribute log: a chip directory with an adapter on one side of a
// connection writes every change of its tree as records, which the peer's input reads back.
#include "road.h"

#include <Phy88E1680.h>
#include <Phy88E1680/Connection.h>
#include <Phy88E1680/StreamAdapters.h>

#include "nax/Demuxer.h"

#include <iostream>
#include <optional>
#include <ostream>

using namespace Hardware::Alaska;

namespace {

void printRecords(const Nax::Ptr<Nax::NboAttrLog::Out>& out) {
  for (const Nax::NboAttrLog::TraceRecord& r : out->traceRecords()) {
    std::cout << "  record " << r.header << ":";
    for (const Nax::NboAttrLog::TraceValue& v : r.values) {
      std::cout << " " << v;
    }
    std::cout << "\n";
  }
  out->traceDel();
}

} // namespace

void showRecords() {
  auto [local, peer] = Nax::NboAttrLog::ConnectionSide::pairNew("local", "peer");
  const Nax::Ptr<Nax::NboAttrLog::Out>& out = local->out();
  out->traceIs(true);

  Nax::Ptr<Phy88E1680ChipConfigDir> chips(new Phy88E1680ChipConfigDir("chips"));
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapter = chips->naxNboAttrLogSaIs(0, 1, out, nullptr);

  std::cout << "A chip tree with an adapter on \"" << out->name() << "\":\n";
  auto chip = chips->chipConfigIs("chip0", 7);
  chip->modelIs("88E1680");
  chip->configReadyIs(true);
  chip->upperTempBoundIs(95.0);
  auto core = chip->coreConfigIs("core0");
  core->crossover01Is(true);
  core->yoliDescIs("mdio0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                   Hardware::Mdio::PortAddr(4));
  chip->coreConfigDel("core0");
  printRecords(out);

  std::cout << "The chip announces itself with a creation record:\n";
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> chipAdapter = chip->naxNboAttrLogSa(out);
  chipAdapter->doSerializeOrphan();
  printRecords(out);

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

// The road of a change into an attribute log: a chip directory with an adapter on one side of a
// connection writes every change of its tree as records, which the peer's input reads back.
#include "road.h"

#include <Phy88E1680.h>

#include "nax/Demuxer.h"

#include <iostream>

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

  const Nax::Ptr<Nax::NboAttrLog::In>& in = peer->in();
  while (std::optional<Nax::NboAttrLog::MsgHeader> h = in->recordNext()) {
    if (h->attrId != 136) {
      continue;
    }
    in->nextPayloadSection();
    const Nax::TypeId type = in->nextTypeId();
    in->nextPayloadSection();
    Nax::Ptr<Nax::Entity> made =
        Nax::NaxType::typeNode(Nax::Name(type.name))->newEntity(in, 0, 1, nullptr);
    const auto& again = dynamic_cast<const Phy88E1680ChipConfig&>(*made);
    std::cout << "The peer makes " << type.name << " \"" << again.name() << "\" with chipId "
              << unsigned(again.chipId()) << " again from the bytes\n";
  }
}

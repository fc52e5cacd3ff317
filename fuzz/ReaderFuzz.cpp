// Arbitrary bytes as the peer's side of a connection: the right side's port configuration, port
// line and port system adapters read every record the bytes hold, first applying them, then once
// more answering them with an input; the answers go back to the left side, which applies them.
// Whatever the bytes, each record is either handled or refused with a Nax exception.
#include "attrlog/config/NamedEntityAdapters.h"
#include "attrlog/config/PortConfigAdapter.h"
#include "nax/Demuxer.h"
#include "nax/Exception.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace Nax;
using namespace Nax::NboAttrLog;
using Hardware::Alaska::Phy88E1680PortConfig;
using Hardware::Alaska::Phy88E1680PortLine;
using Hardware::Alaska::Phy88E1680PortSystem;

struct Side {
  Ptr<Phy88E1680PortConfig> config{
      new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0))};
  Ptr<Phy88E1680PortLine> line{new Phy88E1680PortLine("line0")};
  Ptr<Phy88E1680PortSystem> system{new Phy88E1680PortSystem("system0")};
  std::vector<Ptr<Entity::NaxNboAttrLogSa>> adapters;

  // The adapters get identifiers 3, 5 and 7 on `side`; entities under 0x101 and up are known.
  void mount(const Ptr<ConnectionSide>& side) {
    adapters = {config->naxNboAttrLogSaIs(0, 1, side->out(), nullptr),
                line->naxNboAttrLogSaIs(0, 1, side->out(), nullptr),
                system->naxNboAttrLogSaIs(0, 1, side->out(), nullptr)};
    std::uint32_t id = 3;
    for (const auto& a : adapters) {
      a->doEntityIdIs(EntityId{id, 0}, Ptr<Demuxer>(side->demuxer()), true);
      id += 2;
    }
    const Ptr<Entity> known[] = {Ptr<Entity>(new Fru::Gpo("gpo")),
                                 Ptr<Entity>(new Fru::IntCtrl("irq")),
                                 Ptr<Entity>(new Xcvr::XcvrConfig("xcvr")),
                                 Ptr<Entity>(new Hardware::Led::LedConfig("led"))};
    id = 0x101;
    for (const Ptr<Entity>& e : known) {
      side->out()->entityIdIs(e, EntityId{id, 0});
      side->demuxer()->entityIs(EntityId{id, 0}, e);
      id += 2;
    }
  }
};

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto sides = ConnectionSide::pairNew("alpha", "beta");
  const Ptr<ConnectionSide>& left = sides.first;
  const Ptr<ConnectionSide>& right = sides.second;
  Side original;
  Side copy;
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
  return 0;
}

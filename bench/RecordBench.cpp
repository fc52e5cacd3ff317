// One bool change as a record: the record writer alone, the whole road through an attached adapter
// (mutator, dispatch, gates, writer), and a peer reading and applying one; against protobuf's
// SerializeToArray and ParseFromArray of the same three fields, plain and with the work an
// attribute-log frame does besides (a length prefix and a CRC-32C; a version count where the
// library's side counts one).
#include "AttrLogLink.h"
#include "BoolChange.pb.h"
#include "ProtobufFrame.h"

// The record builder the adapters' writers use (not part of the entity API).
#include <attrlog/Record.h>

#include <Phy88E1680.h>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace {

using namespace Bench;
using Hardware::Alaska::Phy88E1680PortConfig;

// The attribute the rows change, and an entity identifier as an output hands them out.
constexpr Nax::AttributeId configReadyId = Phy88E1680PortConfig::AttrId::configReady;
constexpr Nax::EntityId ownId{3, 0};

phybench::BoolChange changeNew(bool value) {
  phybench::BoolChange change;
  change.set_entity_id(ownId.value());
  change.set_attribute_id(configReadyId);
  change.set_value(value);
  return change;
}

Nax::Ptr<Phy88E1680PortConfig> portConfigNew() {
  return new Phy88E1680PortConfig("port0", Nax::Ptr<MdioYoli::YoliDesc>(), "api", "1.0",
                                  PhyAlaskaTypes::PortId(0));
}

// The protobuf user's copy of the attribute, as an entity holds it.
struct Held {
  bool value = false;
  std::uint32_t version = 0;
};

void protobufSerializeToArray(benchmark::State& state) {
  phybench::BoolChange change = changeNew(false);
  unsigned char bytes[32];
  eachIteration(state, [&](unsigned i) {
    change.set_value(i & 1);
    if (!change.SerializeToArray(bytes, sizeof bytes)) {
      state.SkipWithError("SerializeToArray failed");
    }
    benchmark::DoNotOptimize(bytes);
  });
}
BENCHMARK(protobufSerializeToArray);

// The writer's equal: the message framed with its length and checksum.
void protobufFramed(benchmark::State& state) {
  phybench::BoolChange change = changeNew(false);
  std::uint8_t bytes[64];
  eachIteration(state, [&](unsigned i) {
    change.set_value(i & 1);
    if (frameWrite(change, bytes, sizeof bytes) == 0) {
      state.SkipWithError("the frame did not fit");
    }
    benchmark::DoNotOptimize(bytes);
  });
}
BENCHMARK(protobufFramed);

// The adapter road's equal: compare-and-store with a version count, then the framed message.
void protobufMutatorFramed(benchmark::State& state) {
  Held held;
  benchmark::DoNotOptimize(&held);
  phybench::BoolChange change = changeNew(false);
  std::uint8_t bytes[64];
  eachIteration(state, [&](unsigned i) {
    const bool v = i & 1;
    if (held.value == v) {
      return;
    }
    held.value = v;
    ++held.version;
    change.set_value(v);
    if (frameWrite(change, bytes, sizeof bytes) == 0) {
      state.SkipWithError("the frame did not fit");
    }
    benchmark::DoNotOptimize(bytes);
  });
  if (held.version != state.iterations()) {
    state.SkipWithError("a change was not counted");
  }
}
BENCHMARK(protobufMutatorFramed);

void recordWriterAlone(benchmark::State& state) {
  AttrLogLink link;
  link.eachRecord(state, [&out = link.out()](unsigned i) {
    Hardware::Alaska::AttrLog::attributeRecordIs(out, ownId, configReadyId, bool(i & 1));
  });
}
BENCHMARK(recordWriterAlone);

// The input's side of the record writer's row: one record found and checked per iteration, the
// pipe filled again, untimed, with a batch of records whenever it is empty.
void recordReaderAlone(benchmark::State& state) {
  AttrLogLink link;
  std::uint32_t held = 0;
  eachIteration(state, [&](unsigned) {
    if (held == 0) {
      Untimed untimed(state);
      for (; held < AttrLogLink::batch; ++held) {
        Hardware::Alaska::AttrLog::attributeRecordIs(link.out(), ownId, configReadyId,
                                                     bool(held & 1));
      }
    }
    benchmark::DoNotOptimize(link.farIn()->recordNext());
    --held;
  });
  if (link.farIn()->framesRefused() != 0) {
    state.SkipWithError("records were refused");
  }
}
BENCHMARK(recordReaderAlone);

void recordThroughAdapter(benchmark::State& state) {
  AttrLogLink link;
  auto port = portConfigNew();
  auto adapter = port->naxNboAttrLogSaIs(0, 1, link.out(), nullptr);
  link.drain();
  link.eachRecord(state, [&port](unsigned i) { port->configReadyIs(i & 1); });
}
BENCHMARK(recordThroughAdapter);

// What a protobuf peer holds: its entities by identifier, and the two messages it alternates
// between, each already in `bytes` as the sender wrote it.
template <class Encode> struct ProtobufPeer {
  explicit ProtobufPeer(Encode encode) {
    entities.emplace(ownId.value(), &held);
    for (bool v : {false, true}) {
      sizes[v] = encode(changeNew(v), bytes[v].data(), bytes[v].size());
    }
  }
  // Applies the change the message carries; false when its entity is unknown.
  bool apply(const phybench::BoolChange& change, bool countVersion) {
    const auto found = entities.find(change.entity_id());
    if (found == entities.end()) {
      return false;
    }
    Held& h = *found->second;
    if (h.value != change.value()) {
      h.value = change.value();
      h.version += countVersion;
    }
    return true;
  }

  std::unordered_map<std::uint64_t, Held*> entities;
  Held held;
  std::array<std::uint8_t, 64> bytes[2];
  std::size_t sizes[2] = {};
};

template <class Encode, class Decode>
void protobufPeerLoop(benchmark::State& state, Encode encode, Decode decode, bool countVersion) {
  ProtobufPeer peer(encode);
  phybench::BoolChange change;
  eachIteration(state, [&](unsigned i) {
    const unsigned which = i & 1;
    if (!decode(peer.bytes[which].data(), peer.sizes[which], change) ||
        !peer.apply(change, countVersion)) {
      state.SkipWithError("the message was not applied");
    }
  });
  if (peer.held.value != (state.iterations() & 1)) {
    state.SkipWithError("the last change was not applied");
  }
}

void protobufParseAndApply(benchmark::State& state) {
  protobufPeerLoop(
      state,
      [](const phybench::BoolChange& m, std::uint8_t* out, std::size_t room) {
        return m.SerializeToArray(out, static_cast<int>(room)) ? m.ByteSizeLong() : 0;
      },
      [](const std::uint8_t* in, std::size_t size, phybench::BoolChange& m) {
        return m.ParseFromArray(in, static_cast<int>(size));
      },
      false);
}
BENCHMARK(protobufParseAndApply);

// The read's equal: the frame's length and checksum checked, the change counted.
void protobufFramedParseAndApply(benchmark::State& state) {
  protobufPeerLoop(
      state,
      [](const phybench::BoolChange& m, std::uint8_t* out, std::size_t room) {
        return frameWrite(m, out, room);
      },
      [](const std::uint8_t* in, std::size_t size, phybench::BoolChange& m) {
        return frameRead(in, size, m);
      },
      true);
}
BENCHMARK(protobufFramedParseAndApply);

// The original's records on the left, its copy on the right mounted under the same identifier:
// the right side's input, demuxer and the copy's adapter apply each one to the copy.
struct Peers {
  Peers() {
    auto [l, r] = Nax::NboAttrLog::ConnectionSide::pairNew("origin", "peer");
    left = l;
    right = r;
    origin = original->naxNboAttrLogSaIs(0, 1, left->out(), nullptr);
    mount = copy->naxNboAttrLogSaIs(0, 1, right->out(), nullptr);
    mount->doEntityIdIs(origin->entityId(), Nax::Ptr<Nax::NboAttrLog::Demuxer>(right->demuxer()),
                        true);
    while (left->in()->recordNext()) { // what the copy's mount wrote
    }
    while (right->demuxer()->recordHandle()) { // what the original's mount wrote
    }
  }

  // Writes the next batch of records, each a change of the copy's value.
  void batchWrite(std::uint32_t& sent) {
    for (std::uint32_t n = 0; n < AttrLogLink::batch; ++n) {
      Hardware::Alaska::AttrLog::attributeRecordIs(left->out(), origin->entityId(), configReadyId,
                                                   bool(++sent & 1));
    }
  }

  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> left;
  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> right;
  Nax::Ptr<Phy88E1680PortConfig> original = portConfigNew();
  Nax::Ptr<Phy88E1680PortConfig> copy = portConfigNew();
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> origin;
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> mount;
};

void peerReadAndApply(benchmark::State& state) {
  Peers p;
  const std::uint32_t versionBefore = p.copy->version();
  const std::uint64_t echoesBefore = p.right->out()->recordsWritten();
  const std::uint32_t refusedBefore = p.right->demuxer()->recordsRefused();
  std::uint32_t sent = 0;
  std::uint32_t pending = 0;
  eachIteration(state, [&](unsigned) {
    if (pending == 0) {
      Untimed untimed(state);
      p.batchWrite(sent);
      pending = AttrLogLink::batch;
    }
    --pending;
    if (!p.right->demuxer()->recordHandle()) {
      state.SkipWithError("no record to read");
    }
  });
  const auto applied = static_cast<std::uint64_t>(state.iterations());
  if (p.copy->version() - versionBefore != applied || p.copy->configReady() != (applied & 1)) {
    state.SkipWithError("a record was not applied");
  }
  if (p.right->out()->recordsWritten() != echoesBefore ||
      p.right->demuxer()->recordsRefused() != refusedBefore) {
    state.SkipWithError("the peer echoed or refused a record");
  }
}
BENCHMARK(peerReadAndApply);

} // namespace

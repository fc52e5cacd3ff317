// Two port configurations on the two sides of one connection: the original on the left, its copy
// on the right, their adapters under one identifier, and the entities that references name known
// to both sides. Rows of the platform's attribute table with two sample values each.
#pragma once

#include "../ExpectedTables.h"
#include "AttrLogFixture.h"

#include "attrlog/Record.h"
#include "attrlog/config/PortConfigAdapter.h"
#include "nax/AttrLogTestHooks.h"

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace AttrLogTest {

using Hardware::Alaska::Phy88E1680PortConfig;
using Hardware::Phy::PhyConfig;
using PortAdapter = Phy88E1680PortConfig::NaxNboAttrLogSa;
namespace R = Hardware::Alaska::AttrLog;

struct Peers : Sides {
  Peers() { testHooks(right->out()).traceIs(true); }

  // The adapters, the copy's filed under the original's identifier.
  void mount() {
    origin = adapterOn(original, left->out());
    copyAdapter = adapterOn(copy, right->out());
    copyAdapter->doEntityIdIs(origin->entityId(), Ptr<Demuxer>(right->demuxer()), true);
    testHooks(left->out()).traceDel();
    testHooks(right->out()).traceDel();
  }
  static Ptr<PortAdapter> adapterOn(const Ptr<Phy88E1680PortConfig>& config, const Ptr<Out>& out,
                                    PtrInterface* entry = nullptr) {
    Ptr<Entity::NaxNboAttrLogSa> a = config->naxNboAttrLogSaIs(0, 1, out, entry);
    return Ptr<PortAdapter>(dynamic_cast<PortAdapter*>(a.get()));
  }

  // An entity of type E that both sides know under one identifier.
  template <class E> Ptr<E> known(const std::string& name) {
    Ptr<E> e(new E(Name(name)));
    const EntityId id{nextId_ += 2, 0x7e};
    for (const Ptr<ConnectionSide>& side : {left, right}) {
      side->out()->entityIdIs(e, id);
      side->demuxer()->entityIs(id, e);
    }
    return e;
  }

  // Records of `aid` that an output wrote since its trace was last cleared.
  static std::size_t recordsOf(const Ptr<Out>& out, AttributeId aid) {
    std::size_t n = 0;
    for (const TraceRecord& r : testHooks(out).traceRecords()) {
      n += r.header.attrId == aid;
    }
    return n;
  }

  // The right side takes its next record and hands it to the copy's adapter as an answering
  // call, with the input.
  void answerNext() {
    const std::optional<MsgHeader> h = right->in()->recordNext();
    ASSERT_TRUE(h);
    copyAdapter->handleAttrDeserialization(h->attrId, 0, right->in()->payloadSize(), right->in());
  }

  Ptr<Phy88E1680PortConfig> original{
      new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0))};
  Ptr<Phy88E1680PortConfig> copy{
      new Phy88E1680PortConfig("p0", nullptr, "api", "1.0", PhyAlaskaTypes::PortId(0))};
  Ptr<PortAdapter> origin;
  Ptr<PortAdapter> copyAdapter;

private:
  std::uint32_t nextId_ = 0x101;
};

// Two values of an attribute type, both unlike the initial value for `first` and unlike each
// other.
template <class T> T sampleOf(Peers& p, bool first) {
  if constexpr (std::is_same_v<T, String8>) {
    return String8(first ? "first value in pieces" : "second");
  } else if constexpr (std::is_same_v<T, bool>) {
    return first;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(first ? 1 : 0);
  } else if constexpr (std::is_same_v<T, Dulo::IntfId>) {
    return Dulo::IntfId(first ? "eth3" : "eth4");
  } else if constexpr (requires { typename T::element_type; }) {
    return p.known<typename T::element_type>(first ? "a" : "b");
  } else {
    return static_cast<T>(first ? 7 : 9);
  }
}

// One mutable attribute of the platform configuration: set it to a sample, compare two entities.
struct AttrRow {
  AttributeId id;
  const char* name;
  bool isString;
  std::function<void(Peers&, PhyConfig&, bool first)> set;
  std::function<bool(const PhyConfig&, const PhyConfig&)> same;
};

#define PEER_TEST_ATTR_ROW(id, name, Name, Type, Param)                                            \
  AttrRow{id, #name, std::is_same_v<Type, String8>,                                                \
          [](Peers& p, PhyConfig& c, bool first) { c.name##Is(sampleOf<Type>(p, first)); },        \
          [](const PhyConfig& a, const PhyConfig& b) { return a.name() == b.name(); }},

inline std::vector<AttrRow> attrRows() { return {TEST_PHY_CONFIG_ATTRS(PEER_TEST_ATTR_ROW)}; }

inline void PrintTo(const AttrRow& row, std::ostream* os) { *os << row.name; }

inline std::string rowName(const ::testing::TestParamInfo<AttrRow>& info) {
  return info.param.name;
}

} // namespace AttrLogTest

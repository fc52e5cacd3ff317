// What the synchronisation and flush tests share: a chip directory, a chip, a core and a port
// directory, each with its adapter on the left output, and one row per collection saying how a
// member of key i is added and removed, how its record names it, and how the collection is
// synchronised.
#pragma once

#include "WriterFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace AttrLogTest {

struct SyncTest : WriterTest {
  SyncTest() {
    chipDirSa = adapterOn(*chipDir, out());
    portDirSa = adapterOn(*portDir, out());
    testHooks(out()).traceDel();
  }

  // Referenced members get identifiers of their own on the output, 1000 + their port.
  template <class E> Ptr<E> referenced(Ptr<E> member, int port) {
    out()->entityIdIs(member, EntityId{static_cast<std::uint32_t>(1000 + 2 * port) | 1u, 0});
    return member;
  }

  Ptr<Phy88E1680ChipConfigDir> chipDir{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680PortConfigDir> portDir{new Phy88E1680PortConfigDir("ports")};
  Ptr<Phy88E1680ChipConfigDir::NaxNboAttrLogSa> chipDirSa;
  Ptr<Phy88E1680PortConfigDir::NaxNboAttrLogSa> portDirSa;
};

inline std::string memberName(int i) { return "m" + std::to_string(10 + i); }

struct CollectionRow {
  const char* name;
  AttributeId aid;
  bool owning;
  // How many members it can hold here: the referenced ports are 0 to 3.
  int capacity;
  std::function<StreamAdapter&(SyncTest&)> owner;
  std::function<void(SyncTest&, int)> add;
  std::function<void(SyncTest&, int)> remove;
  std::function<bool(SyncTest&)> sync;
  // The keys in the collection's own order, as the records name them.
  std::function<std::vector<std::string>(SyncTest&)> keys;
  // The member of key i.
  std::function<Ptr<Entity>(SyncTest&, int)> member;
};

// The key a member or removal record names: a name, or a port (a referenced member by its
// identifier, 1000 + twice its port, plus one).
inline std::string recordKey(const TraceRecord& r) {
  const TraceValue& v = r.values.at(0);
  if (v.type == TraceValue::Type::text) {
    return v.text;
  }
  if (v.type == TraceValue::Type::u64) {
    return std::to_string((v.number - 1001) / 2);
  }
  return std::to_string(v.number);
}

template <class It, class Key> std::vector<std::string> keysOf(It it, Key key) {
  std::vector<std::string> keys;
  for (; it; ++it) {
    keys.push_back(key(*it));
  }
  return keys;
}

inline const CollectionRow collectionRows[] = {
    {"chip directory's chips", 258, true, 1000,
     [](auto& t) -> StreamAdapter& { return *t.chipDirSa; },
     [](auto& t, int i) { t.chipDir->chipConfigIs(memberName(i), static_cast<unsigned char>(i)); },
     [](auto& t, int i) { t.chipDir->chipConfigDel(memberName(i)); },
     [](auto& t) { return t.chipDirSa->naxHandleChipConfigSerializeColl(); },
     [](auto& t) {
       return keysOf(t.chipDir->chipConfigIter(), [](auto& n) { return n.name().str(); });
     },
     [](auto& t, int i) { return Ptr<Entity>(t.chipDir->chipConfig(memberName(i)).get()); }},
    {"chip's cores", 271, true, 1000, [](auto& t) -> StreamAdapter& { return *t.chipSa; },
     [](auto& t, int i) { t.chip->coreConfigIs(memberName(i)); },
     [](auto& t, int i) { t.chip->coreConfigDel(memberName(i)); },
     [](auto& t) { return t.chipSa->naxHandleCoreConfigSerializeColl(); },
     [](auto& t) {
       return keysOf(t.chip->coreConfigIter(), [](auto& n) { return n.name().str(); });
     },
     [](auto& t, int i) { return Ptr<Entity>(t.chip->coreConfig(memberName(i)).get()); }},
    {"port directory's configurations", 258, true, 1000,
     [](auto& t) -> StreamAdapter& { return *t.portDirSa; },
     [](auto& t, int i) {
       t.portDir->phyConfigIs(memberName(i), Ptr<MdioYoli::YoliDesc>(), "api", "1",
                              PhyAlaskaTypes::PortId(static_cast<std::uint8_t>(i % 4)));
     },
     [](auto& t, int i) { t.portDir->phyConfigDel(memberName(i)); },
     [](auto& t) { return t.portDirSa->naxHandlePhyConfigSerializeColl(); },
     [](auto& t) {
       return keysOf(t.portDir->phyConfigIter(), [](auto& n) { return n.name().str(); });
     },
     [](auto& t, int i) { return Ptr<Entity>(t.portDir->phyConfig(memberName(i)).get()); }},
    {"core's MDIO accesses", 262, true, 1000, [](auto& t) -> StreamAdapter& { return *t.coreSa; },
     [](auto& t, int i) {
       t.core->yoliDescIs(memberName(i), Hardware::KembAccelId(1), Hardware::Mdio::BusId(2),
                          Hardware::Mdio::PortAddr(static_cast<std::uint8_t>(i)));
     },
     [](auto& t, int i) { t.core->yoliDescDel(memberName(i)); },
     [](auto& t) { return t.coreSa->naxHandleYoliDescSerializeColl(); },
     [](auto& t) {
       return keysOf(t.core->yoliDescIter(), [](auto& n) { return n.yoliDesc()->name().str(); });
     },
     [](auto& t, int i) { return Ptr<Entity>(t.core->yoliDesc(memberName(i)).get()); }},
    {"core's port configurations", 263, false, 4,
     [](auto& t) -> StreamAdapter& { return *t.coreSa; },
     [](auto& t, int i) {
       t.core->phyConfigIs(
           t.referenced(Ptr<Phy88E1680PortConfig>(new Phy88E1680PortConfig(
                            memberName(i), nullptr, "api", "1", PhyAlaskaTypes::PortId(i))),
                        i));
     },
     [](auto& t, int i) { t.core->phyConfigDel(PhyAlaskaTypes::PortId(i)); },
     [](auto& t) { return t.coreSa->naxHandlePhyConfigSerializeColl(); },
     [](auto& t) {
       return keysOf(t.core->phyConfigIter(),
                     [](auto& n) { return std::to_string(n.element()->portId().value()); });
     },
     [](auto& t, int i) {
       return Ptr<Entity>(t.core->phyConfig(PhyAlaskaTypes::PortId(i)).get());
     }},
    {"core's port statuses", 264, false, 4, [](auto& t) -> StreamAdapter& { return *t.coreSa; },
     [](auto& t, int i) {
       t.core->phyStatusIs(t.referenced(
           Ptr<Phy88E1680PortStatus>(new Phy88E1680PortStatus(
               memberName(i), new Interface::EthPhyIntfStatus("et"), PhyAlaskaTypes::PortId(i))),
           i));
     },
     [](auto& t, int i) { t.core->phyStatusDel(PhyAlaskaTypes::PortId(i)); },
     [](auto& t) { return t.coreSa->naxHandlePhyStatusSerializeColl(); },
     [](auto& t) {
       return keysOf(t.core->phyStatusIter(),
                     [](auto& n) { return std::to_string(n.element()->portId().value()); });
     },
     [](auto& t, int i) {
       return Ptr<Entity>(t.core->phyStatus(PhyAlaskaTypes::PortId(i)).get());
     }},
};

// What the records of one collection say, in order: "begin", "end", "+key", "-key".
inline std::vector<std::string> collectionEvents(const std::vector<TraceRecord>& records,
                                                 EntityId owner, AttributeId aid) {
  std::vector<std::string> events;
  for (const TraceRecord& r : records) {
    if (r.header.entityId != owner) {
      continue;
    }
    if (r.header.instantiationTag == MsgHeader::transactionMarkerTag && r.header.attrId == aid) {
      events.push_back(r.values.at(0).number == 0   ? "begin"
                       : r.values.at(0).number == 2 ? "end"
                                                    : "abort");
    } else if (r.header.attrId == aid) {
      events.push_back("+" + recordKey(r));
    } else if (r.header.attrId == -aid) {
      events.push_back("-" + recordKey(r));
    }
  }
  return events;
}

// The members a peer would hold after the events: those announced and not removed since.
inline std::set<std::string> peerMembers(const std::vector<std::string>& events) {
  std::set<std::string> members;
  for (const std::string& e : events) {
    if (e[0] == '+') {
      members.insert(e.substr(1));
    } else if (e[0] == '-') {
      members.erase(e.substr(1));
    }
  }
  return members;
}

} // namespace AttrLogTest

// What the port-status adapter tests share: a port status with its adapter on the left output,
// the records of its map read as events, and the values each attribute is changed to with the
// payload that its record must carry.
#pragma once

#include "WriterFixture.h"

#include "attrlog/status/PortStatusAdapter.h"
#include "nax/AttrLogTestHooks.h"

#include <string>

namespace AttrLogTest {

using StatusSa = Phy88E1680PortStatus::NaxNboAttrLogSa;

struct StatusTest : WriterTest {
  StatusTest() {
    statusSa = adapterOn(*port, out());
    testHooks(out()).traceDel();
  }

  // Opens the adapter's flow-out as the framework does for a full serialisation, from `start`.
  Ptr<FlowOut> fullSerialisation(AttributeId start = 0) {
    return left->demuxer()->createFlowOut(Ptr<StreamAdapter>(statusSa.get()), ConnectDesc(), false,
                                          start);
  }
  std::uint64_t dirtyWord() const { return statusSa->flowOut()->naxDirtyBitSet0().value(); }

  Ptr<Interface::EthPhyIntfStatus> intf{new Interface::EthPhyIntfStatus("et0")};
  Ptr<Phy88E1680PortStatus> port{
      new Phy88E1680PortStatus("port0", intf, PhyAlaskaTypes::PortId(1))};
  Ptr<StatusSa> statusSa;
};

// The dirty word's bit of identifier `id`: bit n stands for 259 + n.
constexpr std::uint64_t statusBit(AttributeId id) { return std::uint64_t{1} << (id - 259); }
constexpr std::uint64_t pairSkewHasSynced = statusBit(290);

// The pairSkew records and markers of `owner`, in order: "begin", "end", "+key=value", "-key".
inline std::vector<std::string> pairSkewEvents(const std::vector<TraceRecord>& records,
                                               EntityId owner) {
  std::vector<std::string> events;
  for (const TraceRecord& r : records) {
    if (r.header.entityId != owner) {
      continue;
    }
    if (r.header.instantiationTag == MsgHeader::transactionMarkerTag && r.header.attrId == 290) {
      events.push_back(r.values.at(0).number == 0 ? "begin" : "end");
    } else if (r.header.attrId == 290) {
      events.push_back("+" + std::to_string(r.values.at(0).number) + "=" +
                       std::to_string(static_cast<signed char>(r.values.at(1).number)));
    } else if (r.header.attrId == -290) {
      events.push_back("-" + std::to_string(r.values.at(0).number));
    }
  }
  return events;
}

} // namespace AttrLogTest

// The message-channel mode that applying a peer's record leaves on the copy's adapter: the
// records that name something on the channel (entity references, texts and the interface override)
// set the value-read mode, plain values leave the mode alone.
#include "PeerFixture.h"

#include <functional>
#include <string>

namespace AttrLogTest {
namespace {

constexpr MsgChannel::Mode untouched = 0;
constexpr MsgChannel::Mode valueRead = 1;

struct ModeRow {
  const char* name;
  std::function<void(Peers&, PhyConfig&)> change;
  MsgChannel::Mode mode;
};

const ModeRow modeRows[] = {
    {"interface override",
     [](Peers&, PhyConfig& c) { c.overrideEthIntfConfigIs(Dulo::IntfId("eth7")); }, valueRead},
    {"entity reference", [](Peers& p, PhyConfig& c) { c.resetIs(p.known<Fru::Gpo>("gpo")); },
     valueRead},
    {"text", [](Peers&, PhyConfig& c) { c.modelIs("m1"); }, valueRead},
    {"bool", [](Peers&, PhyConfig& c) { c.configReadyIs(true); }, untouched},
    {"enumeration",
     [](Peers&, PhyConfig& c) { c.loopbackIs(Hardware::Phy::Loopback::loopbackLine); }, untouched},
};

void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.name; }

struct ChannelMode : Peers, ::testing::WithParamInterface<ModeRow> {};

TEST_P(ChannelMode, IsSetByTheRecordsThatNameSomethingOnTheChannel) {
  const ModeRow& r = GetParam();
  Ptr<MsgChannel::Constrainer::NaxEntry> entry(new MsgChannel::Constrainer::NaxEntry);
  origin = adapterOn(original, left->out());
  copyAdapter = adapterOn(copy, right->out(), entry.get());
  copyAdapter->doEntityIdIs(origin->entityId(), Ptr<Demuxer>(right->demuxer()), true);

  r.change(*this, *original);
  right->demuxer()->recordsHandle();
  EXPECT_EQ(right->demuxer()->recordsRefused(), 0u);
  EXPECT_EQ(copy->version(), 1u) << "applied";
  EXPECT_EQ(entry->mode(), r.mode);
}

INSTANTIATE_TEST_SUITE_P(PortConfig, ChannelMode, ::testing::ValuesIn(modeRows),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, ' ');
                           return name;
                         });

} // namespace
} // namespace AttrLogTest

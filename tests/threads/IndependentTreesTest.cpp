// Independent trees on independent threads: each thread builds its own trees, mounts them through
// its own connection with its own flush driver, changes them directly and through the generic
// interface, sends sync-mode records, removes members and closes, with no lock of its own. Any
// state the library shares between threads behind the caller's back shows here as a crash, a
// wrong copy or (under ThreadSanitizer) a reported race.
#include "attrlog/Record.h"
#include "nax/FlushDriver.h"

#include <Phy88E1680.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Hardware::Alaska;
using Nax::Ptr;
using Nax::NboAttrLog::ConnectionSide;
using Nax::NboAttrLog::FlushDriver;
using Op = Nax::GenericIf::AttributeOp;

constexpr unsigned portCount = 2;
// Room for one message of the largest size and a little more: the flush driver stops often and
// goes on as the peer reads, so every record read resumes it.
constexpr std::uint32_t littleRoom = Nax::NboAttrLog::Out::defaultMaxMessageSize + 400;

// Rounds in all, shared out between the threads; PHY_THREAD_ROUNDS sets another number.
unsigned roundsInAll() {
  const char* text = std::getenv("PHY_THREAD_ROUNDS");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20000;
}

// The platform's entities the ports refer to, known to both sides under one identifier.
struct Platform {
  Platform(const Ptr<ConnectionSide>& a, const Ptr<ConnectionSide>& b) {
    std::uint32_t next = 0x101;
    auto known = [&](const Ptr<Nax::Entity>& e) {
      const Nax::EntityId id{next += 2, 0x7e};
      for (const auto& side : {a, b}) {
        side->out()->entityIdIs(e, id);
        side->demuxer()->entityIs(id, e);
      }
    };
    known(Ptr<Nax::Entity>(access.get()));
    for (unsigned p = 0; p < portCount; ++p) {
      intfs[p] = new Interface::EthPhyIntfStatus("et" + std::to_string(p + 1));
      known(Ptr<Nax::Entity>(intfs[p].get()));
    }
  }
  Ptr<MdioYoli::YoliDesc> access{new MdioYoli::YoliDesc("access0")};
  Ptr<Interface::EthPhyIntfStatus> intfs[portCount];
};

// One side's three directories and their adapters on the side's output.
struct Side {
  explicit Side(const Ptr<ConnectionSide>& connection) : connection(connection) {}
  void mount() {
    const auto& out = connection->out();
    adapters[0] = configs->naxNboAttrLogSaIs(0, 1, out, nullptr);
    adapters[1] = statuses->naxNboAttrLogSaIs(0, 1, out, nullptr);
    adapters[2] = chips->naxNboAttrLogSaIs(0, 1, out, nullptr);
  }
  // Files each directory's adapter under the identifier its counterpart on `a` has.
  void boundTo(const Side& a) {
    for (int i = 0; i < 3; ++i) {
      adapters[i]->doEntityIdIs(a.adapters[i]->entityId(),
                                Ptr<Nax::NboAttrLog::Demuxer>(connection->demuxer()), true);
    }
  }

  Ptr<ConnectionSide> connection;
  Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680PortConfigDir> configs{new Phy88E1680PortConfigDir("portConfigs")};
  Ptr<Phy88E1680PortStatusDir> statuses{new Phy88E1680PortStatusDir("portStatuses")};
  Ptr<Nax::Entity::NaxNboAttrLogSa> adapters[3];
};

void build(Side& a, const Platform& platform, unsigned round) {
  auto chip = a.chips->chipConfigIs("chip0", 0);
  chip->modelIs("88E1680");
  chip->hwRevIs("rev-" + std::to_string(round));
  auto core = chip->coreConfigIs("core0");
  core->yoliDescIs("mdio0", Hardware::KembAccelId(1), Hardware::Mdio::BusId(0),
                   Hardware::Mdio::PortAddr(4));
  for (unsigned p = 0; p < portCount; ++p) {
    const std::string name = "et" + std::to_string(p + 1);
    core->phyConfigIs(a.configs->phyConfigIs(name, platform.access, "mdio", "1.0", p));
    auto status = a.statuses->phyStatusIs(name, platform.intfs[p], p);
    status->pairSkewIs(0, static_cast<signed char>(-1 - p));
    core->phyStatusIs(status);
  }
  chip->configReadyIs(true);
}

// Flushes what side A owes while B reads it; true once nothing is owed.
bool flushed(FlushDriver& driver, Side& b) {
  for (int i = 0; i < 1000; ++i) {
    const bool done = driver.run();
    b.connection->demuxer()->recordsHandle();
    if (done) {
      return true;
    }
  }
  return false;
}

std::string treeText(const Side& side) {
  std::ostringstream os;
  for (auto chip = side.chips->chipConfigIter(); chip; ++chip) {
    os << chip->name() << " " << chip->hwRev() << " " << chip->configReady() << ";";
    for (auto core = chip->coreConfigIter(); core; ++core) {
      os << core->name() << " " << core->crossover23() << ";";
    }
  }
  for (unsigned p = 0; p < portCount; ++p) {
    const std::string name = "et" + std::to_string(p + 1);
    if (auto status = side.statuses->phyStatus(name)) {
      os << name << " " << status->linkStatus().linkUp << " " << int(status->pairSkew(0)) << ";";
    }
  }
  return os.str();
}

// A generic client adds a chip to A's directory from an argument list, then removes it.
void genericChipAddedAndRemoved(Side& a) {
  const Ptr<Nax::GenericIf> dir = a.chips->fwkType()->genericIf_(a.chips.get(), false);
  const Nax::AttributeId chips = dir->attributeId("chipConfig");
  dir->attributeOp(
      {chips, Op::opSet}, nullptr,
      Nax::GenericIf::List_::listOf({Nax::valueGenericIf(Nax::Name("chip1"), false),
                                     Nax::valueGenericIf(static_cast<unsigned char>(1), false)}));
  dir->attributeOp({chips, Op::opDel}, Nax::valueGenericIf(Nax::Name("chip1"), false), nullptr);
}

// One round; answers what went wrong, or nothing.
std::string round(unsigned n) {
  auto [left, right] = ConnectionSide::pairNew("A", "B", littleRoom);
  const Platform platform(left, right);
  Side a(left);
  Side b(right);
  build(a, platform, n);
  a.mount();
  b.mount();
  b.boundTo(a);
  const Ptr<FlushDriver> driver(new FlushDriver(left->out()));
  for (const auto& adapter : a.adapters) {
    FlushDriver::fullStateOwed(*adapter);
  }
  if (!flushed(*driver, b)) {
    return "the mount never finished";
  }
  Hardware::PhyStatus::PcsLinkStatus up;
  up.linkUp = true;
  a.statuses->phyStatus("et1")->linkStatusIs(up);
  a.chips->chipConfig("chip0")->coreConfig("core0")->crossover23Is(true);
  genericChipAddedAndRemoved(a);
  // The peer's sync-mode records for the directories A mounted.
  for (const auto& adapter : b.adapters) {
    AttrLog::syncModeRecordIs(right->out(), adapter->entityId(), Nax::StreamAdapter::SyncMode{1});
  }
  left->demuxer()->recordsHandle();
  a.statuses->phyStatusDel("et2");
  if (!flushed(*driver, b)) {
    return "the changes never finished";
  }
  const std::string ta = treeText(a);
  const std::string tb = treeText(b);
  left->close();
  right->close();
  return ta == tb ? std::string() : "A has " + ta + ", B has " + tb;
}

TEST(IndependentTreesTest, TwoThreadsEachWithTheirOwnTreesAndConnection) {
  constexpr unsigned threadCount = 2;
  const unsigned rounds = roundsInAll() / threadCount;
  std::atomic<unsigned> failed{0};
  std::string firstFault[threadCount];
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      for (unsigned n = 0; n < rounds; ++n) {
        std::string fault = round(n);
        if (!fault.empty() && failed.fetch_add(1) == 0) {
          firstFault[t] = "round " + std::to_string(n) + ": " + fault;
        }
      }
    });
  }
  for (std::thread& t : threads) {
    t.join();
  }
  EXPECT_EQ(failed.load(), 0u) << firstFault[0] << firstFault[1];
}

} // namespace

// The heap an entity costs: a port status and a port configuration are made by the thousand.
#include "../CountingNew.h"
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ConfigTest;

struct Heap {
  std::size_t bytes;
  std::size_t blocks;
};

// Takes the difference of the two counters around make, so whatever the caller built earlier stays
// out of the result. The callable must return a value, since that value is bound to a local; a
// lambda returning void would not compile.
template <class F> Heap heapOf(F make) {
  const Heap before{CountingNew::bytes, CountingNew::blocks};
  [[maybe_unused]] auto made = make(); // held while the counters are read
  const Heap used{CountingNew::bytes - before.bytes, CountingNew::blocks - before.blocks};
  return used;
}

TEST(Footprint, PortStatusAndPortConfigurationStayWithinTheirBudgets) {
  // Everything the constructors take is built here, ahead of the measuring lambdas, so these
  // allocations are not charged to the port.
  const Nax::Name name("port0");
  const Nax::String8 api("api"), version("1.0");
  const Nax::Ptr<MdioYoli::YoliDesc> yoli(new MdioYoli::YoliDesc("yoli0"));
  const Nax::Ptr<Interface::EthPhyIntfStatus> intf(new Interface::EthPhyIntfStatus("et0"));
  struct Case {
    const char* label;
    std::function<Heap()> measure;
    std::size_t maxBytes;
    // Compared exactly, while maxBytes is a ceiling: one extra allocation fails the test even if
    // the bytes still fit.
    std::size_t blocks;
  };
  const Case cases[] = {
      {"portStatus",
       [&] {
         return heapOf([&] {
           return Nax::Ptr<Phy88E1680PortStatus>(new Phy88E1680PortStatus(name, intf, 3));
         });
       },
       512, 1}, // an empty pairSkew holds no buckets
      {"portConfig",
       [&] {
         return heapOf([&] {
           return Nax::Ptr<Phy88E1680PortConfig>(
               new Phy88E1680PortConfig(name, yoli, api, version, 3));
         });
       },
       384, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Heap used = c.measure();
    EXPECT_LE(used.bytes, c.maxBytes);
    EXPECT_EQ(used.blocks, c.blocks);
  }
}

TEST(Footprint, ThePairSkewBucketsComeWithTheFirstEntry) {
  Nax::Ptr<Phy88E1680PortStatus> port(new Phy88E1680PortStatus("p", nullptr, 0));
  const Heap first = heapOf([&] {
    port->pairSkewIs(1, 1);
    return 0;
  });
  EXPECT_EQ(first.blocks, 2u); // the bucket array and the entry
  const Heap second = heapOf([&] {
    port->pairSkewIs(2, 1);
    return 0;
  });
  // Key 2 needs a block for its own entry; the bucket array made for key 1 is reused.
  EXPECT_EQ(second.blocks, 1u);
  EXPECT_EQ(port->pairSkewMap().bucketCount(), 16u);
  EXPECT_EQ(port->pairSkew(1), 1);
}

} // namespace

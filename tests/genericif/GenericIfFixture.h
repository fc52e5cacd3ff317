// Entities of every type, their wrappers, a recording generic client and small call helpers for
// the generic-interface tests. The expected values of the tests come from the tests' own lists.
#pragma once

#include "genericif/EntityGenericIf.h"
#include "nax/Deferral.h"
#include "nax/GenericIf.h"

#include <Phy88E1680.h>

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace GenericIfTest {

using namespace Hardware::Alaska;
using Nax::AttributeId;
using Nax::GenericIf;
using Nax::Ptr;
using Op = GenericIf::AttributeOp;

enum class Type {
  portConfig,
  portLine,
  portSystem,
  portStatus,
  portConfigDir,
  portStatusDir,
  core,
  chip,
  chipDir
};

inline constexpr Type allTypes[] = {Type::portConfig, Type::portLine,      Type::portSystem,
                                    Type::portStatus, Type::portConfigDir, Type::portStatusDir,
                                    Type::core,       Type::chip,          Type::chipDir};

inline const char* shortName(Type t) {
  static constexpr const char* names[] = {
      "Phy88E1680PortConfig", "Phy88E1680PortLine",      "Phy88E1680PortSystem",
      "Phy88E1680PortStatus", "Phy88E1680PortConfigDir", "Phy88E1680PortStatusDir",
      "Phy88E1680CoreConfig", "Phy88E1680ChipConfig",    "Phy88E1680ChipConfigDir"};
  return names[static_cast<int>(t)];
}

// One entity of every type, made afresh for each test.
struct Entities {
  Ptr<Interface::EthPhyIntfStatus> intf{new Interface::EthPhyIntfStatus("et1")};
  Ptr<MdioYoli::YoliDesc> yoli{new MdioYoli::YoliDesc("mdio0")};
  Ptr<Phy88E1680PortConfig> portConfig{new Phy88E1680PortConfig("pc", yoli, "api0", "1.0", 2)};
  Ptr<Phy88E1680PortLine> portLine{new Phy88E1680PortLine("line")};
  Ptr<Phy88E1680PortSystem> portSystem{new Phy88E1680PortSystem("system")};
  Ptr<Phy88E1680PortStatus> portStatus{new Phy88E1680PortStatus("ps", intf, 2)};
  Ptr<Phy88E1680PortConfigDir> portConfigDir{new Phy88E1680PortConfigDir("configs")};
  Ptr<Phy88E1680PortStatusDir> portStatusDir{new Phy88E1680PortStatusDir("statuses")};
  Ptr<Phy88E1680CoreConfig> core{new Phy88E1680CoreConfig("core0")};
  Ptr<Phy88E1680ChipConfig> chip{new Phy88E1680ChipConfig("chip0", 7)};
  Ptr<Phy88E1680ChipConfigDir> chipDir{new Phy88E1680ChipConfigDir("chips")};

  // In the order of Type.
  Nax::NotifyingEntity* of(Type t) const {
    Nax::NotifyingEntity* const all[] = {portConfig.get(), portLine.get(),      portSystem.get(),
                                         portStatus.get(), portConfigDir.get(), portStatusDir.get(),
                                         core.get(),       chip.get(),          chipDir.get()};
    return all[static_cast<int>(t)];
  }
};

inline Nax::NaxType* descriptor(Type t) {
  using Descriptor = Nax::NaxType* (*)();
  static constexpr Descriptor all[] = {
      &Phy88E1680PortConfig::_fwkType,    &Phy88E1680PortLine::_fwkType,
      &Phy88E1680PortSystem::_fwkType,    &Phy88E1680PortStatus::_fwkType,
      &Phy88E1680PortConfigDir::_fwkType, &Phy88E1680PortStatusDir::_fwkType,
      &Phy88E1680CoreConfig::_fwkType,    &Phy88E1680ChipConfig::_fwkType,
      &Phy88E1680ChipConfigDir::_fwkType};
  return all[static_cast<int>(t)]();
}

inline std::string textOf(const Ptr<GenericIf>& g) { return g ? g->strRep().str() : "null"; }

// A generic client that writes down every change it hears: "id" or "id key".
struct Heard : GenericIf::Reactor {
  std::vector<std::string> calls;
  std::vector<bool> keyConst;
  void onAttribute(const GenericIf&, AttributeId id, const Ptr<const GenericIf>& key) override {
    calls.push_back(key ? std::to_string(id) + " " + key->strRep().str() : std::to_string(id));
    if (key) {
      keyConst.push_back(key->isConst());
    }
  }
};

// The text of the refusal of type E that `call` raises, or a text that says what happened instead.
template <class E, class F> std::string refusal(F&& call) {
  try {
    call();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other refusal ") + typeid(e).name() + ": " + e.what();
  }
  return "no refusal";
}

// A fixture with the entities, the wrappers it made and a client on each wrapper; the
// framework's deferral is off at the start and cleared at the end.
class GenericIfFixture : public ::testing::Test {
protected:
  Nax::NotificationQueue& queue = Nax::NotificationQueue::global();
  Entities e;
  Ptr<Heard> heard{new Heard};

  void SetUp() override { resetQueue(); }
  void TearDown() override { resetQueue(); }
  void resetQueue() {
    queue.clear();
    queue.deferringIs(false);
    queue.pendingChoiceIs(Nax::NotificationQueue::PendingChoice::attribute);
  }

  Ptr<GenericIf> wrap(Type t, bool isConst = false) {
    Ptr<GenericIf> w = descriptor(t)->genericIf_(e.of(t), isConst);
    w->reactorIs(heard);
    return w;
  }

  static Ptr<GenericIf> call(GenericIf& g, AttributeId id, Op::OpId code,
                             const Ptr<const GenericIf>& index = nullptr,
                             const Ptr<GenericIf>& value = nullptr) {
    return g.attributeOp({id, code}, index, value);
  }
  static Ptr<GenericIf> get(GenericIf& g, AttributeId id) { return call(g, id, Op::opGet); }
  static Ptr<GenericIf> set(GenericIf& g, AttributeId id, const Ptr<GenericIf>& value) {
    return call(g, id, Op::opSet, nullptr, value);
  }
};

} // namespace GenericIfTest

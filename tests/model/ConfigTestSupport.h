// Recording reactors and small helpers shared by the configuration-model tests.
#pragma once

#include "nax/StreamAdapter.h"

#include <Phy88E1680.h>
#include <Phy88E1680/Connection.h>
#include <Phy88E1680/StreamAdapters.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ConfigTest {

using namespace Hardware::Alaska;

inline std::string text(const Nax::Name& key) { return key.str(); }
inline std::string text(PhyAlaskaTypes::PortId key) { return std::to_string(key.value()); }

// Records every handler call as "onX" or "onX(key)". A call whose text equals `throwOn` throws
// after it is recorded; `hook` runs before, so a test can look at the notifier mid-change.
template <class Base> class Recorder : public Base {
public:
  std::vector<std::string> calls;
  std::string throwOn;
  std::function<void(const std::string&)> hook;

  void record(const std::string& call) {
    if (hook) {
      hook(call);
    }
    calls.push_back(call);
    if (call == throwOn) {
      throw std::runtime_error("reactor failure");
    }
  }
  void onNotificationException(Nax::AttributeId id) override {
    calls.push_back("exception " + std::to_string(id));
  }
  void onZeroReferences() override { record("onZeroReferences"); }
};

#define CONFIG_TEST_RECORD(id, name, Name, Type, Param)                                            \
  void on##Name() override { this->record("on" #Name); }
#define CONFIG_TEST_RECORD_KEY(Coll, Key)                                                          \
  void on##Coll(Key key) override { this->record("on" #Coll "(" + text(key) + ")"); }

struct PortConfigRecorder : Recorder<Phy88E1680PortConfig::Notifiee> {
  HARDWARE_PHY_CONFIG_ATTRS(CONFIG_TEST_RECORD)
};
struct YoliDescRecorder : Recorder<PuxMdio::YoliDesc::Notifiee> {
  PUX_MDIO_YOLI_DESC_ATTRS(CONFIG_TEST_RECORD)
};
struct PortLineRecorder : Recorder<Phy88E1680PortLine::Notifiee> {};
struct PortSystemRecorder : Recorder<Phy88E1680PortSystem::Notifiee> {};
struct PortConfigDirRecorder : Recorder<Phy88E1680PortConfigDir::Notifiee> {
  CONFIG_TEST_RECORD_KEY(PhyConfig, Nax::Name)
};
struct PortStatusDirRecorder : Recorder<Phy88E1680PortStatusDir::Notifiee> {
  CONFIG_TEST_RECORD_KEY(PhyStatus, Nax::Name)
};
struct ChipConfigDirRecorder : Recorder<Phy88E1680ChipConfigDir::Notifiee> {
  CONFIG_TEST_RECORD_KEY(ChipConfig, Nax::Name)
};
struct ChipRecorder : Recorder<Phy88E1680ChipConfig::Notifiee> {
  PHY88E1680_CHIP_CONFIG_ATTRS(CONFIG_TEST_RECORD)
  CONFIG_TEST_RECORD_KEY(CoreConfig, Nax::Name)
};
struct CoreRecorder : Recorder<Phy88E1680CoreConfig::Notifiee> {
  PHY88E1680_CORE_CONFIG_ATTRS(CONFIG_TEST_RECORD)
  CONFIG_TEST_RECORD_KEY(YoliDesc, Nax::Name)
  CONFIG_TEST_RECORD_KEY(PhyConfig, PhyAlaskaTypes::PortId)
  CONFIG_TEST_RECORD_KEY(PhyStatus, PhyAlaskaTypes::PortId)
};

// The members every collection `coll` of Owner has, for the test cases that reach a collection.
#define CONFIG_TEST_COLLECTION_MEMBERS(coll, Key)                                                  \
  static Nax::Ptr<Element> get(Owner& o, const Key& k) { return o.coll(k); }                       \
  static Nax::Ptr<Element> del(Owner& o, const Key& k) { return o.coll##Del(k); }                  \
  static Nax::Ptr<Element> del(Owner& o, decltype(o.coll##Iter())& it) { return o.coll##Del(it); } \
  static void delAll(Owner& o) { o.coll##DelAll(); }                                               \
  static auto iter(const Owner& o) { return o.coll##Iter(); }                                      \
  static const auto& map(const Owner& o) { return o.coll##Map(); }

// Registers a new reactor R on `entity` the way the library's reactors do. A weak one holds no
// count, so the entity can go while the reactor still listens.
template <class R, class E> Nax::Ptr<R> attach(const Nax::Ptr<E>& entity, bool weak = false) {
  Nax::Ptr<R> reactor(new R);
  reactor->isRegisteredNotifieeIs(true);
  reactor->notifierIs(entity);
  if (weak) {
    reactor->isWeakReferenceIs(true);
  }
  return reactor;
}

// The kind of object that puts a reactor at the head of its entity's list.
class FakeStreamAdapter : public Nax::Entity::NaxNboAttrLogSa {
public:
  FakeStreamAdapter() : NaxNboAttrLogSa(0u, 0u, Nax::Ptr<Nax::NboAttrLog::Out>(), nullptr) {}
};

template <class R> class AdapterReactor : public R {
public:
  const Nax::PtrInterface* naxReactor() const noexcept override { return adapter_.get(); }

private:
  Nax::Ptr<FakeStreamAdapter> adapter_{Nax::StreamAdapter::adapterNew<FakeStreamAdapter>()};
};

// A value of each attribute type that differs from its default.
template <class T> T sample() {
  if constexpr (std::is_same_v<T, Nax::String8>) {
    return Nax::String8("sample");
  } else if constexpr (std::is_same_v<T, bool>) {
    return true;
  } else if constexpr (std::is_same_v<T, Dulo::IntfId>) {
    return Dulo::IntfId("Ethernet7");
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(1);
  } else if constexpr (Nax::isPtr<T>) {
    return T(new typename T::element_type("sample"));
  } else {
    return T(7);
  }
}

// One mutator of entity type E: what it changes, the handler it must call and the identifier a
// failing handler is reported with.
template <class E> struct MutatorRow {
  const char* name;
  Nax::AttributeId id;
  const char* handler;
  std::function<void(E&)> change;
  std::function<void(E&)> repeat; // sets the value already held
};

#define CONFIG_TEST_ROW(E, id, name, Name)                                                         \
  MutatorRow<E> {                                                                                  \
#name, id, "on" #Name,                                                                         \
        [](E& e) { e.name##Is(sample<std::decay_t<decltype(e.name())>>()); },                      \
        [](E& e) { e.name##Is(e.name()); }   \
  }

// For each row, on a new entity from `make` with reactors R: the value held changes nothing; a new
// one is stored, counted once and announced through the row's handler only, a failing reactor
// hears of its failure with the row's identifier and the next reactor is still called.
template <class R, class E, class Make>
void checkMutators(const std::vector<MutatorRow<E>>& rows, Make make) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto entity = make();
    auto failing = attach<R>(entity);
    auto next = attach<R>(entity);
    row.repeat(*entity);
    EXPECT_EQ(entity->version(), 0u);
    EXPECT_TRUE(next->calls.empty());

    failing->throwOn = row.handler;
    row.change(*entity);
    EXPECT_EQ(entity->version(), 1u);
    EXPECT_EQ(failing->calls,
              (std::vector<std::string>{row.handler, "exception " + std::to_string(row.id)}));
    EXPECT_EQ(next->calls, std::vector<std::string>{row.handler});

    row.repeat(*entity);
    EXPECT_EQ(entity->version(), 1u);
    EXPECT_EQ(next->calls.size(), 1u);
    EXPECT_EQ(entity->attributeString(row.id).str(), row.name);
  }
}

} // namespace ConfigTest

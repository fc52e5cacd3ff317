// Recording reactors and small helpers shared by the configuration-model tests.
#pragma once

#include <Phy88E1680.h>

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

struct PhyConfigRecorder : Recorder<Hardware::Phy::PhyConfig::Notifiee> {
  HARDWARE_PHY_CONFIG_ATTRS(CONFIG_TEST_RECORD)
};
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
class FakeStreamAdapter : public Nax::Entity::NaxNboAttrLogSa {};

template <class R> class AdapterReactor : public R {
public:
  const Nax::PtrInterface* naxReactor() const noexcept override { return adapter_.get(); }

private:
  Nax::Ptr<FakeStreamAdapter> adapter_{new FakeStreamAdapter};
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

} // namespace ConfigTest

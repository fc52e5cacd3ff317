// A minimal entity type built on the shared entity mechanism, and a reactor that records what it
// hears, so the core can be tested apart from any model type.
#pragma once

#include "nax/Entity.h"
#include "nax/Expect.h"
#include "nax/StreamAdapter.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace NaxTest {

class Widget : public Nax::NotifyingEntity {
public:
  class NotifieeConst;
  static constexpr Nax::AttributeId levelId = 300;
  static constexpr Nax::AttributeId slotId = 301;

  explicit Widget(Nax::Name name, int* destroyed = nullptr)
      : NotifyingEntity(std::move(name)), destroyed_(destroyed) {}
  ~Widget() override {
    if (destroyed_) {
      ++*destroyed_;
    }
  }

  int level() const noexcept {
    readCountInc();
    return level_;
  }
  void levelIs(int value);
  void slotNotify(int slot);

private:
  int* destroyed_;
  int level_ = 0;
};

class Widget::NotifieeConst : public Nax::EntityNotifiee<Widget> {
public:
  virtual void onLevel() {}
  virtual void onSlot(int) {}
};

inline void Widget::levelIs(int value) { attrIs(level_, value, levelId, &NotifieeConst::onLevel); }
inline void Widget::slotNotify(int slot) { notify(slotId, &NotifieeConst::onSlot, slot); }

// An entity of another type, which a Widget reactor refuses as notifier.
class Gadget : public Nax::Entity {
public:
  using Entity::Entity;
};

// Where a reactor wants to stand in the list.
enum class Kind {
  plain,   // naxReactor() is the reactor itself: the tail
  adapter, // naxReactor() is a stream adapter: the head
  none,    // naxReactor() is null: the tail
};

// Records every call as "<tag>.<event>" into a log shared by the reactors of one test.
class Probe : public Widget::NotifieeConst {
public:
  Probe(std::string tag, std::vector<std::string>& log, Kind kind = Kind::plain)
      : tag_(std::move(tag)), log_(log), kind_(kind) {
    if (kind == Kind::adapter) {
      adapter_ = Nax::StreamAdapter::adapterNew<Nax::Entity::NaxNboAttrLogSa>(
          0u, 0u, Nax::Ptr<Nax::NboAttrLog::Out>(), nullptr);
    }
  }
  ~Probe() override { log_.push_back(tag_ + ".destroyed"); }

  // Run inside the handler, before it throws (when it does).
  std::function<void()> action;
  bool throwInHandler = false;
  bool throwInExceptionHandler = false;
  Nax::AttributeId expectIdSeen = 1;

  void onLevel() override { handle("level"); }
  void onSlot(int slot) override { handle("slot" + std::to_string(slot)); }
  void onZeroReferences() override { handle("zero"); }
  void onNotificationException(Nax::AttributeId id) override {
    log_.push_back(tag_ + ".exception" + std::to_string(id));
    if (throwInExceptionHandler) {
      throw std::runtime_error("exception handler failed");
    }
  }
  const Nax::PtrInterface* naxReactor() const noexcept override {
    switch (kind_) {
    case Kind::adapter:
      return adapter_.get();
    case Kind::none:
      return nullptr;
    case Kind::plain:
      break;
    }
    return this;
  }

private:
  void handle(const std::string& event) {
    log_.push_back(tag_ + "." + event);
    expectIdSeen = Nax::Expect::currentId();
    if (action) {
      action();
    }
    if (throwInHandler) {
      throw std::runtime_error("handler failed");
    }
  }

  std::string tag_;
  std::vector<std::string>& log_;
  Kind kind_;
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapter_;
};

} // namespace NaxTest

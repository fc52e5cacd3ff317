// What the attribute-log tests share: two joined sides, a small entity type with a stream adapter
// of its own, and a reader that reads a record's payload back by the types of expected values.
#pragma once

#include "nax/AttrLogTestHooks.h"
#include "nax/Demuxer.h"
#include "nax/Entity.h"
#include "nax/FlowOut.h"
#include "nax/NboAttrLog.h"
#include "nax/StreamAdapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace AttrLogTest {

using namespace Nax;
using namespace Nax::NboAttrLog;
using Token = Nax::Connection::Out::TransactToken;

class Thing;
class ThingAdapter;

// The reactor of a ThingAdapter: its naxReactor() is the adapter, so it stands at the head.
class ThingReactor : public EntityNotifiee<Thing> {
public:
  const PtrInterface* naxReactor() const noexcept override;
  void onZeroReferences() override;
  ThingAdapter* adapter = nullptr;
};

class Thing : public NotifyingEntity {
public:
  using NotifyingEntity::NotifyingEntity;
  Ptr<const NaxNboAttrLogSa> naxNboAttrLogSa(const Ptr<const Out>& out) const override;
};

// An adapter as the entity types build theirs: its constructor hands itself out counted to its
// reactor, and it keeps what the reader is given for the tests.
class ThingAdapter : public Entity::NaxNboAttrLogSa {
public:
  ThingAdapter(Nax_BitSet bits, const Ptr<Thing>& thing, const Ptr<Out>& out)
      : NaxNboAttrLogSa(bits, 1, out, nullptr), reactor_(new ThingReactor) {
    Ptr<ThingAdapter> self(this); // as a factory taking a counted adapter would
    reactor_->adapter = self.get();
    reactor_->isRegisteredNotifieeIs(true);
    reactor_->notifierIs(thing);
    reactor_->isWeakReferenceIs(true);
    if (flag(weakReference)) {
      isWeakReferenceIs(true);
    }
    notifierIs(thing);
  }
  ~ThingAdapter() override {
    isWeakReferenceIs(false);
    reactor_->isRegisteredNotifieeIs(false);
    reactor_->notifierIs(nullptr);
    reactor_->adapter = nullptr;
  }

  const Ptr<ThingReactor>& reactor() const noexcept { return reactor_; }

  void handleAttrDeserialization(AttributeId aid, DeserializationOptions options,
                                 std::uint32_t size, const Ptr<In>& in) override {
    received.push_back({aid, size});
    if (reader) {
      reader(*nboAttrLogOut()->reverseLog());
    } else {
      NaxNboAttrLogSa::handleAttrDeserialization(aid, options, size, in);
    }
  }

  struct Received {
    AttributeId aid;
    std::uint32_t size;
    friend bool operator==(const Received&, const Received&) = default;
  };
  std::vector<Received> received;
  std::function<void(In&)> reader;

private:
  Ptr<ThingReactor> reactor_;
};

inline const PtrInterface* ThingReactor::naxReactor() const noexcept {
  return adapter ? static_cast<const PtrInterface*>(adapter) : this;
}

inline void ThingReactor::onZeroReferences() {
  if (adapter) {
    adapter->onZeroReferences();
  }
}

inline Ptr<const Entity::NaxNboAttrLogSa> Thing::naxNboAttrLogSa(const Ptr<const Out>& out) const {
  for (auto* r = reactorList().head(); r; r = r->nextReactor()) {
    auto* a = dynamic_cast<const ThingAdapter*>(r->naxReactor());
    if (a && a->nboAttrLogOut().get() == out.get()) {
      return Ptr<const NaxNboAttrLogSa>(a);
    }
  }
  return {};
}

struct Sides : ::testing::Test {
  explicit Sides(std::uint32_t capacity = ConnectionSide::defaultCapacity) {
    auto [a, b] = ConnectionSide::pairNew("alpha", "beta", capacity);
    left = a;
    right = b;
    testHooks(left->out()).traceIs(true);
  }

  const Ptr<Out>& out() const { return left->out(); }
  const Ptr<In>& peerIn() const { return right->in(); }

  Ptr<ConnectionSide> left;
  Ptr<ConnectionSide> right;
};

// Reads the current record's payload back, value by value, with the reader for the type of each
// expected value.
inline std::vector<TraceValue> readAs(In& in, const std::vector<TraceValue>& expected) {
  using T = TraceValue::Type;
  std::vector<TraceValue> got;
  for (const TraceValue& e : expected) {
    switch (e.type) {
    case T::boolean:
      got.push_back(TraceValue::boolean(in.nextbool()));
      break;
    case T::u8:
      got.push_back(TraceValue::u8(in.nextU8()));
      break;
    case T::s8:
      got.push_back(TraceValue::s8(in.nextS8()));
      break;
    case T::u16:
      got.push_back(TraceValue::u16(in.nextU16()));
      break;
    case T::u32:
      got.push_back(TraceValue::u32(in.nextU32()));
      break;
    case T::s32:
      got.push_back(TraceValue::s32(in.nextint()));
      break;
    case T::u64:
      got.push_back(TraceValue::u64(in.nextU64()));
      break;
    case T::f64:
      got.push_back(TraceValue::f64(in.nextdouble()));
      break;
    case T::entityId:
      got.push_back(TraceValue::entity(in.nextEntityId()));
      break;
    case T::text:
      got.push_back(TraceValue::string(in.nextString().view()));
      break;
    case T::typeId:
      got.push_back(TraceValue::typeName(in.nextTypeId().name.view()));
      break;
    case T::piece: {
      String8::Iterator text;
      Ptr<Nax::Connection::In>(&in) >> text;
      got.push_back(TraceValue::piece(text.total(), 0, text.view()));
      break;
    }
    case T::section:
      got.push_back(TraceValue::section(in.nextPayloadSection()));
      break;
    }
  }
  return got;
}

} // namespace AttrLogTest

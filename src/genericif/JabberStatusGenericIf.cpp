// The generic wrapper of a JabberStatus value, which holds its own copy and has no entity, and the
// list constructors of JabberStatus and of the chip configuration.
#include "genericif/GenericIfImpl.h"

namespace Hardware::Alaska {

namespace Generic {
namespace {

using Stat = Orv::ConditionOrChangedStat;

template <auto Field>
Nax::Ptr<Nax::GenericIf> fieldGet(const JabberStatus& value, bool isConst, Nax::HeldValue& held) {
  return held.holderOf(value.*Field, isConst);
}
template <auto Field>
void fieldSet(JabberStatus& value, const Nax::GenericIf* given, const char* name) {
  using T = std::remove_cvref_t<decltype(value.*Field)>;
  value.*Field = argumentOf<T>(given, name);
}
void updateSet(JabberStatus& value, const Nax::GenericIf* given, const char* name) {
  value.updateIs(argumentOf<Orv::ConditionOrChanged>(given, name));
}

// The value's fields and its update, as scalar attributes; `update` can only be written.
constexpr ScalarRow<JabberStatus> fields[] = {
    {2, "current", &fieldGet<&Stat::current>, &fieldSet<&Stat::current>},
    {3, "changes", &fieldGet<&Stat::changes>, &fieldSet<&Stat::changes>},
    {4, "lastChange", &fieldGet<&Stat::lastChange>, &fieldSet<&Stat::lastChange>},
    {5, "update", nullptr, &updateSet},
};
constexpr AttributeId wholeValueId = 0;
constexpr AttributeId doUpdateId = 6;
constexpr Nax::Table::CtorArg doUpdateArgs[] = {
    {"val", "U1"}, {"changed", "U1"}, {"timestamp", "double"}};
constexpr Nax::Table::CtorArg chipArgs[] = {{"name", "Nax::Name"}, {"chipId", "U8"}};

} // namespace
} // namespace Generic

class JabberStatus::GenericIf_ final : public Nax::GenericIfPtrInterface {
public:
  GenericIf_(const JabberStatus& value, bool isConst)
      : GenericIfPtrInterface(isConst), value_(value) {
    nax_bitSetIs(Generic::notifyingFlag);
    isRegisteredNotifieeIs(true); // without notifier: only the flag
  }

  // A new wrapper, switched on.
  static Nax::Ptr<Nax::GenericIf> make(const JabberStatus& value, bool isConst) {
    Nax::Ptr<GenericIf_> w = Nax::newCounted<GenericIf_>(value, isConst);
    w->hasNotificationActiveIs(true);
    return w;
  }

  static Nax::Ptr<Nax::GenericIf> genericIfListConstructor(const Nax::Ptr<const GenericIf>& args) {
    Generic::parsedArguments<std::tuple<>>(args.get(), {}, "JabberStatus");
    return make(JabberStatus(), false);
  }

  Nax::NaxType* type() const override { return JabberStatus::_fwkType(); }
  // Only its own type: the held value is a JabberStatus, not to be taken as its base.
  const void* voidPtrIs(const Nax::Ptr<const Nax::NaxType>& asked) const override {
    if (asked.get() != JabberStatus::_fwkType()) {
      throwTypeException("JabberStatus");
    }
    return &value_;
  }
  Nax::AttributeId attributeId(const Nax::String8& name) const override {
    for (const auto& row : Generic::fields) {
      if (name == row.name) {
        return row.id;
      }
    }
    if (name == "doUpdate") {
      return Generic::doUpdateId;
    }
    if (const Nax::Ptr<Nax::NaxAttr> attr = type()->typeAttr()->attr(Nax::Name(name))) {
      return attr->id();
    }
    return GenericIf::attributeId(name);
  }
  Nax::Ptr<Nax::GenericIf> attributeOp(const AttributeOp& op,
                                       const Nax::Ptr<const GenericIf>& index,
                                       const Nax::Ptr<Nax::GenericIf>& value) override {
    Generic::constRule(*this, op);
    if (const auto* row =
            Generic::rowOf<Generic::ScalarRow<JabberStatus>>(Generic::fields, op.aid)) {
      return Generic::scalarOp(*row, &value_, op, index, value, isConst(), held_);
    }
    if (op.aid == Generic::doUpdateId) {
      return doUpdate(op, index);
    }
    if (op.aid == Generic::wholeValueId && op.opId == AttributeOp::opEqual) {
      if (!index) {
        throwTypeException("naxOpArg");
      }
      return Nax::valueGenericIf(value_ == Nax::heldValue<JabberStatus>(*index), isConst());
    }
    return GenericIf::attributeOp(op, index, value);
  }
  Nax::String8 strRep() const override { return valueToStrep(value_); }
  Nax::Ptr<Nax::GenericIf> clone() const override { return make(value_, isConst()); }

  void hasNotificationActiveIs(bool on) override { Generic::notificationSwitched(*this, on); }
  void naxDoZombieReactors(bool marked) override {
    if (marked != naxMarkedForDeletion()) {
      naxMarkedForDeletionIs(marked);
    }
  }

private:
  // Requested with opGet, so that a const wrapper carries it out too: the update is a reading of
  // the condition, not a write of the value's fields.
  Nax::Ptr<Nax::GenericIf> doUpdate(const AttributeOp& op, const Nax::Ptr<const GenericIf>& args) {
    if (op.opId != AttributeOp::opGet) {
      throwOpNotSupportedException("doUpdate", op.opId, false);
    }
    const auto [val, changed, timestamp] = Generic::parsedArguments<std::tuple<U1, U1, double>>(
        args.get(), Generic::doUpdateArgs, "doUpdate");
    value_.doUpdate(val, changed, timestamp);
    return nullptr;
  }

  JabberStatus value_;
  Nax::HeldValue held_;
};

template <>
Nax::Ptr<Nax::GenericIf> Generic::genericIfOfValue<JabberStatus>(const void* value, bool isConst) {
  return JabberStatus::GenericIf_::make(
      value ? *static_cast<const JabberStatus*>(value) : JabberStatus(), isConst);
}

template <>
Nax::Ptr<Nax::GenericIf> Generic::genericIfOfList<JabberStatus>(const Nax::GenericIf* args) {
  return JabberStatus::GenericIf_::genericIfListConstructor(Nax::Ptr<const Nax::GenericIf>(args));
}

// A new chip configuration from (name, chipId): without parent and in no collection, kept alive
// by the wrapper it comes back in.
template <>
Nax::Ptr<Nax::GenericIf>
Generic::genericIfOfList<Phy88E1680ChipConfig>(const Nax::GenericIf* args) {
  const auto [name, chipId] = Generic::parsedArguments<std::tuple<Nax::Name, unsigned char>>(
      args, Generic::chipArgs, "Phy88E1680ChipConfig");
  return Nax::entityGenericIf(phy88E1680ChipConfigFactory(name, chipId), false);
}

} // namespace Hardware::Alaska

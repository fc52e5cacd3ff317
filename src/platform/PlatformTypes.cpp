// Descriptors of the platform types and the text reader of U1.
#include "nax/NaxType.h"
#include "nax/Text.h"
#include "platform/Types.h"

// Reads one flag from the front of the text and moves the caller's iterator past it, so that
// reading can go on from there: "True,x" takes four characters and leaves ",x". `end` must not lie
// before `it`, as the difference is converted to an unsigned length.
U1::U1(Nax::String8::CharIterator& it, const Nax::String8::CharIterator& end) {
  const std::string_view rest(it, static_cast<std::size_t>(end - it));
  for (const auto& [text, value] : {std::pair{"True", true}, std::pair{"False", false}}) {
    // Only the front is compared, with case: "true" does not match, while "Trueish" does and
    // leaves "ish". A rest shorter than the word, or empty, simply does not match.
    if (rest.starts_with(text)) {
      it += std::string_view(text).size();
      v_ = value;
      return;
    }
  }
  // Reached with `it` still where the caller had it, since it moves only on a match.
  Nax::throwRangeException("U1 value must be True or False");
}

Nax::String8 valueToStrep(const U1& v) { return v ? "True" : "False"; }

Nax::NaxType* U1::_fwkType() { return Nax::frameworkType<U1>("U1"); }

Nax::NaxType* PhyAlaskaTypes::PortId::_fwkType() {
  return Nax::frameworkType<PortId>("PhyAlaskaTypes::PortId");
}

Nax::NaxType* Orv::ConditionOrChanged::_fwkType() {
  return Nax::frameworkType<ConditionOrChanged>("Orv::ConditionOrChanged");
}

Nax::NaxType* Orv::ConditionOrChangedStat::_fwkType() {
  // A value type has no base descriptor to name, hence the null where entity types pass Entity's;
  // the function after it adds the fields to the descriptor it is given.
  return Nax::frameworkType<ConditionOrChangedStat>(
      "Orv::ConditionOrChangedStat", nullptr, [](Nax::NaxType* t) {
        // The fields, as the generic interface reaches them.
        constexpr Nax::NaxAttr::AttrFlags field{0x00220143, 0x01000400};
        Nax::frameworkAttrIs(t, "current", U1::_fwkType(), field, 2, 2);
        Nax::frameworkAttrIs(t, "changes", Nax::Builtin<unsigned int>::_fwkType(), field, 2, 3);
        Nax::frameworkAttrIs(t, "lastChange", Nax::Builtin<double>::_fwkType(), field, 2, 4);
      });
}

Nax::NaxType* Orv::CountOrChangedStat::_fwkType() {
  return Nax::frameworkType<CountOrChangedStat>("Orv::CountOrChangedStat");
}

Nax::NaxType* Hardware::PhyStatus::PcsLinkStatus::_fwkType() {
  return Nax::frameworkType<PcsLinkStatus>("Hardware::PhyStatus::PcsLinkStatus");
}

Nax::NaxType* Interface::_fwkType_EthSpeed() {
  return Nax::frameworkType<EthSpeed>("Interface::EthSpeed");
}

Nax::NaxType* Interface::_fwkType_EthDuplex() {
  return Nax::frameworkType<EthDuplex>("Interface::EthDuplex");
}

Nax::NaxType* Interface::EthPhyIntfStatus::_fwkType() {
  return Nax::frameworkType<EthPhyIntfStatus>("Interface::EthPhyIntfStatus",
                                              &Nax::Entity::_fwkType);
}

// The model's value type: a condition statistic registered under its own name.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "model/TypeTable.h"
#include "nax/String.h"
#include "nax/Text.h"
#include "platform/Types.h"

#include <iosfwd>

namespace Nax {
struct StreamBogon;
namespace NboAttrLog {
class In;
class Out;
} // namespace NboAttrLog
} // namespace Nax

namespace Hardware::Alaska {

class JabberStatus : public Orv::ConditionOrChangedStat {
public:
  class _Type;
  class GenericIf_;

  JabberStatus() noexcept = default;
  // Reads one text form at `it` and leaves `it` after it; bad text raises RangeException.
  JabberStatus(Nax::String8::CharIterator& it, const Nax::String8::CharIterator& end);
  // Reads a value from an attribute log as the base's reader does; a short or out-of-range value
  // raises the base's exception and leaves the input before it.
  JabberStatus(Nax::NboAttrLog::In* in, Nax::StreamBogon);

  bool operator==(const JabberStatus& other) const noexcept;
  bool operator!=(const JabberStatus& other) const noexcept;

  static Nax::NaxType* _fwkType();
  Nax::NaxType* fwkType() const { return _fwkType(); }
};

// "Value('Hardware::Alaska::JabberStatus', ** {'current': ..., 'changes': ..., 'lastChange': ...})"
Nax::String8 valueToStrep(const JabberStatus& value);
// Writes the value to an attribute log as its base.
const Nax::Ptr<Nax::NboAttrLog::Out>& operator<<(const Nax::Ptr<Nax::NboAttrLog::Out>& out,
                                                 const JabberStatus& value);
// Writes the bytes of the text form as they are.
std::ostream& operator<<(std::ostream& os, const JabberStatus& value);

template <> struct Schema::TypeTable<JabberStatus> {
  static constexpr TypeRow row{
      "JabberStatus", &Orv::ConditionOrChangedStat::_fwkType, false, {}, {}};
};

// Its generic interface supplies the descriptor's own operations.
class JabberStatus::_Type : public Schema::ModelType<JabberStatus> {};

} // namespace Hardware::Alaska

extern template Hardware::Alaska::JabberStatus
Nax::strepToValue<Hardware::Alaska::JabberStatus>(const Nax::String8&,
                                                  Hardware::Alaska::JabberStatus*);

#include "Phy88E1680/detail/MacroScopeEnd.h"

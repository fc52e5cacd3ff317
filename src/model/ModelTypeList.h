// The model's types in declaration order, the order of their registration and of the load.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/JabberStatus.h"
#include "model/Phy88E1680ChipConfig.h"
#include "model/Phy88E1680ChipConfigDir.h"
#include "model/Phy88E1680CoreConfig.h"
#include "model/Phy88E1680PortConfig.h"
#include "model/Phy88E1680PortConfigDir.h"
#include "model/Phy88E1680PortLine.h"
#include "model/Phy88E1680PortStatus.h"
#include "model/Phy88E1680PortStatusDir.h"
#include "model/Phy88E1680PortSystem.h"
#include "model/TypeTable.h"
#include "nax/NaxType.h"

#include <cstddef>
#include <string_view>

namespace Nax {
class IntrospectionReactor;
}

namespace Hardware::Alaska {

struct ModelTypeEntry {
  Nax::NaxType* (*fwkType)();
  std::size_t size;
  const Schema::TypeRow* row;
};

template <class X>
inline constexpr ModelTypeEntry modelTypeEntry{&X::_fwkType, sizeof(X), &Schema::TypeTable<X>::row};

// One line per type, in declaration order.
// clang-format off
inline constexpr ModelTypeEntry modelTypes[] = {
    modelTypeEntry<Phy88E1680PortConfig>,
    modelTypeEntry<Phy88E1680PortLine>,
    modelTypeEntry<Phy88E1680PortSystem>,
    modelTypeEntry<JabberStatus>,
    modelTypeEntry<Phy88E1680PortStatus>,
    modelTypeEntry<Phy88E1680PortConfigDir>,
    modelTypeEntry<Phy88E1680PortStatusDir>,
    modelTypeEntry<Phy88E1680CoreConfig>,
    modelTypeEntry<Phy88E1680ChipConfig>,
    modelTypeEntry<Phy88E1680ChipConfigDir>,
};
// clang-format on

// Registers one type from its table row: the type with its base, size, flags and constructor
// arguments, the copies of its base's attributes, then its own attributes and collections.
void registerModelType(Nax::IntrospectionReactor& reactor, const ModelTypeEntry& entry);

constexpr std::size_t modelTypeCount = std::size(modelTypes);
inline constexpr std::size_t noKeptSlot = ~std::size_t{0};

// Where the kept descriptors of the type at `index` start among all types' kept descriptors.
constexpr std::size_t keptStart(std::size_t index) noexcept {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start += Schema::keptCount(*modelTypes[i].row);
  }
  return start;
}

// The slot of attribute `id` of the type at `index` among the kept descriptors; noKeptSlot when
// the attribute's descriptor is not kept.
constexpr std::size_t keptSlot(std::size_t index, Nax::AttributeId id) noexcept {
  std::size_t slot = keptStart(index);
  for (const Schema::AttrRow& a : modelTypes[index].row->attrs) {
    if (Schema::isKept(a.kind)) {
      if (a.id == id) {
        return slot;
      }
      ++slot;
    }
  }
  return noKeptSlot;
}

// The index of model type X in modelTypes, found by its name (a comparison of addresses is not a
// constant expression everywhere).
template <class X> constexpr std::size_t modelTypeIndex() noexcept {
  const std::string_view name = Schema::TypeTable<X>::row.shortName;
  for (std::size_t i = 0; i < modelTypeCount; ++i) {
    if (name == modelTypes[i].row->shortName) {
      return i;
    }
  }
  return modelTypeCount;
}

// The kept descriptor in `slot`, null when the load did not find it.
const Nax::NaxAttr* keptAttrAtSlot(std::size_t slot) noexcept;

// The kept descriptor of attribute `id` of model type X, reached without a search: the stream
// adapters' gates pass it on when they refuse a write to a read-only copy.
template <class X, Nax::AttributeId id> const Nax::NaxAttr* keptAttrOf() noexcept {
  constexpr std::size_t slot = keptSlot(modelTypeIndex<X>(), id);
  static_assert(slot != noKeptSlot, "an attribute whose descriptor the load keeps");
  return keptAttrAtSlot(slot);
}

// The attribute descriptor that the load kept for attribute `id` of `type`: null when the load
// did not find it, or when the attribute is not one whose descriptor is kept (mutable attributes
// and collections). The stream adapters pass it on when they refuse a write to a read-only copy.
const Nax::NaxAttr* keptAttrOfType(const Nax::NaxType* type, Nax::AttributeId id) noexcept;

} // namespace Hardware::Alaska

#include "Phy88E1680/detail/MacroScopeEnd.h"

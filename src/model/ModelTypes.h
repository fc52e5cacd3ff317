// The model's types in declaration order, the order of their registration and of the load.
#pragma once

#include "model/JabberStatus.h"
#include "model/Phy88E1680PortStatus.h"
#include "model/TypeTable.h"
#include "nax/NaxType.h"

#include <cstddef>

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
inline constexpr ModelTypeEntry modelTypes[] = {
    modelTypeEntry<JabberStatus>,
    modelTypeEntry<Phy88E1680PortStatus>,
};

// Registers one type from its table row: the type with its base, size, flags and constructor
// arguments, the copies of its base's attributes, then its own attributes and collections.
void registerModelType(Nax::IntrospectionReactor& reactor, const ModelTypeEntry& entry);

// The attribute descriptor that the load kept for attribute `id` of `type`: null when the load
// did not find it, or when the attribute is not one whose descriptor is kept (mutable attributes
// and collections). The stream adapters pass it on when they refuse a write to a read-only copy.
const Nax::NaxAttr* naxKeptAttr(const Nax::NaxType* type, Nax::AttributeId id) noexcept;

} // namespace Hardware::Alaska

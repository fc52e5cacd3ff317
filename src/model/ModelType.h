// The descriptor of a model type X: `X::_Type` derives from ModelType<X>, which builds the
// framework base from X's table row, and `X::_fwkType()` reaches the one instance through
// descriptor().
#pragma once

#include "model/TypeTable.h"
#include "nax/NaxType.h"

namespace Hardware::Alaska {

// Registers the model with the introspection reactor, at most once per process and only while
// an enabled consumer is attached. Library-internal.
[[gnu::visibility("hidden")]] void naxInitQuandrel();

namespace Schema {

template <class X> class ModelType : public Nax::NaxType {
protected:
  // The base's descriptor is fetched before the name is built.
  ModelType() : ModelType(TypeTable<X>::row.base()) {}

private:
  explicit ModelType(Nax::NaxType* base)
      : Nax::NaxType(Nax::Name(TypeTable<X>::row.shortName), nullptr, base, {}) {}
};

// The process-wide descriptor held in `slot` (the type's own plain pointer), made on the first
// call: the registration gets its chance first, and may make the descriptor itself. A made
// descriptor keeps one reference for ever and is listed in its base's derived-type queue.
template <class D> Nax::NaxType* descriptor(D*& slot) {
  if (slot) {
    return slot;
  }
  naxInitQuandrel();
  if (slot) {
    return slot;
  }
  D* type = new D; // a throwing constructor frees the storage through the sized delete
  slot = type;
  type->referencesLeak();
  if (Nax::NaxType* base = type->base()) {
    base->derivedTypeQEnq(Nax::Ptr<Nax::NaxType>(type));
  }
  return type;
}

} // namespace Schema
} // namespace Hardware::Alaska

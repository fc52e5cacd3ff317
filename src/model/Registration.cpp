// The registration of the model with the framework's introspection reactor.
#include "model/ModelTypeList.h"
#include "nax/RegistrationReactor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace Hardware::Alaska {

namespace {

using Nax::NaxType;
using Schema::AttrKind;

// Set while a registration runs, so that the descriptor creations it causes do not enter it
// again; done only once a registration has completed.
enum class State : unsigned char { idle, running, done };
State state = State::idle;

constexpr std::size_t typeCount = std::size(modelTypes);

Nax::NaxAttr::AttrFlags flagsOf(AttrKind kind) {
  const Schema::KindFlags f = Schema::kindFlags(kind);
  return {f.first, f.second};
}

// Makes the descriptors that do not exist yet: the value types' bases, the model types by name,
// then the entity types' bases.
void fetchDescriptors() {
  for (const ModelTypeEntry& e : modelTypes) {
    if (!e.row->isEntity) {
      e.row->base();
    }
  }
  std::array<const ModelTypeEntry*, typeCount> byName;
  std::transform(std::begin(modelTypes), std::end(modelTypes), byName.begin(),
                 [](const ModelTypeEntry& e) { return &e; });
  std::sort(byName.begin(), byName.end(), [](const ModelTypeEntry* a, const ModelTypeEntry* b) {
    return std::strcmp(a->row->shortName, b->row->shortName) < 0;
  });
  for (const ModelTypeEntry* e : byName) {
    e->fwkType();
  }
  for (const ModelTypeEntry& e : modelTypes) {
    if (e.row->isEntity) {
      e.row->base();
    }
  }
}

void registerCollection(Nax::IntrospectionReactor& reactor, NaxType* type,
                        const Schema::AttrRow& a) {
  Nax::NaxTypeAttr* typeAttr = type->typeAttr();
  typeAttr->attrDel(a.name);
  Nax::Ptr<Nax::NaxAttr> coll;
  {
    // The owner's attribute of the key's name; null when the owner has none.
    Nax::Ptr<Nax::NaxAttr> keyAttr = typeAttr->attr(a.keyAttrName);
    coll = typeAttr->attrIs(a.name, Nax::Ptr<NaxType>(a.valueType()), keyAttr.get(), nullptr,
                            flagsOf(a.kind), a.id);
  }
  coll->keyTypeIs(a.keyType());
  const bool owning = a.kind == AttrKind::owningCollection;
  if (owning) {
    for (const Schema::CtorArg& arg : a.elementArgs) {
      coll->constructorArgNameQEnq(arg.name);
      coll->constructorArgTypeQEnq(arg.typeText);
    }
  }
  coll->keyAttrNameIs(a.keyAttrName);
  if (owning) {
    coll->collectionModeIs(0);
  }
  coll->collectionFlagsIs(34);
  type->attributeQEnq(coll);
  reactor.handleAttr(coll);
  reactor.handleAttrContextExit();
}

} // namespace

void registerModelType(Nax::IntrospectionReactor& reactor, const ModelTypeEntry& e) {
  NaxType* type = e.fwkType();
  NaxType* base = e.row->base();
  // A run that failed part way through may have given this type its arguments and attributes
  // already; this run gives them again from the start.
  type->registeredPartsDelAll();
  reactor.handleType(Nax::Ptr<const NaxType>(type), Nax::Ptr<const NaxType>(base));
  type->sizeIs(static_cast<unsigned int>(e.size));
  if (e.row->isEntity) {
    type->isEntityIs(true);
  } else {
    type->isValueTypeIs(true);
  }
  type->hasGenericIfSupportIs(true);
  for (const Schema::CtorArg& arg : e.row->ctorArgs) {
    type->constructorArgNameQEnq(arg.name);
    type->constructorArgTypeQEnq(arg.typeText);
  }
  // The base's attributes as the framework holds them now; the copy keeps enqueueing safe.
  const std::vector<Nax::Ptr<Nax::NaxAttr>> inherited = base->attributeQ();
  for (const Nax::Ptr<Nax::NaxAttr>& a : inherited) {
    Nax::Ptr<Nax::NaxAttr> copy = a->derivedCopy(type);
    type->attributeQEnq(copy);
    reactor.handleAttr(copy);
    reactor.handleAttrContextExit();
  }
  for (const Schema::AttrRow& a : e.row->attrs) {
    if (Schema::isCollection(a.kind)) {
      registerCollection(reactor, type, a);
      continue;
    }
    reactor.defNoninstantiatingAttr(
        Nax::Ptr<NaxType>(type), a.name, Nax::Ptr<NaxType>(a.valueType()),
        Nax::Ptr<NaxType>(a.keyType ? a.keyType() : nullptr), flagsOf(a.kind),
        static_cast<Nax::NaxAttr::NaxAttrIntrospectionFlags>(
            Schema::kindFlags(a.kind).introspection),
        a.id);
  }
  reactor.handleScopeExit();
}

namespace {

void registerModel(Nax::IntrospectionReactor& reactor) {
  fetchDescriptors();
  reactor.handleNameSpace("Hardware");
  reactor.handleNameSpace("Alaska");
  for (const ModelTypeEntry& e : modelTypes) {
    registerModelType(reactor, e);
  }
  reactor.handleScopeExit();
  reactor.handleScopeExit();
}

} // namespace

std::recursive_mutex& registrationMutex() {
  // Never destroyed: a descriptor may be asked for while static objects go.
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

void naxInitQuandrel() {
  const std::lock_guard lock(registrationMutex());
  if (state != State::idle) {
    return;
  }
  const Nax::Ptr<Nax::IntrospectionReactor> reactor = Nax::IntrospectionReactor::global();
  const Nax::Ptr<Nax::IntrospectionReactor::Consumer>& consumer = reactor->consumer();
  if (!consumer || !consumer->enabled()) {
    return;
  }
  state = State::running;
  try {
    registerModel(*reactor);
  } catch (...) {
    // Not done: a later call tries again.
    state = State::idle;
    throw;
  }
  state = State::done;
}

} // namespace Hardware::Alaska

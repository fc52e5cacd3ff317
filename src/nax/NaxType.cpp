#include "nax/NaxType.h"

#include "nax/Exception.h"
#include "nax/RegistrationReactor.h"

#include <atomic>
#include <mutex>
#include <string>

namespace Nax {

namespace {

using Op = IntrospectionReactor::Op;
using Call = IntrospectionReactor::Call;

// Never destroyed: descriptors outlive every static object.
std::map<Name, const NaxType*>& registry() {
  // Built on first use, so a descriptor made during static initialisation of another source file
  // already finds the map.
  static auto* names = new std::map<Name, const NaxType*>;
  return *names;
}

// Guards the registry and the derived-type queues: a descriptor is made on first use, and two
// threads may first use two types at once. Never destroyed, like the registry.
std::mutex& descriptorMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::atomic<NaxType::TypeNodeHook> typeNodeHook = nullptr;

// The attribute called, as recorded: a type attribute stands for its type.
Call attrCall(Op op, const NaxAttr& attr) {
  Call c(op);
  c.type = attr.owner();
  if (!dynamic_cast<const NaxTypeAttr*>(&attr)) {
    c.attr = attr.name();
  }
  return c;
}

// Being noreturn, it can stand as the whole body of a function that must return a value.
[[noreturn]] void refuse(const NaxType& type, const char* operation) {
  throwInternalException("type " + type.name().str() + " has no operation " + operation);
}

} // namespace

NaxType::NaxType(Name name, NaxType* scope, NaxType* base, const NaxTypeFlags& flags)
    : Entity(std::move(name)), scope_(scope), base_(base), flags_(flags),
      typeAttr_(new NaxTypeAttr(this)) {
  sharedByThreadsIs();
}

NaxType::~NaxType() {
  const std::lock_guard lock(descriptorMutex());
  auto& names = registry();
  for (auto it = names.begin(); it != names.end();) {
    it = it->second == this ? names.erase(it) : std::next(it);
  }
}

void NaxType::typeNodeIs(const NaxType* type, const Name& fullName) {
  {
    const std::lock_guard lock(descriptorMutex());
    registry()[fullName] = type;
    type->typeNodeName_ = fullName;
  }
  if (const TypeNodeHook hook = typeNodeHook) {
    hook(type, fullName);
  }
}

NaxType* NaxType::typeNode(const Name& fullName) {
  const std::lock_guard lock(descriptorMutex());
  auto& names = registry();
  auto it = names.find(fullName);
  return it == names.end() ? nullptr : const_cast<NaxType*>(it->second);
}

void NaxType::typeNodeHookIs(TypeNodeHook hook) noexcept { typeNodeHook = hook; }

String8 NaxType::fullName() const {
  const std::lock_guard lock(descriptorMutex());
  return typeNodeName_.empty() ? String8(name()) : String8(typeNodeName_);
}

void NaxType::typeFlagsIs(const NaxTypeFlags& flags) {
  Call c(Op::typeFlagsIs, this);
  c.word1 = flags.first;
  c.word2 = flags.second;
  IntrospectionReactor::record(std::move(c));
  flags_ = flags;
}

void NaxType::typeFlagsDoEmbeddedWriteConstraints() {
  IntrospectionReactor::record(Call(Op::typeFlagsDoEmbeddedWriteConstraints, this));
}

// The bit call is recorded even when nothing changes; the constraints call follows only if the
// word differs. With word 5, bit 4 and on false, the word becomes 1 and both are recorded;
// repeating the call leaves 1 and records just the first.
void NaxType::flagBitIs(std::uint32_t FlagWords::*word, std::uint32_t bit, bool on, int op) {
  Call c(static_cast<Op>(op), this);
  c.word1 = on;
  IntrospectionReactor::record(std::move(c));
  const std::uint32_t old = flags_.*word;
  flags_.*word = on ? (old | bit) : (old & ~bit);
  if (flags_.*word != old) {
    typeFlagsDoEmbeddedWriteConstraints();
  }
}

void NaxType::isEntityIs(bool on) {
  flagBitIs(&NaxTypeFlags::second, isEntityBit, on, static_cast<int>(Op::isEntityIs));
}
void NaxType::hasGenericIfSupportIs(bool on) {
  flagBitIs(&NaxTypeFlags::second, hasGenericIfSupportBit, on,
            static_cast<int>(Op::hasGenericIfSupportIs));
}
void NaxType::isValueTypeIs(bool on) {
  flagBitIs(&NaxTypeFlags::first, valueTypeBit, on, static_cast<int>(Op::isValueTypeIs));
}

void NaxType::sizeIs(unsigned int size) {
  Call c(Op::sizeIs, this);
  c.word1 = size;
  IntrospectionReactor::record(std::move(c));
  size_ = size;
}

void NaxType::derivedTypeQEnq(const Ptr<NaxType>& derived) {
  const std::lock_guard lock(descriptorMutex());
  derivedTypeQ_.push_back(derived);
}

void NaxType::constructorArgNameQEnq(Name name) {
  // The call must be built before the name is moved into the list, or it would record a moved-from
  // value.
  IntrospectionReactor::record(Call(Op::constructorArgNameQEnq, this, {}, name));
  ctorArgNames_.push_back(std::move(name));
}

void NaxType::constructorArgTypeQEnq(Name typeText) {
  IntrospectionReactor::record(Call(Op::constructorArgTypeQEnq, this, {}, typeText));
  ctorArgTypes_.push_back(std::move(typeText));
}

// The recorded form of attributeDefine. The call carries both this type and the attribute's owner,
// which are not required to be the same.
void NaxType::attributeQEnq(const Ptr<NaxAttr>& attr) {
  Call c(Op::attributeQEnq, this, {}, attr->name(), attr->owner());
  c.id = attr->id();
  IntrospectionReactor::record(std::move(c));
  attributeDefine(attr);
}

// A second attribute of the same name joins the queue beside the first but replaces it in the
// index, so the two can differ.
void NaxType::attributeDefine(const Ptr<NaxAttr>& attr) {
  attributeQ_.push_back(attr);
  typeAttr_->attrIndexIs(attr);
}

void NaxType::attributeQDel(const NaxAttr* attr) noexcept {
  std::erase_if(attributeQ_, [attr](const Ptr<NaxAttr>& a) { return a.get() == attr; });
}

// Retired attributes stay referenced instead of being released here. Both the index and the queue
// are gathered, because attrIs files an attribute in the index alone and a replaced one remains in
// the queue alone; one found in both is listed twice. The copying has to come before the two are
// emptied. Flags, size and registered names are kept.
void NaxType::registeredPartsDelAll() {
  ctorArgNames_.clear();
  ctorArgTypes_.clear();
  for (const auto& [name, attr] : typeAttr_->attrs()) {
    retiredAttributes_.push_back(attr);
  }
  retiredAttributes_.insert(retiredAttributes_.end(), attributeQ_.begin(), attributeQ_.end());
  attributeQ_.clear();
  typeAttr_->attrIndexDelAll();
}

Ptr<Entity> NaxType::newEntity(const Name&, Dir*) const { refuse(*this, "newEntity"); }
Ptr<Entity> NaxType::newEntity(const Ptr<NboAttrLog::In>&, Nax_BitSet, unsigned int,
                               PtrInterface*) const {
  refuse(*this, "newEntity");
}
// Unlike its neighbours, this default accepts the call and does nothing.
void NaxType::childAttrLogIs(const Ptr<const NaxAttr>&, const Ptr<PtrInterface>&,
                             const Ptr<NboAttrLog::Out>&) const {}
Ptr<GenericIf> NaxType::genericIf(const void*, bool) const { refuse(*this, "genericIf"); }
Ptr<GenericIf> NaxType::genericIf(const GenericIf*, bool) const { refuse(*this, "genericIf"); }
Ptr<GenericIf> NaxType::genericIf(const String8&, bool) const { refuse(*this, "genericIf"); }
Ptr<GenericIf> NaxType::genericIf_(PtrInterface*, bool) const { refuse(*this, "genericIf_"); }

NaxAttr::NaxAttr(Name name, NaxType* owner, NaxType* valueType, NaxType* keyType,
                 const AttrFlags& flags, NaxAttrIntrospectionFlags introspectionFlags,
                 AttributeId id)
    : name_(std::move(name)), owner_(owner), valueType_(valueType), keyType_(keyType),
      flags_(flags), introspectionFlags_(introspectionFlags), id_(id) {
  sharedByThreadsIs();
}

NaxAttr::~NaxAttr() = default;

// Looks only among this attribute's own sub-attributes, not those of its origin_ or of a base
// type; null when absent.
Ptr<NaxAttr> NaxAttr::attr(const Name& name) const {
  auto it = subs_.find(name);
  return it == subs_.end() ? Ptr<NaxAttr>() : it->second;
}

// The attempt is recorded even when the name is absent and null is returned.
Ptr<NaxAttr> NaxAttr::attrDel(const Name& name) {
  Call c = attrCall(Op::attrDel, *this);
  c.name = name;
  IntrospectionReactor::record(std::move(c));
  auto it = subs_.find(name);
  if (it == subs_.end()) {
    return {};
  }
  // Taken out before the erase, which destroys the map's entry, so the caller receives the
  // attribute still referenced.
  Ptr<NaxAttr> removed = std::move(it->second);
  subs_.erase(it);
  return removed;
}

// The new attribute belongs to this attribute's owner, not to the element type, and replaces any
// sub-attribute of the same name. The fourth parameter is ignored.
Ptr<NaxAttr> NaxAttr::attrIs(const Name& name, const Ptr<NaxType>& elementType, NaxAttr* keyAttr,
                             NaxAttr*, const AttrFlags& flags, AttributeId id) {
  Call c = attrCall(Op::attrIs, *this);
  c.name = name;
  c.arg1 = elementType.get();
  // A key attribute is recorded as its owner type plus its name; without one, both fields keep
  // their defaults.
  if (keyAttr) {
    c.arg2 = keyAttr->owner();
    c.keyAttr = keyAttr->name().str();
  }
  c.word1 = flags.first;
  c.word2 = flags.second;
  c.id = id;
  IntrospectionReactor::record(std::move(c));
  Ptr<NaxAttr> coll(new NaxAttr(name, owner_, elementType.get(), nullptr, flags, 0, id));
  coll->keyAttr_ = keyAttr;
  attrIndexIs(coll);
  return coll;
}

void NaxAttr::attrIndexIs(const Ptr<NaxAttr>& sub) { subs_.insert_or_assign(sub->name(), sub); }

// The copy is not filed anywhere: the caller must add it to the derived type. Sub-attributes are
// not carried over, and origin_ leads back to the source.
Ptr<NaxAttr> NaxAttr::derivedCopy(NaxType* derived) const {
  Call c = attrCall(Op::derivedCopy, *this);
  c.arg1 = derived;
  IntrospectionReactor::record(std::move(c));
  Ptr<NaxAttr> copy(
      new NaxAttr(name_, derived, valueType_, keyType_, flags_, introspectionFlags_, id_));
  copy->origin_ = this;
  copy->keyAttr_ = keyAttr_;
  copy->ctorArgNames_ = ctorArgNames_;
  copy->ctorArgTypes_ = ctorArgTypes_;
  copy->keyAttrName_ = keyAttrName_;
  copy->collectionMode_ = collectionMode_;
  copy->collectionFlags_ = collectionFlags_;
  return copy;
}

void NaxAttr::keyTypeIs(NaxType* keyType) {
  Call c = attrCall(Op::keyTypeIs, *this);
  c.arg1 = keyType;
  IntrospectionReactor::record(std::move(c));
  keyType_ = keyType;
}

void NaxAttr::constructorArgNameQEnq(Name name) {
  Call c = attrCall(Op::attrConstructorArgNameQEnq, *this);
  c.name = name;
  IntrospectionReactor::record(std::move(c));
  ctorArgNames_.push_back(std::move(name));
}

void NaxAttr::constructorArgTypeQEnq(Name typeText) {
  Call c = attrCall(Op::attrConstructorArgTypeQEnq, *this);
  c.name = typeText;
  IntrospectionReactor::record(std::move(c));
  ctorArgTypes_.push_back(std::move(typeText));
}

void NaxAttr::keyAttrNameIs(Name name) {
  Call c = attrCall(Op::keyAttrNameIs, *this);
  c.name = name;
  IntrospectionReactor::record(std::move(c));
  keyAttrName_ = std::move(name);
}

void NaxAttr::collectionModeIs(std::uint32_t mode) {
  Call c = attrCall(Op::collectionModeIs, *this);
  c.word1 = mode;
  IntrospectionReactor::record(std::move(c));
  collectionMode_ = mode;
}

void NaxAttr::collectionFlagsIs(std::uint32_t flags) {
  Call c = attrCall(Op::collectionFlagsIs, *this);
  c.word1 = flags;
  IntrospectionReactor::record(std::move(c));
  collectionFlags_ = flags;
}

// The type is both owner and value type, which lets attrCall reach it through owner().
NaxTypeAttr::NaxTypeAttr(NaxType* type) : NaxAttr(type->name(), type, type, nullptr, {}, 0, 0) {}

// The base call clears the index entry, then the queue is purged by pointer, so another queued
// attribute of the same name stays. `removed` keeps the attribute alive meanwhile.
Ptr<NaxAttr> NaxTypeAttr::attrDel(const Name& name) {
  Ptr<NaxAttr> removed = NaxAttr::attrDel(name);
  if (removed) {
    owner()->attributeQDel(removed.get());
  }
  return removed;
}

NaxType* newFrameworkType(const char* fullName, NaxType* base) {
  const std::string_view full(fullName);
  const std::size_t colon = full.rfind("::");
  const std::string_view shortName = colon == full.npos ? full : full.substr(colon + 2);
  auto* type = new NaxType(Name(shortName), nullptr, base, {});
  type->keptForTheProcess();
  if (base) {
    base->derivedTypeQEnq(type);
  }
  NaxType::typeNodeIs(type, Name(full));
  return type;
}

void frameworkAttrIs(NaxType* type, const char* name, NaxType* valueType,
                     const NaxAttr::AttrFlags& flags,
                     NaxAttr::NaxAttrIntrospectionFlags introspection, AttributeId id) {
  type->attributeDefine(new NaxAttr(name, type, valueType, nullptr, flags, introspection, id));
}

namespace {
template <class T> constexpr const char* builtinName = nullptr;
template <> constexpr const char* builtinName<bool> = "bool";
template <> constexpr const char* builtinName<unsigned char> = "unsigned char";
template <> constexpr const char* builtinName<signed char> = "signed char";
template <> constexpr const char* builtinName<unsigned int> = "unsigned int";
template <> constexpr const char* builtinName<double> = "double";
template <> constexpr const char* builtinName<String8> = "Nax::String8";
template <> constexpr const char* builtinName<Name> = "Nax::Name";
} // namespace

// The body is visible only here, so other source files can link only to the instantiations listed
// below. A further built-in type needs one of those and a builtinName, which is otherwise null.
template <class T> NaxType* Builtin<T>::_fwkType() { return frameworkType<T>(builtinName<T>); }
template struct Builtin<bool>;
template struct Builtin<unsigned char>;
template struct Builtin<signed char>;
template struct Builtin<unsigned int>;
template struct Builtin<double>;
template struct Builtin<String8>;
template struct Builtin<Name>;

NaxType* Entity::_fwkType() {
  return frameworkType<Entity>("Nax::Entity", nullptr, [](NaxType* t) {
    // Every entity's name, the key of the owning collections.
    frameworkAttrIs(t, "name", Builtin<Name>::_fwkType(), {0x00220109, 0x40000400}, 2, 1);
  });
}

NaxType* Entity::fwkType() const { return _fwkType(); }

} // namespace Nax

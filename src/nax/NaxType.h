// The framework's type system: type descriptors, attribute descriptors, the registry of full type
// names and the descriptors of the built-in value types.
//
// A descriptor is never freed once a `_fwkType()` has made it (it keeps one reference for ever),
// so plain pointers to descriptors stay valid for the life of the process. Every thread reaches
// the same descriptors: their flag bits change atomically (PtrInterface::countsAtomically), and
// their counts not at all (PtrInterface::keptForTheProcess), as no count could free them.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/Entity.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/Types.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <vector>

namespace Nax {

class NaxAttr;
class NaxTypeAttr;
class GenericIf;
class Dir;
namespace NboAttrLog {
class In;
class Out;
} // namespace NboAttrLog

// Type flags and attribute flags: two 32-bit words each.
struct FlagWords {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  friend bool operator==(const FlagWords&, const FlagWords&) = default;
};

class NaxType : public Entity {
public:
  using NaxTypeFlags = FlagWords;
  // Bits of the type flags.
  static constexpr std::uint32_t valueTypeBit = 1u << 0;            // first word
  static constexpr std::uint32_t isEntityBit = 1u << 27;            // second word
  static constexpr std::uint32_t hasGenericIfSupportBit = 1u << 29; // second word

  NaxType(Name name, NaxType* scope, NaxType* base, const NaxTypeFlags& flags);
  ~NaxType() override;

  NaxType* scope() const noexcept { return scope_; }
  NaxType* base() const noexcept { return base_; }

  // The registry of full type names. A name given again names the newer descriptor.
  static void typeNodeIs(const NaxType* type, const Name& fullName);
  // Null when no descriptor has that name.
  static NaxType* typeNode(const Name& fullName);
  // The registered full name, or the short name while there is none.
  String8 fullName() const override;

  const NaxTypeFlags& typeFlags() const noexcept { return flags_; }
  virtual void typeFlagsIs(const NaxTypeFlags& flags);
  // Re-derives the write constraints of embedded values after a flag change.
  virtual void typeFlagsDoEmbeddedWriteConstraints();
  bool isEntity() const noexcept { return flags_.second & isEntityBit; }
  void isEntityIs(bool on);
  void hasGenericIfSupportIs(bool on);
  void isValueTypeIs(bool on);

  unsigned int size() const noexcept { return size_; }
  virtual void sizeIs(unsigned int size);

  const std::vector<Ptr<NaxType>>& derivedTypeQ() const noexcept { return derivedTypeQ_; }
  virtual void derivedTypeQEnq(const Ptr<NaxType>& derived);

  const std::vector<Name>& constructorArgNameQ() const noexcept { return ctorArgNames_; }
  virtual void constructorArgNameQEnq(Name name);
  const std::vector<Name>& constructorArgTypeQ() const noexcept { return ctorArgTypes_; }
  virtual void constructorArgTypeQEnq(Name typeText);

  // The type's attributes in definition order; a derived type copies them.
  const std::vector<Ptr<NaxAttr>>& attributeQ() const noexcept { return attributeQ_; }
  virtual void attributeQEnq(const Ptr<NaxAttr>& attr);
  // The framework's own definition of an attribute (no registration call): appends it to the
  // queue and makes it the one found under its name.
  void attributeDefine(const Ptr<NaxAttr>& attr);
  void attributeQDel(const NaxAttr* attr) noexcept;
  // Forgets the constructor arguments and attributes that a registration gave the descriptor,
  // without recording a call, so that a registration run again after a failure part way through
  // leaves the descriptor exactly as one run would. The attributes forgotten stay allocated, so
  // that plain pointers taken to them meanwhile never dangle.
  void registeredPartsDelAll();

  // The type attribute: its sub-attributes are the type's attributes by name.
  NaxTypeAttr* typeAttr() const noexcept { return typeAttr_.get(); }

  // Operations that a type's own descriptor supplies. The framework's defaults refuse to make
  // anything and attach nothing.
  virtual Ptr<Entity> newEntity(const Name& name, Dir* dir) const;
  virtual Ptr<Entity> newEntity(const Ptr<NboAttrLog::In>& in, Nax_BitSet flags,
                                unsigned int number, PtrInterface* msgChannelEntry) const;
  virtual void childAttrLogIs(const Ptr<const NaxAttr>& attr, const Ptr<PtrInterface>& child,
                              const Ptr<NboAttrLog::Out>& out) const;
  virtual Ptr<GenericIf> genericIf(const void* value, bool isConst) const;
  virtual Ptr<GenericIf> genericIf(const GenericIf* args, bool isConst) const;
  virtual Ptr<GenericIf> genericIf(const String8& text, bool isConst) const;
  virtual Ptr<GenericIf> genericIf_(PtrInterface* object, bool isConst) const;

  // Test support: told of every full name given with typeNodeIs, after it is given.
  using TypeNodeHook = void (*)(const NaxType* type, const Name& fullName);
  static void typeNodeHookIs(TypeNodeHook hook) noexcept;

private:
  void flagBitIs(std::uint32_t FlagWords::*word, std::uint32_t bit, bool on, int op);

  NaxType* scope_;
  NaxType* base_;
  NaxTypeFlags flags_;
  unsigned int size_ = 0;
  mutable Name typeNodeName_;
  std::vector<Ptr<NaxType>> derivedTypeQ_;
  std::vector<Name> ctorArgNames_;
  std::vector<Name> ctorArgTypes_;
  std::vector<Ptr<NaxAttr>> attributeQ_;
  std::vector<Ptr<NaxAttr>> retiredAttributes_;
  Ptr<NaxTypeAttr> typeAttr_;
};

// An attribute descriptor: name, identifier, owner type, value and key types, flags, and for a
// collection its element's key and constructor arguments. Attributes hold their sub-attributes by
// name.
class NaxAttr : public PtrInterface {
public:
  using AttrFlags = FlagWords;
  using NaxAttrIntrospectionFlags = std::uint32_t;

  NaxAttr(Name name, NaxType* owner, NaxType* valueType, NaxType* keyType, const AttrFlags& flags,
          NaxAttrIntrospectionFlags introspectionFlags, AttributeId id);
  ~NaxAttr() override;

  const Name& name() const noexcept { return name_; }
  AttributeId id() const noexcept { return id_; }
  NaxType* owner() const noexcept { return owner_; }
  NaxType* valueType() const noexcept { return valueType_; }
  NaxType* keyType() const noexcept { return keyType_; }
  const AttrFlags& flags() const noexcept { return flags_; }
  NaxAttrIntrospectionFlags introspectionFlags() const noexcept { return introspectionFlags_; }
  // For a copy made for a derived type, the attribute it was copied from.
  const NaxAttr* origin() const noexcept { return origin_.get(); }

  // The sub-attribute of that name; null when there is none.
  Ptr<NaxAttr> attr(const Name& name) const;
  // Removes the sub-attribute of that name and returns it; null when there was none.
  virtual Ptr<NaxAttr> attrDel(const Name& name);
  // Makes the collection attribute `name` of this attribute's type with the given element type
  // and key attribute (null allowed), files it under its name and returns it.
  Ptr<NaxAttr> attrIs(const Name& name, const Ptr<NaxType>& elementType, NaxAttr* keyAttr,
                      NaxAttr* other, const AttrFlags& flags, AttributeId id);
  // Files `sub` under its name, replacing an older one of the same name.
  void attrIndexIs(const Ptr<NaxAttr>& sub);
  void attrIndexDelAll() noexcept { subs_.clear(); }
  const std::map<Name, Ptr<NaxAttr>>& attrs() const noexcept { return subs_; }

  // The copy of this attribute that a derived type owns.
  Ptr<NaxAttr> derivedCopy(NaxType* derived) const;

  // Collection properties.
  const NaxAttr* keyAttr() const noexcept { return keyAttr_.get(); }
  void keyTypeIs(NaxType* keyType);
  void constructorArgNameQEnq(Name name);
  void constructorArgTypeQEnq(Name typeText);
  const std::vector<Name>& constructorArgNameQ() const noexcept { return ctorArgNames_; }
  const std::vector<Name>& constructorArgTypeQ() const noexcept { return ctorArgTypes_; }
  const Name& keyAttrName() const noexcept { return keyAttrName_; }
  void keyAttrNameIs(Name name);
  void collectionModeIs(std::uint32_t mode);
  std::uint32_t collectionFlags() const noexcept { return collectionFlags_; }
  void collectionFlagsIs(std::uint32_t flags);

private:
  Name name_;
  NaxType* owner_;
  NaxType* valueType_;
  NaxType* keyType_;
  AttrFlags flags_;
  NaxAttrIntrospectionFlags introspectionFlags_;
  AttributeId id_;
  Ptr<const NaxAttr> origin_;
  Ptr<NaxAttr> keyAttr_;
  std::vector<Name> ctorArgNames_;
  std::vector<Name> ctorArgTypes_;
  Name keyAttrName_;
  std::uint32_t collectionMode_ = 0;
  std::uint32_t collectionFlags_ = 0;
  std::map<Name, Ptr<NaxAttr>> subs_;
};

// A type's own attribute: removing a sub-attribute also takes it out of the type's queue.
class NaxTypeAttr : public NaxAttr {
public:
  explicit NaxTypeAttr(NaxType* type);
  Ptr<NaxAttr> attrDel(const Name& name) override;
};

// Descriptors of the framework's built-in value types.
template <class T> struct Builtin { static NaxType* _fwkType(); };
extern template struct Builtin<bool>;
extern template struct Builtin<unsigned char>;
extern template struct Builtin<signed char>;
extern template struct Builtin<unsigned int>;
extern template struct Builtin<double>;
extern template struct Builtin<String8>;
extern template struct Builtin<Name>;

// The descriptor of a C++ type as an attribute's value type: the type's own `_fwkType()`, the
// element's for a counted reference, or the built-in one. A platform enumeration specialises it.
template <class T> NaxType* fwkTypeOf() {
  if constexpr (isPtr<T>) {
    return fwkTypeOf<typename T::element_type>();
  } else if constexpr (requires {
                         { T::_fwkType() } -> std::convertible_to<NaxType*>;
                       }) {
    return T::_fwkType();
  } else {
    return Builtin<T>::_fwkType();
  }
}

// In the class body of a framework or platform entity type: its type's descriptor, and the
// override through which any reference to the entity answers it.
#define NAX_ENTITY_TYPE_MEMBERS                                                                    \
  static Nax::NaxType* _fwkType();                                                                 \
  Nax::NaxType* fwkType() const override { return _fwkType(); }

// A framework or platform type's descriptor: made once, never freed, listed in its base's
// derived-type queue and registered under its full name. The short name is the part after the
// last "::".
NaxType* newFrameworkType(const char* fullName, NaxType* base);
// The descriptor that `Tag` stands for, made by newFrameworkType on the first call; `setup`
// defines its attributes.
template <class Tag>
NaxType* frameworkType(const char* fullName, NaxType* (*base)() = nullptr,
                       void (*setup)(NaxType*) = nullptr) {
  static NaxType* const type = [&] {
    NaxType* t = newFrameworkType(fullName, base ? base() : nullptr);
    if (setup) {
      setup(t);
    }
    return t;
  }();
  return type;
}
// Defines an attribute of a framework or platform type (no registration call).
void frameworkAttrIs(NaxType* type, const char* name, NaxType* valueType,
                     const NaxAttr::AttrFlags& flags,
                     NaxAttr::NaxAttrIntrospectionFlags introspection, AttributeId id);

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The registration reactor, Nax::IntrospectionReactor: model libraries describe their namespaces,
// types and attributes to it, and it passes the description on to an attached consumer.
//
// The stand-in also keeps a process-wide record of every registration call, both those made on
// the reactor and those made on type and attribute descriptors, so that tests can read the whole
// sequence back.
#pragma once

#include "nax/NaxType.h"
#include "nax/PtrInterface.h"
#include "nax/String.h"
#include "nax/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Nax {

class IntrospectionReactor : public PtrInterface {
public:
  // What observes the registrations. It is usable only while its enable flag is set.
  class Consumer : public PtrInterface {
  public:
    bool enabled() const noexcept { return enable_ != 0; }
    void enabledIs(bool on) noexcept { enable_ = on ? 1 : 0; }

    virtual void handleNameSpace(const char*) {}
    virtual void handleType(const Ptr<const NaxType>&, const Ptr<const NaxType>&) {}
    virtual void handleAttr(const Ptr<NaxAttr>&) {}
    virtual void handleAttrContextExit() {}
    virtual void handleScopeExit() {}
    // A non-collection attribute was defined.
    virtual void handleAttrDefinition(const Ptr<NaxAttr>&) {}

  private:
    unsigned char enable_ = 1;
  };

  IntrospectionReactor() noexcept { sharedByThreadsIs(); } // one for the process
  // The process-wide reactor; never null.
  static Ptr<IntrospectionReactor> global();

  const Ptr<Consumer>& consumer() const noexcept { return consumer_; }
  void consumerIs(Ptr<Consumer> consumer) noexcept { consumer_ = std::move(consumer); }

  void handleNameSpace(const char* name);
  void handleType(const Ptr<const NaxType>& type, const Ptr<const NaxType>& base);
  void handleAttr(const Ptr<NaxAttr>& attr);
  void handleAttrContextExit();
  void handleScopeExit();
  // Defines a non-collection attribute of `owner`: it is appended to the owner's attribute queue
  // and found under its name in the owner's type attribute.
  Ptr<NaxAttr> defNoninstantiatingAttr(const Ptr<NaxType>& owner, Name name,
                                       const Ptr<NaxType>& valueType, const Ptr<NaxType>& keyType,
                                       const NaxAttr::AttrFlags& flags,
                                       NaxAttr::NaxAttrIntrospectionFlags introspectionFlags,
                                       AttributeId id);

  // One recorded call.
  enum class Op : std::uint8_t {
    global,
    handleNameSpace,
    handleType,
    handleAttr,
    handleAttrContextExit,
    handleScopeExit,
    defNoninstantiatingAttr,
    sizeIs,
    typeFlagsIs,
    isEntityIs,
    hasGenericIfSupportIs,
    isValueTypeIs,
    typeFlagsDoEmbeddedWriteConstraints,
    constructorArgNameQEnq,
    constructorArgTypeQEnq,
    attributeQEnq,
    attrDel,
    attrIs,
    derivedCopy,
    keyTypeIs,
    attrConstructorArgNameQEnq,
    attrConstructorArgTypeQEnq,
    keyAttrNameIs,
    collectionModeIs,
    collectionFlagsIs,
  };
  struct Call {
    explicit Call(Op op_, const NaxType* type_ = nullptr, Name attr_ = {}, Name name_ = {},
                  const NaxType* arg1_ = nullptr, const NaxType* arg2_ = nullptr)
        : op(op_), type(type_), attr(std::move(attr_)), name(std::move(name_)), arg1(arg1_),
          arg2(arg2_) {}

    Op op;
    const NaxType* type = nullptr; // the descriptor called, or the owner of the attribute called
    Name attr;                     // the attribute called, empty for a type or a type attribute
    Name name;                     // a name or text argument
    const NaxType* arg1 = nullptr; // type arguments: base, value or element type
    const NaxType* arg2 = nullptr; // key type, or the key attribute's owner
    std::string keyAttr;           // attrIs: the key attribute's name (its owner in arg2), or empty
    AttributeId id = 0;
    std::uint32_t word1 = 0; // flag words, a size, a one-word value
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0; // introspection flags
    // One line: the operation and its arguments, descriptors by their full names.
    std::string str() const;
  };
  // The record is guarded while it grows: descriptors are made and registered on whichever
  // thread first uses them. A reader reads it while nothing registers.
  static const std::vector<Call>& calls() noexcept;
  static void callsDelAll() noexcept;
  static void record(Call call);
  // How often global() was called.
  static std::uint64_t globalCount() noexcept;

private:
  Ptr<Consumer> consumer_;
};

} // namespace Nax

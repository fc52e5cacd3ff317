#include "nax/RegistrationReactor.h"

#include <cstdio>
#include <mutex>

namespace Nax {

namespace {

struct Record {
  std::mutex mutex; // guards the other two
  std::vector<IntrospectionReactor::Call> calls;
  std::uint64_t globalCount = 0;
};

// Never destroyed, like the reactor.
Record& log() {
  // Being created on first use, the log also works for registrations made from static
  // initialisers, whatever order the translation units start in.
  static auto* r = new Record;
  return *r;
}

// Follows the raw pointer kept in a Call, which holds no reference, so the type must still exist
// when the text is made. A null type becomes "-", which keeps the number of fields in a line
// constant.
std::string typeText(const NaxType* type) { return type ? type->fullName().str() : "-"; }

std::string hex(std::uint32_t word) {
  // The text takes ten characters and the terminator, so it fits: 0x1f gives "0x0000001f".
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", word);
  return buf;
}

} // namespace

Ptr<IntrospectionReactor> IntrospectionReactor::global() {
  static IntrospectionReactor* const reactor = [] {
    auto* r = new IntrospectionReactor;
    r->referencesLeak();
    return r;
  }();
  {
    const std::lock_guard lock(log().mutex);
    ++log().globalCount;
  }
  record(Call(Op::global));
  return reactor;
}

const std::vector<IntrospectionReactor::Call>& IntrospectionReactor::calls() noexcept {
  return log().calls;
}
void IntrospectionReactor::callsDelAll() noexcept {
  const std::lock_guard lock(log().mutex);
  log().calls.clear();
}
void IntrospectionReactor::record(Call call) {
  const std::lock_guard lock(log().mutex);
  log().calls.push_back(std::move(call));
}
std::uint64_t IntrospectionReactor::globalCount() noexcept {
  const std::lock_guard lock(log().mutex);
  return log().globalCount;
}

void IntrospectionReactor::handleNameSpace(const char* name) {
  // Recording comes before the consumer runs, so registrations that the consumer itself makes
  // appear after the call that caused them.
  record(Call(Op::handleNameSpace, nullptr, {}, name));
  if (consumer_) {
    consumer_->handleNameSpace(name);
  }
}

void IntrospectionReactor::handleType(const Ptr<const NaxType>& type,
                                      const Ptr<const NaxType>& base) {
  record(Call(Op::handleType, type.get(), {}, {}, base.get()));
  if (consumer_) {
    consumer_->handleType(type, base);
  }
}

void IntrospectionReactor::handleAttr(const Ptr<NaxAttr>& attr) {
  // `attr` is dereferenced at once and must not be null.
  Call c(Op::handleAttr, attr->owner(), attr->name());
  c.id = attr->id();
  record(std::move(c));
  if (consumer_) {
    consumer_->handleAttr(attr);
  }
}

void IntrospectionReactor::handleAttrContextExit() {
  record(Call(Op::handleAttrContextExit));
  if (consumer_) {
    consumer_->handleAttrContextExit();
  }
}

void IntrospectionReactor::handleScopeExit() {
  record(Call(Op::handleScopeExit));
  if (consumer_) {
    consumer_->handleScopeExit();
  }
}

Ptr<NaxAttr> IntrospectionReactor::defNoninstantiatingAttr(
    const Ptr<NaxType>& owner, Name name, const Ptr<NaxType>& valueType,
    const Ptr<NaxType>& keyType, const NaxAttr::AttrFlags& flags,
    NaxAttr::NaxAttrIntrospectionFlags introspectionFlags, AttributeId id) {
  // The name is copied into the record here because it is moved into the attribute further down;
  // the two steps cannot be swapped.
  Call c(Op::defNoninstantiatingAttr, owner.get(), name, {}, valueType.get(), keyType.get());
  c.id = id;
  c.word1 = flags.first;
  c.word2 = flags.second;
  c.word3 = introspectionFlags;
  record(std::move(c));
  Ptr<NaxAttr> attr(new NaxAttr(std::move(name), owner.get(), valueType.get(), keyType.get(), flags,
                                introspectionFlags, id));
  // The owner gets the attribute before the consumer hears of it, so a consumer can already look
  // it up there.
  owner->attributeDefine(attr);
  if (consumer_) {
    consumer_->handleAttrDefinition(attr);
  }
  return attr;
}

std::string IntrospectionReactor::Call::str() const {
  std::string subject = typeText(type);
  // With type A::B and attribute x the subject is "A::B.x"; without an attribute it is just
  // "A::B".
  if (!attr.empty()) {
    subject.append(".").append(attr.view());
  }
  const std::string id_ = std::to_string(id);
  switch (op) {
  case Op::global:
    return "global";
  case Op::handleNameSpace:
    return "handleNameSpace " + name.str();
  case Op::handleType:
    return "handleType " + typeText(type) + " " + typeText(arg1);
  case Op::handleAttr:
    return "handleAttr " + subject + " " + id_;
  case Op::handleAttrContextExit:
    return "handleAttrContextExit";
  case Op::handleScopeExit:
    return "handleScopeExit";
  case Op::defNoninstantiatingAttr:
    return "defNoninstantiatingAttr " + subject + " " + id_ + " " + typeText(arg1) + " " +
           typeText(arg2) + " " + hex(word1) + " " + hex(word2) + " " + std::to_string(word3);
  case Op::sizeIs:
    return "sizeIs " + subject + " " + std::to_string(word1);
  case Op::typeFlagsIs:
    return "typeFlagsIs " + subject + " " + hex(word1) + " " + hex(word2);
  case Op::isEntityIs:
    return "isEntityIs " + subject + " " + std::to_string(word1);
  case Op::hasGenericIfSupportIs:
    return "hasGenericIfSupportIs " + subject + " " + std::to_string(word1);
  case Op::isValueTypeIs:
    return "isValueTypeIs " + subject + " " + std::to_string(word1);
  case Op::typeFlagsDoEmbeddedWriteConstraints:
    return "typeFlagsDoEmbeddedWriteConstraints " + subject;
  // The type and attribute forms share their text; only the subject tells them apart, since it has
  // a ".name" part when an attribute was called.
  case Op::constructorArgNameQEnq:
  case Op::attrConstructorArgNameQEnq:
    return "constructorArgNameQEnq " + subject + " " + name.str();
  case Op::constructorArgTypeQEnq:
  case Op::attrConstructorArgTypeQEnq:
    return "constructorArgTypeQEnq " + subject + " " + name.str();
  case Op::attributeQEnq:
    return "attributeQEnq " + subject + " " + typeText(arg1) + "." + name.str() + " " + id_;
  case Op::attrDel:
    return "attrDel " + subject + " " + name.str();
  case Op::attrIs:
    // The key is one field: "-" without a key attribute, in which case arg2 is not shown,
    // otherwise the key owner's name, a dot and the key attribute.
    return "attrIs " + subject + " " + name.str() + " " + typeText(arg1) + " " +
           (keyAttr.empty() ? "-" : typeText(arg2) + "." + keyAttr) + " " + hex(word1) + " " +
           hex(word2) + " " + id_;
  case Op::derivedCopy:
    return "derivedCopy " + subject + " " + typeText(arg1);
  case Op::keyTypeIs:
    return "keyTypeIs " + subject + " " + typeText(arg1);
  case Op::keyAttrNameIs:
    return "keyAttrNameIs " + subject + " " + name.str();
  case Op::collectionModeIs:
    return "collectionModeIs " + subject + " " + std::to_string(word1);
  case Op::collectionFlagsIs:
    return "collectionFlagsIs " + subject + " " + std::to_string(word1);
  }
  // Reached only for a value outside the enumeration; leaving out a default case lets compilers
  // warn when a new Op has no text.
  return "?";
}

} // namespace Nax

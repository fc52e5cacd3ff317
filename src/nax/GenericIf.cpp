/*
 * Gives the generic interface its default answers, which a holder overrides for what it serves:
 * empty text, the unknown identifier, or an exception carrying the refused identifier. Operations
 * on an entity's interface are answered here for the two framework attributes and otherwise end in
 * those refusals. Changes are announced to the reactor list that reactorIs and reactorDel
 * maintain. Entity references read from text are looked up through one resolver shared by the
 * process, which must be set before any text can yield an entity.
 */
#include "nax/GenericIf.h"

namespace Nax {

String8 GenericIf::attributeString(AttributeId) const { return {}; }

AttributeId GenericIf::attributeId(const String8&) const { return unknownAttributeId; }

Ptr<GenericIf> GenericIf::attributeOp(const AttributeOp& op, const Ptr<const GenericIf>&,
                                      const Ptr<GenericIf>&) {
  throwNoAttributeException(op.aid);
}

String8 GenericIf::strRep() const { return {}; }

void GenericIf::naxDoZombieReactors(bool marked) {
  if (marked != naxMarkedForDeletion()) {
    naxMarkedForDeletionIs(marked);
  }
}

void GenericIf::onAttribute(AttributeId id) { announce(id, nullptr); }

void GenericIf::onAttribute(AttributeId id, const Ptr<const GenericIf>& key) { announce(id, key); }

void GenericIf::announce(AttributeId id, const Ptr<const GenericIf>& key) {
  // Over a copy: a reactor may add or remove reactors while it is told.
  const std::vector<Ptr<Reactor>> reactors = reactors_;
  // The copy also holds a count on each reactor, so one removed during the round stays alive and
  // is still told; one added meanwhile first hears the next announcement.
  for (const Ptr<Reactor>& r : reactors) {
    r->onAttribute(*this, id, key);
  }
}

// Null is ignored, but duplicates are kept: a reactor added twice is told twice, and a single
// reactorDel removes both entries.
void GenericIf::reactorIs(const Ptr<Reactor>& reactor) {
  if (reactor) {
    reactors_.push_back(reactor);
  }
}

void GenericIf::reactorDel(const Reactor* reactor) noexcept {
  std::erase_if(reactors_, [reactor](const Ptr<Reactor>& r) { return r.get() == reactor; });
}

NaxType* GenericIf::ptrInterfaceType() { return frameworkType<PtrInterface>("Nax::PtrInterface"); }

void GenericIf::throwTypeException(const char* name) { throw GenericIfTypeException(name); }

void GenericIf::throwBadIndexAttrException(const char* name) {
  throw GenericIfBadIndexException(name);
}

void GenericIf::throwOpNotSupportedException(const char* name, AttributeOp::OpId op, bool flag) {
  throw GenericIfOpNotSupportedException(name, op, flag);
}

void GenericIf::throwConstException(const char* text) { throw GenericIfConstException(text); }

void GenericIf::throwUnknownArgException(const char* name) {
  throw GenericIfUnknownArgException(name);
}

GenericIf::AttributeIteratorConst GenericIf::attributeIteratorConst(AttributeId id) const {
  throwNoAttributeException(id);
}
GenericIf::AttributeIteratorConst
GenericIf::attributeIteratorKeyConst(AttributeId id, const Ptr<const GenericIf>&) const {
  throwNoAttributeException(id);
}
Ptr<GenericIf> GenericIf::attributeIterator_iterObj(const AttributeIteratorConst& it) {
  throwNoAttributeException(it.aid);
}
Ptr<const GenericIf> GenericIf::attributeIterator_iterObj(const AttributeIteratorConst& it) const {
  // Dropping const reaches the virtual overload, so a holder overrides that one alone and serves
  // both forms.
  return const_cast<GenericIf*>(this)->attributeIterator_iterObj(it);
}
GenericIf::AttributeIteratorConst
GenericIf::attributeIterator_iterInc(const AttributeIteratorConst& it) const {
  throwNoAttributeException(it.aid);
}
Ptr<const GenericIf> GenericIf::attributeIterator_iterKey(const AttributeIteratorConst& it) const {
  throwNoAttributeException(it.aid);
}
GenericIf::AttributeIteratorConst
GenericIf::attributeIterator_iterClone(const AttributeIteratorConst& it) const {
  throwNoAttributeException(it.aid);
}
bool GenericIf::attributeIterator_nonNull(const AttributeIteratorConst& it) const {
  throwNoAttributeException(it.aid);
}
GenericIf::AttributeIteratorConst
GenericIf::attributeIterator_iterDel(const AttributeIteratorConst& it) const {
  throwNoAttributeException(it.aid);
}

void GenericIf::throwNoAttributeException(AttributeId id) {
  throw GenericIfNoAttributeException(id);
}

namespace {
// A later resolver replaces this one; with null, a well-formed reference still parses but yields a
// null entity.
EntityResolver entityResolver = nullptr;
} // namespace

void entityResolverIs(EntityResolver resolver) noexcept { entityResolver = resolver; }

// The whole text must be consumed. "None" advances four characters and ends there, while
// "Nonesuch" also takes the first branch and is then refused as junk at column 4.
Ptr<Entity> entityOfStrep(const String8& text) {
  TextIt it = text.begin();
  const TextIt end = text.end();
  Ptr<Entity> entity;
  if (text.view().starts_with("None")) {
    it += 4;
  } else {
    needString(it, end, "Ref(");
    sequenceToValue<String8>(it, end); // the type name: the caller checks the object's type
    needString(it, end, ", ");
    const String8 fullName = sequenceToValue<String8>(it, end);
    needString(it, end, ")");
    // The lookup runs before the check for leftover characters, so the resolver may be called for
    // a text that is refused afterwards.
    if (entityResolver) {
      entity = entityResolver(fullName);
    }
  }
  if (it != end) {
    throwRangeException(format("junk at column %lld deserializing %s",
                               static_cast<long long>(it - text.begin()), text)
                            .str());
  }
  return entity;
}

void cannotConvert(const String8&, const char* typeName) {
  GenericIf::throwTypeException(typeName);
}

Ptr<GenericIf> GenericIfPtrInterface::baseGenericIf() { return nullptr; }
Ptr<const GenericIf> GenericIfPtrInterface::baseGenericIf() const { return nullptr; }

namespace {
constexpr const char* hasAttrLogInterfaceName = "naxHasAttrLogInterface";
constexpr const char* fwkKeyName = "fwkKey";
constexpr AttributeId hasAttrLogInterfaceId = 154;
// Zero is a served identifier here, so it cannot double as "no attribute"; unknownAttributeId,
// which is -1, does that.
constexpr AttributeId fwkKeyId = 0;
} // namespace

String8 GenericIfEntity::attributeString(AttributeId id) const {
  if (id == hasAttrLogInterfaceId) {
    return hasAttrLogInterfaceName;
  }
  if (id == fwkKeyId) {
    return fwkKeyName;
  }
  // The two framework names are answered even without an entity; other identifiers need one and
  // give empty text otherwise.
  const Entity* e = entity();
  return e ? e->attributeString(id) : String8();
}

AttributeId GenericIfEntity::attributeId(const String8& name) const {
  if (name == hasAttrLogInterfaceName) {
    return hasAttrLogInterfaceId;
  }
  if (name == fwkKeyName) {
    return fwkKeyId;
  }
  return GenericIf::attributeId(name);
}

// Both framework attributes are read only and take no index.
Ptr<GenericIf> GenericIfEntity::attributeOp(const AttributeOp& op,
                                            const Ptr<const GenericIf>& index,
                                            const Ptr<GenericIf>& value) {
  if (op.aid != hasAttrLogInterfaceId && op.aid != fwkKeyId) {
    return GenericIf::attributeOp(op, index, value);
  }
  const char* name = op.aid == fwkKeyId ? fwkKeyName : hasAttrLogInterfaceName;
  // The index is checked before the operation: a set with an index raises the bad index exception,
  // and a set without one raises the unsupported operation exception.
  if (index) {
    throwBadIndexAttrException(name);
  }
  if (op.opId != AttributeOp::opGet) {
    throwOpNotSupportedException(name, op.opId, false);
  }
  const Entity* e = entity();
  // entity() is null both when there is no notifier and when the notifier is not an Entity.
  if (!e) {
    throwTypeException(type()->name().c_str());
  }
  if (op.aid == fwkKeyId) {
    // The answer holds its own copy of the name, so it does not follow the entity afterwards.
    return valueGenericIf(e->name(), isConst());
  }
  return valueGenericIf(e->naxHasAttrLogInterface(), isConst());
}

String8 GenericIfEntity::strRep() const {
  const Entity* e = entity();
  // typeid on a dereferenced null pointer would throw std::bad_typeid, hence the static Entity
  // type when there is no entity.
  return valueToStrepOfRawPtr(e, e ? typeid(*e) : typeid(Entity));
}

NaxType* GenericIf::List::_fwkType() { return frameworkType<List>("Nax::GenericIf::List"); }

namespace {
struct ListHolderTag {};
} // namespace

GenericIf::List_::List_(std::vector<Ptr<GenericIf>> args, bool isConst)
    : GenericIfPtrInterface(isConst), list_(new List) {
  list_->queue = std::move(args);
}

Ptr<GenericIf::List_> GenericIf::List_::listOf(std::vector<Ptr<GenericIf>> args, bool isConst) {
  // newCounted also gives up the reference the base constructor takes on the object; with a plain
  // new the count would stay one too high and the holder would never be deleted.
  return newCounted<List_>(std::move(args), isConst);
}

NaxType* GenericIf::List_::type() const {
  return frameworkType<ListHolderTag>("Nax::GenericIf::List_");
}

const void* GenericIf::List_::voidPtrIs(const Ptr<const NaxType>& asked) const {
  // Descriptors are compared by address, and the one accepted is that of the held List, not the
  // holder's own type().
  if (asked.get() != List::_fwkType()) {
    throwTypeException("List");
  }
  return list_.get();
}

// The clone gets its own queue but shares the elements: appending to one list leaves the other
// alone, while a change inside an element shows through both.
Ptr<GenericIf> GenericIf::List_::clone() const { return listOf(list_->queue, isConst()); }

} // namespace Nax

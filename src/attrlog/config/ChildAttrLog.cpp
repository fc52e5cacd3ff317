// childAttrLogIs of the model's descriptors: a member of an owning collection is attached to an
// output through its owner's adapter there, which makes the member's adapter and announces the
// member; the descriptor's other attributes go to the base type.
#include "attrlog/ConfigAdapters.h"
#include "attrlog/status/PortStatusDirAdapter.h"
#include "model/ModelTypeList.h"
#include "nax/Exception.h"
#include "nax/GenericIf.h"

#include <string>

namespace Hardware::Alaska::AttrLog {

namespace {

// The name of X's collection `id`, as its type's table holds it.
template <class X> const char* collectionName(Nax::AttributeId id) noexcept {
  for (const Schema::AttrRow& row : Schema::TypeTable<X>::attrs) {
    if (row.id == id) {
      return row.name;
    }
  }
  return "";
}

// Attaches `child`, a member of X's collection Shape, when `attr` names that collection: through
// the adapter of the child's owner on `out`, which makes the member's adapter and announces the
// member. Answers whether `attr` named it. A child of another type, without an owner of type X, or
// whose owner has no adapter on `out` is refused with RangeException.
template <class X, class Shape>
bool childAttach(const Nax::NaxAttr& attr, const Nax::Ptr<Nax::PtrInterface>& child,
                 const OutPtr& out) {
  if constexpr (!Shape::owning) {
    return false;
  } else {
    const char* coll = collectionName<X>(Shape::id);
    if (attr.name().view() != coll) {
      return false;
    }
    const std::string where = std::string("childAttrLogIs of ") + coll + ": ";
    auto* member = dynamic_cast<typename Shape::Element*>(child.get());
    if (!member) {
      Nax::throwRangeException(where + "the child is not a member of that type");
    }
    auto* owner = dynamic_cast<X*>(member->parent());
    if (!owner) {
      Nax::throwRangeException(where + "the child has no owner of that type");
    }
    auto sa = Nax::ptr_cast<typename X::NaxNboAttrLogSa>(out ? adapterOf(*owner, out) : nullptr);
    if (!sa) {
      Nax::throwRangeException(where + "the owner has no stream adapter on that output");
    }
    sa->template memberAdapterMade<Shape>(
        sa->notificationFlags() & Nax::StreamAdapter::childAttrLogFlagMask,
        Nax::Ptr<typename Shape::Element>(member), 1u, sa->nboAttrLogOut(), sa->msgChannelEntry());
    return true;
  }
}

// Whether `attr` is one of X's owning collections, and `child` was attached for it.
template <class X>
bool childAttached(const Nax::NaxAttr& attr, const Nax::Ptr<Nax::PtrInterface>& child,
                   const OutPtr& out) {
  bool attached = false;
  forEachType<CollectionsOf<X>>([&]<class Shape>(std::type_identity<Shape>) {
    attached = attached || childAttach<X, Shape>(attr, child, out);
  });
  return attached;
}

} // namespace

} // namespace Hardware::Alaska::AttrLog

namespace Hardware::Alaska::Schema {

template <class X>
void ModelType<X>::childAttrLogIs(const Nax::Ptr<const Nax::NaxAttr>& attr,
                                  const Nax::Ptr<Nax::PtrInterface>& child,
                                  const Nax::Ptr<Nax::NboAttrLog::Out>& out) const {
  if (attr && AttrLog::childAttached<X>(*attr, child, out)) {
    return;
  }
  ++readCount_;
  if (Nax::NaxType* b = base()) {
    b->childAttrLogIs(attr, child, out);
  }
}

template class ModelType<Phy88E1680PortConfig>;
template class ModelType<Phy88E1680PortLine>;
template class ModelType<Phy88E1680PortSystem>;
template class ModelType<JabberStatus>;
template class ModelType<Phy88E1680PortStatus>;
template class ModelType<Phy88E1680PortConfigDir>;
template class ModelType<Phy88E1680PortStatusDir>;
template class ModelType<Phy88E1680CoreConfig>;
template class ModelType<Phy88E1680ChipConfig>;
template class ModelType<Phy88E1680ChipConfigDir>;

} // namespace Hardware::Alaska::Schema

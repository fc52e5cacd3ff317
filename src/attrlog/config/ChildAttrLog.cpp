// childAttrLogIs of the model's descriptors: a member of an owning collection is attached to an
// output through its owner's adapter there, which makes the member's adapter and announces the
// member; the descriptor's other attributes go to the base type.
#include "attrlog/ConfigAdapters.h"
#include "attrlog/Writers.h"
#include "attrlog/status/PortStatusDirAdapter.h"
#include "model/ModelTypeList.h"
#include "nax/Exception.h"
#include "nax/GenericIf.h"

#include <string>

namespace Hardware::Alaska::AttrLog {

namespace {

// Attaches `child`, a member of X's collection Shape called `coll`, when `attr` names that
// collection; `is` is the owner adapter's <coll>NboAttrLogAdapterIs. Answers whether `attr` named
// it. A child of another type, without an owner of type X, or whose owner has no adapter on `out`
// is refused with RangeException.
template <class X, class Shape, class Is>
bool childAttach(const Nax::NaxAttr& attr, const char* coll,
                 const Nax::Ptr<Nax::PtrInterface>& child, const OutPtr& out, Is is) {
  if constexpr (!Shape::owning) {
    return false;
  } else {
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
    is(*sa, sa->notificationFlags() & Flags::childAttrLogFlagMask,
       Nax::Ptr<typename Shape::Element>(member), 1u, sa->nboAttrLogOut(), sa->msgChannelEntry());
    return true;
  }
}

// Whether `attr` is one of X's owning collections, and `child` was attached for it.
template <class X> struct ChildCollections {
  static bool attached(const Nax::NaxAttr&, const Nax::Ptr<Nax::PtrInterface>&, const OutPtr&) {
    return false;
  }
};

#define PHY_SA_CHILD_ATTACH_ROW(coll, Coll, Shape)                                                 \
  if (childAttach<Owner, Shape>(attr, #coll, child, out, [](auto& sa, const auto&... args) {       \
        return sa.coll##NboAttrLogAdapterIs(args...);                                              \
      })) {                                                                                        \
    return true;                                                                                   \
  }
#define PHY_SA_CHILD_COLLECTIONS(X, COLLECTIONS)                                                   \
  template <> struct ChildCollections<X> {                                                         \
    using Owner = X;                                                                               \
    static bool attached(const Nax::NaxAttr& attr, const Nax::Ptr<Nax::PtrInterface>& child,       \
                         const OutPtr& out) {                                                      \
      COLLECTIONS(PHY_SA_CHILD_ATTACH_ROW)                                                         \
      return false;                                                                                \
    }                                                                                              \
  };

PHY_SA_CHILD_COLLECTIONS(Phy88E1680ChipConfigDir, PHY88E1680_CHIP_CONFIG_DIR_COLLECTIONS)
PHY_SA_CHILD_COLLECTIONS(Phy88E1680ChipConfig, PHY88E1680_CHIP_CONFIG_COLLECTIONS)
PHY_SA_CHILD_COLLECTIONS(Phy88E1680PortConfigDir, PHY88E1680_PORT_CONFIG_DIR_COLLECTIONS)
PHY_SA_CHILD_COLLECTIONS(Phy88E1680CoreConfig, PHY88E1680_CORE_CONFIG_COLLECTIONS)
PHY_SA_CHILD_COLLECTIONS(Phy88E1680PortStatusDir, PHY88E1680_PORT_STATUS_DIR_COLLECTIONS)

} // namespace

} // namespace Hardware::Alaska::AttrLog

namespace Hardware::Alaska::Schema {

template <class X>
void ModelType<X>::childAttrLogIs(const Nax::Ptr<const Nax::NaxAttr>& attr,
                                  const Nax::Ptr<Nax::PtrInterface>& child,
                                  const Nax::Ptr<Nax::NboAttrLog::Out>& out) const {
  if (attr && AttrLog::ChildCollections<X>::attached(*attr, child, out)) {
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

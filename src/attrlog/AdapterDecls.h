// What an adapter class body declares from its type's tables: the string writers, the member
// writers and the member-adapter operations, and the overrides that dispatch by identifier,
// remount and free resume state. Their definitions are generated in the adapter's source file
// from attrlog/Writers.h, which only the library's sources include.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/ConfigAdapter.h"

namespace Hardware::Alaska::AttrLog {

// The adapter type of the members of an owning collection.
template <class Shape> using MemberAdapterOf = typename Shape::Element::NaxNboAttrLogSa;

} // namespace Hardware::Alaska::AttrLog

// The string writer of a string attribute: true when nothing is left to write.
#define PHY_SA_STRING_WRITER_DECL(id, name, Name, Type, Param) bool naxHandle##Name##Serialize();

// X(coll, Coll, Shape): the single-member writer of each collection.
#define PHY_SA_MEMBER_WRITER_DECL(coll, Coll, Shape)                                               \
  void naxHandle##Coll##SerializeSing(Hardware::Alaska::AttrLog::KeyOf<Shape> key,                 \
                                      const Nax::Ptr<Shape::Element>& member);
// X(coll, Coll, Shape): the full synchronisation of each collection; true when the collection
// needs nothing more for now.
#define PHY_SA_COLLECTION_SYNC_DECL(coll, Coll, Shape) bool naxHandle##Coll##SerializeColl();
// X(coll, Coll, Shape) of an owning collection: the member-adapter operations. The lookup always
// answers null.
#define PHY_SA_MEMBER_ADAPTER_DECL(coll, Coll, Shape)                                              \
  Nax::Ptr<Hardware::Alaska::AttrLog::MemberAdapterOf<Shape>> coll##NboAttrLogAdapterIs(           \
      Nax_BitSet bits, const Nax::Ptr<Shape::Element>& member, unsigned int n,                     \
      const Nax::Ptr<Nax::NboAttrLog::Out>& out, Nax::PtrInterface* entry);                        \
  Nax::Ptr<Hardware::Alaska::AttrLog::MemberAdapterOf<Shape>> coll##NboAttrLogAdapter(             \
      const Nax::Ptr<const Shape::Element>&) {                                                     \
    return {};                                                                                     \
  }                                                                                                \
  Nax::Ptr<const Hardware::Alaska::AttrLog::MemberAdapterOf<Shape>> coll##NboAttrLogAdapter(       \
      const Nax::Ptr<const Shape::Element>&) const {                                               \
    return {};                                                                                     \
  }                                                                                                \
  Nax::Ptr<Hardware::Alaska::AttrLog::MemberAdapterOf<Shape>> coll##NboAttrLogAdapterDel(          \
      const Nax::Ptr<Shape::Element>& member);
// In the adapter class of a type with the collection table MEMBERS: the member writers, the
// collections' synchronisations, the flush's steps (PHY_SA_FLUSH_DEF), the dispatch by
// identifier, the remount and the freeing of resume state.
#define PHY_SA_WRITER_MEMBERS(MEMBERS)                                                             \
  MEMBERS(PHY_SA_MEMBER_WRITER_DECL)                                                               \
  MEMBERS(PHY_SA_COLLECTION_SYNC_DECL)                                                             \
  static std::span<const Hardware::Alaska::AttrLog::FlushStep<NaxNboAttrLogSa>>                    \
  naxFlushSteps() noexcept;                                                                        \
  void doNotification(Nax::AttributeId aid, void* key) override;                                   \
  void handleAttrTransaction(Nax::AttributeId aid, Nax::StreamAdapter::AttrTransactionType type,   \
                             unsigned int n) override;                                             \
  void handleAttrDeserialization(Nax::AttributeId aid, DeserializationOptions options,             \
                                 std::uint32_t size, const Nax::Ptr<Nax::NboAttrLog::In>& in)      \
      override;                                                                                    \
  void doRemountSelf(const Nax::Ptr<Nax::NboAttrLog::Out>& out) override;                          \
  void freeResyncState(const Nax::Ptr<Nax::NboAttrLog::FlowOut>& fo) override;

#include "Phy88E1680/detail/MacroScopeEnd.h"

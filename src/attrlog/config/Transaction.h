// The transaction markers of a peer's full synchronisation, on the receiving side: the flow-in
// bookkeeping, the string attributes' half-read values, and the reconciliation of a collection by
// mark and sweep. At the begin marker every local member is marked, applying a member's record
// clears its mark, and at the end marker the members still marked are removed, with flag 0x10
// (applying incoming) set around each removal so that nothing is written back.
//
// A type's table adapter (attrlog/TableAdapter.h) runs them over its collections.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/AdapterDecls.h"
#include "attrlog/config/FlagScope.h"
#include "nax/Collection.h"
#include "nax/Demuxer.h"
#include "nax/StreamAdapter.h"

#include <span>
#include <type_traits>

namespace Hardware::Alaska::AttrLog {

// Whether the members of an owning collection carry their mark as flag 0x20 (sync mark) on their
// own adapter on the owner's output; the others (and every referencing collection) carry the
// deletion mark of their reference word.
template <class Shape> inline constexpr bool marksOnMemberAdapter = Shape::owning;

// Removals whose notifications add members again could keep the pass going: it stops after this
// many passes in which the owner changed.
inline constexpr int reconcilePassLimit = 16;

// The flow-in bookkeeping of a marker, for every identifier. Answers false when the marker names
// one of the string attributes `strings` that the flow-in is not collecting: such a marker is
// not handed on.
bool transactionBookkeeping(Nax::Entity::NaxNboAttrLogSa& sa, Nax::AttributeId aid,
                            Nax::StreamAdapter::AttrTransactionType type,
                            std::span<const Nax::AttributeId> strings);

namespace TransactionDetail {

template <class Shape, class Sa>
Nax::Ptr<MemberAdapterOf<Shape>> memberAdapterOn(Sa& sa, typename Shape::Element& member) {
  return Nax::ptr_cast<MemberAdapterOf<Shape>>(member.naxNboAttrLogSa(sa.nboAttrLogOut()));
}

// What carries a deletion mark: the member itself when the collection owns it, else its node.
template <class Shape> Nax::PtrInterface& markHolder(typename Shape::Node& node) {
  if constexpr (Shape::owning) {
    return *Shape::element(node);
  } else {
    return node;
  }
}

template <class Shape, class Sa> void markIs(Sa& sa, typename Shape::Node& node, bool marked) {
  if constexpr (marksOnMemberAdapter<Shape>) {
    if (auto child = memberAdapterOn<Shape>(sa, *Shape::element(node))) {
      child->flagIs(Nax::StreamAdapter::syncMark, marked);
    }
  } else {
    Nax::PtrInterface& holder = markHolder<Shape>(node);
    holder.naxMarkedForDeletionIs(marked);
    if (marked) {
      sa.openMarks().add(Shape::id, holder);
    }
  }
}

// A member without an adapter of its type on the output counts as marked: nothing the peer sends
// can have bound it.
template <class Shape, class Sa> bool marked(Sa& sa, typename Shape::Node& node) {
  if constexpr (marksOnMemberAdapter<Shape>) {
    auto child = memberAdapterOn<Shape>(sa, *Shape::element(node));
    return !child || child->flag(Nax::StreamAdapter::syncMark);
  } else {
    return markHolder<Shape>(node).naxMarkedForDeletion();
  }
}

} // namespace TransactionDetail

// One pass over collection Shape of `owner` per marker, again while the owner changes under it.
// `iter()` answers the collection's iterator, `del(it)` removes the iterator's member. A begin
// marker marks every member; an abort marker clears the marks, so that none outlives the
// synchronisation that set it; an end marker removes the members still marked.
template <class Shape, class Sa, class Owner, class Iter, class Del>
void collectionReconcile(Sa& sa, const Owner& owner, Nax::StreamAdapter::AttrTransactionType type,
                         Iter iter, Del del) {
  using namespace TransactionDetail;
  for (int pass = 0; pass < reconcilePassLimit; ++pass) {
    // A pass reads its owner as a whole, once as it starts and once as it ends.
    Nax::CollectionAccess::readCountInc(owner);
    const std::uint32_t before = owner.version();
    for (auto it = iter(); it; ++it) {
      typename Shape::Node& node = *it;
      if (type == Nax::StreamAdapter::attrTransactionEnd) {
        if (marked<Shape>(sa, node)) {
          // Cleared after, not restored: a sweep run by an adapter made while its owner applied
          // incoming records began with the flag set, and keeping it would silence the adapter.
          FlagScope applying(sa, Nax::StreamAdapter::applyingIncoming, FlagScope::After::clear);
          del(it);
        }
      } else {
        markIs<Shape>(sa, node, type == Nax::StreamAdapter::attrTransactionBegin);
      }
    }
    Nax::CollectionAccess::readCountInc(owner);
    if (owner.version() == before) {
      break;
    }
  }
  if (type != Nax::StreamAdapter::attrTransactionBegin) {
    sa.openMarks().clear(Shape::id); // the synchronisation is over: no mark it set stays
  }
}

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

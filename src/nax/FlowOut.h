// The framework part of an adapter's pending-write object: what it owes its output beyond the
// entity type's own dirty bits and dirty sets.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/NboAttrLog.h"
#include "nax/PtrInterface.h"
#include "nax/StreamAdapter.h"
#include "nax/StringIterator.h"
#include "nax/Types.h"

#include <any>
#include <cstdint>
#include <optional>
#include <vector>

namespace Nax::NboAttrLog {

class FlowOut : public PtrInterface {
public:
  // Data bits.
  static constexpr std::uint8_t fullSyncSkipped = 0x04;
  static constexpr std::uint8_t suspended = 0x10;

  // Holds the adapter without a count: the adapter owns its flow-out and clears the link when it
  // goes, so the two never keep each other alive. The connection's description is not kept:
  // nothing reads it.
  FlowOut(const Ptr<Out>& out, const Ptr<StreamAdapter>& adapter, const ConnectDesc& desc,
          bool flag, AttributeId start);
  ~FlowOut() override;

  const Ptr<Out>& out() const noexcept { return out_; }
  StreamAdapter* adapter() const noexcept { return adapter_; }
  void adapterClear() noexcept { adapter_ = nullptr; }
  bool flag() const noexcept { return flag_; }
  // The start identifier it was made with: everything from there on was owed at first.
  AttributeId start() const noexcept { return start_; }

  // The attribute at which a stopped write or flush resumes.
  AttributeId attrId() const noexcept { return attrId_; }
  void attrIdIs(AttributeId aid) noexcept { attrId_ = aid; }

  std::uint8_t naxDataBits() const noexcept { return dataBits_; }
  void naxDataBitsIs(std::uint8_t bits) noexcept { dataBits_ = bits; }

  // The key at which a full synchronisation of `collection` resumes. It is kept with its
  // collection and type, so it is never read as another collection's key.
  template <class K> void bookmarkIs(AttributeId collection, K key) {
    bookmarkCollection_ = collection;
    bookmark_ = std::move(key);
  }
  template <class K> const K* bookmark(AttributeId collection) const noexcept {
    return bookmarkCollection_ == collection ? std::any_cast<K>(&bookmark_) : nullptr;
  }
  bool hasBookmark() const noexcept { return bookmark_.has_value(); }
  void bookmarkDel() noexcept { bookmark_.reset(); }

  // Where a string attribute written in pieces resumes; at most one, kept with its attribute.
  void valueIterIs(AttributeId aid, String8::IteratorConst position) {
    valueIterAttr_ = aid;
    valueIter_ = std::move(position);
  }
  const String8::IteratorConst* valueIter(AttributeId aid) const noexcept {
    return valueIter_ && valueIterAttr_ == aid ? &*valueIter_ : nullptr;
  }
  bool hasValueIter() const noexcept { return valueIter_.has_value(); }
  // Takes the saved position of `aid` out, leaving none.
  std::optional<String8::IteratorConst> valueIterTake(AttributeId aid);
  void valueIterDel() noexcept { valueIter_.reset(); }

  std::uint32_t outstandingKeys() const noexcept { return outstandingKeys_; }
  void outstandingKeysIs(std::uint32_t n) noexcept { outstandingKeys_ = n; }

  // Attributes whose abort marker is still owed, in ascending order.
  const std::vector<AttributeId>& pendingAborts() const noexcept { return pendingAborts_; }
  void pendingAbortIs(AttributeId aid);
  // Answers whether `aid` was pending.
  bool pendingAbortDel(AttributeId aid) noexcept;

  // The framework's part: an abort marker or the rest of a string is owed.
  virtual bool hasDirtyAttributes() const;

private:
  Ptr<Out> out_;
  StreamAdapter* adapter_;
  AttributeId start_;
  AttributeId attrId_;
  std::any bookmark_;
  AttributeId bookmarkCollection_ = 0;
  std::optional<String8::IteratorConst> valueIter_;
  AttributeId valueIterAttr_ = 0;
  std::vector<AttributeId> pendingAborts_;
  std::uint32_t outstandingKeys_ = 0;
  std::uint8_t dataBits_ = 0;
  bool flag_;
};

} // namespace Nax::NboAttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

// The deletion marks that a peer's begin marker set on members owned or held elsewhere, kept by
// the adapter that set them until the synchronisation ends. Whatever ends it first (the end or
// abort marker, or the adapter going away with its connection) clears them, so that no mark
// outlives the synchronisation that set it.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/PtrInterface.h"
#include "nax/Types.h"

#include <utility>
#include <vector>

namespace Hardware::Alaska::AttrLog {

class OpenMarks {
public:
  OpenMarks() = default;
  OpenMarks(const OpenMarks&) = delete;
  OpenMarks& operator=(const OpenMarks&) = delete;
  ~OpenMarks() { clear(0); }

  void add(Nax::AttributeId aid, Nax::PtrInterface& holder) {
    marks_.emplace_back(aid, Nax::Ptr<Nax::PtrInterface>(&holder));
  }
  // Clears the marks of collection `aid` (0: of every collection) and lets their holders go.
  void clear(Nax::AttributeId aid) noexcept {
    std::vector<std::pair<Nax::AttributeId, Nax::Ptr<Nax::PtrInterface>>> kept;
    for (auto& [id, holder] : marks_) {
      if (aid == 0 || id == aid) {
        holder->naxMarkedForDeletionIs(false);
      } else {
        kept.emplace_back(id, std::move(holder));
      }
    }
    marks_ = std::move(kept);
  }
  bool empty() const noexcept { return marks_.empty(); }

private:
  std::vector<std::pair<Nax::AttributeId, Nax::Ptr<Nax::PtrInterface>>> marks_;
};

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"

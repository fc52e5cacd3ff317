// Positions in a text that travels in pieces: the writer's position in the text it sends, and the
// reader's text put together from the pieces received so far.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/String.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Nax {

// A text and an offset into it. A copy shares the text's characters.
class String8::IteratorConst {
public:
  IteratorConst() noexcept = default;
  explicit IteratorConst(String8 text, std::uint32_t offset = 0) noexcept
      : text_(std::move(text)), offset_(offset) {}

  const String8& text() const noexcept { return text_; }
  std::uint32_t offset() const noexcept { return offset_; }
  std::uint32_t remaining() const noexcept {
    return offset_ < text_.size() ? static_cast<std::uint32_t>(text_.size() - offset_) : 0;
  }
  bool atEnd() const noexcept { return remaining() == 0; }
  // The next `n` characters (fewer at the end); the position does not move.
  std::string_view ahead(std::uint32_t n) const noexcept {
    return text_.view().substr(offset_ < text_.size() ? offset_ : text_.size(), n);
  }
  void advance(std::uint32_t n) noexcept { offset_ += n < remaining() ? n : remaining(); }

  friend bool operator==(const IteratorConst& a, const IteratorConst& b) noexcept {
    return a.offset_ == b.offset_ && a.text_ == b.text_;
  }

private:
  String8 text_;
  std::uint32_t offset_ = 0;
};

// The part of a text received so far and the length the sender announced. A fresh iterator has
// received nothing and is finished; after the first piece it is finished once the whole announced
// length is there.
class String8::Iterator {
public:
  Iterator() noexcept = default;

  bool isFinished() const noexcept { return received_.size() == total_; }
  bool hasStarted() const noexcept { return started_; }
  std::uint32_t total() const noexcept { return total_; }
  std::uint32_t received() const noexcept { return static_cast<std::uint32_t>(received_.size()); }
  std::string_view view() const noexcept { return received_; }
  String8 value() const { return String8(std::string_view(received_)); }

  // Adds the piece of `total` characters that starts at `offset`. The caller has checked that it
  // continues this text.
  void pieceAppend(std::uint32_t total, std::string_view piece) {
    started_ = true;
    total_ = total;
    received_.append(piece);
  }

private:
  std::string received_;
  std::uint32_t total_ = 0;
  bool started_ = false;
};

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"

// Counted, immutable strings: copying one shares its characters and allocates nothing.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <atomic>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace Nax {

class StringN {
public:
  StringN() noexcept = default;
  StringN(const char* s) : StringN(std::string_view(s ? s : "")) {}
  StringN(const std::string& s) : StringN(std::string_view(s)) {}
  StringN(std::string_view s) : rep_(s.empty() ? nullptr : Rep::make(s)) {}
  StringN(const StringN& o) noexcept : rep_(o.rep_) {
    if (rep_) {
      rep_->refs.fetch_add(1, std::memory_order_relaxed);
    }
  }
  StringN(StringN&& o) noexcept : rep_(std::exchange(o.rep_, nullptr)) {}
  StringN& operator=(StringN o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~StringN() {
    if (rep_ && rep_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      Rep::free(rep_);
    }
  }

  std::string_view view() const noexcept {
    return rep_ ? std::string_view(rep_->chars(), rep_->size) : std::string_view();
  }
  const char* c_str() const noexcept { return rep_ ? rep_->chars() : ""; }
  std::string str() const { return std::string(view()); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return !rep_; }

  // The framework's string hash: 32-bit FNV-1a over the bytes (offset basis 0x811c9dc5, prime
  // 0x01000193). It decides the bucket, and so the iteration order, of every name-keyed hash
  // collection.
  std::uint32_t hash() const noexcept { return hashOf(view()); }
  static constexpr std::uint32_t hashOf(std::string_view s) noexcept {
    std::uint32_t h = 0x811c9dc5u;
    for (unsigned char c : s) {
      h = (h ^ c) * 0x01000193u;
    }
    return h;
  }

  friend bool operator==(const StringN& a, const StringN& b) noexcept {
    return a.rep_ == b.rep_ || a.view() == b.view();
  }
  friend bool operator==(const StringN& a, const char* b) noexcept {
    return a.view() == std::string_view(b ? b : "");
  }
  friend std::strong_ordering operator<=>(const StringN& a, const StringN& b) noexcept {
    return a.view() <=> b.view();
  }

private:
  // The shared characters: one heap block holding the count, the size and the characters with a
  // closing NUL, so a string costs one allocation and its handle one pointer.
  struct Rep {
    std::atomic<std::uint32_t> refs;
    std::uint32_t size;

    char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }
    static Rep* make(std::string_view s);
    static void free(Rep* rep) noexcept;
  };

  Rep* rep_ = nullptr;
};

std::ostream& operator<<(std::ostream& os, const StringN& s);

// An entity name.
class Name : public StringN {
public:
  using StringN::StringN;
  Name() noexcept = default;
  Name(const StringN& s) noexcept : StringN(s) {}
};

// A text value.
class String8 : public StringN {
public:
  // Positions in a text sent or received in pieces (nax/StringIterator.h).
  class IteratorConst;
  class Iterator;

  using StringN::StringN;
  String8() noexcept = default;
  String8(const StringN& s) noexcept : StringN(s) {}

  // Text readers walk the characters with these; a position is its distance from begin().
  using CharIterator = const char*;
  CharIterator begin() const noexcept { return view().data(); }
  CharIterator end() const noexcept { return view().data() + view().size(); }
};

} // namespace Nax

template <> struct std::hash<Nax::Name> {
  std::size_t operator()(const Nax::Name& n) const noexcept { return n.hash(); }
};

#include "Phy88E1680/detail/MacroScopeEnd.h"

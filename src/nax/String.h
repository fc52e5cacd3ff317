// Counted, immutable strings: copying one shares its characters and allocates nothing.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace Nax {

class StringN {
public:
  StringN() noexcept = default;
  StringN(const char* s) : StringN(std::string_view(s ? s : "")) {}
  StringN(const std::string& s) : StringN(std::string_view(s)) {}
  StringN(std::string_view s) : s_(s.empty() ? nullptr : std::make_shared<const std::string>(s)) {}

  std::string_view view() const noexcept { return s_ ? std::string_view(*s_) : std::string_view(); }
  const char* c_str() const noexcept { return s_ ? s_->c_str() : ""; }
  std::string str() const { return std::string(view()); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return !s_; }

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
    return a.view() == b.view();
  }
  friend bool operator==(const StringN& a, const char* b) noexcept {
    return a.view() == std::string_view(b ? b : "");
  }
  friend std::strong_ordering operator<=>(const StringN& a, const StringN& b) noexcept {
    return a.view() <=> b.view();
  }

private:
  std::shared_ptr<const std::string> s_;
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
  using StringN::StringN;
  String8() noexcept = default;
  String8(const StringN& s) noexcept : StringN(s) {}

  // Text readers walk the characters with these; a position is its distance from begin().
  using IteratorConst = const char*;
  IteratorConst begin() const noexcept { return view().data(); }
  IteratorConst end() const noexcept { return view().data() + view().size(); }
};

} // namespace Nax

template <> struct std::hash<Nax::Name> {
  std::size_t operator()(const Nax::Name& n) const noexcept { return n.hash(); }
};

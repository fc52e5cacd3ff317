// Names and text values: equality, order, printing and the framework hash.
#include "nax/String.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_set>

namespace {

using Nax::Name;
using Nax::String8;

TEST(StringTest, EqualityAcrossKindsAndSources) {
  const Name fromLiteral("port0");
  const Name fromStd(std::string("port0"));
  const String8 text("port0");
  EXPECT_TRUE(fromLiteral == fromStd);
  EXPECT_TRUE(fromLiteral == text);
  EXPECT_TRUE(text == fromLiteral);
  EXPECT_TRUE(fromLiteral == "port0");
  EXPECT_TRUE("port0" == text);
  EXPECT_FALSE(fromLiteral == "port1");
  // A prefix is not equal, so the length counts as well as the bytes.
  EXPECT_FALSE(fromLiteral == "port");
  EXPECT_TRUE(Name() == "");
  EXPECT_TRUE(Name("") == Name());
  // A null C string is taken as the empty name instead of being read.
  EXPECT_TRUE(Name(static_cast<const char*>(nullptr)) == Name());
  EXPECT_TRUE(Name().empty());
  EXPECT_EQ(Name("abc").size(), 3u);
  EXPECT_STREQ(Name().c_str(), "");
}

TEST(StringTest, CopiesShareTheCharacters) {
  const Name a("shared");
  const Name b = a;
  // Compares the two pointers, not the text: a copy refers to the same buffer.
  EXPECT_EQ(a.c_str(), b.c_str());
}

TEST(StringTest, OrdersByBytes) {
  // Bytes decide, not numbers or the alphabet: Z (0x5a) comes before a (0x61), port10 before port2
  // because 1 is less than 2, and a prefix before the longer text.
  const std::pair<const char*, const char*> lessThan[] = {
      {"", "a"}, {"a", "b"}, {"a", "ab"}, {"Z", "a"}, {"port1", "port10"}, {"port10", "port2"}};
  for (const auto& [lo, hi] : lessThan) {
    EXPECT_LT(Name(lo), Name(hi)) << lo << " < " << hi;
    EXPECT_GT(String8(hi), String8(lo));
  }
  EXPECT_FALSE(Name("x") < Name("x"));
}

TEST(StringTest, HashIsFnv1aOverTheBytes) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
  for (const auto& [text, hash] : cases) {
    EXPECT_EQ(Name(text).hash(), hash) << text;
    EXPECT_EQ(String8(text).hash(), hash);
    EXPECT_EQ(std::hash<Name>()(Name(text)), hash);
  }
  // The hash can also be computed at compile time and matches the run-time result for the same
  // text.
  static_assert(Nax::StringN::hashOf("a") == 0xe40c292cu);
  // The second "a" has equal hash and text, so the set keeps two names.
  std::unordered_set<Name> set{"a", "b", "a"};
  EXPECT_EQ(set.size(), 2u);
}

TEST(StringTest, PrintsItsCharacters) {
  std::ostringstream os;
  os << Name("port0") << "|" << String8("text") << "|" << Name();
  EXPECT_EQ(os.str(), "port0|text|");
}

} // namespace

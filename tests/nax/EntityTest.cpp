// The entity part and the reactor base's flag word.
#include "Widget.h"

#include "nax/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Nax::Ptr;
using NaxTest::Probe;
using NaxTest::Widget;

// The readCount() of 0 comes after name() and version() were asked, so those two do not count as
// reads.
TEST(EntityTest, NewEntityStartsEmpty) {
  Ptr<Widget> w(new Widget("w"));
  EXPECT_EQ(w->name(), "w");
  EXPECT_EQ(w->version(), 0u);
  EXPECT_EQ(w->readCount(), 0u);
  EXPECT_EQ(w->frameworkWord(), 136u);
  EXPECT_EQ(w->parent(), nullptr);
  EXPECT_EQ(w->parentAttrId(), 0);
  EXPECT_EQ(w->reactorList().count(), 0u);
  EXPECT_EQ(w->reactorList().head(), nullptr);
  EXPECT_EQ(w->reactorList().tail(), nullptr);
  EXPECT_FALSE(w->naxHasAttrLogInterface());
}

// Each level() call counts as one read. levelIs() compares with the old value without counting a
// read, and raises only the version.
TEST(EntityTest, AccessorsCountReadsNotVersions) {
  Ptr<Widget> w(new Widget("w"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w->level(), 0);
  }
  EXPECT_EQ(w->readCount(), 3u);
  EXPECT_EQ(w->version(), 0u);
  w->levelIs(2);
  EXPECT_EQ(w->readCount(), 3u);
  EXPECT_EQ(w->version(), 1u);
}

// A child takes no reference on its parent, so the parent has to outlive it: fullName() walks up
// through these pointers. The locals are destroyed in reverse order, the leaf first.
TEST(EntityTest, ParentIsNotCountedAndNamesThePath) {
  Ptr<Widget> root(new Widget("root")), mid(new Widget("mid")), leaf(new Widget("leaf"));
  mid->parentIs(root.get());
  leaf->parentIs(mid.get());
  leaf->parentAttrIdIs(258);
  EXPECT_EQ(root->references(), 1u);
  EXPECT_EQ(leaf->parent(), mid.get());
  EXPECT_EQ(leaf->parentAttrId(), 258);
  EXPECT_EQ(leaf->fullName(), "root/mid/leaf");
  EXPECT_EQ(root->fullName(), "root");
}

// The base knows two ids; others, negative ones included, give an empty string instead of failing.
TEST(EntityTest, BaseAttributeStringAnswersTheFrameworkAttributes) {
  Ptr<Widget> w(new Widget("w"));
  const std::pair<Nax::AttributeId, const char*> cases[] = {
      {0, "fwkKey"}, {154, "naxHasAttrLogInterface"}, {1, ""}, {258, ""}, {-258, ""}, {999, ""}};
  for (const auto& [id, name] : cases) {
    EXPECT_EQ(w->attributeString(id), name) << id;
  }
}

// Bits outside the mask belong to the framework, and notificationFlagsIs() leaves them as they
// were: after = (before & ~mask) | (set & mask). In the last case 0x12345678 keeps 0x00300000,
// 0x87654321 gives 0x82054321, and together they make 0x82354321.
TEST(NotifieeFlagsTest, FlagWordKeepsTheFrameworkBits) {
  std::vector<std::string> log;
  Ptr<Probe> p(new Probe("P", log));
  EXPECT_EQ(Probe::notificationBitMask(), 0xfa8fffffu);
  struct Case {
    std::uint32_t before, set, after;
  };
  const Case cases[] = {
      {0x00000000, 0xffffffff, 0xfa8fffff},
      {0xffffffff, 0x00000000, 0x05700000},
      {0x05700000, 0x00000001, 0x05700001},
      {0x12345678, 0x87654321, 0x82354321},
  };
  for (const Case& c : cases) {
    // Writes the whole word, framework bits included, to give each case its starting point.
    p->nax_bitSetIs(c.before);
    p->notificationFlagsIs(c.set);
    EXPECT_EQ(p->notificationFlags(), c.after) << std::hex << c.before << " " << c.set;
  }
}

TEST(NotifieeFlagsTest, ReactorStartsWithNotificationActive) {
  std::vector<std::string> log;
  Ptr<Probe> p(new Probe("P", log));
  EXPECT_TRUE(p->hasNotificationActive());
  EXPECT_EQ(p->references(), 1u);
  EXPECT_FALSE(p->isRegisteredNotifiee());
  EXPECT_FALSE(p->isWeakReference());
  // Zero although notification is active, so that state cannot be read from a set bit here.
  EXPECT_EQ(p->notificationFlags(), 0u);
  EXPECT_EQ(p->naxRawReactor(), p.get());
  EXPECT_FALSE(p->isStreamAdapter());
}

TEST(ExceptionTest, EachThrowingFunctionRaisesItsKindWithTheMessage) {
  struct Case {
    void (*raise)(const std::string&);
    // The casts give pointers, which turn into the bool: null, for another kind, is false.
    std::function<bool(const Nax::Exception&)> isKind;
  };
  const Case cases[] = {
      {Nax::throwRangeException,
       [](const Nax::Exception& e) { return dynamic_cast<const Nax::RangeException*>(&e); }},
      {Nax::throwNameInUseException,
       [](const Nax::Exception& e) { return dynamic_cast<const Nax::NameInUseException*>(&e); }},
      {Nax::throwInternalException,
       [](const Nax::Exception& e) { return dynamic_cast<const Nax::InternalException*>(&e); }},
      {Nax::throwAttrLogEntityException,
       [](const Nax::Exception& e) {
         return dynamic_cast<const Nax::AttrLogEntityException*>(&e);
       }},
      {Nax::throwAttrLogRecordException,
       [](const Nax::Exception& e) {
         return dynamic_cast<const Nax::AttrLogRecordException*>(&e);
       }},
      {Nax::throwEntityIdUnavailableException,
       [](const Nax::Exception& e) {
         return dynamic_cast<const Nax::EntityIdUnavailableException*>(&e);
       }},
  };
  int index = 0;
  for (const Case& c : cases) {
    // A different text for each case, so a message left over from an earlier one would show.
    const std::string message = "failure " + std::to_string(index++);
    try {
      c.raise(message);
      // Reached only if the function returns; it records the failure and leaves the test.
      FAIL() << "returned";
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), message);
      auto* nax = dynamic_cast<const Nax::Exception*>(&e);
      // Stops the test here, as the next line dereferences the pointer.
      ASSERT_NE(nax, nullptr);
      EXPECT_TRUE(c.isKind(*nax)) << message;
    }
  }
}

} // namespace

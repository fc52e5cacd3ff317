// A registration that fails part way through and is run again: every descriptor ends exactly as
// after one run that never failed. Each case runs the load in its own process, so that the
// registration starts from nothing.
#include "LoaderRun.h"
#include "ModelTypeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Load {
  int exitCode = -1;
  std::vector<std::string> descriptors; // the desc lines
  int registeredTypes = 0;              // handleType calls recorded
};

Load runLoad(const std::string& mode) {
  const TypeSysTest::Report r = TypeSysTest::runLoader(mode);
  Load load;
  load.exitCode = r.exitCode;
  for (const auto& f : r.facts) {
    if (f.starts_with("desc ")) {
      load.descriptors.push_back(f);
    }
  }
  load.registeredTypes =
      static_cast<int>(std::count_if(r.calls.begin(), r.calls.end(), [](const std::string& c) {
        return c.starts_with("handleType ");
      }));
  return load;
}

TEST(RegistrationRedo, AFailureAtAnyTypeLeavesTheDescriptorsAsOneRunWould) {
  const Load once = runLoad("describe");
  ASSERT_EQ(once.exitCode, 0);
  const int types = static_cast<int>(std::size(TypeSysTest::typeNames));
  ASSERT_EQ(once.registeredTypes, types);
  // Ten types, each with arguments or attributes: the lines must say something.
  ASSERT_GT(once.descriptors.size(), 3u * types);
  for (int failAt = 1; failAt <= types; ++failAt) {
    SCOPED_TRACE(failAt);
    const Load redone = runLoad("failingAt" + std::to_string(failAt));
    ASSERT_EQ(redone.exitCode, 0);
    EXPECT_EQ(redone.registeredTypes, types + failAt) << "the failed run, then a whole one";
    EXPECT_EQ(redone.descriptors, once.descriptors);
  }
}

} // namespace

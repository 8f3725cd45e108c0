// The second user of the tests of shared folders: the folders a test shares with it go where it can reach them,
// also when $TMPDIR is a private folder that keeps every other user out.
#include "tests/support/OtherUser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TemporaryFolder;

TEST(OtherUserTest, ASharedFolderGoesWhereTheOtherUserCanReachIt) {
  if (const std::string why = testsupport::whyNotActAsOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const struct {
    const char* what;
    mode_t mode;        // of the folder $TMPDIR names, in /tmp
    bool rootIsTmpdir;  // else /tmp
  } cases[] = {
      {"a $TMPDIR every user may pass through", 0755, true},
      {"a private $TMPDIR", 0700, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryFolder tmpdir("zv_tmpdir", "/tmp");
    ASSERT_EQ(::chmod(tmpdir.path().c_str(), c.mode), 0);
    const ScopedEnv env("TMPDIR", tmpdir.path());
    std::string why;
    const std::string root = testsupport::rootSharedWithOtherUser(why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(root, c.rootIsTmpdir ? tmpdir.path() : "/tmp");

    const TemporaryFolder shared("zv_shared", root);
    ASSERT_EQ(::chmod(shared.path().c_str(), 0777), 0);
    EXPECT_TRUE(testsupport::asOtherUser([&] {
      if (::mkdir((shared / "theirs").c_str(), 0700) != 0) throw std::runtime_error("not reached");
    }));
  }
}

}  // namespace

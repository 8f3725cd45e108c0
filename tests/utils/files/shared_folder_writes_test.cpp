// Writes in folders shared with another user, who acts as a second user in a process of its own: links planted on
// the way or flipped in at the commit, a group's sticky project folder with a member's link, file and folder. And
// what the user asked for that keeps working: a private folder, the user's own links, a group folder without the
// sticky bit, /tmp itself.
#include "utils/files/FileReplacement.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/FileReading.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/files/FileUtils.h"
#include "utils/files/StickyFolders.h"
#include "utils/os/Road.h"

namespace {

namespace fs = std::filesystem;
using testsupport::asOtherUser;
using testsupport::readFile;
using testsupport::writeFile;

// Writes content to target through a replacement; its reason when it does not get there.
std::string replace(const std::string& target, const std::string& content) {
  FileReplacement replacement(target);
  if (replacement.write(content.data(), content.size()) && replacement.commit()) return "written";
  return replacement.reason();
}

// The user's private file, a folder of the other user's own, and the folders shared with it: one everyone may
// write (as /tmp), one its project group may write (with the set-group-id bit, as such folders are made), both
// sticky.
class SharedFolderWrites : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    const std::string root = testsupport::rootSharedWithOtherUser(why);
    if (root.empty()) GTEST_SKIP() << why;
    folder_.emplace("shared-writes", root);
    dir_ = folder_->path();
    secret_ = (dir_ / "private" / "secret").string();
    theirs_ = dir_ / "theirs";
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    fs::create_directory(dir_ / "private");
    ASSERT_EQ(::chmod((dir_ / "private").c_str(), 0700), 0);
    writeFile(secret_, "secret");
    ASSERT_EQ(::chmod(secret_.c_str(), 0600), 0);
    for (const auto& [name, mode] : {std::pair{"world", 01777}, std::pair{"group", 03775}}) {
      fs::create_directory(dir_ / name);
      ASSERT_EQ(::chown((dir_ / name).c_str(), 0, testsupport::projectGroup), 0);
      ASSERT_EQ(::chmod((dir_ / name).c_str(), mode_t(mode)), 0);
    }
    fs::create_directory(theirs_);
    ASSERT_EQ(::chown(theirs_.c_str(), testsupport::otherUser, testsupport::otherUsersGroup), 0);
    ASSERT_TRUE(asOtherUser([] {})) << "the other user cannot reach " << dir_;
  }

  // Made where the other user can reach it.
  std::optional<testsupport::TemporaryFolder> folder_;
  fs::path dir_;
  std::string secret_;
  fs::path theirs_;
};

// A link the other user planted where a write goes, on the way or at its end, is not followed in either shared
// folder: nothing reaches the folder or file it names, and no folder is made through it. The folder of a mesh or
// texture write says why.
TEST_F(SharedFolderWrites, LinksOfAMemberOnTheWayOrAtTheTargetAreNotFollowed) {
  for (const char* shared : {"world", "group"}) {
    SCOPED_TRACE(shared);
    const fs::path folder = dir_ / shared;
    const std::string meshes = (folder / "scene_meshes").string();
    const std::string scene = (folder / "scene.zvs").string();
    ASSERT_TRUE(asOtherUser([&] {
      fs::create_directory_symlink(theirs_, meshes);
      fs::create_symlink(secret_, scene);
    }));
    EXPECT_EQ(replace(meshes + "/mesh.zvmesh", "mesh bytes"),
              "it lies past '" + meshes +
                  "', a symbolic link of another user in a shared sticky folder, which is "
                  "not followed");
    EXPECT_EQ(StickyFolders::whyNotWrittenInto(meshes, "mesh folder"),
              "The mesh folder '" + meshes + "' is not written into: '" + meshes +
                  "' is a symbolic link of another user in a shared sticky folder.");
    EXPECT_EQ(replace(scene, "scene bytes"),
              "it is a symbolic link of another user in a shared sticky folder, which is not followed");
    try {
      FileUtils::createDir(meshes + "/sub");
      ADD_FAILURE() << "a folder was made through the link";
    } catch (const FileUtils::FileUtilsExcep& e) {
      EXPECT_EQ(std::string(e.what()), "Failed to create directory '" + meshes + "/sub': it lies past '" + meshes +
                                           "', a symbolic link of another user in a shared sticky folder, which is "
                                           "not followed");
    }
    EXPECT_EQ(FileUtils::makeFolders(meshes + "/sub/deeper"),
              "it lies past '" + meshes +
                  "', a symbolic link of another user in a shared sticky folder, which is "
                  "not followed");
    EXPECT_TRUE(fs::is_empty(theirs_));
    EXPECT_EQ(readFile(secret_), "secret");
  }
}

// A clean-up is walked as a write is: a tree past a member's link is not deleted, and the clean-up says why
// instead of passing over it in silence; the link itself, a path that is no folder, is left alone as such.
TEST_F(SharedFolderWrites, ACleanUpPastALinkOfAMemberSaysWhyItIsRefused) {
  ASSERT_TRUE(asOtherUser([&] {
    fs::create_directory(theirs_ / "sub");
    writeFile((theirs_ / "sub" / "kept").string(), "theirs");
  }));
  for (const char* shared : {"world", "group"}) {
    SCOPED_TRACE(shared);
    const std::string meshes = (dir_ / shared / "scene_meshes").string();
    ASSERT_TRUE(asOtherUser([&] { fs::create_directory_symlink(theirs_, meshes); }));
    try {
      FileUtils::deleteDirectoryRecursive(meshes + "/sub");
      ADD_FAILURE() << "nothing thrown";
    } catch (const FileUtils::FileUtilsExcep& e) {
      EXPECT_EQ(std::string(e.what()), "Failed to delete directory '" + meshes + "/sub': it lies past '" + meshes +
                                           "', a symbolic link of another user in a shared sticky folder, which is "
                                           "not followed.");
    }
    FileUtils::deleteDirectoryRecursive(meshes);
    EXPECT_TRUE(fs::is_symlink(meshes));
    EXPECT_EQ(readFile((theirs_ / "sub" / "kept").string()), "theirs");
  }
}

// A member's file in the group's sticky folder is not written over (its owner would keep it and read what is
// written), nor is its folder written into.
TEST_F(SharedFolderWrites, AMembersFileAndFolderInTheGroupsStickyFolderAreLeftAlone) {
  const fs::path group = dir_ / "group";
  const std::string file = (group / "scene.zvs").string();
  const std::string meshes = (group / "scene_meshes").string();
  ASSERT_TRUE(asOtherUser([&] {
    writeFile(file, "theirs");
    fs::permissions(file, fs::perms(0666));
    fs::create_directory(meshes);
  }));
  EXPECT_EQ(replace(file, "root's scene"),
            "it is a file of another user in a shared sticky folder, which is not written over");
  EXPECT_EQ(readFile(file), "theirs");
  EXPECT_EQ(
      replace(meshes + "/mesh.zvmesh", "mesh bytes"),
      "it lies in '" + meshes + "', a folder of another user in a shared sticky folder, which is not written into");
  EXPECT_EQ(StickyFolders::whyNotWrittenInto(meshes, "mesh folder"),
            "The mesh folder '" + meshes + "' is not written into: '" + meshes +
                "' is a folder of another user in a shared sticky folder.");
  EXPECT_TRUE(fs::is_empty(meshes));
}

// The other user's link flips while the write goes on. In the world's sticky folder, its link appears at the
// target just before the commit renames: the commit does not write through it. In a group folder without the sticky
// bit, where the user chose to follow members' links, it re-points a link on the way just after the walk looked at
// it: the write goes where the link led when it was looked at. Either way the user's private file stays.
TEST_F(SharedFolderWrites, ALinkFlippedWhileTheWriteGoesOnIsNotWrittenThrough) {
  const fs::path group = dir_ / "open-group";
  fs::create_directory(group);
  ASSERT_EQ(::chown(group.c_str(), 0, testsupport::projectGroup), 0);
  ASSERT_EQ(::chmod(group.c_str(), 02775), 0);
  ASSERT_TRUE(asOtherUser([&] {
    fs::permissions(theirs_, fs::perms::all);
    fs::create_directory_symlink(theirs_, group / "linked");
  }));
  const struct {
    const char* name;
    std::string target;
    FileSteps::Step at;
    std::string lookedAt;  // the path the step is about
    std::string link;      // the link the other user puts there
    const char* outcome;
  } cases[] = {
      {"a link at the target", (dir_ / "world" / "secret").string(), FileSteps::Step::BeforeRename,
       (dir_ / "world" / "secret").string(), (dir_ / "world" / "secret").string(),
       "it became a symbolic link while it was written"},
      {"a link on the way", (group / "linked" / "secret").string(), FileSteps::Step::OnTheWay,
       (group / "linked").string(), (group / "linked").string(), "written"},
  };
  // The POSIX road reads a link again by its name: one flipped after the look is refused, not written through.
  const bool throughTheLinkLookedAt = OS::linuxRoad();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool flipped = false;
    {
      const testsupport::ScopedFileStep flip([&](FileSteps::Step step, const std::string& path) {
        if (step != c.at || path != c.lookedAt || flipped) return;
        flipped = asOtherUser([&] {
          const std::string aside = c.link + ".new";
          fs::create_directory_symlink(dir_ / "private", aside);
          fs::rename(aside, c.link);
        });
      });
      const std::string outcome = replace(c.target, "root's new file");
      if (throughTheLinkLookedAt || c.at != FileSteps::Step::OnTheWay)
        EXPECT_EQ(outcome, c.outcome);
      else
        EXPECT_NE(outcome, "written");
    }
    EXPECT_TRUE(flipped);
    EXPECT_EQ(readFile(secret_), "secret");
  }
  EXPECT_EQ(readFile((theirs_ / "secret").string()), throughTheLinkLookedAt ? "root's new file" : "");
}

// What the user asked for keeps working: a private folder, the user's own link in a shared folder (and the links of
// the folder's owner), a group folder without the sticky bit where the user chose to share, and /tmp itself.
TEST_F(SharedFolderWrites, WhatTheUserAskedForIsWritten) {
  const fs::path group = dir_ / "open-group";
  fs::create_directory(group);
  ASSERT_EQ(::chown(group.c_str(), 0, testsupport::projectGroup), 0);
  ASSERT_EQ(::chmod(group.c_str(), 02775), 0);
  fs::create_directory(dir_ / "private" / "real");
  fs::create_directory_symlink(dir_ / "private" / "real", dir_ / "world" / "mine");
  ASSERT_TRUE(asOtherUser([&] {
    fs::create_directory(group / "their_meshes");
    fs::permissions(group / "their_meshes", fs::perms::all);
    fs::create_directory_symlink(theirs_, group / "linked");
    fs::permissions(theirs_, fs::perms::all);
  }));
  const std::string inTmp = "/tmp/shared-writes-" + std::to_string(::getpid()) + ".zvs";
  const std::string targets[] = {(dir_ / "private" / "scene.zvs").string(), (dir_ / "world/mine/scene.zvs").string(),
                                 (group / "their_meshes" / "mesh.zvmesh").string(),
                                 (group / "linked" / "mesh.zvmesh").string(), inTmp};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    EXPECT_EQ(replace(target, "new"), "written");
    EXPECT_EQ(readFile(target), "new");
  }
  EXPECT_EQ(readFile((dir_ / "private/real/scene.zvs").string()), "new");
  EXPECT_EQ(FileUtils::makeFolders((dir_ / "world/mine/made/deeper").string()), "");
  EXPECT_TRUE(fs::is_directory(dir_ / "private/real/made/deeper"));
  EXPECT_EQ(readFile((theirs_ / "mesh.zvmesh").string()), "new");
  ::unlink(inTmp.c_str());
}

}  // namespace

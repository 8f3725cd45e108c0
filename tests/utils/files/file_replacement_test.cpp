#include "utils/files/FileReplacement.h"

#include "utils/os/Road.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/FailingCalls.h"
#include "tests/support/FailureText.h"
#include "tests/support/FileReading.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/ScopedWithoutCapabilities.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/files/FileIO.h"
#include "utils/files/FileUtilsExcep.h"
#include "utils/files/GatheringFileWriter.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

namespace fs = std::filesystem;

class FileReplacementTest : public testing::Test {
 protected:
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  testsupport::TemporaryFolder folder_{"file-replacement"};
  const fs::path dir_{folder_.path()};
};

TEST_F(FileReplacementTest, CommitPutsTheNewContentInPlace) {
  const std::string target = (dir_ / "scene.zvs").string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir_);
    writeFile(replacement.temporaryPath(), "new");
    EXPECT_EQ(readFile(target), "old");
    EXPECT_TRUE(replacement.commit());
  }
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entries(), 1u);
}

// A writer may take over the temporary file's descriptor instead of opening the file again; it is taken once.
TEST_F(FileReplacementTest, TheTemporaryFileCanBeWrittenThroughItsDescriptor) {
  const std::string target = (dir_ / "mesh.zvmesh").string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    const int descriptor = replacement.takeDescriptor();
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(replacement.takeDescriptor(), -1);
    ASSERT_EQ(::write(descriptor, "new", 3), 3);
    ASSERT_EQ(::close(descriptor), 0);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_TRUE(replacement.commit());
  }
  EXPECT_EQ(readFile(target), "new");
  // Not taken, the descriptor is closed with the replacement and the temporary file removed.
  { FileReplacement untaken(target); }
  EXPECT_EQ(entries(), 1u);
}

// A new file named only when it is put in place never takes a name that something holds, and a file never put in
// place goes.
TEST_F(FileReplacementTest, ANewFileTakesOnlyAFreeName) {
  writeFile((dir_ / "taken").string(), "old");
  {
    FileReplacement replacement(FileReplacement::NewFileIn{dir_.string()});
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir_);
    ASSERT_TRUE(replacement.write("new", 3));
    EXPECT_FALSE(replacement.commitAsNew("taken"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(replacement.reason(), "");
    EXPECT_TRUE(replacement.commitAsNew("free"));
  }
  EXPECT_EQ(readFile((dir_ / "taken").string()), "old");
  EXPECT_EQ(readFile((dir_ / "free").string()), "new");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat made {};
  ASSERT_EQ(::stat((dir_ / "free").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0666 & ~mask);
  {
    FileReplacement dropped(FileReplacement::NewFileIn{dir_.string()});
    ASSERT_TRUE(dropped.write("half", 4));
    EXPECT_FALSE(dropped.commitAsNew("taken"));
  }
  EXPECT_EQ(entries(), 2u);
  FileReplacement missing(FileReplacement::NewFileIn{(dir_ / "missing").string()});
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(missing.reason(), "No such file or directory");
}

TEST_F(FileReplacementTest, AnUncommittedReplacementLeavesTheOldFileAndNoTemporary) {
  const std::string target = (dir_ / "scene.zvs").string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    writeFile(replacement.temporaryPath(), "half");
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileReplacementTest, TwoReplacementsOfOneTargetUseDistinctTemporaries) {
  const std::string target = (dir_ / "a").string();
  FileReplacement first(target), second(target);
  EXPECT_NE(first.temporaryPath(), second.temporaryPath());
}

// The temporary name must fit wherever the target's name fits, also when that name is as long as the file
// system allows.
TEST_F(FileReplacementTest, TargetWithTheLongestNameCanBeReplaced) {
  const long longest = pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 12);
  const std::string target = (dir_ / std::string(size_t(longest), 'n')).string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir_);
    writeFile(replacement.temporaryPath(), "new");
    EXPECT_TRUE(replacement.commit());
  }
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entries(), 1u);

  // A target without a folder part lies in the working folder, and so does its temporary file.
  FileReplacement relative("relative-target");
  EXPECT_EQ(relative.temporaryPath().find('/'), std::string::npos);
}

// Each failure gives the system's reason, never the temporary file's name.
TEST_F(FileReplacementTest, FailuresAreReportedWithTheSystemsReason) {
  FileReplacement inMissingFolder((dir_ / "missing" / "a").string());
  EXPECT_FALSE(inMissingFolder.isOpen());
  // A write to a replacement that never opened keeps the reason it could not open.
  EXPECT_FALSE(inMissingFolder.write("a", 1));
  EXPECT_EQ(inMissingFolder.reason(), "No such file or directory");
  EXPECT_FALSE(inMissingFolder.commit());
  EXPECT_EQ(inMissingFolder.refusal(), "");
  EXPECT_EQ(inMissingFolder.reason(), "No such file or directory");
  EXPECT_EQ(replacementProblem((dir_ / "missing" / "a").string()), "No such file or directory");

  writeFile((dir_ / "plain").string(), "");
  EXPECT_EQ(replacementProblem((dir_ / "plain" / "a").string()), "Not a directory");
  EXPECT_EQ(replacementProblem((dir_ / "fine").string()), "");
  EXPECT_EQ(entries(), 1u);

  // A disk that fills up while the content is written.
  const std::string target = (dir_ / "full").string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    const std::string content(4096, 'x');
    {
      const testsupport::ScopedFileSizeLimit full(1024);
      EXPECT_FALSE(replacement.write(content.data(), content.size()));
    }
    EXPECT_EQ(replacement.reason(), "File too large");
    EXPECT_FALSE(replacement.commit());
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(entries(), 2u);
}

// Some file systems report a failed write only when the file is closed (a network one, a full quota): the content
// may then be cut, so the file it was to replace stays as it was, and the failure says why, whichever way the
// content was written. So does a rename that fails.
TEST_F(FileReplacementTest, AFailedCloseOrRenameReplacesNothingAndSaysWhy) {
  const std::string target = (dir_ / "material.zvm").string();
  const struct {
    const char* road;
    std::function<std::string()> write;  // why the write failed; empty when it did not
    std::string failure;
  } roads[] = {
      {"written through the replacement",
       [&] {
         FileReplacement replacement(target);
         return replacement.write("new", 3) && replacement.commit() ? std::string() : replacement.reason();
       },
       "Input/output error"},
      {"a whole file written",
       [&] {
         return testsupport::failureText<FileUtils::FileUtilsExcep>(
             [&] { FileIO::writeEntireFile(target, std::string("new")); });
       },
       "Write to '" + target + "' failed: Input/output error."},
      {"gathered",
       [&] {
         GatheringFileWriter writer(target);
         writer.add("new", 3);
         return writer.close() ? std::string() : FileIO::systemReason(writer.error());
       },
       "Input/output error"},
  };
  for (const testsupport::FailingCall call : {testsupport::FailingCall::Close, testsupport::FailingCall::Rename}) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(road.road) + (call == testsupport::FailingCall::Close ? ", close" : ", rename"));
      writeFile(target, "old");
      const testsupport::ScopedFailingCall failing(call, dir_.string(), EIO);
      EXPECT_EQ(road.write(), road.failure);
      EXPECT_GE(failing.failed(), 1);
      EXPECT_EQ(readFile(target), "old");
      EXPECT_EQ(entries(), 1u);
    }
  }
}

// The new file keeps what the replaced one had: its permission bits, and its owner and group where the process
// may give them (only a privileged process may give a file away). A new file gets the usual mode.
TEST_F(FileReplacementTest, TheReplacedFilesModeAndOwnerAreKept) {
  const bool privileged = ::geteuid() == 0;
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
    gid_t group;
  } cases[] = {
      {"private", 0600, ::geteuid(), ::getegid()},
      {"shared", 0664, ::geteuid(), ::getegid()},
      {"other-owner", 0640, privileged ? 12345u : ::geteuid(), privileged ? 23456u : ::getegid()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = (dir_ / c.name).string();
    writeFile(target, "old");
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    {
      FileReplacement replacement(target);
      struct stat pending {};
      ASSERT_EQ(::stat(replacement.temporaryPath().c_str(), &pending), 0);
      EXPECT_EQ(pending.st_mode & 0777, 0600u) << "readable by others before the commit";
      ASSERT_TRUE(replacement.write("new", 3));
      ASSERT_TRUE(replacement.commit());
    }
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
  }

  // Where the owner and group cannot be given, the file becomes the process's own, and the group's bits go, so
  // that no group reads what it could not read before.
  if (privileged) {
    const std::string target = (dir_ / "cannot-give-away").string();
    writeFile(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 12345u, 23456u), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    {
      const testsupport::ScopedWithoutCapabilities ordinary({CAP_CHOWN});
      FileReplacement replacement(target);
      ASSERT_TRUE(replacement.write("new", 3));
      ASSERT_TRUE(replacement.commit());
    }
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, ::geteuid());
    EXPECT_EQ(after.st_gid, ::getegid());
    EXPECT_EQ(after.st_mode & 07777, 0604u);
  }

  const mode_t previous = ::umask(027);
  {
    FileReplacement replacement((dir_ / "new").string());
    ASSERT_TRUE(replacement.write("new", 3));
    EXPECT_TRUE(replacement.commit());
  }
  ::umask(previous);
  struct stat made {};
  ASSERT_EQ(::stat((dir_ / "new").c_str(), &made), 0);
  // POSIX reads the umask only by changing it for every thread: the POSIX road takes the usual 022.
  EXPECT_EQ(made.st_mode & 07777, OS::linuxRoad() ? 0640u : 0644u);
}

// Only a regular file is replaced: whatever else stands at the target stays as it is, with no temporary file
// beside it, and the refusal says what it is.
TEST_F(FileReplacementTest, TargetsThatAreNoRegularFilesAreRefusedAndLeftAlone) {
  for (const testsupport::NonRegularKind& kind : testsupport::nonRegularKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string target = (dir_ / kind.name).string();
    testsupport::makeNonRegular(target, kind.kind);
    const size_t before = entries();
    const std::string what = testsupport::kindAt(target);
    {
      FileReplacement replacement(target);
      EXPECT_FALSE(replacement.isOpen());
      EXPECT_EQ(replacement.takeDescriptor(), -1);
      EXPECT_FALSE(replacement.commit());
      if (kind.kind == testsupport::NonRegular::LinkToFifo)
        EXPECT_EQ(replacement.refusal(), "it leads to '" + target + ".fifo', which is a FIFO, not a regular file");
      else
        EXPECT_EQ(replacement.refusal(), "it is a " + what + ", not a regular file");
      EXPECT_EQ(replacementProblem(target), replacement.refusal());
    }
    EXPECT_EQ(testsupport::kindAt(target), what);
    EXPECT_EQ(entries(), before);
  }
  // A device of the system, only looked at.
  FileReplacement device("/dev/null");
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(device.refusal(), "it is a character device, not a regular file");
  EXPECT_EQ(testsupport::kindAt("/dev/null"), "character device");
}

// A FIFO made at the target while the new content is written is not replaced either.
TEST_F(FileReplacementTest, ATargetThatChangesKindBeforeTheCommitIsRefused) {
  const std::string target = (dir_ / "out.png").string();
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.isOpen());
    testsupport::makeNonRegular(target, testsupport::NonRegular::Fifo);
    EXPECT_FALSE(replacement.commit());
    EXPECT_EQ(replacement.refusal(), "it became a FIFO while it was written");
  }
  EXPECT_EQ(testsupport::kindAt(target), "FIFO");
  EXPECT_EQ(entries(), 1u);
}

// Something put at the target at the moment the commit has looked at it and not yet renamed is not replaced:
// a FIFO renamed over the target there stays, and the new file goes.
TEST_F(FileReplacementTest, AFifoSwappedInJustBeforeTheRenameIsNotReplaced) {
  const std::string target = (dir_ / "materials.zvm").string();
  writeFile(target, "old");
  static std::string fifo;
  fifo = (dir_ / "swapped-in").string();
  testsupport::makeNonRegular(fifo, testsupport::NonRegular::Fifo);
  const testsupport::ScopedFileStep swapIn([](FileSteps::Step step, const std::string& replaced) {
    if (step == FileSteps::Step::BeforeRename) ::rename(fifo.c_str(), replaced.c_str());
  });
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.write("new", 3));
    EXPECT_FALSE(replacement.commit());
    EXPECT_EQ(replacement.reason(), "it became a FIFO while it was written");
  }
  EXPECT_EQ(testsupport::kindAt(target), "FIFO");
  EXPECT_EQ(entries(), 1u);
}

// A symbolic link is followed through every further link, relative ones from the folder the link lies in: the
// file it names is replaced (or made, when the link dangles) and the links stay.
TEST_F(FileReplacementTest, SymbolicLinksAreFollowedAndStay) {
  fs::create_directory(dir_ / "real");
  writeFile((dir_ / "real" / "scene.zvs").string(), "old");
  fs::create_symlink("real/scene.zvs", dir_ / "inner");
  fs::create_symlink(dir_ / "inner", dir_ / "outer");
  fs::create_symlink("real/made.zvs", dir_ / "dangling");
  for (const char* link : {"outer", "dangling"}) {
    SCOPED_TRACE(link);
    FileReplacement replacement((dir_ / link).string());
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir_ / "real");
    writeFile(replacement.temporaryPath(), "new");
    EXPECT_TRUE(replacement.commit());
    EXPECT_EQ(testsupport::kindAt((dir_ / link).string()), "symbolic link");
  }
  EXPECT_EQ(readFile((dir_ / "real" / "scene.zvs").string()), "new");
  EXPECT_EQ(readFile((dir_ / "real" / "made.zvs").string()), "new");
  EXPECT_EQ(testsupport::kindAt((dir_ / "inner").string()), "symbolic link");

  // Links that lead round in a circle name no file.
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  FileReplacement loop((dir_ / "loop-a").string());
  EXPECT_FALSE(loop.isOpen());
  EXPECT_EQ(loop.refusal(), "its symbolic links lead on without end");
}

// In a sticky folder that everyone may write to (as /tmp), a link is followed only when it belongs to this user
// or to the folder's owner, as the system follows links there: a link another user planted would otherwise send
// the write onto any file of ours.
TEST_F(FileReplacementTest, LinksOfOtherUsersInSharedStickyFoldersAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs a privileged process";
  constexpr uid_t kOther = 12345;
  const std::string mine = (dir_ / "mine.zvs").string();
  writeFile(mine, "old");
  const struct {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a shared sticky folder", 01777, ::geteuid(), kOther, false},
      {"my link in a shared sticky folder", 01777, ::geteuid(), ::geteuid(), true},
      {"the folder owner's link in a shared sticky folder", 01777, kOther, kOther, true},
      {"another user's link in a sticky folder only its owner writes", 01755, ::geteuid(), kOther, true},
      {"another user's link in a shared folder that is not sticky", 0777, ::geteuid(), kOther, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / ("shared" + std::to_string(n++));
    fs::create_directory(folder);
    const std::string link = (folder / "scene.zvs").string();
    fs::create_symlink(mine, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, gid_t(-1)), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    writeFile(mine, "old");
    {
      FileReplacement replacement(link);
      EXPECT_EQ(replacement.isOpen(), c.followed);
      if (c.followed) {
        ASSERT_TRUE(replacement.write("new", 3));
        EXPECT_TRUE(replacement.commit());
      } else {
        EXPECT_EQ(replacement.reason(),
                  "it is a symbolic link of another user in a shared sticky folder, which is not followed");
      }
    }
    EXPECT_EQ(readFile(mine), c.followed ? "new" : "old");
    EXPECT_EQ(testsupport::kindAt(link), "symbolic link");
  }
}

}  // namespace

namespace {

using FileReplacementRaceTest = FileReplacementTest;

// Another process that renames in the folder while the commit exchanges the files: it swaps something in just
// before the exchange, and puts the old file back after it, or just before what came out is exchanged back. The
// commit removes nothing that is not the file this write made or the one it replaced, and tells what happened:
// the user's old file stays, in its place or under the name the refusal gives.
TEST_F(FileReplacementRaceTest, MovesOfAnotherProcessAtTheCommitLoseNoFile) {
  if (!OS::linuxRoad()) GTEST_SKIP() << "the POSIX road has no exchange: the commit renames after its last look";
  using Step = FileSteps::Step;
  static std::string aside;
  static Step putBack;
  static int moves;
  const struct {
    const char* name;
    bool fifo;
    Step putBack;
    const char* reasonStart;
    const char* atTarget;     // what stands at the target afterwards: "old", or the kind of what was swapped in
    const char* atTemporary;  // what the refusal names: the old file, or what was swapped in
  } cases[] = {
      {"a FIFO swapped in, the old file put back after the exchange", true, Step::AfterExchange,
       "another process moved the new file away from its place at the same moment", "old", "FIFO"},
      {"a file swapped in, the old file put back after the exchange", false, Step::AfterExchange,
       "another process moved the new file away from its place at the same moment", "old", "swapped in"},
      {"a FIFO swapped in, the old file put back before the exchange back", true, Step::BeforeExchangeBack,
       "another process moved other files into its place at the same moment", "FIFO", "old"},
      {"a file swapped in, the old file put back before the exchange back", false, Step::BeforeExchangeBack,
       "another process moved other files into its place at the same moment", "swapped in", "old"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / std::to_string(n++);
    fs::create_directory(folder);
    const std::string target = (folder / "scene.zvs").string();
    writeFile(target, "old");
    aside = (folder / "other-process").string();
    if (c.fifo)
      testsupport::makeNonRegular(aside, testsupport::NonRegular::Fifo);
    else
      writeFile(aside, "swapped in");
    putBack = c.putBack;
    moves = 0;
    const testsupport::ScopedFileStep otherProcess([](Step step, const std::string& replaced) {
      if ((step == Step::BeforeRename && moves == 0) || (step == putBack && moves == 1)) {
        ASSERT_EQ(::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, replaced.c_str(), RENAME_EXCHANGE), 0);
        ++moves;
      }
    });
    std::string temporary;
    {
      FileReplacement replacement(target);
      temporary = replacement.temporaryPath();
      ASSERT_TRUE(replacement.write("new", 3));
      EXPECT_FALSE(replacement.commit());
      EXPECT_EQ(replacement.reason(),
                std::string(c.reasonStart) + "; what was taken out of its place is left as '" + temporary + "'");
    }
    EXPECT_EQ(moves, 2);
    const auto content = [](const std::string& path) {
      return testsupport::kindAt(path) == "FIFO" ? std::string("FIFO") : readFile(path);
    };
    EXPECT_EQ(content(target), c.atTarget);
    EXPECT_EQ(content(temporary), c.atTemporary);
    EXPECT_EQ(readFile(aside), "new") << "the other process's to keep or remove";
  }
}

// The new file gone from its temporary name before the commit (removed, or another file renamed over it) is said
// so, and whatever stands at that name stays.
TEST_F(FileReplacementRaceTest, ANewFileTakenAwayBeforeTheCommitIsSaidSo) {
  const struct {
    const char* name;
    bool replacedByAnother;
    const char* reason;
  } cases[] = {
      {"removed", false, "its new content was removed by another process before it was put in place"},
      {"moved away", true, "its new content was moved away by another process before it was put in place"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = (dir_ / c.name).string();
    writeFile(target, "old");
    std::string temporary;
    {
      FileReplacement replacement(target);
      temporary = replacement.temporaryPath();
      ASSERT_TRUE(replacement.write("new", 3));
      if (c.replacedByAnother) {
        writeFile(target + ".other", "another's");
        ASSERT_EQ(::rename((target + ".other").c_str(), temporary.c_str()), 0);
      } else {
        ASSERT_EQ(::unlink(temporary.c_str()), 0);
      }
      EXPECT_FALSE(replacement.commit());
      EXPECT_EQ(replacement.reason(), c.reason);
    }
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(testsupport::kindAt(temporary), c.replacedByAnother ? "file" : "nothing");
    if (c.replacedByAnother) {
      EXPECT_EQ(readFile(temporary), "another's");
    }
  }
}

// Another user who makes the names a write might take beside the target (as the process's id and a counter once
// were) blocks no write: the names cannot be foreseen.
TEST_F(FileReplacementTest, NamesOthersLeaveBesideTheTargetBlockNoWrite) {
  for (int i = 0; i < 100; ++i) {
    const std::string planted = (dir_ / (".zvtmp" + std::to_string(::getpid()) + "-" + std::to_string(i))).string();
    writeFile(planted, "");
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(planted.c_str(), 12345, 12345), 0);
    }
  }
  const std::string target = (dir_ / "scene.zvs").string();
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.isOpen()) << replacement.reason();
    ASSERT_TRUE(replacement.write("new", 3));
    EXPECT_TRUE(replacement.commit());
  }
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entries(), 101u);
}

// A file the user's tools would not write over is not replaced, with the system's words, before anything is
// written: one whose mode keeps the user from writing it, and one nobody may write, also for a privileged process
// (for which the system checks no permission). A file made so while the content is written stays too.
TEST_F(FileReplacementTest, AFileTheUserMayNotWriteIsNotReplaced) {
  const bool privileged = ::geteuid() == 0;
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
    bool withoutOverride;  // as an ordinary user, who meets the permissions
  } cases[] = {
      {"read-only for everyone", 0444, ::geteuid(), false},
      {"read-only for everyone, as an ordinary user", 0444, ::geteuid(), true},
      {"writable by its owner only, another user", 0644, privileged ? 12345u : ::geteuid(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.owner != ::geteuid() || c.withoutOverride) {
      if (!privileged) continue;
    }
    const std::string target = (dir_ / c.name).string();
    writeFile(target, "old");
    ASSERT_EQ(::chown(target.c_str(), c.owner, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    const size_t before = entries();
    {
      std::optional<testsupport::ScopedWithoutCapabilities> ordinary;
      if (c.withoutOverride) ordinary.emplace(std::initializer_list<int>{CAP_DAC_OVERRIDE});
      FileReplacement replacement(target);
      EXPECT_FALSE(replacement.isOpen());
      EXPECT_EQ(entries(), before);
      EXPECT_FALSE(replacement.commit());
      EXPECT_EQ(replacement.refusal(), "");
      EXPECT_EQ(replacement.reason(), "Permission denied");
      EXPECT_EQ(replacementProblem(target), "Permission denied");
    }
    EXPECT_EQ(readFile(target), "old");
  }

  const std::string target = (dir_ / "made read-only meanwhile").string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.write("new", 3));
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    EXPECT_FALSE(replacement.commit());
    EXPECT_EQ(replacement.reason(), "Permission denied");
  }
  EXPECT_EQ(readFile(target), "old");
}

// In a sticky folder that everyone may write to, a regular file or a folder another user left there is not
// written over or into, as the system opens no such file for writing there: the planter would otherwise own the
// new file or could swap the files in the folder. A file of this user or the folder's owner is replaced.
TEST_F(FileReplacementTest, FilesAndFoldersOfOtherUsersInSharedStickyFoldersAreLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs a privileged process";
  constexpr uid_t kOther = 12345;
  const struct {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    bool replaced;
  } cases[] = {
      {"another user's file in a shared sticky folder", 01777, ::geteuid(), kOther, false},
      {"my file in a shared sticky folder", 01777, ::geteuid(), ::geteuid(), true},
      {"the folder owner's file in a shared sticky folder", 01777, kOther, kOther, true},
      {"another user's file in a sticky folder only its owner writes", 01755, ::geteuid(), kOther, true},
      {"another user's file in a shared folder that is not sticky", 0777, ::geteuid(), kOther, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / ("shared" + std::to_string(n++));
    fs::create_directory(folder);
    const std::string target = (folder / "scene.zvs").string();
    writeFile(target, "old");
    ASSERT_EQ(::chown(target.c_str(), c.fileOwner, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    {
      FileReplacement replacement(target);
      EXPECT_EQ(replacement.isOpen(), c.replaced);
      if (c.replaced) {
        ASSERT_TRUE(replacement.write("new", 3));
        EXPECT_TRUE(replacement.commit());
      } else {
        EXPECT_EQ(replacement.reason(),
                  "it is a file of another user in a shared sticky folder, which is not written over");
      }
    }
    EXPECT_EQ(readFile(target), c.replaced ? "new" : "old");
  }

  // Folders: one another user made in the shared folder, anything below it, and one of mine beside it.
  const fs::path shared = fs::canonical(dir_ / "shared0");
  fs::create_directories(shared / "theirs_meshes" / "deeper");
  fs::create_directory(shared / "mine_meshes");
  ASSERT_EQ(::chown((shared / "theirs_meshes").c_str(), kOther, gid_t(-1)), 0);
  const std::string refusal = "it lies in '" + (shared / "theirs_meshes").string() +
                              "', a folder of another user in a shared sticky folder, which is not written into";
  for (const fs::path& target : {shared / "theirs_meshes" / "a.zvmesh", shared / "theirs_meshes" / "deeper" / "a"}) {
    SCOPED_TRACE(target);
    FileReplacement replacement(target.string());
    EXPECT_FALSE(replacement.isOpen());
    EXPECT_EQ(replacement.reason(), refusal);
  }
  EXPECT_TRUE(fs::is_empty(shared / "theirs_meshes" / "deeper"));
  {
    FileReplacement replacement((shared / "mine_meshes" / "a.zvmesh").string());
    ASSERT_TRUE(replacement.write("new", 3));
    EXPECT_TRUE(replacement.commit());
  }

  // A file another user makes at the target while the content is written is not written over either.
  const std::string late = (shared / "late.zvs").string();
  {
    FileReplacement replacement(late);
    ASSERT_TRUE(replacement.write("new", 3));
    writeFile(late, "theirs");
    ASSERT_EQ(::chown(late.c_str(), kOther, gid_t(-1)), 0);
    EXPECT_FALSE(replacement.commit());
    EXPECT_EQ(replacement.reason(), "it became a file of another user in a shared sticky folder while it was written");
  }
  EXPECT_EQ(readFile(late), "theirs");
}

}  // namespace

// The OS layer on the road the build chose: a look is used as what was looked at (on Linux through its handle,
// elsewhere checked against it), renames that exchange or never replace, random bytes, and the facilities only
// Linux offers saying so on the POSIX road.
#include "utils/os/ExecutablePath.h"
#include "utils/os/FileExchange.h"
#include "utils/os/FileLook.h"
#include "utils/os/FileRoom.h"
#include "utils/os/LargeMemory.h"
#include "utils/os/ProcessMemory.h"
#include "utils/os/Processors.h"
#include "utils/os/RandomBytes.h"
#include "utils/os/Road.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace {

const bool kLinuxRoad = OS::linuxRoad();

bool sameThing(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string contentOf(int descriptor) {
  char text[64];
  const ssize_t length = ::pread(descriptor, text, sizeof text, 0);
  return length > 0 ? std::string(text, size_t(length)) : std::string();
}

std::string contentAt(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class OsLayerTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"zv-os"};
  const std::string dir_ = folder_.path();
  int handle_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ~OsLayerTest() override { ::close(handle_); }
};

TEST_F(OsLayerTest, ALookSeesWhatStandsAtTheNameWithoutOpeningIt) {
  folder_.write("file", "bytes");
  ASSERT_EQ(::symlink("file", (folder_ / "link").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  const struct {
    const char* name;
    bool followLink;
    int error;
    mode_t kind;
  } cases[] = {
      {"file", false, 0, S_IFREG},  {"link", false, 0, S_IFLNK},
      {"link", true, 0, S_IFREG},   {"fifo", true, 0, S_IFIFO},  // a FIFO opened for reading would block here
      {"missing", true, ENOENT, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.followLink ? ", followed" : ""));
    const OS::FileLook look(handle_, c.name, c.followLink);
    EXPECT_EQ(look.error(), c.error);
    if (c.error == 0) {
      EXPECT_EQ(look.status().st_mode & S_IFMT, c.kind);
    }
  }
}

// Another file renamed into the name between the look and the open: Linux opens the file looked at; elsewhere the
// name is opened again, and the caller's comparison with the look tells the two apart.
TEST_F(OsLayerTest, AFileOpenedAfterItsLookIsTheOneLookedAtOrTellsItsDifference) {
  folder_.write("scene", "old");
  folder_.write("other", "new");
  const OS::FileLook look(handle_, "scene", true);
  ASSERT_TRUE(look.looked());
  ASSERT_EQ(::renameat(handle_, "other", handle_, "scene"), 0);

  const int file = look.open(O_RDONLY);
  ASSERT_GE(file, 0) << std::strerror(errno);
  struct stat opened {};
  ASSERT_EQ(::fstat(file, &opened), 0);
  EXPECT_EQ(sameThing(opened, look.status()), kLinuxRoad);
  EXPECT_EQ(contentOf(file), kLinuxRoad ? "old" : "new");
  ::close(file);
}

TEST_F(OsLayerTest, AFolderTakenAfterItsLookIsTheOneLookedAtOrRefused) {
  ASSERT_EQ(::mkdir((folder_ / "renders").c_str(), 0700), 0);
  folder_.write("renders/first", "1");
  OS::FileLook look(handle_, "renders", false);
  ASSERT_TRUE(look.looked());
  ASSERT_EQ(::rename((folder_ / "renders").c_str(), (folder_ / "renders-moved").c_str()), 0);
  ASSERT_EQ(::mkdir((folder_ / "renders").c_str(), 0700), 0);

  const int taken = look.takeFolder();
  if (!kLinuxRoad) {
    EXPECT_EQ(taken, -1);
    EXPECT_EQ(errno, EAGAIN);
    return;
  }
  ASSERT_GE(taken, 0) << std::strerror(errno);
  struct stat there {};
  EXPECT_EQ(::fstatat(taken, "first", &there, 0), 0);
  ::close(taken);
}

TEST_F(OsLayerTest, ALinkReadAfterItsLookIsTheOneLookedAtOrRefused) {
  ASSERT_EQ(::symlink("first-target", (folder_ / "link").c_str()), 0);
  const OS::FileLook look(handle_, "link", false);
  ASSERT_TRUE(look.looked());
  char text[64];
  ASSERT_EQ(look.readLink(text, sizeof text), ssize_t(std::strlen("first-target")));
  ASSERT_EQ(::unlink((folder_ / "link").c_str()), 0);
  ASSERT_EQ(::symlink("second-target", (folder_ / "link").c_str()), 0);

  const ssize_t length = look.readLink(text, sizeof text);
  if (!kLinuxRoad) {
    EXPECT_EQ(length, -1);
    EXPECT_EQ(errno, EAGAIN);
    return;
  }
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::string(text, size_t(length)), "first-target");
}

TEST_F(OsLayerTest, FolderHandlesRefuseWhatIsNoFolderAndLinksWhenTold) {
  folder_.write("file", "");
  ASSERT_EQ(::mkdir((folder_ / "real").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("real", (folder_ / "link").c_str()), 0);
  const struct {
    const char* name;
    bool followLink;
    bool opens;
  } cases[] = {{"real", false, true}, {"link", true, true}, {"link", false, false}, {"file", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.followLink ? ", followed" : ""));
    const int folder = OS::openFolder(handle_, c.name, c.followLink);
    EXPECT_EQ(folder >= 0, c.opens);
    if (folder >= 0) ::close(folder);
  }
}

TEST_F(OsLayerTest, AnExchangeSwapsTwoNamesWhereTheSystemCan) {
  folder_.write("a", "first");
  folder_.write("b", "second");
  const int result = OS::exchangeNames(handle_, "a", "b");
  if (result != 0 && !kLinuxRoad && errno == ENOSYS) {
    // The POSIX road has none: the caller takes a plain rename; nothing moved.
    EXPECT_EQ(contentAt(folder_ / "a"), "first");
    EXPECT_EQ(contentAt(folder_ / "b"), "second");
    return;
  }
  ASSERT_EQ(result, 0) << std::strerror(errno);
  EXPECT_EQ(contentAt(folder_ / "a"), "second");
  EXPECT_EQ(contentAt(folder_ / "b"), "first");
}

TEST_F(OsLayerTest, ARenameWithoutReplacingNeverReplaces) {
  folder_.write("new", "content");
  folder_.write("taken", "kept");
  EXPECT_EQ(OS::renameWithoutReplacing(handle_, "new", "taken"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(contentAt(folder_ / "taken"), "kept");

  ASSERT_EQ(OS::renameWithoutReplacing(handle_, "new", "free"), 0) << std::strerror(errno);
  EXPECT_EQ(contentAt(folder_ / "free"), "content");
  struct stat gone {};
  EXPECT_NE(::fstatat(handle_, "new", &gone, AT_SYMLINK_NOFOLLOW), 0);
  EXPECT_EQ(OS::renameWithoutReplacing(handle_, "missing", "elsewhere"), -1);
  EXPECT_EQ(errno, ENOENT);
}

// Room reserved for a file leaves its length to what is written, and where the system reserves it (the Linux road,
// a file system that can) the file holds that room on the disk before a byte is written.
TEST_F(OsLayerTest, RoomReservedForAFileLeavesItsLengthToWhatIsWritten) {
  const int file = ::openat(handle_, "reserved", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0) << std::strerror(errno);
  constexpr uint64_t room = uint64_t(1) << 20;
  const int result = OS::reserveFileRoom(file, room);
  struct stat reserved {};
  ASSERT_EQ(::fstat(file, &reserved), 0);
  EXPECT_EQ(reserved.st_size, 0);
  if (!kLinuxRoad)
    EXPECT_EQ(result, ENOSYS);
  else if (result == 0)
    EXPECT_GE(uint64_t(reserved.st_blocks) * 512, room);
  else
    EXPECT_EQ(result, EOPNOTSUPP) << std::strerror(result);
  ASSERT_EQ(::pwrite(file, "written", 7, 0), 7);
  struct stat written {};
  ASSERT_EQ(::fstat(file, &written), 0);
  EXPECT_EQ(written.st_size, 7);
  EXPECT_EQ(OS::reserveFileRoom(file, 0), kLinuxRoad ? 0 : ENOSYS);
  ::close(file);
  EXPECT_EQ(contentAt(folder_ / "reserved"), "written");
}

TEST(OsLayer, RandomBytesFillTheWholeBufferAndDifferEachTime) {
  unsigned char first[64] = {}, second[64] = {};
  ASSERT_TRUE(OS::randomBytes(first, sizeof first));
  ASSERT_TRUE(OS::randomBytes(second, sizeof second));
  EXPECT_NE(std::memcmp(first, second, sizeof first), 0);
  // Zeros at the end of the buffer would mean it was not filled to its end.
  const unsigned char zeros[16] = {};
  EXPECT_NE(std::memcmp(first + sizeof first - sizeof zeros, zeros, sizeof zeros), 0);
}

// What only Linux offers here: the processors of the affinity mask, the memory counters, the program's path, pages
// that move. On the POSIX road each says it cannot, and its caller takes the plain road.
TEST(OsLayer, TheFacilitiesOnlyLinuxOffersSaySoOnThePosixRoad) {
  EXPECT_EQ(OS::processorsWeMayRunOn() > 0, kLinuxRoad);
  OS::MemoryNow now;
  EXPECT_EQ(OS::memoryNow(now), kLinuxRoad);
  if (kLinuxRoad) {
    EXPECT_GE(now.addressSpace, now.data);
    EXPECT_GT(now.data, 0u);
  }
  errno = 0;
  size_t needed = 0;
  const std::string program = OS::executablePath(8192, needed);
  EXPECT_EQ(!program.empty(), kLinuxRoad);
  if (kLinuxRoad) {
    EXPECT_EQ(program.substr(program.rfind('/') + 1), "utils_os_layer_test");
  } else {
    EXPECT_EQ(errno, ENOSYS);
  }
  EXPECT_EQ(OS::pagesMove(), kLinuxRoad);
}

}  // namespace

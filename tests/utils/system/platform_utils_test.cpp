/*
 * Checks the wrappers around the operating system: standard folders, environment, error texts,
 * system facts, sleeping, starting programs and turning file URLs into paths. Most tests set up
 * the surroundings a wrapper reads, such as an environment variable, a resource limit or a signal
 * action, then call it and compare exact results. Those surroundings belong to the whole process,
 * so they are put back for the tests that follow. Started programs are examined from the inside,
 * by having them inspect their own entries under /proc or record their arguments.
 */
#include "utils/system/PlatformUtils.h"

#include "utils/os/Road.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <signal.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FailureText.h"
#include "tests/support/RecordedSleeps.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedMemoryRoom.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;
using PlatformUtils::PlatformUtilsExcep;

namespace {

using testsupport::ScopedEnv;

// A private directory for one test, removed with everything in it.
class TempDirTest : public testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"zv_platform"};
  // Must come after folder_, since members are initialised in order of declaration. The canonical
  // form has no symbolic links, so it can be compared with what the system reports as the current
  // directory.
  const std::string dir_ = fs::canonical(folder_.path()).string();
};

// Runs the given callable and yields the text of the PlatformUtilsExcep it throws.
constexpr auto messageOf = testsupport::failureText<PlatformUtilsExcep>;

// Looks the home up by user id, independent of HOME, as the last fallback is expected to do.
std::string homeFromUserDatabase() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_dir : "";
}

// Absolute and without a trailing separator; the root "/" is the one path that may end in it.
bool hasUsableForm(const std::string& path) {
  return !path.empty() && path[0] == '/' && (path.size() == 1 || path.back() != '/');
}

struct AppSupportCase {
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  std::string expected;  // "" for: the user database's home + "/.local/share"
};

class UserAppSupportDir : public testing::TestWithParam<AppSupportCase> {};

TEST_P(UserAppSupportDir, IsAbsoluteWithoutTrailingSeparator) {
  const AppSupportCase& c = GetParam();
  // nullopt stands for an unset variable, which is a different case from one set to the empty
  // string.
  ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
  ScopedEnv home("HOME", c.home);

  const std::string dir = PlatformUtils::getUserAppSupportDir();
  const std::string expected = c.expected.empty() ? homeFromUserDatabase() + "/.local/share" : c.expected;
  EXPECT_EQ(dir, expected);
  EXPECT_TRUE(hasUsableForm(dir)) << dir;
}

// XDG_DATA_HOME counts only if it is absolute, then HOME under the same condition, then the user
// database. "~" is not absolute, as no shell expands it here. Trailing separators go, even two of
// them.
INSTANTIATE_TEST_SUITE_P(PlatformUtils, UserAppSupportDir,
                         testing::Values(AppSupportCase{"/data/xdg", "/home/u", "/data/xdg"},
                                         AppSupportCase{"/data/xdg//", "/home/u", "/data/xdg"},
                                         AppSupportCase{"relative/xdg", "/home/u/", "/home/u/.local/share"},
                                         AppSupportCase{"", "/home/u", "/home/u/.local/share"},
                                         AppSupportCase{std::nullopt, "/home/u", "/home/u/.local/share"},
                                         AppSupportCase{std::nullopt, std::nullopt, ""},
                                         AppSupportCase{std::nullopt, "~", ""}, AppSupportCase{std::nullopt, "", ""}));

TEST_F(TempDirTest, UserAppSupportDirIsNeverCreated) {
  const std::string missing = dir_ + "/not-yet";
  ScopedEnv xdg("XDG_DATA_HOME", missing);
  EXPECT_EQ(PlatformUtils::getUserAppSupportDir(), missing);
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(TempDirTest, AppDataDirectoryIsCreatedInsideTheUserDataFolder) {
  // The trailing separator must not end up doubled in the result.
  ScopedEnv xdg("XDG_DATA_HOME", dir_ + "/");
  const std::string expected = dir_ + "/Zorvan Renderer";

  EXPECT_EQ(PlatformUtils::getOrCreateAppDataDirectory("Zorvan Renderer"), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  // A second call finds the folder and leaves it.
  EXPECT_EQ(PlatformUtils::getAppDataDirectory(), expected);
}

TEST_F(TempDirTest, AppDataDirectoryFallsBackWithAWarningWhenItCannotBeMade) {
  // Two levels are missing. Just the last folder of the path is made, not its parents, so creation
  // fails with "No such file or directory".
  const std::string unreachable = dir_ + "/missing/deeper";
  ScopedEnv xdg("XDG_DATA_HOME", unreachable);

  EXPECT_EQ(messageOf([] { PlatformUtils::getOrCreateAppDataDirectory("Zorvan Renderer"); }),
            "Failed to create directory '" + unreachable + "/Zorvan Renderer': No such file or directory");

  testing::internal::CaptureStderr();
  // The same failure that throws above becomes a warning and a relative fallback name here, so
  // callers of this function get a usable string without handling an exception.
  const std::string dir = PlatformUtils::getAppDataDirectory();
  const std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ(dir, "dummy_appdata");
  EXPECT_EQ(warning, "WARNING: Failed to determine APPDATA dir, using 'dummy_appdata'.\n");
  EXPECT_FALSE(fs::exists(unreachable));
}

TEST(PlatformUtils, TempDirPathFollowsAnAbsoluteTMPDIR) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"/var/tmp", "/var/tmp"}, {"/var/tmp/", "/var/tmp"}, {"relative", "/tmp"}, {"", "/tmp"}, {std::nullopt, "/tmp"}};
  for (const auto& [tmpdir, expected] : cases) {
    ScopedEnv env("TMPDIR", tmpdir);
    EXPECT_EQ(PlatformUtils::getTempDirPath(), expected) << tmpdir.value_or("(unset)");
  }
}

TEST(PlatformUtils, EnvironmentVariablesAndUserName) {
  {
    ScopedEnv user("USER", "someone");
    EXPECT_EQ(PlatformUtils::getLoggedInUserName(), "someone");
    EXPECT_EQ(PlatformUtils::getEnvironmentVariable("USER"), "someone");
  }
  {
    // An unset variable is an error, while an empty one, below, is a valid value.
    ScopedEnv user("USER", std::nullopt);
    EXPECT_EQ(messageOf([] { PlatformUtils::getLoggedInUserName(); }), "getEnvironmentVariable failed.");
  }
  ScopedEnv empty("ZV_EMPTY_VARIABLE", "");
  EXPECT_EQ(PlatformUtils::getEnvironmentVariable("ZV_EMPTY_VARIABLE"), "");
}

TEST(PlatformUtils, ErrorStrings) {
  // The code is printed as an unsigned 32-bit number, so -1 becomes 4294967295.
  EXPECT_EQ(PlatformUtils::getErrorStringForCode(-1), "[Unknown (error code=4294967295)]");
  EXPECT_EQ(PlatformUtils::getErrorStringForCode(13), "[Unknown (error code=13)]");

  // The failed open sets errno to 2, and nothing may change it before getLastErrorString reads it.
  ASSERT_EQ(open("/nonexistent-dir/nonexistent-file", O_RDONLY), -1);
  ASSERT_EQ(errno, 2);
  EXPECT_EQ(PlatformUtils::getLastErrorString(), "[Unknown (error code=2)]");
}

TEST_F(TempDirTest, CurrentDirectory) {
  const std::string before = PlatformUtils::getCurrentDir();
  EXPECT_TRUE(hasUsableForm(before)) << before;
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const std::string inside = PlatformUtils::getCurrentDir();
  // The current directory belongs to the whole process, so it is restored before the result is
  // checked.
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_EQ(inside, dir_);
}

TEST(PlatformUtils, ExecutablePathAndResourceFolder) {
  if (!OS::linuxRoad()) GTEST_SKIP() << "POSIX gives a program no way to learn its own path";
  const std::string exe = PlatformUtils::getFullPathToCurrentExecutable();
  EXPECT_TRUE(hasUsableForm(exe)) << exe;
  EXPECT_EQ(fs::path(exe).filename(), "utils_platform_utils_test");
  // The ".." stays in the path as text; the result is not normalised.
  EXPECT_EQ(PlatformUtils::getResourceDirectoryPath(), fs::path(exe).parent_path().string() + "/../Resources");
}

TEST(PlatformUtils, SystemFacts) {
  // This counts the configured processors, which can be more than those online.
  EXPECT_EQ(PlatformUtils::getNumLogicalProcessors(), static_cast<int>(sysconf(_SC_NPROCESSORS_CONF)));
  EXPECT_GT(PlatformUtils::getTotalSystemMem(), 0u);
  EXPECT_EQ(PlatformUtils::getProcessID(), static_cast<int>(getpid()));

  int major = -1, minor = -1, maintenance = -1;
  PlatformUtils::getOSVersion(major, minor, maintenance);
  EXPECT_GE(major, 2);
  EXPECT_GE(minor, 0);
  EXPECT_GE(maintenance, 0);
}

// The memory a process may take is the physical memory unless a limit of address space or data leaves less room
// above what the process already uses.
TEST(PlatformUtils, MemoryTheProcessMayUse) {
  if (!OS::linuxRoad())
    GTEST_SKIP() << "POSIX keeps no counter of the memory a process uses now: the whole of each limit is its room";
  const uint64_t physical = PlatformUtils::getTotalSystemMem();
  EXPECT_LE(PlatformUtils::getMemoryTheProcessMayUse(), physical);
  constexpr uint64_t kRoom = uint64_t(1) << 30;
  for (const auto resource : {RLIMIT_DATA, RLIMIT_AS}) {
    SCOPED_TRACE(resource == RLIMIT_DATA ? "RLIMIT_DATA" : "RLIMIT_AS");
    uint64_t room = 0;
    {
      // The limit lasts for the inner block alone, so it is lifted before the checks run.
      const testsupport::ScopedMemoryRoom limit(resource, kRoom);
      room = PlatformUtils::getMemoryTheProcessMayUse();
    }
    // What the process took between the limit's setting and the query comes off the room, and what it gave back
    // meanwhile (the sanitized build's allocator and exiting threads unmap memory at moments of their own) comes on
    // top: a few hundred kilobytes were seen under load.
    EXPECT_LT(room, kRoom + (uint64_t(16) << 20));
    // With the line above, the accepted range is 960 to 1040 MiB around the 1024 MiB asked for.
    EXPECT_GT(room, kRoom - (uint64_t(64) << 20));
  }
}

#if defined(__x86_64__)
TEST(PlatformUtils, CPUInfoOfAnX86_64Processor) {
  PlatformUtils::CPUInfo info;
  // The fill makes fields that getCPUInfo leaves unwritten stand out: an untouched number would be
  // far above 15.
  std::memset(&info, 0x55, sizeof(info));
  PlatformUtils::getCPUInfo(info);
  EXPECT_EQ(std::strlen(info.vendor), 12u);
  // Every x86-64 processor has MMX, SSE and SSE2.
  EXPECT_TRUE(info.mmx);
  EXPECT_TRUE(info.sse1);
  EXPECT_TRUE(info.sse2);
  // Stepping, model and family are the four-bit base fields of CPUID, so 15 is their largest
  // value; the extended parts are not added in.
  EXPECT_LE(info.stepping, 15u);
  EXPECT_LE(info.model, 15u);
  EXPECT_GE(info.family, 1u);
  EXPECT_LE(info.family, 15u);
  // The bounded length allows for a brand that fills its array without a terminating zero; the
  // vendor above must have one.
  EXPECT_GT(strnlen(info.brand, sizeof(info.brand)), 0u);
}
#endif

// The sleep asks the system for the whole time in one call, in seconds and nanoseconds (recorded here, not slept).
TEST(PlatformUtils, SleepAsksTheSystemForTheGivenTime) {
  struct Case {
    int milliseconds;
    time_t seconds;
    long nanoseconds;
  };
  // Nanoseconds must stay below 1000000000, so whole seconds are split off: 1050 ms becomes 1 s
  // and 50 * 1000000 ns.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1000000}, Case{999, 0, 999000000}, Case{1000, 1, 0},
                        Case{1050, 1, 50000000}, Case{61001, 61, 1000000}}) {
    testsupport::ScopedRecordedSleeps sleeps;
    PlatformUtils::sleepMilliseconds(c.milliseconds);
    const std::vector<timespec> asked = sleeps.requests();
    ASSERT_EQ(asked.size(), 1u) << c.milliseconds;
    EXPECT_EQ(asked[0].tv_sec, c.seconds) << c.milliseconds;
    EXPECT_EQ(asked[0].tv_nsec, c.nanoseconds) << c.milliseconds;
  }
}

TEST(PlatformUtils, ExecuteRunsAProgramWithItsArgumentsAsGiven) {
  const int status = PlatformUtils::execute({"sh", "-c", "exit 3"});
  // execute returns a wait status rather than an exit code, hence the macros.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);

  // No shell sees the arguments: metacharacters arrive unchanged.
  const std::string tricky = "a;b $(false) `false` | 'c' \"d\"";
  // The program receives the same text twice and compares the two. Status 0 means a normal exit
  // with code 0.
  EXPECT_EQ(PlatformUtils::execute({"test", tricky, "=", tricky}), 0);

  // -1 means that no program ran, whether it was not found or the list was empty.
  EXPECT_EQ(PlatformUtils::execute({"zv-no-such-program-anywhere"}), -1);
  EXPECT_EQ(PlatformUtils::execute({}), -1);
}

TEST(PlatformUtils, IgnoringSigPipeTurnsBrokenPipesIntoErrors) {
  struct sigaction old;
  // Keeps the current action, so that the end of the test can restore it.
  sigaction(SIGPIPE, nullptr, &old);
  PlatformUtils::ignoreSigPipe();

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With the reading end closed, the write raises SIGPIPE, which would end the test process if it
  // were not ignored.
  close(fds[0]);
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);

  // A program started afterwards still gets the default handling.
  // A program started afterwards still gets the default handling: SIGPIPE (13, mask 0x1000) is not among
  // the ignored signals the kernel lists for it.
  const int status =
      PlatformUtils::execute({"grep", "-q", "^SigIgn:[[:space:]]*[0-9a-f]\\{12\\}[13579bdf]", "/proc/self/status"});
  ASSERT_TRUE(WIFEXITED(status));
  // The mask has sixteen hex digits. The pattern skips twelve and asks for an odd thirteenth,
  // whose lowest bit is 0x1000. Exit code 1 is grep's "no match"; 2 would mean that grep itself
  // failed.
  EXPECT_EQ(WEXITSTATUS(status), 1);

  sigaction(SIGPIPE, &old, nullptr);
}

// A program starts afresh whatever this process has chosen: a host that blocks SIGINT, SIGTERM and SIGHUP around
// its own handling, ignores SIGPIPE and holds open files passes none of it on.
TEST(PlatformUtils, AStartedProgramBeginsWithDefaultSignalsItsOwnGroupAndNoInheritedFiles) {
  sigset_t blocked;
  sigset_t previousMask;
  sigemptyset(&blocked);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signal);
  // Blocked signals and ignored ones normally pass on to a started program, so both are set here
  // to have something to be reset.
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previousPipe {};
  sigaction(SIGPIPE, &ignore, &previousPipe);
  const int inherited = ::open("/dev/null", O_RDONLY);  // without close-on-exec
  ASSERT_GE(inherited, 0);

  struct Case {
    const char* what;
    std::vector<std::string> program;
  };
  // Each program exits with 0 if its condition holds. In the ignored mask, the eighth digit may
  // carry signal 33 and the ninth signal 32, and the other fourteen must be zero. The group test
  // splits the stat line into words, where the first is the process id and the fifth its group;
  // they are equal in a group leader.
  const Case cases[] = {
      {"no signal blocked", {"grep", "-q", "^SigBlk:[[:space:]]*0*$", "/proc/self/status"}},
      // The C library's spawn leaves its own two signals (32 and 33) ignored in the child; no other is.
      {"no signal ignored", {"grep", "-q", "^SigIgn:[[:space:]]*0\\{7\\}[01][08]0\\{7\\}$", "/proc/self/status"}},
      {"a process group of its own", {"sh", "-c", "set -- $(cat /proc/$$/stat); test \"$1\" = \"$5\""}},
      {"no inherited file", {"sh", "-c", "test ! -e /proc/$$/fd/" + std::to_string(inherited)}},
  };
  for (const Case& c : cases) {
    const int status = PlatformUtils::execute(c.program);
    // An expectation rather than an assertion, so a failed case still reaches the restoring lines
    // below.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
  }

  ::close(inherited);
  sigaction(SIGPIPE, &previousPipe, nullptr);
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

TEST_F(TempDirTest, FileBrowserIsShownTheFolderWithoutAShell) {
  // A stand-in xdg-open that records its arguments, found first on PATH, into a FIFO: opening it for reading waits
  // until the stand-in has opened it to write, and the read ends when the stand-in is done, however long its
  // start takes.
  const std::string record = dir_ + "/record";
  ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0) << std::strerror(errno);
  {
    std::ofstream script(dir_ + "/xdg-open");
    // Writes the number of arguments first and then one argument per line, so a folder name split
    // at its space would show as a count of 2.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$ZV_RECORD\"\n";
  }
  fs::permissions(dir_ + "/xdg-open", fs::perms::owner_all);
  // A shell given this name unquoted would split it at the space, end the command at the semicolon
  // and run the touch.
  const std::string folder = dir_ + "/a b;$(touch pwned)";
  fs::create_directory(folder);
  const std::string file = folder + "/scene 'x'.zvs";
  std::ofstream(file) << "x";

  ScopedEnv path("PATH", dir_ + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""));
  ScopedEnv recordPath("ZV_RECORD", record);

  const auto waitForRecord = [&]() {
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };

  // For a file, the folder that contains it is shown; for a folder, as below, the folder itself.
  PlatformUtils::openFileBrowserWindowAtLocation(file);
  EXPECT_EQ(waitForRecord(), "1\n" + folder + "\n");

  PlatformUtils::openFileBrowserWindowAtLocation(folder);
  EXPECT_EQ(waitForRecord(), "1\n" + folder + "\n");

  // A touch run by a shell would leave its file in the current directory or in the folder shown.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(folder + "/pwned"));
}

struct URLCase {
  std::string url;
  std::string path;
};

class FileURLs : public testing::TestWithParam<URLCase> {};

TEST_P(FileURLs, BecomePathsWithoutTrailingSeparator) {
  EXPECT_EQ(PlatformUtils::cfURLToPath(GetParam().url), GetParam().path);
}

// An empty result means the URL was refused: another scheme, a host other than none or localhost,
// an escape that is cut short or not hexadecimal, or an encoded zero byte, which would end the
// path early. The last two cases mark the length limit: 1022 letters and the slash make 1023
// characters, which still pass, and 1024 do not.
INSTANTIATE_TEST_SUITE_P(PlatformUtils, FileURLs,
                         testing::Values(URLCase{"file:///home/u/Application%20Support/",
                                                 "/home/u/Application Support"},
                                         URLCase{"file://localhost/tmp/x", "/tmp/x"}, URLCase{"file:///", "/"},
                                         URLCase{"file://server/share/x", ""}, URLCase{"http://example.org/x", ""},
                                         URLCase{"/plain/path", ""}, URLCase{"file:///a%2", ""},
                                         URLCase{"file:///a%zz", ""}, URLCase{"file:///a%00b", ""},
                                         URLCase{"file:///" + std::string(1022, 'p'), "/" + std::string(1022, 'p')},
                                         URLCase{"file:///" + std::string(1023, 'p'), ""}));

}  // namespace

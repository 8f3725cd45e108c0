// Ctrl-C, SIGTERM and a second signal on hostsim's long roads, sent once the road's output shows it at work: the
// road stops, its exit status says by which signal, no picture is half-saved and no temporary folder of the run
// stays in the temporary folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileReading.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptRenderer.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::ScopedEnv;

constexpr const char* kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

// The names hostsim's runs give their temporary folders (and the writers their temporary files).
const char* const kTemporaryPrefixes[] = {"zorvan_textures_", "hostsim-", "hostsim_check_", ".zvtmp"};

std::vector<std::string> temporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    for (const char* prefix : kTemporaryPrefixes)
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().filename());
  return found;
}

struct StopCase {
  const char* what;
  std::vector<std::string> arguments;
  // The signals go once a line starting with this has come, and then only while a temporary folder of the run
  // stands.
  std::string atLine;
  // Sent together while the program is held, so that the second comes before the first is answered.
  std::vector<int> signals;
  int status;
  // The one line that says the road stops.
  std::string says;
};

constexpr const char* kCtrlC = "hostsim: stopping (press Ctrl-C again to end at once).";

// A grid of side x side points in OBJ, large enough that an export of it is still at work when a signal comes.
std::string gridObj(int side) {
  std::string grid;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) grid += "v " + std::to_string(x) + " 0 " + std::to_string(y) + "\n";
  for (int y = 0; y + 1 < side; ++y)
    for (int x = 0; x + 1 < side; ++x) {
      const int corner = y * side + x + 1;
      grid += "f " + std::to_string(corner) + " " + std::to_string(corner + 1) + " " +
              std::to_string(corner + side + 1) + " " + std::to_string(corner + side) + "\n";
    }
  return grid;
}

// Sends the signals while the program is held, so that all of them wait before the first is taken (the lowest
// numbered first).
void sendWhileHeld(const testsupport::RunningProgram& program, const std::vector<int>& signals) {
  program.signal(SIGSTOP);
  for (const int number : signals) program.signal(number);
  program.signal(SIGCONT);
}

// hostsim's first rename into the folder (made yet or not) held until release(), through the interposer
// loaded into it (tests/support/HeldRename.cpp): a stop sent once "held rename: " has come lands while an export's
// write is in hand, however fast the export is.
class HeldRename {
 public:
  HeldRename(const std::string& parent, const std::string& folder)
      : release_(parent + "/held-rename-release"), in_("ZV_HELD_RENAME_IN", fs::canonical(parent).string() + folder) {
    if (::mkfifo(release_.c_str(), 0600) != 0) ADD_FAILURE() << "no FIFO at " << release_;
  }
  ~HeldRename() { fs::remove(release_); }
  // A held rename goes on; nothing when none waits (the program has ended).
  void release() const {
    const int fifo = ::open(release_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo >= 0) ::close(fifo);
  }

 private:
  const std::string release_;
  const ScopedEnv in_;
  const ScopedEnv releaseFifo_{"ZV_HELD_RENAME_RELEASE", release_};
  const ScopedEnv preload_{"LD_PRELOAD", ZV_HELD_RENAME};
  // The sanitizer's runtime comes after the interposer in the program's libraries.
  const ScopedEnv asan_{"ASAN_OPTIONS", std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                                            ":verify_asan_link_order=0"};
};

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The scenes in the folder (the frames' .zvs files, not the hidden temporary files of a write).
std::vector<std::string> scenesIn(const std::string& folder) {
  std::vector<std::string> scenes;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name[0] != '.' && entry.path().extension() == ".zvs") scenes.push_back(name);
  }
  return scenes;
}

class HostsimStopTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_.write("square.obj", kSquare);
    // A renderer application that records its arguments as the stand-in does, then runs until hostsim has ended
    // (it holds none of hostsim's output open).
    testsupport::writeScriptRenderer(folder_ / "renderer",
                                     "exec >/dev/null 2>&1\n"
                                     "printf '%s\\0' \"$0\" \"$@\" > \"$ZORVAN_APP_ARGUMENTS_FILE\"\n"
                                     "exec tail --pid=$PPID -f /dev/null\n");
  }

  testsupport::TemporaryFolder folder_{"zv_hostsim_stop"};
  ScopedEnv tmp_{"TMPDIR", folder_.path()};
  ScopedEnv dataHome_{"XDG_DATA_HOME", folder_ / "data"};
  ScopedEnv picture_{"ZORVAN_STANDIN_PICTURE", std::nullopt};
};

TEST_F(HostsimStopTest, ASignalStopsTheRoadAndLeavesNoTemporaryFolder) {
  const std::string picture = folder_ / "square.png";
  const std::vector<std::string> render = {"render", "--plugin", ZV_PLUGIN_FOLDER, "--spp",
                                           "100000", "--out",    picture,          "square.obj"};
  const std::vector<std::string> quickRender = {"quickrender",        "--plugin", ZV_PLUGIN_FOLDER, "--renderer",
                                                folder_ / "renderer", "--scene",  "square.zvs",     "square.obj"};
  const std::string byTerm = "hostsim: stopping, asked to by SIGTERM (a second one ends hostsim at once).";
  const StopCase cases[] = {
      {"render, Ctrl-C", render, "Status: Rendering", {SIGINT}, 130, kCtrlC},
      {"render, SIGTERM", render, "Status: Rendering", {SIGTERM}, 143, byTerm},
      {"render, SIGHUP",
       render,
       "Status: Rendering",
       {SIGHUP},
       129,
       "hostsim: stopping, asked to by SIGHUP (a second one ends hostsim at once)."},
      {"render, Ctrl-C and a second signal", render, "Status: Rendering", {SIGINT, SIGTERM}, 143, kCtrlC},
      {"quick render, Ctrl-C", quickRender, "The renderer application was launched with:", {SIGINT}, 130, kCtrlC},
      {"quick render, Ctrl-C and a second signal",
       quickRender,
       "The renderer application was launched with:",
       {SIGINT, SIGTERM},
       143,
       kCtrlC},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = {ZV_HOSTSIM};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    testsupport::RunningProgram hostsim(arguments, folder_.path());
    ASSERT_TRUE(hostsim.awaitLineStartingWith(c.atLine)) << hostsim.finish().out;
    EXPECT_FALSE(temporariesIn(folder_.path()).empty()) << "the run has its temporary folder when it is stopped";
    sendWhileHeld(hostsim, c.signals);
    const testsupport::ProgramRun run = hostsim.finish();
    EXPECT_EQ(run.status, c.status) << run.out;
    // The stop is said once, as a stop: no failure, no summary of work done.
    EXPECT_THAT(run.out, HasSubstr(c.says));
    EXPECT_EQ(count(run.out, "hostsim: stopping"), 1u) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("failed")));
    EXPECT_THAT(run.out, Not(HasSubstr("Rendered")));
    EXPECT_THAT(temporariesIn(folder_.path()), ::testing::IsEmpty());
    EXPECT_FALSE(fs::exists(picture));
  }
}

// A hostsim started with SIGINT ignored, as a shell starts a background job, leaves it ignored: the terminal's
// Ctrl-C is not for it, while SIGTERM still stops it.
TEST_F(HostsimStopTest, ASignalThatCameIgnoredStaysIgnored) {
  const std::string picture = folder_ / "square.png";
  testsupport::RunningProgram hostsim({"/bin/sh", "-c", "trap '' INT; exec \"$0\" \"$@\"", ZV_HOSTSIM, "render",
                                       "--plugin", ZV_PLUGIN_FOLDER, "--spp", "100000", "--out", picture, "square.obj"},
                                      folder_.path());
  ASSERT_TRUE(hostsim.awaitLineStartingWith("Status: Rendering")) << hostsim.finish().out;
  // SIGINT, the lower numbered, would be taken first.
  sendWhileHeld(hostsim, {SIGINT, SIGTERM});
  const testsupport::ProgramRun run = hostsim.finish();
  EXPECT_EQ(run.status, 143) << run.out;
  EXPECT_THAT(run.out, HasSubstr("asked to by SIGTERM"));
  EXPECT_THAT(run.out, Not(HasSubstr(kCtrlC)));
  EXPECT_EQ(count(run.out, "hostsim: stopping"), 1u) << run.out;
}

// A stop that comes once the renderer application is launched, before it has begun its work (here it waits until
// the test has seen hostsim end): what hostsim says is true, the application goes on and draws its picture after
// hostsim has ended, without a word (on the terminal that word would come after the prompt) about the folder where
// it would record its arguments for hostsim, which is gone.
TEST_F(HostsimStopTest, ARendererLaunchedBeforeAStopStillDrawsItsPicture) {
  const std::string said = folder_ / "late-renderer.err";
  // The application's go: a line through a FIFO, written once hostsim has ended (hostsim may have ended before the
  // application starts, so the application cannot wait for its parent).
  const std::string go = folder_ / "late-renderer.go";
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  const fs::path renderer = testsupport::writeScriptRenderer(
      folder_ / "late-renderer", "exec >/dev/null 2>'" + said +
                                     "'\n"
                                     "read -r _ < '" +
                                     go +
                                     "'\n"
                                     "exec " +
                                     ZV_RENDERER_FOLDER + "/Zorvan.app/Contents/MacOS/Zorvan \"$@\"\n");
  const testsupport::OrphanReaper reaper;
  testsupport::RunningProgram hostsim({ZV_HOSTSIM, "quickrender", "--plugin", ZV_PLUGIN_FOLDER, "--renderer", renderer,
                                       "--scene", "square.zvs", "square.obj"},
                                      folder_.path());
  ASSERT_TRUE(hostsim.awaitLineStartingWith("Launching Zorvan...")) << hostsim.finish().out;
  hostsim.signal(SIGINT);
  const testsupport::ProgramRun run = hostsim.finish();
  EXPECT_EQ(run.status, 130) << run.out;
  EXPECT_THAT(run.out, HasSubstr("the renderer application goes on with its pictures"));
  // Held open (for reading too, so that the open does not wait) until the application has read its go.
  const int goWriter = ::open(go.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(goWriter, 0);
  EXPECT_EQ(::write(goWriter, "go\n", 3), 3);
  // The application, left to this process once hostsim has ended.
  EXPECT_EQ(reaper.awaitNext(), 0);
  ::close(goWriter);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "square.png"));
  EXPECT_EQ(testsupport::readFile(said), "");
}

// A second signal while the export writes ends hostsim at once: the folders it made for the scene (the output
// folder, those above it, the mesh and texture folders) go with the hidden files of the writes in hand, unless
// they hold a file written whole.
TEST_F(HostsimStopTest, AnExportEndedAtOnceLeavesNoEmptyFolderBehind) {
  folder_.write("grid.obj", gridObj(20));
  const HeldRename held(folder_.path(), "/new");
  testsupport::RunningProgram hostsim(
      {ZV_HOSTSIM, "export", "--plugin", ZV_PLUGIN_FOLDER, "--out", folder_ / "new/deeper/out", "grid.obj"},
      folder_.path());
  ASSERT_TRUE(hostsim.awaitLineStartingWith("held rename: ")) << hostsim.finish().out;
  sendWhileHeld(hostsim, {SIGINT, SIGTERM});
  // The rename stays held: the second signal ends hostsim with the write still in hand, however late its signal
  // thread runs.
  const testsupport::ProgramRun run = hostsim.finish();
  EXPECT_EQ(run.status, 143) << run.out;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_.path())) {
    EXPECT_FALSE(entry.is_directory() && fs::is_empty(entry.path())) << entry.path();
    for (const char* prefix : kTemporaryPrefixes)
      EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u) << entry.path();
  }
}

// One Ctrl-C while the export works stops it before the scene is whole: nothing of it stays, neither the scene nor a
// mesh file nor a hidden temporary file, and the stop is said as a stop, not as a failed export.
TEST_F(HostsimStopTest, OneStopDuringAnExportLeavesNothingHalfWritten) {
  folder_.write("grid.obj", gridObj(20));
  const HeldRename held(folder_.path(), "/out");
  testsupport::RunningProgram hostsim(
      {ZV_HOSTSIM, "export", "--plugin", ZV_PLUGIN_FOLDER, "--out", folder_ / "out", "grid.obj"}, folder_.path());
  ASSERT_TRUE(hostsim.awaitLineStartingWith("held rename: ")) << hostsim.finish().out;
  hostsim.signal(SIGINT);
  ASSERT_TRUE(hostsim.awaitLineStartingWith("hostsim: stopping")) << hostsim.finish().out;
  held.release();
  const testsupport::ProgramRun run = hostsim.finish();
  EXPECT_EQ(run.status, 130) << run.out;
  EXPECT_THAT(run.out, HasSubstr(kCtrlC));
  EXPECT_THAT(run.out, Not(HasSubstr("failed")));
  EXPECT_THAT(run.out, Not(HasSubstr("Exported the models")));
  EXPECT_FALSE(fs::exists(folder_ / "out")) << run.out;
  EXPECT_THAT(temporariesIn(folder_.path()), ::testing::IsEmpty());
}

// Ctrl-C twice while the quick render writes its frames, its standard output in a file (where lines wait in a
// buffer): the log holds a "Saved scene to" line for every scene left on disk, also when the second signal ends
// hostsim at once. The signals go once the log shows the fourth frame's export begun, three scenes saved before it
// (with the lines held back, they never come before hostsim's end).
TEST_F(HostsimStopTest, TwoStopsDuringTheFramesKeepEverySavedSceneInTheLog) {
  folder_.write("grid.obj", gridObj(200));
  const std::string scenes = folder_ / "scenes";
  fs::create_directory(scenes);
  struct TwoStops {
    const char* what;
    // Sent while the program is held, before the first is answered; or the second once the first is.
    bool held;
    int second;
    int status;
  };
  const TwoStops cases[] = {
      {"Ctrl-C, and Ctrl-C once the first is answered", false, SIGINT, 130},
      {"Ctrl-C and SIGTERM before the first is answered", true, SIGTERM, 143},
  };
  for (const TwoStops& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::directory_entry& entry : fs::directory_iterator(scenes)) fs::remove_all(entry.path());
    const std::string log = folder_ / "log";
    testsupport::RunningProgram hostsim(
        {ZV_HOSTSIM, "quickrender", "--plugin", ZV_PLUGIN_FOLDER, "--renderer", folder_ / "renderer", "--frames",
         "1-40", "--scene", scenes + "/grid.zvs", "grid.obj"},
        folder_.path(), log);
    ASSERT_TRUE(hostsim.awaitChangeIn(folder_.path(), [&] {
      return count(testsupport::readFile(log), "Starting export...") >= 4;
    })) << hostsim.finish().out;
    if (c.held) {
      sendWhileHeld(hostsim, {SIGINT, c.second});
    } else {
      sendWhileHeld(hostsim, {SIGINT});
      ASSERT_TRUE(hostsim.awaitLineStartingWith("hostsim: stopping")) << hostsim.finish().out;
      hostsim.signal(c.second);
    }
    const testsupport::ProgramRun run = hostsim.finish();
    EXPECT_EQ(run.status, c.status) << run.out;
    const std::string saved = testsupport::readFile(log);
    const std::vector<std::string> left = scenesIn(scenes);
    // The stop came while the frames were written.
    EXPECT_GE(left.size(), 3u);
    EXPECT_LT(left.size(), 40u);
    EXPECT_EQ(count(saved, "Saved scene to: "), left.size()) << saved;
    for (const std::string& scene : left)
      EXPECT_THAT(saved, HasSubstr("Saved scene to: " + scenes + "/" + scene + "\n"));
  }
}

// Without a thread to take the signals (the user's process limit reached), hostsim runs its road and says what
// Ctrl-C then does.
TEST_F(HostsimStopTest, WithoutItsSignalThreadTheRoadRunsOn) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer starts a thread of its own in every program";
#endif
  // LeakSanitizer takes a thread of its own when the program ends.
  const char* asan = std::getenv("ASAN_OPTIONS");
  ScopedEnv leaks{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"};
  // One process for the user: hostsim's own. root is held to no such limit, so root's run takes a user id of no one
  // else's.
  std::vector<std::string> arguments = {"/usr/bin/prlimit", "--nproc=1", "--"};
  if (::geteuid() == 0) {
    const std::string user = std::to_string(3000000 + ::getpid() % 1000000);
    arguments.insert(arguments.end(),
                     {"/usr/bin/setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups", "--"});
  }
  arguments.insert(arguments.end(), {ZV_HOSTSIM, "check", "/nonexistent/scene.zvs"});
  const testsupport::ProgramRun run = testsupport::runProgram(arguments, folder_.path(), "/");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr("hostsim: Ctrl-C will end hostsim at once, leaving its temporary folders: the thread "
                                 "that takes it cannot start (Resource temporarily unavailable).\n"));
  EXPECT_THAT(run.err, HasSubstr("hostsim: '/nonexistent/scene.zvs' does not load: "));
}

}  // namespace

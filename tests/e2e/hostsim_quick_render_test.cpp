// hostsim's quick render as a user runs it from a shell: relative paths mean the current folder, what can be
// refused is refused before anything is deleted, the renderer folder named on the command line is the one
// used, hostsim waits for the renderer application's pictures and says where they are, and its exit status
// says whether the pictures came.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/FileReading.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScriptRenderer.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::readFile;

// The plug-in folder's build: hostsim in tools/hostsim, the renderer folder in renderer.
const fs::path kBuild = fs::path(ZV_PLUGIN_FOLDER).parent_path();

// One square, small enough for the renderer application to draw at once.
constexpr const char* kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

class HostsimQuickRenderTest : public testing::Test {
 protected:
  HostsimQuickRenderTest() {
    fs::create_directories(settings_);
    fs::create_directories(work_ / "scenes");
    writeFile(work_ / "square.obj", kSquare);
  }

  static void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // hostsim quickrender with the arguments and the square, started in the work folder.
  testsupport::ProgramRun quickRender(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {(kBuild / "tools" / "hostsim" / "hostsim").string(), "quickrender",
                                          "--plugin", ZV_PLUGIN_FOLDER};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("square.obj");
    return testsupport::runProgram(arguments, root_.path(), work_.string());
  }

  // A renderer folder whose application is a shell script that records its arguments as the stand-in does, then
  // runs body.
  fs::path scriptRenderer(const std::string& name, const std::string& body) {
    return testsupport::writeScriptRenderer(root_ / name,
                                            "printf '%s\\0' \"$0\" \"$@\" > \"$ZORVAN_APP_ARGUMENTS_FILE\"\n" + body);
  }

  // The scene of an earlier quick render, which nothing refused may delete.
  std::string earlierQuickRender() {
    fs::create_directories(settings_ / "quickrender");
    writeFile(settings_ / "quickrender" / "quickrender.zvs", "earlier");
    return (settings_ / "quickrender" / "quickrender.zvs").string();
  }

  static std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_mday) + "." + std::to_string(local.tm_mon + 1) + "." +
           std::to_string(local.tm_year + 1900);
  }

  testsupport::TemporaryFolder root_{"zv_hostsim_quickrender"};
  const fs::path work_ = root_ / "work";
  const fs::path settings_ = fs::path(root_ / "data") / "Zorvan for Cinema 4D";
  testsupport::ScopedEnv dataHome_{"XDG_DATA_HOME", root_ / "data"};
};

TEST_F(HostsimQuickRenderTest, ARelativeSceneIsTakenFromTheCurrentFolderAndItsPictureWaitedFor) {
  for (const std::string scene : {"scenes/x.zvs", "y.zvs"}) {
    SCOPED_TRACE(scene);
    const std::string date = today();
    const testsupport::ProgramRun run = quickRender({"--scene", scene});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const fs::path picture = (work_ / scene).replace_extension(".png");
    EXPECT_THAT(run.out, HasSubstr("Picture 1 of 1: " + picture.string() + "\n"));
    EXPECT_TRUE(fs::is_regular_file(picture));
    // On the machine's clock and date, and with a seed drawn from them.
    const std::string written = readFile((work_ / scene).string());
    EXPECT_THAT(written, HasSubstr(date + "</created_date>"));
    EXPECT_THAT(run.out, Not(HasSubstr("\n  -seed\n  0\n")));
    // The export says how long it took; a one-face scene may well take less than a millisecond.
    EXPECT_THAT(run.out, ContainsRegex("Processing time: [0-9]+ m, [0-9]+\\.[0-9]{3} s"));
  }
}

TEST_F(HostsimQuickRenderTest, WhatCanBeRefusedIsRefusedBeforeAnythingIsDeleted) {
  const fs::path noApplication = root_ / "empty";
  fs::create_directories(noApplication);
  const fs::path noExecutable = root_ / "bare";
  fs::create_directories(noExecutable / "Zorvan.app/Contents/MacOS");
  struct Case {
    std::vector<std::string> options;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"--frames", "5-2"}, "Frame range is empty."},
      {{"--frames", "0-10000"}, "holds 10001 frames; a quick render writes at most 10000."},
      {{"--renderer", "missing"}, "the renderer folder '" + (work_ / "missing").string() + "' does not exist."},
      {{"--renderer", noApplication.string()},
       "the renderer folder '" + noApplication.string() + "' holds no renderer application (Zorvan.app)."},
      {{"--renderer", noExecutable.string()},
       "the renderer application '" + (noExecutable / "Zorvan.app").string() +
           "' holds no executable Contents/MacOS/Zorvan."},
  };
  const std::string earlier = earlierQuickRender();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back());
    const testsupport::ProgramRun run = quickRender(c.options);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.reason));
    EXPECT_EQ(readFile(earlier), "earlier");
  }
}

TEST_F(HostsimQuickRenderTest, ARendererThatFailsOrLeavesNoPictureFailsTheRun) {
  const fs::path failing = scriptRenderer("failing", "echo 'Zorvan: the scene could not be loaded.' >&2\nexit 1\n");
  const fs::path idle = scriptRenderer("idle", "exit 0\n");
  const std::string picture = (work_ / "x.png").string();
  testsupport::ProgramRun run = quickRender({"--renderer", failing.string(), "--scene", "x.zvs"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_THAT(run.err, HasSubstr("Zorvan: the scene could not be loaded.\n"));
  EXPECT_THAT(run.err, HasSubstr("hostsim: the renderer application ended with status 1.\n"));
  EXPECT_THAT(run.err, HasSubstr("hostsim: the renderer application left no picture at '" + picture + "'.\n"));

  run = quickRender({"--renderer", idle.string(), "--scene", "x.zvs"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_THAT(run.err, HasSubstr("hostsim: the renderer application left no picture at '" + picture + "'.\n"));
}

TEST_F(HostsimQuickRenderTest, TheRendererFolderGivenWinsOverTheOneKept) {
  // The plug-in keeps a renderer folder from an earlier choice.
  const fs::path kept = scriptRenderer("kept", "exit 1\n");
  writeFile(settings_ / "tarvilSettings.cfg",
            "<global_settings>\n    <PATH>" + kept.string() + "</PATH>\n</global_settings>\n");
  const std::string renderer = (kBuild / "renderer").string();
  const testsupport::ProgramRun run = quickRender({"--renderer", renderer, "--scene", "x.zvs"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_THAT(run.out, HasSubstr("was launched with:\n  " + renderer + "/Zorvan.app/Contents/MacOS/Zorvan\n"));
}

TEST_F(HostsimQuickRenderTest, ARangeEndingAtTheLastFrameNumberEnds) {
  const testsupport::ProgramRun run = quickRender({"--frames", "2147483646-2147483647", "--scene", "scenes/x.zvs"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_THAT(run.out, HasSubstr("Picture 2 of 2: "));
  EXPECT_TRUE(fs::is_regular_file(work_ / "scenes/x_frame2147483647.png"));
}

TEST_F(HostsimQuickRenderTest, WhileAnotherHostHoldsTheQuickRenderFolderTheRunWorksApart) {
  const std::string earlier = earlierQuickRender();
  // The other host's lock, as its process holds it.
  const int lock = ::open((settings_ / "quickrender.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const testsupport::ProgramRun run = quickRender({});
  ::close(lock);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string scene = (settings_ / "quickrender-2" / "quickrender.zvs").string();
  EXPECT_THAT(run.out, HasSubstr("Saved scene to: " + scene + "\n"));
  EXPECT_THAT(run.out, HasSubstr("Picture 1 of 1: " + (settings_ / "quickrender-2" / "quickrender.png").string()));
  EXPECT_EQ(readFile(earlier), "earlier");
}

// A scene the disk has no room for ends the run with the system's reason; the run never says it saved it, and
// takes away the mesh files and textures that frame made.
TEST_F(HostsimQuickRenderTest, ASceneThatCannotBeWrittenLeavesNothingOfItsFrame) {
  fs::create_directories(work_ / "full");
  testsupport::ProgramRun run;
  {
    // The square's mesh file fits; its scene does not.
    const testsupport::ScopedFileSizeLimit full(2000);
    run = quickRender({"--scene", "full/x.zvs"});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("'" + (work_ / "full" / "x.zvs").string() + "': File too large.")) << run.err;
  EXPECT_THAT(run.out, Not(HasSubstr("Saved scene to")));
  EXPECT_TRUE(fs::is_empty(work_ / "full"));
}

// A scene path where no scene can be written (a FIFO or a folder at the path named or at the path with the
// scene's suffix, a folder that does not exist) is refused before anything is exported, written or deleted.
TEST_F(HostsimQuickRenderTest, AScenePathWhereNoSceneCanBeWrittenIsRefusedFirst) {
  testsupport::makeNonRegular((work_ / "pipe").string(), testsupport::NonRegular::Fifo);
  testsupport::makeNonRegular((work_ / "other.zvs").string(), testsupport::NonRegular::Fifo);
  fs::create_directories(work_ / "folder");
  const std::string earlier = earlierQuickRender();
  const struct {
    const char* scene;
    std::string message;
  } cases[] = {
      {"pipe", "the scene cannot be written to '" + (work_ / "pipe").string() + "': it is a FIFO, not a regular file."},
      {"folder",
       "the scene cannot be written to '" + (work_ / "folder").string() + "': it is a folder, not a regular file."},
      {"other",
       "The scene cannot be written to '" + (work_ / "other.zvs").string() + "': it is a FIFO, not a regular file."},
      {"missing/x.zvs",
       "the scene cannot be written to '" + (work_ / "missing/x.zvs").string() + "': No such file or directory."},
  };
  const auto entries = [this] {
    std::vector<fs::path> paths{fs::directory_iterator(work_), fs::directory_iterator()};
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  const std::vector<fs::path> before = entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    const testsupport::ProgramRun run = quickRender({"--scene", c.scene});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(c.message)) << run.err;
    EXPECT_THAT(run.out, Not(HasSubstr("Starting export...")));
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(readFile(earlier), "earlier");
  }
}

// Every quick render empties the quick-render folder, with an earlier one's picture: the command's help says so
// where it describes the command, and how to keep a picture.
TEST_F(HostsimQuickRenderTest, ItsHelpSaysThatTheQuickRenderFolderIsEmptiedEveryTime) {
  const testsupport::ProgramRun help = testsupport::runProgram(
      {(kBuild / "tools" / "hostsim" / "hostsim").string(), "quickrender", "--help"}, root_.path());
  EXPECT_EQ(help.status, 0);
  std::string words = help.out;
  std::replace(words.begin(), words.end(), '\n', ' ');
  words = std::regex_replace(words, std::regex(" +"), " ");
  EXPECT_THAT(words, HasSubstr("Every quick render first empties the quick-render folder in the plug-in's settings, "
                               "with the scene and picture an earlier one left there, also when --scene puts this "
                               "one's scene elsewhere"));
  EXPECT_THAT(words, HasSubstr("(default: the quick-render folder in the plug-in's settings, emptied by every quick "
                               "render)"));
}

// A full temporary folder, where the renderer application records its arguments for hostsim: the application
// says so with the file and the system's reason and draws its picture all the same; hostsim adds one line.
TEST_F(HostsimQuickRenderTest, AFullTemporaryFolderIsSaidWithTheSystemsReason) {
  const std::vector<std::string> namespaceOfItsOwn = {"/usr/bin/unshare", "--user", "--map-root-user", "--mount"};
  std::vector<std::string> probe = namespaceOfItsOwn;
  probe.push_back("/bin/true");
  if (testsupport::runProgram(probe, root_.path()).status != 0)
    GTEST_SKIP() << "no mount namespace for a small file system of the test's own";
  const fs::path tmp = root_ / "tmp";
  fs::create_directories(tmp);
  testsupport::ScopedEnv tmpdir{"TMPDIR", tmp};
  std::vector<std::string> arguments = namespaceOfItsOwn;
  arguments.insert(arguments.end(), {"/bin/sh", "-c",
                                     "mount -t tmpfs -o size=16k tmpfs \"$TMPDIR\" || exit 99; "
                                     "head -c 1M /dev/zero >\"$TMPDIR/fill\" 2>/dev/null; exec \"$@\"",
                                     "sh", (kBuild / "tools" / "hostsim" / "hostsim").string(), "quickrender",
                                     "--plugin", ZV_PLUGIN_FOLDER, "--renderer", (kBuild / "renderer").string(),
                                     "--scene", "scenes/x.zvs", "square.obj"});
  const testsupport::ProgramRun run = testsupport::runProgram(arguments, root_.path(), work_.string());
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  const std::regex record("Zorvan: the arguments cannot be recorded in '" + tmp.string() +
                          "/hostsim-[^/]+/renderer-arguments': No space left on device; the pictures are drawn all "
                          "the same\\.\n");
  EXPECT_TRUE(std::regex_search(run.err, record)) << run.err;
  EXPECT_THAT(run.err, HasSubstr("hostsim: the renderer application recorded no arguments in '" + tmp.string()));
  size_t lines = 0;
  for (size_t at = run.err.find("record"); at != std::string::npos; at = run.err.find("record", at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << run.err;
  EXPECT_TRUE(fs::is_regular_file(work_ / "scenes/x.png"));
}

}  // namespace

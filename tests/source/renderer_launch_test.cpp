/*
 * Starts the renderer as a real process and compares the arguments it receives with the expected
 * list. The fixture copies an application bundle into a temporary folder, stores that folder as
 * the renderer location, and fixes timer and random value so that the seed is predictable. The
 * started application leaves its arguments in a file, which the tests wait for and read back.
 * Failed starts are checked through the return value and the reason text.
 */
#include "source/RendererLaunch.h"

#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/RendererLocation.h"
#include "tests/source/PluginTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = plugintest::fs;
using plugintest::ScopedEnv;
using ::testing::ElementsAre;
using testsupport::TemporaryFolder;

class RendererLaunchTest : public testing::Test {
 protected:
  // The environment variables must be set before the body runs, because saveRendererDirectory
  // stores its file below XDG_DATA_HOME.
  RendererLaunchTest()
      : xdg_("XDG_DATA_HOME", home_.path()), record_("ZORVAN_APP_ARGUMENTS_FILE", work_ / "arguments") {
    // A renderer folder whose path needs quoting in any shell.
    renderer_ = work_ / "Zorvan \"renderer\" $(touch pwned)";
    plugintest::copyTree(std::string(ZV_RENDERER_FOLDER) + "/Zorvan.app", renderer_ + "/Zorvan.app");
    saveRendererDirectory(toHostString(renderer_));
    host_.setTimer(1000);
    host_.setRandomValues({0.5f});
  }
  // The destructor body runs before the members are destroyed, so a started application is
  // finished before the folder it writes its arguments to goes away.
  ~RendererLaunchTest() override { waitForStartedApplications(); }

  std::string executable() const { return renderer_ + "/Zorvan.app/Contents/MacOS/Zorvan"; }
  std::vector<std::string> arguments() { return plugintest::waitForArguments(work_ / "arguments"); }

  HostHarness host_;
  TemporaryFolder home_;
  TemporaryFolder work_;
  // Declared after the two folders because their paths are the values set here; members are
  // initialised in declaration order.
  ScopedEnv xdg_;
  ScopedEnv record_;
  std::string renderer_;
};

TEST_F(RendererLaunchTest, PlainLaunchPassesExactlyFourArguments) {
  // False, 0, an empty output name and -1 each leave their option out of the command line.
  ASSERT_TRUE(launchRenderer(Filename("/scenes/a.zvs"), false, 0, Filename(), -1));
  // The seed: timer 1000 times the random value 0.5.
  EXPECT_THAT(arguments(), ElementsAre(executable(), "/scenes/a.zvs", "-seed", "500"));
  EXPECT_THAT(host_.console(), ElementsAre("Launching Zorvan..."));
}

TEST_F(RendererLaunchTest, NetworkHaltAndOutputFollowTheSeedInOrder) {
  // The output is asked for as image.exr but passed as image.png: an existing suffix is replaced,
  // not extended.
  ASSERT_TRUE(launchRenderer(Filename("/scenes/q.zvq"), true, 7777, Filename("/out/images/image.exr"), 250));
  EXPECT_THAT(arguments(), ElementsAre(executable(), "/scenes/q.zvq", "-seed", "500", "-n", "wm", "-p", "7777",
                                       "-haltspp", "250", "-o", "/out/images/image.png"));
}

TEST_F(RendererLaunchTest, OutputWithoutSuffixGetsPng) {
  ASSERT_TRUE(launchRenderer(Filename("/s.zvs"), false, 0, Filename("/out/render"), -1));
  EXPECT_THAT(arguments(), ElementsAre(executable(), "/s.zvs", "-seed", "500", "-o", "/out/render.png"));
}

TEST_F(RendererLaunchTest, PathsWithSpacesQuotesAndShellSyntaxArriveUnchanged) {
  std::string scene = work_ / "my scene 'quoted' \"double\" $(touch pwned2) `x` ; rm -rf x & | > .zvs";
  ASSERT_TRUE(
      launchRenderer(Filename(toHostString(scene)), false, 0, Filename(toHostString(work_ / "out $(x).tif")), -1));
  EXPECT_THAT(arguments(), ElementsAre(executable(), scene, "-seed", "500", "-o", work_ / "out $(x).png"));
  // A shell expanding the $(touch ...) parts would leave these files in its working directory, so
  // their absence shows that no shell interpreted the paths.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(work_ / "pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(RendererLaunchTest, UnknownRendererIsNotLaunched) {
  fs::remove_all(renderer_ + "/Zorvan.app");
  EXPECT_FALSE(launchRenderer(Filename("/s.zvs"), false, 0, Filename(), -1));
  // The launch message is logged before the launch fails, and the failure opens no message dialog.
  EXPECT_THAT(host_.console(), ElementsAre("Launching Zorvan..."));
  EXPECT_TRUE(host_.messageDialogs().empty());
}

TEST_F(RendererLaunchTest, ApplicationThatCannotStartIsReported) {
  // The bundle is there, its executable is not.
  fs::remove(executable());
  std::string whyNot;
  EXPECT_FALSE(launchRenderer(Filename("/s.zvs"), false, 0, Filename(), -1, &whyNot));
  EXPECT_EQ(whyNot, "'" + executable() + "' cannot be started: No such file or directory");
  EXPECT_FALSE(runApplication({work_ / "nothing.app", "x"}, &whyNot));
  EXPECT_EQ(whyNot, "'" + work_ / "nothing.app" + "' cannot be started: No such file or directory");
  EXPECT_FALSE(runApplication({work_ / "plain-missing-program", "x"}));
  // A file that is no program.
  std::ofstream(work_ / "text") << "plain text\n";
  // The file needs execute permission, otherwise the start would fail with a permission error
  // before its format is looked at.
  fs::permissions(work_ / "text", fs::perms::owner_all);
  EXPECT_FALSE(runApplication({work_ / "text", "x"}, &whyNot));
  EXPECT_EQ(whyNot, "'" + work_ / "text" + "' cannot be started: Exec format error");
}

TEST_F(RendererLaunchTest, RunApplicationNeedsTwoArguments) {
  EXPECT_FALSE(runApplication({}));
  EXPECT_FALSE(runApplication({renderer_ + "/Zorvan.app"}));
  EXPECT_FALSE(fs::exists(work_ / "arguments"));
  // A bundle path is resolved to the executable inside it, even with a trailing slash.
  ASSERT_TRUE(runApplication({renderer_ + "/Zorvan.app/", "--unpack", "a b", "c"}));
  EXPECT_THAT(arguments(), ElementsAre(executable(), "--unpack", "a b", "c"));
}

TEST_F(RendererLaunchTest, PackToolFindsTheApplicationOrAsks) {
  runRendererPackTool(false, "in.pzvm", "out dir");
  EXPECT_THAT(arguments(), ElementsAre(executable(), "--unpack", "in.pzvm", "out dir"));
  EXPECT_TRUE(host_.dialogs().empty());

  // The record of the first run has to go, or the check below that nothing was started would find
  // it. Without the settings file the renderer is unknown, which makes the next call ask.
  fs::remove(work_ / "arguments");
  fs::remove(home_ / "Zorvan for Cinema 4D/tarvilSettings.cfg");
  host_.answerCancel();
  EXPECT_TRUE(packWithRenderer("a", "b"));
  EXPECT_EQ(host_.dialogs().size(), 1u);
  EXPECT_FALSE(fs::exists(work_ / "arguments"));

  PackPzvmPc();
  EXPECT_THAT(host_.messageDialogs(), ElementsAre("PackPzvmPc() called on Mac!"));
}

TEST(LaunchSeedTest, NeverNegativeAndNeverBeyondTheIntRange) {
  struct Case {
    LONG timer;
    Real random;
    LONG seed;
  };
  // The product is truncated and a negative one becomes 0: 999 * 0.999 = 998.001 gives 998, and
  // -5000 * 0.5 gives 0. The largest timer needs more than float precision: as a float it rounds
  // to 2147483648 and the result would be 2147483520 instead of 2147483519.
  for (const Case& c : {Case{0, 0.75f, 0}, Case{1000, 0.5f, 500}, Case{999, 0.999f, 998}, Case{-5000, 0.5f, 0},
                        Case{2147483647, 0.99999994f, 2147483519}, Case{7, 0.0f, 0}}) {
    EXPECT_EQ(computeLaunchSeed(c.timer, c.random), c.seed) << c.timer << " " << c.random;
  }
}

}  // namespace

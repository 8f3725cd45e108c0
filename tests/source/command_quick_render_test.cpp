// "Render with Zorvan": the scenes, render queue and launch of one frame and of an animated range, the scene
// locations, the frame-rate conversion, the failures (each with its message, the document's time and frame rate
// restored and nothing launched), the keys of the progress dialog and paths that need escaping.
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/GeDialog.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostState.h"
#include "platform/host/RenderData.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/RendererLaunch.h"
#include "source/RendererLocation.h"
#include "source/command/QuickRenderCommand.h"
#include "source/command/QuickRenderFolder.h"
#include "source/command/QuickRenderThread.h"
#include "source/export/RenderSettingsIds.h"
#include "source/object/ZorvanRenderSettings.h"
#include "tests/source/TagTestSupport.h"
#include "tests/support/ScopedFileSizeLimit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = plugintest::fs;
using plugintest::ScopedEnv;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::TemporaryFolder;

// Sets up what a quick render needs: a private settings folder, a copy of the renderer that
// records its arguments, and a document with one cube. Tests change the render settings, run the
// command and then look at the files, the console, the message boxes and the recorded launch.
class QuickRenderTest : public tagtest::TagPluginTest {
 protected:
  // `userFolder` names the folder below work_ that XDG_DATA_HOME points to. With `pickRenderer`
  // false, the question for the renderer folder is cancelled instead of answered.
  explicit QuickRenderTest(const std::string& userFolder = "home", bool pickRenderer = true)
      : xdg_("XDG_DATA_HOME", work_ / userFolder), record_("ZORVAN_APP_ARGUMENTS_FILE", work_ / "arguments") {
    fs::create_directories(work_ / userFolder);
    renderer_ = work_ / "renderer";
    // A copy, so that a test can change the application, for example take away its execute
    // permission, without touching the one all tests share.
    plugintest::copyTree(std::string(ZV_RENDERER_FOLDER) + "/Zorvan.app", renderer_ + "/Zorvan.app");
    EXPECT_TRUE(registerQuickRenderCommand());
    EXPECT_TRUE(registerZorvanRenderSettings());
    // The user picks the renderer folder when the command asks for it.
    if (pickRenderer)
      host_.answerPath(renderer_);
    else
      host_.answerCancel();
    // Seeds come out as this value times the next random value, so 0.5 gives 500.
    host_.setTimer(1000);
    // expectDocumentRestored() compares with exactly these two values. The time is frame 7, which
    // lies outside the short ranges the tests export, so a time left on an exported frame is
    // noticed.
    doc()->SetFps(30);
    doc()->SetTime(BaseTime(7, 30));
    cube_ = BaseObject::Alloc(Ocube);
    doc()->InsertObject(cube_, nullptr, nullptr);
  }
  // The started application runs on its own and writes into work_. This body runs before the
  // members are destroyed, so the folder is still there while the application finishes.
  ~QuickRenderTest() override { waitForStartedApplications(); }

  // The document's render data (640 x 360) with a new render-settings video post.
  PluginVideoPost* addRenderSettings() {
    // The video post has to belong to the active render data, because animate() fetches the
    // range's container from there. Tests that never call this run without any render settings.
    RenderData* rd = RenderData::Alloc();
    doc()->InsertRenderData(rd);
    doc()->SetActiveRenderData(rd);
    rd->GetDataInstance()->SetLong(RDATA_XRES, 640);
    rd->GetDataInstance()->SetLong(RDATA_YRES, 360);
    PluginVideoPost* vp = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
    rd->InsertVideoPost(vp);
    return vp;
  }

  // As the user sets the parameter in the attribute manager.
  static void set(PluginVideoPost* vp, LONG id, const GeData& value) { vp->SetParameter(DescID(DescLevel(id)), value); }

  // Animation over the manual range first to last, at the render frame rate.
  void animate(PluginVideoPost* vp, LONG first, LONG last, LONG renderFps) {
    set(vp, ZORVAN_RS_ANIMATION, LONG(1));
    // Needs addRenderSettings() first, since it relies on the active render data.
    BaseContainer* rd = doc()->GetActiveRenderData()->GetDataInstance();
    rd->SetLong(RDATA_FRAME_SEQUENCE, 0);
    // The times are first and last divided by the document's frame rate, so the numbers count
    // document frames. A different render rate changes how many scenes come out.
    rd->SetTime(RDATA_FRAME_FROM, BaseTime(first, doc()->GetFps()));
    rd->SetTime(RDATA_FRAME_TO, BaseTime(last, doc()->GetFps()));
    rd->SetLong(RDATA_FRAMERATE, renderFps);
  }

  // Fixed to "home", the constructor's default. A fixture that passes another folder has to build
  // its paths itself.
  std::string settingsFolder() const { return fs::path(work_ / "home") / "Zorvan for Cinema 4D"; }
  std::string quickRenderFolder() const { return settingsFolder() + "/quickrender"; }
  std::string executable() const { return renderer_ + "/Zorvan.app/Contents/MacOS/Zorvan"; }
  // The launch does not wait for the application, so its arguments file may appear late; this
  // waits for it.
  std::vector<std::string> arguments() { return plugintest::waitForArguments(work_ / "arguments"); }

  // The document's time and frame rate are as the test set them.
  void expectDocumentRestored() {
    EXPECT_EQ(doc()->GetFps(), 30);
    EXPECT_EQ(doc()->GetTime(), BaseTime(7, 30));
  }

  // The run failed with the message box, and never reached the launch.
  void expectFailure(const std::string& message) {
    // Runs the command itself, so the test has to finish its setup before the call. Exactly one
    // message box is allowed, and its whole text has to match.
    EXPECT_FALSE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
    EXPECT_THAT(host_.messageDialogs(), ElementsAre("Export failed:\n" + message));
    EXPECT_THAT(host_.console(), Not(Contains("Launching Zorvan...")));
    // The application writes this file when it starts, so its absence shows from the outside that
    // nothing was launched, whatever the console says.
    EXPECT_FALSE(fs::exists(work_ / "arguments"));
    expectDocumentRestored();
  }

  TemporaryFolder work_;
  ScopedEnv xdg_;
  ScopedEnv record_;
  std::string renderer_;
  BaseObject* cube_ = nullptr;
};

TEST_F(QuickRenderTest, WithoutRenderSettingsTheCurrentFrameGoesToTheQuickRenderFolder) {
  // One value is enough here: a single frame uses no queue, so only the launch needs a seed.
  host_.setRandomValues({0.5f});
  // Keys typed and a close asked for while the export runs change nothing.
  std::vector<std::string> seen;
  // Acts on the progress window while it is open. The window refuses to close and ignores the
  // keys, and it keeps a timer of 250.
  host_.scriptDialog([&seen](GeDialog& d) {
    for (const DialogGadget& g : d.HostGadgets()) seen.push_back(DescribeGadget(g));
    d.HostKey("x");
    d.HostKey("q");
    EXPECT_FALSE(d.HostRequestClose());
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(d.HostTimer(), 250);
  });
  ASSERT_TRUE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
  // The text is the only gadget, so the window offers no button to cancel the export.
  EXPECT_THAT(seen, ElementsAre("statictext 10001 \"Exporting...\" 0 400 100 border 0"));

  const std::string scene = quickRenderFolder() + "/quickrender.zvs";
  EXPECT_TRUE(fs::is_regular_file(scene));
  // The seed: timer 1000 times 0.5; no network, no output path.
  EXPECT_THAT(arguments(), ElementsAre(executable(), scene, "-seed", "500"));
  EXPECT_THAT(host_.messageDialogs(), IsEmpty());
  const std::string line =
      ".__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-._"
      "_.--._.-.__.--.";
  // The full list fixes the order: the scene is saved before the launch is announced. All
  // durations are zero because the test leaves the timer at 1000.
  EXPECT_THAT(host_.console(),
              ElementsAre(line, "Starting export...", "Exporting materials, objects and lights...",
                          "--Exported Cube: 6 Faces, 8 Vertices, 1 UVs. Processing Time: 0.000s. Export Time: 0.000s",
                          "Object export time: 0.000 s", "Instances exported: 0", " ", "Processing time: 0 m, 0.000 s",
                          "Saved scene to: " + scene, "Saving time: 0.000 s", line, "Launching Zorvan..."));
  expectDocumentRestored();
  // The folder chooser for the renderer, then the progress window.
  ASSERT_EQ(host_.dialogs().size(), 2u);
  EXPECT_EQ(host_.dialogs()[0].kind, DialogKind::Folder);
  EXPECT_EQ(host_.dialogs()[1].kind, DialogKind::Window);
  EXPECT_EQ(ToUtf8(host_.dialogs()[1].title), "ZVS Exporting...");
}

TEST_F(QuickRenderTest, AnAnimatedRangeWritesEveryFrameAndTheQueue) {
  PluginVideoPost* vp = addRenderSettings();
  // The render rate equals the document's, so frames 1 to 3 keep their numbers and give three
  // scenes.
  animate(vp, 1, 3, 30);
  set(vp, ZORVAN_RS_HALT_TIME, Real(120.0f));
  // Three item seeds, then the launch's.
  host_.setRandomValues({0.25f, 0.5f, 0.75f, 0.125f});
  ASSERT_TRUE(host_.runCommand(ID_QUICK_RENDER_COMMAND));

  const std::string folder = quickRenderFolder();
  for (const char* frame : {"000001", "000002", "000003"})
    EXPECT_TRUE(fs::is_regular_file(folder + "/quickrender_frame" + frame + ".zvs")) << frame;
  // An animated run uses numbered names only; the plain name belongs to the single frame.
  EXPECT_FALSE(fs::exists(folder + "/quickrender.zvs"));
  std::string items;
  for (const char* frame : {"000001", "000002", "000003"}) {
    // The sixth character is the frame's last digit. The random values are used in frame order:
    // 0.25 times 1000 gives 250 for frame 1, then come 500 and 750.
    const std::string seed = frame[5] == '1' ? "250" : frame[5] == '2' ? "500" : "750";
    // Only the halt time was set, so the sample limit appears as -1.000000 and is still written.
    items += "    <item>\n        <scene_path>" + folder + "/quickrender_frame" + frame +
             ".zvs</scene_path>\n"
             "        <halt_time>120.000000</halt_time>\n        <halt_spp>-1.000000</halt_spp>\n        <seed>" +
             seed + "</seed>\n    </item>\n";
  }
  EXPECT_EQ(
      plugintest::readFile(folder + "/quickrender.zvq"),
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\" ?>\n<render_queue>\n" + items + "</render_queue>\n");
  // The application gets the queue instead of a scene, with the fourth random value as its seed:
  // 0.125 times 1000 is 125.
  EXPECT_THAT(arguments(), ElementsAre(executable(), folder + "/quickrender.zvq", "-seed", "125"));
  expectDocumentRestored();
}

TEST_F(QuickRenderTest, KeptSceneWithOutputBesideItAndTheRenderFrameRate) {
  const std::string kept = work_ / "kept";
  fs::create_directories(kept);
  PluginVideoPost* vp = addRenderSettings();
  set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  set(vp, ZORVAN_RS_SCENE_FILE, Filename(toHostString(kept + "/scene.abc")));
  set(vp, ZORVAN_RS_SET_OUTPUT_PATH, LONG(1));
  set(vp, ZORVAN_RS_OUTPUT_NEXT_TO_SCENE, LONG(1));
  set(vp, ZORVAN_RS_NETWORK_MASTER, LONG(1));
  // Frames 1 to 2 at 30 frames per second are frames 2 to 4 at 60.
  animate(vp, 1, 2, 60);
  // Three frames at the render rate and the launch take four values.
  host_.setRandomValues({0.5f, 0.5f, 0.5f, 0.5f});
  ASSERT_TRUE(host_.runCommand(ID_QUICK_RENDER_COMMAND));

  // The chosen name was "scene.abc": its suffix is dropped, and "scene" is the stem of the scenes,
  // the queue and the render folder alike.
  for (const char* frame : {"000002", "000003", "000004"})
    EXPECT_TRUE(fs::is_regular_file(kept + "/scene_frame" + frame + ".zvs")) << frame;
  EXPECT_TRUE(fs::is_directory(kept + "/scene.renders"));
  const std::string queue = plugintest::readFile(kept + "/scene.zvq");
  // Each item has its own output path with the frame number and no suffix, unlike the path given
  // to the launch below.
  EXPECT_NE(queue.find("<output_path>" + kept + "/scene.renders/scene_frame000003</output_path>"), std::string::npos);
  // The network setting adds "-n wm -p 7100", and the output setting adds "-o" with a path in the
  // folder made beside the scene. Without these settings both are left out.
  EXPECT_THAT(arguments(), ElementsAre(executable(), kept + "/scene.zvq", "-seed", "500", "-n", "wm", "-p", "7100",
                                       "-o", kept + "/scene.renders/scene.png"));
  // The quick-render folder is made afresh all the same.
  EXPECT_TRUE(fs::is_directory(quickRenderFolder()));
  expectDocumentRestored();
}

TEST_F(QuickRenderTest, SceneNextToAnUnsavedDocumentFails) {
  PluginVideoPost* vp = addRenderSettings();
  set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  set(vp, ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT, LONG(1));
  // The fixture's document was never saved, so there is no folder to put the scene next to. The
  // same sentence goes to the console without the "Export failed:" line.
  expectFailure("Document is not saved, cannot obtain document path.");
  EXPECT_THAT(host_.console(), Contains("Document is not saved, cannot obtain document path."));
}

TEST_F(QuickRenderTest, KeptSceneInAMissingFolderFails) {
  PluginVideoPost* vp = addRenderSettings();
  set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  set(vp, ZORVAN_RS_SCENE_FILE, Filename(toHostString(work_ / "missing/scene.zvs")));
  // The folder "missing" is never made, and the run does not create the folder of a kept scene by
  // itself.
  expectFailure("Export filename is empty or directory does not exist.");
}

// A folder the run makes that something else stands in place of: the folder and why.
TEST_F(QuickRenderTest, AQuickRenderFolderThatCannotBeMadeIsNamedWithTheReason) {
  // The settings folder has to exist first, or the file that blocks "quickrender" could not be
  // written.
  fs::create_directories(settingsFolder());
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the command runs.
  std::ofstream(quickRenderFolder()) << "a file";
  expectFailure("\"" + quickRenderFolder() + "\" could not be created: something that is no folder is in its place.");
}

TEST_F(QuickRenderTest, ARenderFolderThatCannotBeMadeIsNamedWithTheReason) {
  const std::string kept = work_ / "kept";
  fs::create_directories(kept);
  // Only the render folder is blocked. The scene's own folder is fine, so the message has to name
  // the right one of the two.
  std::ofstream(kept + "/scene.renders") << "a file";
  PluginVideoPost* vp = addRenderSettings();
  set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  set(vp, ZORVAN_RS_SCENE_FILE, Filename(toHostString(kept + "/scene.zvs")));
  set(vp, ZORVAN_RS_SET_OUTPUT_PATH, LONG(1));
  set(vp, ZORVAN_RS_OUTPUT_NEXT_TO_SCENE, LONG(1));
  expectFailure("Cannot create render directory \"" + kept +
                "/scene.renders\": something that is no folder is in its place.");
}

// A folder whose path is longer than the system looks up is not called missing.
TEST_F(QuickRenderTest, KeptSceneInAFolderTheSystemCannotReachFails) {
  // Each "/." adds two characters and still names the same folder. At 4400 characters the path is
  // beyond the 4096 that Linux accepts, so the lookup fails although the folder exists.
  std::string folder = work_.path();
  while (folder.size() < 4400) folder += "/.";
  PluginVideoPost* vp = addRenderSettings();
  set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  set(vp, ZORVAN_RS_SCENE_FILE, Filename(toHostString(folder + "/scene.zvs")));
  expectFailure("The folder of the export filename, '" + folder + "', cannot be reached: File name too long.");
}

TEST_F(QuickRenderTest, ADocumentWithoutObjectsFailsWithoutLaunching) {
  // The cube is the only object the fixture puts into the document.
  BaseObject::Free(cube_);
  expectFailure("The document holds no object to export.");
}

TEST_F(QuickRenderTest, AnEmptyFrameRangeFailsWithoutLaunching) {
  PluginVideoPost* vp = addRenderSettings();
  // The range runs backwards, from 5 to 2, and is neither swapped nor cut down to one frame.
  animate(vp, 5, 2, 30);
  expectFailure("Frame range is empty.");
  EXPECT_THAT(host_.console(), Contains("Frame range is empty."));
  // A queue without items would be useless to the renderer, so none may be written.
  EXPECT_FALSE(fs::exists(quickRenderFolder() + "/quickrender.zvq"));
}

TEST_F(QuickRenderTest, AFrameWhoseSceneCannotBeWrittenEndsTheRun) {
  const std::string kept = work_ / "kept";
  // A folder where the second frame's scene should go.
  fs::create_directories(kept + "/scene_frame000002.zvs");
  PluginVideoPost* vp = addRenderSettings();
  set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  set(vp, ZORVAN_RS_SCENE_FILE, Filename(toHostString(kept + "/scene.zvs")));
  // Frame 1 succeeds, frame 2 meets the folder, and frame 3 must not be tried.
  animate(vp, 1, 3, 30);
  EXPECT_FALSE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
  ASSERT_EQ(host_.messageDialogs().size(), 1u);
  // Only the beginning is compared, as the rest depends on how the writing failed. expectFailure()
  // needs the whole text and cannot be used here.
  EXPECT_EQ(host_.messageDialogs()[0].rfind("Export failed:\n", 0), 0u);
  // Scenes written before the failure stay where they are; the run does not clean up a kept
  // folder.
  EXPECT_TRUE(fs::is_regular_file(kept + "/scene_frame000001.zvs"));
  EXPECT_FALSE(fs::exists(kept + "/scene_frame000003.zvs"));
  EXPECT_FALSE(fs::exists(kept + "/scene.zvq"));
  EXPECT_THAT(host_.console(), Not(Contains("Launching Zorvan...")));
  expectDocumentRestored();
}

TEST_F(QuickRenderTest, AQueueThatCannotBeSavedEndsTheRun) {
  const std::string kept = work_ / "kept";
  // A folder has the queue's name, while the scenes' names are free, so the only thing in the way
  // is the queue.
  fs::create_directories(kept + "/scene.zvq");
  PluginVideoPost* vp = addRenderSettings();
  set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  set(vp, ZORVAN_RS_SCENE_FILE, Filename(toHostString(kept + "/scene.zvs")));
  animate(vp, 1, 2, 30);
  expectFailure("The render queue '" + kept + "/scene.zvq' could not be written: it is a folder, not a regular file.");
}

TEST_F(QuickRenderTest, ALaunchThatFailsIsReported) {
  // The application is there but cannot be started.
  ::chmod((renderer_ + "/Zorvan.app/Contents/MacOS/Zorvan").c_str(), 0644);
  // Mode 0644 takes away the execute permission, so the run gets through the export and fails only
  // at the start of the application. The message names the scene, the executable and the system's
  // reason.
  EXPECT_FALSE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
  const std::string scene = quickRenderFolder() + "/quickrender.zvs";
  EXPECT_THAT(host_.messageDialogs(),
              ElementsAre("Export failed:\nZorvan could not be launched on '" + scene + "': '" + renderer_ +
                          "/Zorvan.app/Contents/MacOS/Zorvan' cannot be started: Permission denied."));
  // The time and frame rate have to be back even when the failure comes after the last frame.
  expectDocumentRestored();
}

// A run the render settings make impossible, refused before anything is deleted.
struct Refusal {
  // Becomes the last part of the test's name, see the naming function of the instantiation below.
  const char* name;
  // The animated range, at the document's 30 frames per second, and the render's frame rate.
  LONG first;
  LONG last;
  // Differs from the document's 30 only where the conversion itself is to overflow.
  LONG renderFps;
  // Selects which scene settings the test makes. InQuickRenderFolder makes none, so the scenes
  // would go to the default place.
  enum class Scene { InQuickRenderFolder, InMissingFolder, NextToUnsavedDocument } scene;
  // The text after "Export failed:", as expectFailure() takes it.
  const char* message;
};

// Each refusal is a test of its own with a new fixture, so no folder or setting is carried over
// from one to the next.
class QuickRenderRefusalTest : public QuickRenderTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(QuickRenderRefusalTest, ComesBeforeTheQuickRenderFolderIsEmptied) {
  const Refusal& refusal = GetParam();
  // A scene of an earlier quick render.
  fs::create_directories(quickRenderFolder());
  // Serves as a witness: if the run emptied the quick-render folder before checking the settings,
  // this file would be gone.
  const std::string earlier = quickRenderFolder() + "/quickrender.zvs";
  std::ofstream(earlier) << "earlier";
  PluginVideoPost* vp = addRenderSettings();
  animate(vp, refusal.first, refusal.last, refusal.renderFps);
  // Both other places are read only when the scene is to be kept, so that setting comes first.
  if (refusal.scene != Refusal::Scene::InQuickRenderFolder) set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  if (refusal.scene == Refusal::Scene::InMissingFolder)
    set(vp, ZORVAN_RS_SCENE_FILE, Filename(toHostString(work_ / "missing/scene.zvs")));
  if (refusal.scene == Refusal::Scene::NextToUnsavedDocument) set(vp, ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT, LONG(1));
  expectFailure(refusal.message);
  // The content is compared, not just the existence, because a new scene of the same name could
  // have replaced the file.
  EXPECT_EQ(plugintest::readFile(earlier), "earlier");
}

// Both ends of a range count, so 0 to 10000 is 10001 frames, one over the limit. Frame 2147483000
// at 30 per second becomes 4294966000 at 60, far above the highest 32-bit number, 2147483647.
// GoogleTest allows only letters, digits and underscores in the generated names, hence names
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    Refusals, QuickRenderRefusalTest,
    ::testing::Values(Refusal{"EmptyRange", 5, 2, 30, Refusal::Scene::InQuickRenderFolder, "Frame range is empty."},
                      Refusal{"TooManyFrames", 0, 10000, 30, Refusal::Scene::InQuickRenderFolder,
                              "The frame range 0 to 10000 holds 10001 frames; a quick render writes at most 10000."},
                      // Frames 2147483000 to 2147483001 at 30 frames per second are twice as many at 60.
                      Refusal{"BeyondTheFrameNumbers", 2147483000, 2147483001, 60, Refusal::Scene::InQuickRenderFolder,
                              "The frame range lies beyond the frame numbers a quick render can write."},
                      Refusal{"KeptSceneInAMissingFolder", 1, 2, 30, Refusal::Scene::InMissingFolder,
                              "Export filename is empty or directory does not exist."},
                      Refusal{"SceneNextToAnUnsavedDocument", 1, 2, 30, Refusal::Scene::NextToUnsavedDocument,
                              "Document is not saved, cannot obtain document path."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(QuickRenderTest, ARangeEndingAtTheLastFrameNumberEnds) {
  PluginVideoPost* vp = addRenderSettings();
  // The last frame is the highest 32-bit number. A loop that steps on before comparing would
  // overflow here and might never end.
  animate(vp, 2147483646, 2147483647, 30);
  ASSERT_TRUE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
  const std::string folder = quickRenderFolder();
  // Six digits are only the least width: larger frame numbers are written in full.
  EXPECT_TRUE(fs::is_regular_file(folder + "/quickrender_frame2147483646.zvs"));
  EXPECT_TRUE(fs::is_regular_file(folder + "/quickrender_frame2147483647.zvs"));
  const std::string queue = plugintest::readFile(folder + "/quickrender.zvq");
  EXPECT_NE(queue.find("_frame2147483646.zvs</scene_path>"), std::string::npos) << queue;
  EXPECT_NE(queue.find("_frame2147483647.zvs</scene_path>"), std::string::npos);
  // This is what 2147483647 plus one becomes when it wraps around, so the name would betray a
  // frame too many.
  EXPECT_EQ(queue.find("_frame-2147483648"), std::string::npos);
  expectDocumentRestored();
}

TEST_F(QuickRenderTest, AFullDiskEndsTheRunAndLeavesNoPartialFile) {
  const std::string kept = work_ / "kept";
  fs::create_directories(kept);
  PluginVideoPost* vp = addRenderSettings();
  set(vp, ZORVAN_RS_SAVE_SCENE, LONG(1));
  set(vp, ZORVAN_RS_SCENE_FILE, Filename(toHostString(kept + "/scene.zvs")));
  animate(vp, 1, 3, 30);
  // The renderer folder is known from before; the settings file is not written again.
  saveRendererDirectory(toHostString(renderer_));
  {
    // The limit is in force for the run only. A value of 64 is too small for any scene, so the
    // very first file fails.
    testsupport::ScopedFileSizeLimit full(64);
    EXPECT_FALSE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
  }
  ASSERT_EQ(host_.messageDialogs().size(), 1u);
  EXPECT_EQ(host_.messageDialogs()[0].rfind("Export failed:\n", 0), 0u);
  // Neither a scene, nor a mesh file, nor a temporary file of either, nor the queue.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kept))
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  EXPECT_THAT(host_.console(), Not(Contains("Launching Zorvan...")));
  expectDocumentRestored();
}

TEST_F(QuickRenderTest, AStopAskedForByTheHostEndsTheRunBetweenFrames) {
  PluginVideoPost* vp = addRenderSettings();
  animate(vp, 1, 3, 30);
  // The user stops what runs while the export thread waits to begin.
  host_.scriptDialog([](GeDialog&) { HostBreakThreads(); });
  // The stop comes before the first frame, so the count is 0 of 3. The message counts finished
  // frames, and the run ends as a failure with nothing launched.
  expectFailure("The quick render was stopped after 0 of 3 frames.");
  EXPECT_FALSE(fs::exists(quickRenderFolder() + "/quickrender_frame000001.zvs"));
  EXPECT_FALSE(fs::exists(quickRenderFolder() + "/quickrender.zvq"));
}

// Another host of the same user holds quick-render folders, as its own process would.
class QuickRenderOtherHostTest : public QuickRenderTest {
 protected:
  // The lock file lies beside the folder, as its path with ".lock" added, so emptying the folder
  // does not touch the lock. "theirs.zvs" shows later whether the content was spared.
  void holdAsAnotherHost(const std::string& folder) {
    fs::create_directories(folder);
    std::ofstream(folder + "/theirs.zvs") << "theirs";
    // A separate open() is enough to play another process: flock() locks belong to the open file,
    // so two opens conflict even within one process. O_CLOEXEC keeps a started application from
    // inheriting the descriptor and prolonging the lock.
    const int fd = ::open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes a lock that is already taken fail at once instead of blocking the test.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The lock lasts as long as the descriptor is open, so it is kept until the destructor.
    held_.push_back(fd);
  }
  // Runs before the base class waits for the application and before work_ is removed, so the locks
  // are let go while their files still exist.
  ~QuickRenderOtherHostTest() override {
    releaseQuickRenderFolder();
    for (int fd : held_) ::close(fd);
  }
  std::vector<int> held_;
};

TEST_F(QuickRenderOtherHostTest, ASecondHostWorksApartAndDeletesNothingOfTheFirst) {
  holdAsAnotherHost(quickRenderFolder());
  host_.setRandomValues({0.5f});
  ASSERT_TRUE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
  // The first folder is held, so the run takes the next one, whose name ends in "-2".
  const std::string scene = settingsFolder() + "/quickrender-2/quickrender.zvs";
  EXPECT_TRUE(fs::is_regular_file(scene));
  EXPECT_THAT(arguments(), ElementsAre(executable(), scene, "-seed", "500"));
  EXPECT_EQ(plugintest::readFile(quickRenderFolder() + "/theirs.zvs"), "theirs");
}

TEST_F(QuickRenderOtherHostTest, WhenEveryFolderIsHeldTheRunIsRefused) {
  holdAsAnotherHost(quickRenderFolder());
  // The first folder has no number and is held by the line above, so the numbered ones start at 2.
  // Leaving out a single one would let the run succeed.
  for (int index = 2; index <= kQuickRenderFolderCount; ++index)
    holdAsAnotherHost(settingsFolder() + "/quickrender-" + std::to_string(index));
  expectFailure("Every quick-render folder of \"" + settingsFolder() +
                "\" is in use by another host; quick render again when one of them has ended.");
  EXPECT_EQ(plugintest::readFile(quickRenderFolder() + "/theirs.zvs"), "theirs");
  // The 8 is written out, so it has to follow kQuickRenderFolderCount if that becomes smaller.
  EXPECT_EQ(plugintest::readFile(settingsFolder() + "/quickrender-8/theirs.zvs"), "theirs");
}

class QuickRenderCancelTest : public QuickRenderTest {
 protected:
  // Keeps the default user folder and changes only the answer to the renderer question, which is
  // now a cancel.
  QuickRenderCancelTest() : QuickRenderTest("home", false) {}
};

TEST_F(QuickRenderCancelTest, WithoutARendererFolderTheCommandEndsBeforeExporting) {
  // expectFailure() does not fit here: the user's own cancel ends the command without any message
  // box.
  EXPECT_FALSE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
  EXPECT_THAT(host_.messageDialogs(), IsEmpty());
  EXPECT_FALSE(fs::exists(quickRenderFolder()));
  // The chooser is the only dialog, so the progress window was never opened.
  ASSERT_EQ(host_.dialogs().size(), 1u);
  EXPECT_EQ(ToUtf8(host_.dialogs()[0].title), "Please choose the Zorvan directory.");
}

class QuickRenderPathTest : public QuickRenderTest {
 protected:
  // The name holds an ampersand, spaces and a "ü" as its two UTF-8 bytes, each of which could be
  // damaged on the way into the queue or to the application.
  QuickRenderPathTest() : QuickRenderTest("Tom & Jerry \xC3\xBC") {}
};

TEST_F(QuickRenderPathTest, AmpersandAndNonAsciiSurviveTheQueue) {
  PluginVideoPost* vp = addRenderSettings();
  animate(vp, 1, 2, 30);
  host_.setRandomValues({0.5f, 0.5f, 0.5f});
  ASSERT_TRUE(host_.runCommand(ID_QUICK_RENDER_COMMAND));
  // The path as the file system knows it. It is built here because quickRenderFolder() would point
  // below "home".
  const std::string folder = fs::path(work_ / "Tom & Jerry \xC3\xBC") / "Zorvan for Cinema 4D" / "quickrender";
  const std::string queue = plugintest::readFile(folder + "/quickrender.zvq");
  // In the XML only the ampersand changes, to "&amp;". The spaces and the two bytes of "ü" stay as
  // they are.
  const std::string escaped = work_.path() + "/Tom &amp; Jerry \xC3\xBC/Zorvan for Cinema 4D/quickrender";
  EXPECT_NE(queue.find("<scene_path>" + escaped + "/quickrender_frame000001.zvs</scene_path>"), std::string::npos)
      << queue;
  EXPECT_NE(queue.find("<scene_path>" + escaped + "/quickrender_frame000002.zvs</scene_path>"), std::string::npos);
  // The command line is not XML, so the application gets the unescaped path, and as one argument
  // in spite of its spaces.
  EXPECT_THAT(arguments(), ElementsAre(executable(), folder + "/quickrender.zvq", "-seed", "500"));
}

}  // namespace

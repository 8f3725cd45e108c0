// The realtime preview, which nothing registers: its command and window, the start and stop, the tonemapping
// cadence on the host clock, the copy into its picture, the rescan that follows the scene camera, and its
// failures. Renders run through the real renderer binding on the stand-in library in the plug-in's folder, whose
// call log shows what reached the library.
#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/CommandData.h"
#include "platform/host/CoreEvents.h"
#include "platform/host/GeDialog.h"
#include "platform/host/GeUserArea.h"
#include "platform/host/HostInfo.h"
#include "platform/host/HostState.h"
#include "sdk/render/ZorvanContext.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/command/RealtimePreviewCommand.h"
#include "source/command/RealtimePreviewIds.h"
#include "tests/source/ActiveRenderSupport.h"
#include "tests/source/TagTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/source/export_test_fixtures.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class RealtimePreviewTest : public tagtest::TagPluginTest {
 protected:
  RealtimePreviewTest() {
    EXPECT_TRUE(registerRealtimePreviewCommand());
    plugintest::initialiseSdkContext(pluginFolder(), folder_ / "appdata");
    host_.setTimer(5000);
    doc()->InsertObject(geometrytest::makeQuad("Floor"), nullptr, nullptr);
    camera_ = exporttest::addSceneCamera(doc());
  }
  ~RealtimePreviewTest() override { gZorvanContext.reset(); }

  // The window as the command opens it, and its picture.
  GeDialog& openWindow() {
    EXPECT_TRUE(host_.runCommand(ID_REALTIME_PREVIEW_COMMAND));
    GeDialog* dialog = host_.openWindow(ID_REALTIME_PREVIEW_COMMAND);
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  static RtDialogUserArea& picture(GeDialog& dialog) {
    return *static_cast<RtDialogUserArea*>(dialog.HostUserArea(IDC_RT_USER_AREA));
  }

  // The library calls since the last look, without the message polls.
  std::vector<std::string> newCalls() {
    std::vector<std::string> lines = testsupport::readLines(logPath_);
    std::vector<std::string> fresh(lines.begin() + long(std::min(seen_, lines.size())), lines.end());
    seen_ = lines.size();
    return fresh;
  }
  std::vector<std::string> newConsole() {
    std::vector<std::string> lines = host_.console();
    std::vector<std::string> fresh(lines.begin() + long(std::min(consoleSeen_, lines.size())), lines.end());
    consoleSeen_ = lines.size();
    return fresh;
  }

  // What each tick of the picture's timer did: "<clock> <tone-mapper calls> <console lines>", for the ticks that
  // did anything.
  std::vector<std::string> tickEvents(RtDialogUserArea& area, int ticks) {
    std::vector<std::string> events;
    for (int i = 0; i < ticks; ++i) {
      area.HostFireTimer();
      std::string line;
      for (const std::string& call : newCalls())
        if (call.rfind("ToneMapperDLLAPI.", 0) == 0) line += " " + call.substr(17);
      for (const std::string& text : newConsole()) line += " \"" + text + "\"";
      if (!line.empty()) events.push_back(std::to_string(GeGetTimer()) + line);
    }
    return events;
  }

  testsupport::TemporaryFolder folder_{"zv_realtime"};
  const std::string logPath_ = folder_ / "calls.log";
  testsupport::ScopedEnv data_{"XDG_DATA_HOME", folder_ / "data"};
  testsupport::ScopedEnv log_{"ZORVAN_STANDIN_LOG", logPath_};
  testsupport::ScopedEnv fail_{"ZORVAN_STANDIN_FAIL", std::nullopt};
  testsupport::ScopedEnv threads_{"ZORVAN_STANDIN_THREADS", std::nullopt};
  testsupport::ScopedEnv errorAfter_{"ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::nullopt};
  BaseObject* camera_ = nullptr;
  size_t seen_ = 0;
  size_t consoleSeen_ = 0;
};

TEST_F(RealtimePreviewTest, CommandOpensTheWindowWithABlackPicture) {
  auto rec = HostState::get().findPlugin(ID_REALTIME_PREVIEW_COMMAND);
  ASSERT_TRUE(rec.has_value());
  EXPECT_EQ(HostHarness::describeRegistration(*rec),
            "command 1033599 \"Realtime Preview\" info 0 icon \"tonemapping.tif\" help \"Zorvan Realtime Preview "
            "Dialog\"");
  EXPECT_EQ(host_.commandState(ID_REALTIME_PREVIEW_COMMAND), CMD_ENABLED);

  GeDialog& dialog = openWindow();
  EXPECT_TRUE(dialog.HostAsync());
  EXPECT_EQ(dialog.HostDefaultWidth(), 500);
  EXPECT_EQ(dialog.HostDefaultHeight(), 100);
  RtDialogUserArea& area = picture(dialog);
  EXPECT_EQ(area.GetWidth(), 150);
  EXPECT_EQ(area.GetHeight(), 150);
  EXPECT_FALSE(area.isRunning());
  // The fresh 150 x 150 picture is black.
  LONG r = 1, g = 1, b = 1;
  area.HostCanvas()->GetPixel(149, 149, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
  EXPECT_TRUE(dialog.HostRequestClose());
  EXPECT_TRUE(host_.restoreCommandLayout(ID_REALTIME_PREVIEW_COMMAND));
  EXPECT_EQ(host_.openWindow(ID_REALTIME_PREVIEW_COMMAND), &dialog);
}

TEST_F(RealtimePreviewTest, StartStopButtonStartsAndStopsTheRender) {
  GeDialog& dialog = openWindow();
  RtDialogUserArea& area = picture(dialog);
  newCalls();
  EXPECT_TRUE(dialog.HostPress(IDC_RT_START_STOP));
  EXPECT_TRUE(area.isRunning());
  EXPECT_EQ(area.HostTimer(), 100);
  EXPECT_EQ(area.lastShown, 5000);
  // The scene is exported at the picture's size (150 x 150 at super-sampling 2) and given to the renderer
  // with the one argument.
  EXPECT_THAT(newCalls(),
              Contains("ZorvanInterface.initialise arguments=[Dummy_scene_path] masterBuffer=316x316 layers=1 "
                       "alpha=0 result=0"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "data/Zorvan Renderer/quickrender"));

  EXPECT_TRUE(dialog.HostPress(IDC_RT_START_STOP));
  EXPECT_FALSE(area.isRunning());
  EXPECT_THAT(newCalls(),
              ElementsAre("ZorvanInterface.stopRendering", "ZorvanInterface.release", "ToneMapperDLLAPI.release"));
  // The timer stays set; its ticks do nothing while stopped.
  EXPECT_TRUE(area.HostFireTimer());
  EXPECT_TRUE(newCalls().empty());
  EXPECT_TRUE(newConsole().empty());
}

TEST_F(RealtimePreviewTest, PassesStartASecondAfterThePictureAndAreShownOnceDone) {
  GeDialog& dialog = openWindow();
  RtDialogUserArea& area = picture(dialog);
  dialog.HostPress(IDC_RT_START_STOP);
  // The stand-in renders a pass whenever its samples are asked for, which the preview never does.
  area.renderer->getSamplesPerPixel();
  newCalls();
  newConsole();
  const LONG redraws = area.HostRedraws();
  // Started at 5000: a pass once more than 1000 ms have passed, shown at the next tick, the next pass more than
  // 1000 ms after that.
  EXPECT_THAT(tickEvents(area, 25), ElementsAre("6100 isTonemappingDone answer=1 update error= startTonemapping",
                                                "6200 isTonemappingDone answer=1 \"drawing image\"",
                                                "7300 isTonemappingDone answer=1 update error= startTonemapping",
                                                "7400 isTonemappingDone answer=1 \"drawing image\""));
  EXPECT_EQ(area.HostRedraws(), redraws + 2);
  EXPECT_EQ(area.lastShown, 7400);

  // The picture shows the library's image: pixel (i, j) takes master pixel ((i + 4) 2, (j + 4) 2), whose
  // component c is ((x + 2y + c) mod 5) / 4, toned to 0, 63, 127, 191 or 255.
  const LONG tone[] = {0, 63, 127, 191, 255};
  const BaseBitmap& canvas = *area.HostCanvas();
  ASSERT_EQ(canvas.GetBw(), 150);
  int wrong = 0;
  for (LONG j = 0; j < 150; ++j) {
    for (LONG i = 0; i < 150; ++i) {
      LONG rgb[3] = {0, 0, 0};
      canvas.GetPixel(i, j, &rgb[0], &rgb[1], &rgb[2]);
      for (LONG c = 0; c < 3; ++c)
        if (rgb[c] != tone[((i + 4) * 2 + 2 * (j + 4) * 2 + c) % 5]) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(RealtimePreviewTest, PassThatNeverFinishesIsNeverShown) {
  testsupport::ScopedEnv fail("ZORVAN_STANDIN_FAIL", "tonemapNeverDone");
  GeDialog& dialog = openWindow();
  RtDialogUserArea& area = picture(dialog);
  dialog.HostPress(IDC_RT_START_STOP);
  newCalls();
  newConsole();
  const std::vector<std::string> events = tickEvents(area, 30);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], "6100 isTonemappingDone answer=1 update error= startTonemapping");
  for (size_t i = 1; i < events.size(); ++i) EXPECT_EQ(events[i].substr(4), " isTonemappingDone answer=0");
  EXPECT_EQ(area.lastShown, 5000);
}

TEST_F(RealtimePreviewTest, RescanFollowsTheSceneCamera) {
  GeDialog& dialog = openWindow();
  RtDialogUserArea& area = picture(dialog);
  // Stopped: nothing is looked at.
  host_.coreMessage(EVMSG_CHANGE);
  EXPECT_TRUE(newConsole().empty());

  dialog.HostPress(IDC_RT_START_STOP);
  newCalls();
  newConsole();
  auto updates = [this] {
    const std::vector<std::string> calls = newCalls();
    return std::count(calls.begin(), calls.end(), "ZorvanInterface.updateScene root=set");
  };
  // The first look records the camera's change counter.
  host_.coreMessage(EVMSG_CHANGE);
  EXPECT_EQ(updates(), 0);
  EXPECT_EQ(area.sceneRoot->getCamera()->getFlags(), 0);
  // A moved camera refills the camera and tonemapping nodes and updates the render, once.
  camera_->SetMg(Matrix(Vector(0.0f, 100.0f, -500.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
                        Vector(0.0f, 0.0f, 1.0f)));
  host_.coreMessage(EVMSG_CHANGE);
  EXPECT_EQ(updates(), 1);
  EXPECT_EQ(area.sceneRoot->getCamera()->getFlags(), 1);
  EXPECT_EQ(area.sceneRoot->getTonemapping()->getFlags(), 1);
  EXPECT_NEAR(area.sceneRoot->getCamera()->getPosition().z, 1.0, 1e-6);
  host_.coreMessage(EVMSG_CHANGE);
  EXPECT_EQ(updates(), 0);
  EXPECT_THAT(newConsole(), ElementsAre("Scanning scene", "Scanning scene", "Scanning scene"));
}

TEST_F(RealtimePreviewTest, ResizingStopsAndTheNextStartRendersAtTheNewSize) {
  GeDialog& dialog = openWindow();
  RtDialogUserArea& area = picture(dialog);
  dialog.HostPress(IDC_RT_START_STOP);
  newCalls();
  area.HostResize(64, 48);
  EXPECT_FALSE(area.isRunning());
  EXPECT_THAT(newCalls(), Contains("ZorvanInterface.stopRendering"));
  dialog.HostPress(IDC_RT_START_STOP);
  EXPECT_THAT(newCalls(),
              Contains("ZorvanInterface.initialise arguments=[Dummy_scene_path] masterBuffer=144x112 layers=1 "
                       "alpha=0 result=0"));
  EXPECT_EQ(area.bitmap->GetBw(), 64);
  EXPECT_EQ(area.bitmap->GetBh(), 48);
  // Closing the window stops the render before the window goes.
  EXPECT_TRUE(dialog.HostRequestClose());
  EXPECT_FALSE(area.isRunning());
  EXPECT_THAT(newCalls(), Contains("ZorvanInterface.stopRendering"));
}

TEST_F(RealtimePreviewTest, FailedStartsLeaveThePreviewStopped) {
  GeDialog& dialog = openWindow();
  RtDialogUserArea& area = picture(dialog);
  {
    testsupport::ScopedEnv fail("ZORVAN_STANDIN_FAIL", "initialise");
    dialog.HostPress(IDC_RT_START_STOP);
  }
  EXPECT_FALSE(area.isRunning());
  EXPECT_EQ(area.HostTimer(), 0);
  EXPECT_THAT(newConsole(), ElementsAre("Renderer failed to initialise(), error code: 7"));

  // Without a working library the preview says so and starts nothing.
  Reference<Zorvan::ZorvanContext> context = gZorvanContext;
  gZorvanContext = new Zorvan::ZorvanContext();
  newCalls();
  dialog.HostPress(IDC_RT_START_STOP);
  EXPECT_FALSE(area.isRunning());
  EXPECT_THAT(newConsole(), ElementsAre("Realtime preview: the Zorvan SDK is not initialised."));
  EXPECT_TRUE(newCalls().empty());
  gZorvanContext = context;
}

}  // namespace

// The pause, resume and update commands of the picture viewer: their registrations, and their states and
// effects on the active in-host render before, during and after a render. Renders run through the real renderer
// binding on the stand-in library in the plug-in's folder, whose call log shows what reached the library.
#include "platform/host/CommandData.h"
#include "platform/host/HostState.h"
#include "sdk/render/TestScene.h"
#include "sdk/render/ZorvanContext.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/command/PauseCommand.h"
#include "source/command/ResumeCommand.h"
#include "source/command/UpdateCommand.h"
#include "tests/source/ActiveRenderSupport.h"
#include "tests/source/TagTestSupport.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class RenderControlTest : public tagtest::TagPluginTest {
 protected:
  RenderControlTest() {
    EXPECT_TRUE(registerPauseCommand());
    EXPECT_TRUE(registerResumeCommand());
    EXPECT_TRUE(registerUpdateCommand());
    // The context the plug-in's start would make, on the library in the plug-in's folder.
    plugintest::initialiseSdkContext(pluginFolder(), folder_ / "appdata");
  }
  ~RenderControlTest() override {
    {
      Zorvan::Lock lock(gActiveRenderMutex);
      gActiveRender.reset();
    }
    gZorvanContext.reset();
  }

  // What a render start leaves in the active render: a new renderer, rendering a new scene, unpaused, no update
  // asked for.
  static void startRender() { plugintest::startActiveRender(Zorvan::buildTestScene(32, 24)); }

  // How often the library was told to pause and to resume so far.
  std::pair<long, long> libraryPausesAndResumes() const {
    const std::vector<std::string> lines = testsupport::readLines(logPath_);
    return {std::count(lines.begin(), lines.end(), "ZorvanInterface.pauseRendering"),
            std::count(lines.begin(), lines.end(), "ZorvanInterface.resumeRendering")};
  }

  // The end of a picture-viewer render.
  static void endPictureViewerRender() {
    Zorvan::Lock lock(gActiveRenderMutex);
    gActiveRender.reset();
  }

  // "pause resume update", each as "on" or "off".
  std::string states() {
    std::string s;
    for (LONG id : {ID_PAUSE_RENDERING_COMMAND, ID_RESUME_RENDERING_COMMAND, ID_UPDATE_IMAGE_COMMAND}) {
      const LONG state = host_.commandState(id);
      EXPECT_TRUE(state == 0 || state == CMD_ENABLED) << state;
      s += std::string(s.empty() ? "" : " ") + (state == CMD_ENABLED ? "on" : "off");
    }
    return s;
  }

  static std::pair<int, int> flags() {
    Zorvan::Lock lock(gActiveRenderMutex);
    return {gActiveRender.paused, gActiveRender.updateRequested};
  }

  testsupport::TemporaryFolder folder_{"zv_render_control"};
  const std::string logPath_ = folder_ / "calls.log";
  testsupport::ScopedEnv log_{"ZORVAN_STANDIN_LOG", logPath_};
  testsupport::ScopedEnv fail_{"ZORVAN_STANDIN_FAIL", std::nullopt};
  testsupport::ScopedEnv threads_{"ZORVAN_STANDIN_THREADS", std::nullopt};
  testsupport::ScopedEnv errorAfter_{"ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::nullopt};
};

TEST_F(RenderControlTest, RegistrationsNameTheirIconsAndHelp) {
  struct Expected {
    LONG id;
    const char* name;
    const char* icon;
    const char* help;
  };
  const Expected expected[] = {
      {ID_PAUSE_RENDERING_COMMAND, "Pause Rendering", "pause.tif", "Zorvan Pause Rendering"},
      {ID_RESUME_RENDERING_COMMAND, "Resume Rendering", "resume.tif", "Zorvan Resume Rendering"},
      {ID_UPDATE_IMAGE_COMMAND, "Update Image", "convertmats.tif", "Zorvan Update Image"},
  };
  for (const Expected& e : expected) {
    auto rec = HostState::get().findPlugin(e.id);
    ASSERT_TRUE(rec.has_value()) << e.id;
    EXPECT_EQ(rec->kind, PluginKind::Command);
    EXPECT_EQ(ToUtf8(rec->name), e.name);
    EXPECT_EQ(ToUtf8(rec->icon), e.icon);
    EXPECT_EQ(ToUtf8(rec->help), e.help);
    EXPECT_EQ(rec->info, 0x20000000);
  }
}

TEST_F(RenderControlTest, WithoutARenderEveryCommandIsOffAndDoesNothing) {
  EXPECT_EQ(states(), "off off off");
  for (LONG id : {ID_PAUSE_RENDERING_COMMAND, ID_RESUME_RENDERING_COMMAND, ID_UPDATE_IMAGE_COMMAND})
    EXPECT_TRUE(host_.runCommand(id));
  EXPECT_EQ(flags(), std::make_pair(0, 0));
  EXPECT_EQ(states(), "off off off");
  EXPECT_EQ(libraryPausesAndResumes(), std::make_pair(0L, 0L));
}

TEST_F(RenderControlTest, StatesFollowTheRenderAndThePause) {
  struct Step {
    const char* what;
    LONG command;  // 0: the render itself starts (1) or ends (2)
    std::string states;
    std::pair<int, int> pausedAndUpdate;
    std::pair<long, long> libraryPausesAndResumes;  // counted from the first step on
  };
  const std::vector<Step> steps = {
      {"render starts", 1, "on off on", {0, 0}, {0, 0}},
      {"pause", ID_PAUSE_RENDERING_COMMAND, "off on on", {1, 0}, {1, 0}},
      {"pause again", ID_PAUSE_RENDERING_COMMAND, "off on on", {1, 0}, {2, 0}},
      {"resume", ID_RESUME_RENDERING_COMMAND, "on off on", {0, 0}, {2, 1}},
      {"update", ID_UPDATE_IMAGE_COMMAND, "on off on", {0, 1}, {2, 1}},
      {"pause", ID_PAUSE_RENDERING_COMMAND, "off on on", {1, 1}, {3, 1}},
      {"a new render starts unpaused", 1, "on off on", {0, 0}, {3, 1}},
      {"resume on the new render", ID_RESUME_RENDERING_COMMAND, "on off on", {0, 0}, {3, 2}},
      {"the picture-viewer render ends", 2, "off off off", {0, 0}, {3, 2}},
      {"pause after the end", ID_PAUSE_RENDERING_COMMAND, "off off off", {0, 0}, {3, 2}},
      {"resume after the end", ID_RESUME_RENDERING_COMMAND, "off off off", {0, 0}, {3, 2}},
  };
  for (const Step& step : steps) {
    if (step.command == 1)
      startRender();
    else if (step.command == 2)
      endPictureViewerRender();
    else
      EXPECT_TRUE(host_.runCommand(step.command)) << step.what;
    EXPECT_EQ(states(), step.states) << step.what;
    EXPECT_EQ(flags(), step.pausedAndUpdate) << step.what;
    EXPECT_EQ(libraryPausesAndResumes(), step.libraryPausesAndResumes) << step.what;
  }
}

TEST_F(RenderControlTest, AStoppedRendererLeftInTheRecordKeepsTheCommandsOn) {
  // An editor-view render leaves its stopped renderer behind; the update request then waits for the next start.
  startRender();
  EXPECT_TRUE(host_.runCommand(ID_UPDATE_IMAGE_COMMAND));
  EXPECT_EQ(states(), "on off on");
  EXPECT_EQ(flags(), std::make_pair(0, 1));
  startRender();
  EXPECT_EQ(flags(), std::make_pair(0, 0));
}

}  // namespace

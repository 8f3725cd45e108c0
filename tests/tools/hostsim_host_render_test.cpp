// hostsim's render inside the host: each text of the render's status line reaches hostsim while the render runs,
// on the render's own thread and in the order the render shows them, so hostsim can print it at once.
#include "tools/hostsim/HostRender.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/BaseDocument.h"
#include "platform/host/harness/HostHarness.h"
#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/hostsim/PluginSession.h"
#include "tools/hostsim/SceneSetup.h"

namespace {

TEST(HostsimRender, StatusTextsArriveWhileTheRenderRuns) {
  testsupport::TemporaryFolder folder{"zv_hostsim_render"};
  testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", folder / "data"};
  testsupport::ScopedEnv picture{"ZORVAN_STANDIN_PICTURE", std::nullopt};
  HostHarness host;
  PluginSession plugin(ZV_PLUGIN_FOLDER);
  ASSERT_TRUE(plugin.started()) << plugin.error();
  BaseDocument* document = host.document();
  addRenderSettings(document, 32, 24, nullptr, ZORVAN_RS_SCENE_UNIT_M);
  addSceneCamera(document, Vector(0.0f, 0.0f, -5.0f), Vector(0.0f));

  std::mutex mutex;
  std::vector<std::string> arrived;
  std::vector<std::thread::id> threads;
  HostRenderRequest request{folder / "picture.png", 0.0f, {}};
  request.onStatusText = [&](const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    arrived.push_back(text);
    threads.push_back(std::this_thread::get_id());
  };
  const HostRenderOutcome outcome = renderInHost(document, request);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_TRUE(outcome.saved);
  ASSERT_GE(arrived.size(), 3u);
  EXPECT_EQ(arrived, outcome.statusTexts);
  // The render clears the status line before its first text.
  EXPECT_EQ(arrived[0], "");
  EXPECT_EQ(arrived[1], "Exporting scene...");
  for (const std::thread::id& id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

}  // namespace

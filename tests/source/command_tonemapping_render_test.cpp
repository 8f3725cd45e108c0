// The tonemapping dialog and a running in-host render: the changes the user makes while the render runs reach its
// tone mapper between two passes, and a dialog left open follows the next render. The host renders the document
// through the render-settings video post on the stand-in library, whose call log shows each tone-mapper update
// among the passes.
#include "platform/host/BaseDocument.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/GeDialog.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/harness/DocumentRender.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/command/TonemappingDialogIds.h"
#include "source/export/RenderSettingsIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/source/export_test_fixtures.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using testsupport::ScopedEnv;

class TonemappingRenderTest : public testing::Test {
 protected:
  TonemappingRenderTest() {
    gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
    EXPECT_TRUE(PluginMessage(C4DPL_INIT_SYS, nullptr) && PluginStart());
    doc()->InsertObject(geometrytest::makeCube(), nullptr, nullptr);
    PluginVideoPost* videoPost = exporttest::addRenderSettingsPost(doc(), BaseContainer());
    videoPost->GetNodeData()->Init(videoPost);
    videoPost->GetDataInstance()->SetReal(ZORVAN_RS_HALT_SPP, 3.0f);
    videoPost->GetDataInstance()->SetReal(ZORVAN_RS_HALT_TIME, -1.0f);
  }
  ~TonemappingRenderTest() override {
    PluginEnd();
    resource.Free();
    gPluginPath = Filename();
  }

  BaseDocument* doc() { return host_.document(); }

  GeDialog& openDialog() {
    EXPECT_TRUE(host_.runCommand(ID_TONEMAPPING_COMMAND));
    GeDialog* dialog = host_.openWindow(ID_TONEMAPPING_COMMAND);
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }

  // A picture-viewer render of 5 x 3 pixels: at its second poll the user asks for a new image, at its third the
  // user acts in the dialog.
  LONG render(const std::function<void()>& inTheDialog) {
    RenderSetup setup;
    setup.width = 5;
    setup.height = 3;
    DocumentRender r(doc(), setup);
    r.Job().HostOnBreakTest([&](LONG test) {
      if (test == 2) {
        EXPECT_TRUE(host_.runCommand(ID_UPDATE_IMAGE_COMMAND));
      } else if (test == 3) {
        inTheDialog();
      }
    });
    return r.Run();
  }

  // The tone mapper's calls, in order.
  std::vector<std::string> toneMapperCalls() const {
    std::vector<std::string> lines;
    for (const std::string& line : plugintest::readLines(work_ / "calls.log"))
      if (line.rfind("ToneMapperDLLAPI.update", 0) == 0 || line == "ToneMapperDLLAPI.startTonemapping")
        lines.push_back(line);
    return lines;
  }

  testsupport::TemporaryFolder work_{"zv_tonemap_render"};
  ScopedEnv xdg_{"XDG_DATA_HOME", work_ / "data"};
  ScopedEnv log_{"ZORVAN_STANDIN_LOG", work_ / "calls.log"};
  ScopedEnv fail_{"ZORVAN_STANDIN_FAIL", std::nullopt};
  ScopedEnv errorAfter_{"ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::nullopt};
  ScopedEnv threads_{"ZORVAN_STANDIN_THREADS", std::nullopt};
  HostHarness host_;
};

TEST_F(TonemappingRenderTest, ChangesReachTheToneMapperBetweenPasses) {
  GeDialog& dialog = openDialog();
  std::string tonemapping;
  double whiteX = 0.0;
  EXPECT_EQ(render([&] {
              // The dialog follows the render that has just started, then the user picks a linear tone mapping at
              // scale 2 and the illuminant A.
              dialog.HostMessage(BaseContainer(1));
              EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_TYPE, GeData(LONG(IDC_TONEMAP_LINEAR))));
              EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_SCALE, GeData(Real(2.0f))));
              EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_WHITE_BALANCE, GeData(LONG(6025))));
              Zorvan::Lock lock(gActiveRenderMutex);
              const Reference<Zorvan::SceneNodeTonemapping> t = gActiveRender.sceneRoot->getTonemapping();
              tonemapping = std::to_string(t->tonemapping_type) + " " + std::to_string(t->scale) + " flags " +
                            std::to_string(t->getFlags());
              whiteX = gActiveRender.sceneRoot->getRenderSettings()->whitePoint->x;
            }),
            0);
  EXPECT_EQ(tonemapping, "1000 2.000000 flags 1");
  EXPECT_EQ(whiteX, double(0.44712f));
  // The render's first update and the pass the user asked for; then, between that pass and the next, the update
  // with the dialog's nodes and the pass it asked for; last the final pass.
  EXPECT_THAT(toneMapperCalls(), ElementsAre("ToneMapperDLLAPI.update error=", "ToneMapperDLLAPI.startTonemapping",
                                             "ToneMapperDLLAPI.update error=", "ToneMapperDLLAPI.startTonemapping",
                                             "ToneMapperDLLAPI.startTonemapping"));
}

}  // namespace

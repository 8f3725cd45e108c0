// The stand-ins on documents the plug-in exports: the demo document's picture drawn both ways (the renderer
// application stand-in on the scene the export writes, the in-host render with the stand-in library in picture
// mode) shows the same preview, and a cube placed in the host lands where the user put it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/Primitives.h"
#include "platform/host/StandardMaterial.h"
#include "platform/host/TextureTag.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/RenderData.h"
#include "platform/host/VideoPostData.h"
#include "platform/host/harness/DocumentRender.h"
#include "platform/host/harness/HostHarness.h"
#include "platform/preview/PngFile.h"
#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/hostsim/DemoDocument.h"
#include "tools/hostsim/DocumentBuilding.h"
#include "tools/hostsim/PluginSession.h"
#include "tools/hostsim/SceneExport.h"
#include "tools/hostsim/SceneSetup.h"

namespace {

using testsupport::ScopedEnv;

// The in-host picture's size: a fifth of the document's 960 x 540 on each side.
constexpr LONG kScale = 5;
constexpr LONG kWidth = 960 / kScale;
constexpr LONG kHeight = 540 / kScale;

PluginVideoPost* renderSettingsPost(BaseDocument* document) {
  for (PluginVideoPost* post = document->GetActiveRenderData()->GetFirstVideoPost(); post; post = post->GetNext())
    if (post->GetType() == ID_ZORVAN_RENDER_SETTINGS) return post;
  return nullptr;
}

// The application's picture reduced to the in-host size: each pixel the mean of its kScale x kScale block.
std::vector<int> reduced(const Preview::RgbPicture& picture) {
  std::vector<int> out(static_cast<size_t>(kWidth) * kHeight * 3, 0);
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x)
      for (int c = 0; c < 3; ++c)
        out[((y / kScale) * kWidth + x / kScale) * 3 + c] += picture.rgb[(y * picture.width + x) * 3 + c];
  for (int& v : out) v /= kScale * kScale;
  return out;
}

class DemoPictureTest : public testing::Test {
 protected:
  testsupport::TemporaryFolder work_{"zv_demo_picture"};
  ScopedEnv xdg_{"XDG_DATA_HOME", work_ / "data"};
  ScopedEnv tmp_{"TMPDIR", work_.path()};
  ScopedEnv picture_{"ZORVAN_STANDIN_PICTURE", "scene"};
  ScopedEnv log_{"ZORVAN_STANDIN_LOG", std::nullopt};
  ScopedEnv fail_{"ZORVAN_STANDIN_FAIL", std::nullopt};
  ScopedEnv threads_{"ZORVAN_STANDIN_THREADS", std::nullopt};
  ScopedEnv errorAfter_{"ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::nullopt};
  ScopedEnv record_{"ZORVAN_APP_ARGUMENTS_FILE", work_ / "arguments"};
  HostHarness host_;
  PluginSession session_{ZV_PLUGIN_FOLDER};
};

TEST_F(DemoPictureTest, TheApplicationAndTheInHostRenderShowTheSameDocument) {
  ASSERT_TRUE(session_.started()) << session_.error();
  BaseDocument* document = host_.document();
  buildDemoDocument(document);

  // The application, on the scene of the document's frame.
  const ExportResult exported = exportFrame(document, work_ / "demo.zvs");
  const std::string png = work_ / "demo.png";
  const std::string app = std::string(ZV_RENDERER_FOLDER) + "/Zorvan.app/Contents/MacOS/Zorvan";
  const testsupport::ProgramRun run =
      testsupport::runProgram({app, exported.scenePath, "-seed", "1", "-haltspp", "4", "-o", png}, work_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const Preview::RgbPicture drawn = Preview::readPng(png);
  ASSERT_EQ(drawn.width, 960u);
  ASSERT_EQ(drawn.height, 540u);
  const std::vector<int> application = reduced(drawn);

  // The in-host render of the same document, one pass after the first.
  PluginVideoPost* post = renderSettingsPost(document);
  ASSERT_NE(post, nullptr);
  post->GetDataInstance()->SetReal(ZORVAN_RS_HALT_SPP, 1.0f);
  post->GetDataInstance()->SetReal(ZORVAN_RS_HALT_TIME, -1.0f);
  RenderSetup setup;
  setup.width = kWidth;
  setup.height = kHeight;
  DocumentRender render(document, setup);
  ASSERT_EQ(render.Run(), RENDER_OK);
  const std::vector<unsigned char>& host = render.Image()->HostPixels();
  ASSERT_EQ(host.size(), static_cast<size_t>(kWidth) * kHeight * 4);

  // Alike but for the sampling: the mean difference is small and few pixels differ much (edges).
  long total = 0;
  int far = 0;
  int redInBoth = 0;
  for (LONG i = 0; i < kWidth * kHeight; ++i) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
      const int difference = std::abs(host[i * 4 + c] - application[i * 3 + c]);
      total += difference;
      largest = std::max(largest, difference);
    }
    if (largest > 64) ++far;
    auto red = [](int r, int g, int b) { return r > 80 && r > 3 * g && r > 3 * b; };
    if (red(host[i * 4], host[i * 4 + 1], host[i * 4 + 2]) &&
        red(application[i * 3], application[i * 3 + 1], application[i * 3 + 2]))
      ++redInBoth;
  }
  EXPECT_LT(static_cast<double>(total) / (kWidth * kHeight * 3), 6.0);
  EXPECT_LT(far, kWidth * kHeight / 20);
  // The red plastic (the ball and the pedestal's top) shows in both.
  EXPECT_GT(redInBoth, 200);
}

// Where a red cube the user placed in the host lands in the application's picture: the host's y (up) becomes the
// renderer's z on the way, and the camera keeps the user's right and top.
TEST_F(DemoPictureTest, AHostCubeAppearsWhereTheUserPutIt) {
  ASSERT_TRUE(session_.started()) << session_.error();
  struct Case {
    const char* name;
    Vector position;
    int right;  // -1 left of the centre, 0 on it, 1 right of it
    int above;
  };
  const Case cases[] = {
      {"ahead", Vector(0.0f, 0.0f, 0.0f), 0, 0},
      {"to the right (+x)", Vector(150.0f, 0.0f, 0.0f), 1, 0},
      {"above (+y)", Vector(0.0f, 150.0f, 0.0f), 0, 1},
      {"below and left", Vector(-150.0f, -150.0f, 0.0f), -1, -1},
  };
  BaseDocument* document = host_.document();
  addRenderSettings(document, 64, 48, nullptr, ZORVAN_RS_SCENE_UNIT_CM);
  addSceneCamera(document, Vector(0.0f, 0.0f, -800.0f), Vector(0.0f, 0.0f, 0.0f));
  BaseMaterial* red = BaseMaterial::Alloc(Mmaterial);
  SetChannelState(red, CHANNEL_COLOR, TRUE);
  red->GetDataInstance()->SetVector(MATERIAL_COLOR_COLOR, Vector(1.0f, 0.0f, 0.0f));
  red->GetDataInstance()->SetReal(MATERIAL_COLOR_BRIGHTNESS, 1.0f);
  document->InsertMaterial(red);
  BaseContainer size;
  size.SetVector(CUBE_SIZE, Vector(100.0f));
  BaseObject* cube = GeneratePrimitive(document, Ocube, size, 1.0f);
  TextureTag* tag = TextureTag::Alloc();
  tag->SetMaterial(red);
  appendTag(cube, tag);
  appendObject(document, cube);
  for (const Case& c : cases) {
    cube->SetMl(at(c.position.x, c.position.y, c.position.z));
    const std::string scene = work_ / "cube.zvs";
    const std::string png = work_ / "cube.png";
    exportFrame(document, scene);
    const std::string app = std::string(ZV_RENDERER_FOLDER) + "/Zorvan.app/Contents/MacOS/Zorvan";
    const testsupport::ProgramRun run = testsupport::runProgram({app, scene, "-o", png}, work_.path());
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    const Preview::RgbPicture picture = Preview::readPng(png);
    double sumX = 0.0, sumY = 0.0;
    int count = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
      for (uint32_t x = 0; x < picture.width; ++x) {
        const unsigned char* p = picture.rgb.data() + (y * picture.width + x) * 3;
        if (p[0] > 60 && p[0] > 3 * p[1] && p[0] > 3 * p[2]) {
          sumX += x + 0.5;
          sumY += y + 0.5;
          ++count;
        }
      }
    ASSERT_GT(count, 0) << c.name;
    auto side = [](double offset) { return offset > 4.0 ? 1 : offset < -4.0 ? -1 : 0; };
    EXPECT_EQ(side(sumX / count - 32.0), c.right) << c.name;
    EXPECT_EQ(side(24.0 - sumY / count), c.above) << c.name;
  }
}

}  // namespace

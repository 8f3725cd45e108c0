// The stand-in library's picture mode: with ZORVAN_STANDIN_PICTURE=scene a render shows a preview of the scene it
// was handed, through the same buffers and tone mapping as the formula picture.
#include <gtest/gtest.h>

#include <vector>

#include "sdk/render/RenderBuffer.h"
#include "sdk/render/Renderer.h"
#include "sdk/render/ToneMapper.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "standin_library_support.h"
#include "tests/support/SmallScenes.h"

namespace Zorvan {

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// A red cube 6 ahead of the camera, offset to the right; rendered with super-sampling factor 2.
Reference<SceneNodeRoot> cubeScene(double offset) {
  Reference<SceneNodeRoot> root =
      testsupport::sceneWithCamera({0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, 60.0, kWidth, kHeight);
  SceneNodeRenderSettings& settings = *root->findRenderSettings();
  settings.setInt(String("super_sample_factor"), 2);
  settings.setBool(String("render_foreground_alpha"), false);
  root->addChild(Reference<SceneNode>(new SceneNodeTonemapping()));
  testsupport::addCube(*root, {offset, 6.0, 0.0}, 2.0, testsupport::addDiffuseMaterial(*root, {0.8, 0.0, 0.0}));
  return root;
}

class RendererPictureModeTest : public StandinLibraryTest {
 protected:
  // The tone-mapped picture now.
  std::vector<unsigned char> tonemapped() {
    Reference<SceneNodeTonemapping> tonemapping = root_->getTonemapping();
    Reference<SceneNodeRenderSettings> settings = root_->getRenderSettings();
    Reference<SceneNodeCamera> camera = root_->getCamera();
    toneMapper_->update(tonemapping, settings, camera);
    toneMapper_->startTonemapping();
    // Done at once on the caller's thread; in threaded mode on the tone mapper's own.
    while (!toneMapper_->isTonemappingDone()) {
    }
    image_->lock();
    std::vector<unsigned char> bytes(image_->getData(),
                                     image_->getData() + image_->getWidth() * image_->getHeight() * 3);
    image_->unlock();
    return bytes;
  }

  static bool isRed(const std::vector<unsigned char>& picture, int x, int y) {
    const unsigned char* p = picture.data() + (y * kWidth + x) * 3;
    return p[0] > 40 && p[1] == 0 && p[2] == 0;
  }
  // The mean column of the red pixels; -1 without any.
  static double redColumn(const std::vector<unsigned char>& picture) {
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (isRed(picture, x, y)) {
          sum += x + 0.5;
          ++count;
        }
    return count ? sum / count : -1.0;
  }

  testsupport::ScopedEnv pictureMode_{"ZORVAN_STANDIN_PICTURE", "scene"};
  Reference<ZorvanContext> context_ = loadContext();
  Reference<SceneNodeRoot> root_ = cubeScene(0.0);
  Reference<Renderer> renderer_{new Renderer(context_)};
  Reference<RenderBuffer> buffer_{new RenderBuffer(root_)};
  Reference<UInt8Buffer> image_{new UInt8Buffer()};
  Reference<ToneMapper> toneMapper_{new ToneMapper(context_, buffer_, image_)};
};

TEST_F(RendererPictureModeTest, ARenderShowsTheSceneItWasHanded) {
  Vector<String> arguments;
  arguments.push_back(String("/tmp/scene.zvs"));
  ASSERT_EQ(renderer_->initialise(root_, buffer_, image_, arguments), 0);
  renderer_->startRendering();
  EXPECT_EQ(renderer_->getSamplesPerPixel(), 1.0);
  EXPECT_EQ(renderer_->getSamplesPerPixel(), 2.0);
  EXPECT_EQ(buffer_->getMasterBuffer().getWeight(), 2.0);

  const std::vector<unsigned char> picture = tonemapped();
  ASSERT_EQ(picture.size(), size_t{kWidth} * kHeight * 3);
  // The cube spans about 16 columns and rows around the centre; the corners show the background.
  for (int y = 18; y < 30; ++y)
    for (int x = 26; x < 38; ++x) EXPECT_TRUE(isRed(picture, x, y)) << x << "," << y;
  EXPECT_NEAR(redColumn(picture), 32.0, 0.5);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 47}, std::pair{63, 47}})
    EXPECT_FALSE(isRed(picture, x, y)) << x << "," << y;
  renderer_->stopRendering();
}

TEST_F(RendererPictureModeTest, AnUpdatedSceneIsDrawnAfresh) {
  ASSERT_EQ(renderer_->initialise(root_, buffer_, image_, Vector<String>()), 0);
  renderer_->startRendering();
  renderer_->getSamplesPerPixel();
  Reference<SceneNodeRoot> moved = cubeScene(2.0);
  renderer_->updateScene(moved);
  renderer_->getSamplesPerPixel();
  // Only the moved cube: the buffer started again from the update.
  EXPECT_EQ(buffer_->getMasterBuffer().getWeight(), 1.0);
  EXPECT_GT(redColumn(tonemapped()), 40.0);
  renderer_->stopRendering();
}

TEST_F(RendererPictureModeTest, ThreadedLibraryDrawsOnItsOwnThreadWhileTheSceneChanges) {
  testsupport::ScopedEnv threads("ZORVAN_STANDIN_THREADS", std::string("1"));
  ASSERT_EQ(renderer_->initialise(root_, buffer_, image_, Vector<String>()), 0);
  renderer_->startRendering();
  while (renderer_->getSamplesPerPixel() < 2.0) {
  }
  // Tonemapping and a changed scene while the renderer adds passes: each takes the locks it needs.
  EXPECT_NEAR(redColumn(tonemapped()), 32.0, 0.5);
  Reference<SceneNodeRoot> moved = cubeScene(2.0);
  renderer_->updateScene(moved);
  const double afterUpdate = renderer_->getSamplesPerPixel();
  while (renderer_->getSamplesPerPixel() < afterUpdate + 2.0) {
  }
  renderer_->stopRendering();
  EXPECT_GT(redColumn(tonemapped()), 40.0);
}

}  // namespace

}  // namespace Zorvan

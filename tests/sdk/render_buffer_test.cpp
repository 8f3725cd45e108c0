/*
 * Checks how a render buffer takes its size, layers and alpha map from a scene, how an 8-bit pixel
 * buffer resizes and locks, and what the built-in test scene contains. The render buffer tests
 * build a small root with makeRoot, construct a RenderBuffer from it and read the result back
 * through its master buffer. Settings go into the root before the buffer is constructed. Expected
 * sizes are worked out by hand, so a change to the border or to the super-sampling order shows up
 * here as a different number.
 */
#include "sdk/render/RenderBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/material/DiffuseMaterial.h"
#include "sdk/render/TestScene.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "scene_test_support.h"

namespace Zorvan {

namespace {

// A root holding render settings of width x height with the given super-sampling, and materials on the given
// light layers.
Reference<SceneNodeRoot> makeRoot(int32_t width, int32_t height, int32_t superSampling,
                                  std::initializer_list<uint32_t> layers) {
  // The defaults supply each setting the tests do not name, and only the size and the
  // super-sampling factor are replaced. An empty layer list gives a root with no material nodes at
  // all.
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<SceneNodeRenderSettings> settings = SceneNodeRenderSettings::getDefaults();
  settings->setInt("width", width);
  settings->setInt("height", height);
  settings->setInt("super_sample_factor", superSampling);
  root->addChild(settings);
  for (uint32_t layer : layers) {
    Reference<DiffuseMaterial> material(new DiffuseMaterial());
    // The layer index sits on the material, not on the node that wraps it.
    material->layer = layer;
    Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
    node->material = material;
    root->addChild(node);
  }
  return root;
}

// Names come back in layer index order, so a test can compare both the number of layers and their
// naming in one step.
std::vector<std::string> layerNames(const RenderBuffer& buffer) {
  std::vector<std::string> names;
  const LayeredImage& layers = buffer.getMasterBuffer().getLayeredImage();
  for (uint64_t i = 0; i < layers.getNumLayers(); ++i) names.push_back(layers.getLayer(i).name.str());
  return names;
}

}  // namespace

TEST(RenderBufferTest, SizedFromTheRenderSettingsWithABorderAndSuperSampling) {
  Reference<SceneNodeRoot> root = makeRoot(640, 480, 2, {});
  RenderBuffer buffer(root);
  const MasterBuffer& master = buffer.getMasterBuffer();
  const Image& layer = master.getLayeredImage().getLayer(0).image;
  // The border adds 8 pixels to each dimension before super-sampling multiplies it: (640 + 8) * 2
  // = 1296 and (480 + 8) * 2 = 976. The image size of the master buffer stays at the 640 x 480 of
  // the settings.
  EXPECT_EQ(layer.getWidth(), 1296u);
  EXPECT_EQ(layer.getHeight(), 976u);
  EXPECT_EQ(master.getImageWidth(), 640);
  EXPECT_EQ(master.getImageHeight(), 480);
  // A scene without materials still gets one layer, with an empty name.
  EXPECT_EQ(layerNames(buffer), std::vector<std::string>{""});
  EXPECT_FALSE(master.getLayeredImage().hasAlpha());
  // The library finds the master buffer through the pointer after the counted head.
  MasterBuffer* const* pointer = reinterpret_cast<MasterBuffer* const*>(reinterpret_cast<const char*>(&buffer) + 16);
  // The cast to const char* makes the offset 16 bytes. A member placed ahead of the pointer, or a
  // head of another size, would move it and fail here.
  EXPECT_EQ(*pointer, &master);
}

TEST(RenderBufferTest, LayersUpToTheLargestIndexNamedFromTheLayerSettings) {
  // The largest index decides the count: layers 0 and 3 give 3 + 1 = 4 layers, including 1 and 2,
  // which no material uses. The two layer settings name the first two, and the rest keep empty
  // names.
  Reference<SceneNodeRoot> root = makeRoot(10, 10, 1, {0, 3});
  Vector<Reference<LayerSetting>> settings;
  settings.push_back(new LayerSetting(String("key"), Vec3d{1, 1, 1}, 1.0));
  settings.push_back(new LayerSetting(String("fill"), Vec3d{1, 1, 1}, 1.0));
  root->findRenderSettings()->setLayerSettings(settings);
  root->findRenderSettings()->setBool("render_foreground_alpha", true);
  RenderBuffer buffer(root);
  EXPECT_EQ(layerNames(buffer), (std::vector<std::string>{"key", "fill", "", ""}));
  const ImageMap& alpha = buffer.getMasterBuffer().getLayeredImage().getAlpha();
  // The alpha map carries the same border as the layers: 10 + 8 = 18 at a super-sampling factor of
  // 1.
  EXPECT_EQ(alpha.getWidth(), 18u);
  EXPECT_EQ(alpha.getNumChannels(), 1u);
}

TEST(RenderBufferTest, RefusesScenesWithoutUsableRenderSettings) {
  Reference<SceneNodeRoot> empty(new SceneNodeRoot());
  EXPECT_EQ(testsupport::messageOf([&] { RenderBuffer buffer(empty); }), "no render settings node found.");
  Reference<SceneNodeRoot> root = makeRoot(10, 10, 1, {});
  // Storing a double under the same name changes the type of the setting. Reading it as an int is
  // then refused, although 10.0 is a whole number.
  root->findRenderSettings()->setDouble("width", 10.0);
  EXPECT_EQ(testsupport::messageOf([&] { RenderBuffer buffer(root); }),
            "Tried to read setting as an int that was of different type: 'width'");
}

TEST(UInt8BufferTest, EmptyUntilResizedAndLockedRecursively) {
  Reference<UInt8Buffer> buffer(new UInt8Buffer());
  EXPECT_EQ(buffer->getWidth(), 0u);
  // The pixel size is 3 bytes while the buffer is empty and becomes 4 with the resize, so code
  // that computes offsets has to ask after resizing.
  EXPECT_EQ(buffer->getBytesPerPixel(), 3u);
  EXPECT_EQ(buffer->getData(), nullptr);
  buffer->resize(100, 50);
  EXPECT_EQ(buffer->getBytesPerPixel(), 4u);
  EXPECT_EQ(buffer->getBitmap().getSize(), 20000u);
  // Rows are stored one after another without padding: pixel (3, 2) lies (2 * 100 + 3) * 4 = 812
  // bytes in, and the whole bitmap takes 100 * 50 * 4 = 20000 bytes.
  EXPECT_EQ(buffer->getPixel(3, 2), buffer->getData() + (2 * 100 + 3) * 4);
  // The second lock comes from the thread that already holds the first, which would hang on a
  // plain mutex. Each lock is paired with its own unlock.
  buffer->lock();
  buffer->lock();
  buffer->unlock();
  buffer->unlock();
}

TEST(TestSceneTest, NodesInTheirOrderWithTheSizeOfTheView) {
  Reference<SceneNodeRoot> root = buildTestScene(320, 240);
  const Vector<Reference<SceneNode>>& children = root->getChildren();
  // An ASSERT, because the code below indexes up to child 8 and must not run on a shorter list.
  ASSERT_EQ(children.size(), 9u);
  const int32_t types[] = {
      NODE_TYPE_RENDER_SETTINGS, NODE_TYPE_CAMERA, NODE_TYPE_TONEMAPPING, NODE_TYPE_MESH, NODE_TYPE_MATERIAL,
      NODE_TYPE_MODEL,           NODE_TYPE_MESH,   NODE_TYPE_MATERIAL,    NODE_TYPE_MODEL};
  for (uint64_t i = 0; i < 9; ++i) {
    EXPECT_EQ(children[i]->getType(), types[i]) << i;
    // The nodes are numbered consecutively in child order, starting from whatever UID the first
    // one received.
    EXPECT_EQ(children[i]->getUID(), children[0]->getUID() + i) << i;
  }
  Reference<SceneNodeRenderSettings> settings = root->getRenderSettings();
  EXPECT_EQ(settings->getInt("width"), 320);
  EXPECT_EQ(settings->getInt("height"), 240);
  EXPECT_EQ(settings->getInt("super_sample_factor"), 1);
  EXPECT_FALSE(settings->getBool("metropolis"));
  EXPECT_TRUE(settings->getBool("info_overlay"));
  EXPECT_EQ(settings->getDouble("image_save_period"), 10000000.0);

  Reference<SceneNodeCamera> camera = root->getCamera();
  EXPECT_EQ(camera->getPosition(), (Vec3d{0.0, -2.0, 0.3}));
  EXPECT_EQ(camera->forwards, (Vec3d{0.0, 1.0, 0.0}));
  // The literal is 1/30 as a double. The comparison is exact, so a value that had passed through a
  // float would not match.
  EXPECT_EQ(camera->exposure_duration, 0.03333333333333333);
  EXPECT_EQ(root->getTonemapping()->tonemapping_type, TONEMAPPING_REINHARD);

  // static_cast does no check at run time, so these casts depend on the node order in the types
  // table: 3 and 6 are meshes, 5 and 8 are models.
  const Mesh& light = *static_cast<SceneNodeMesh&>(*children[3]).mesh;
  EXPECT_EQ(light.verts[2], (Vec3f{1, 1, 2}));
  EXPECT_EQ(light.used_materials[0], "light_mat");
  EXPECT_EQ(light.num_uv_mappings, 0u);
  const Mesh& ground = *static_cast<SceneNodeMesh&>(*children[6]).mesh;
  EXPECT_EQ(ground.verts[0], (Vec3f{-2, -2, 0}));
  EXPECT_EQ(ground.uv_pairs.size(), 4u);
  // The last corner of the quad uses the last of the four UV pairs, index 3.
  EXPECT_EQ(ground.quads[0].uv_indices[3], 3u);
  EXPECT_EQ(ground.used_materials[0], "ground_mat");
  EXPECT_EQ(static_cast<SceneNodeModel&>(*children[5]).getName(), "Light Object");
  EXPECT_EQ(static_cast<SceneNodeModel&>(*children[8]).getName(), "Ground Object");
  // Compares addresses: the ground model must refer to the very material node that is a child of
  // the root, not to an equal copy.
  EXPECT_EQ(static_cast<SceneNodeModel&>(*children[8]).materials[0].get(), children[7].get());
}

}  // namespace Zorvan

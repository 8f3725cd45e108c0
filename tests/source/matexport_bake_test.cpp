// Channels whose shader is baked to a JPEG image: the image, its size in preview and full exports, its name in
// the texture folder, the baked-image list, and the fallbacks when the image cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/StringConversion.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "source/shader/ChannelBuilders.h"
#include "source/shader/ChannelValueSources.h"
#include "tests/source/matexport_test_support.h"

namespace {

using matexporttest::ID_TEST_COLOUR_SHADER;
using matexporttest::MaterialExportTest;
namespace fs = plugintest::fs;

class BakeTest : public MaterialExportTest {
 protected:
  // The material that node uid holds, as its kind.
  template <class Kind>
  Kind* exported(std::uint32_t uid) {
    auto* node = dynamic_cast<Zorvan::SceneNodeMaterial*>(root_->findNodeByUID(uid));
    return node ? dynamic_cast<Kind*>(node->material.get()) : nullptr;
  }

  // A diffuse material whose albedo and bump are the test colour shader, baked at the size.
  BaseMaterial* bakedDiffuse(const char* name, LONG width, LONG height) {
    BaseMaterial* mat = customMaterial(name, ZMAT_TYPE_DIFFUSE);
    BaseContainer* bc = mat->GetDataInstance();
    bc->SetLong(ZMAT_BAKE_WIDTH, width);
    bc->SetLong(ZMAT_BAKE_HEIGHT, height);
    linkedShader(mat, ZMAT_ALBEDO_SHADER, ID_TEST_COLOUR_SHADER);
    bc->SetBool(ZMAT_BUMP_ENABLE, TRUE);
    bc->SetReal(ZMAT_BUMP_TEX_B, 0.5f);
    linkedShader(mat, ZMAT_BUMP_SHADER, ID_TEST_COLOUR_SHADER);
    return mat;
  }

  std::string folder() { return toStdString(context().textureDirectory); }
};

TEST(BakeSizeTest, PreviewExportsKeepToHalfAMegapixelWithTheSameAspect) {
  struct Case {
    LONG width, height;
    bool preview;
    LONG expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {1024, 1024, true, 512, 512}, {2000, 1000, true, 724, 362},    {400, 300, true, 400, 300},
      {512, 512, true, 512, 512},   {2000, 1000, false, 2000, 1000}, {70000, 70000, true, 512, 512},
      {0, 1024, true, 0, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.preview ? " preview" : ""));
    LONG w = c.width;
    LONG h = c.height;
    limitBakeSize(w, h, c.preview);
    EXPECT_EQ(w, c.expectedWidth);
    EXPECT_EQ(h, c.expectedHeight);
  }
}

// In a preview export 2000 x 1000 is baked at 724 x 362: the images exist, decode to that size with the
// shader's colour (grey for the scalar bump channel), are named after the material, the timer and the
// channel, are listed for deletion, and the channels refer to them in their order.
TEST_F(BakeTest, BakedChannelsAreJpegImagesInTheTextureFolder) {
  BakedImageList baked;
  context(&baked, 1);
  BaseMaterial* mat = bakedDiffuse("Paint", 2000, 1000);
  ASSERT_EQ(exportMaterial(mat), 3u);

  auto* diffuse = exported<Zorvan::DiffuseMaterial>(3);
  ASSERT_NE(diffuse, nullptr);
  ASSERT_EQ(diffuse->textures.size(), 2u);
  const std::string albedoImage = folder() + "/Paint_1000_albedo.jpg";
  const std::string bumpImage = folder() + "/Paint_1000_bump.jpg";
  EXPECT_EQ(diffuse->textures[0].path.toStdString(), albedoImage);
  EXPECT_EQ(diffuse->textures[1].path.toStdString(), bumpImage);
  EXPECT_EQ(diffuse->textures[1].b, 0.5);
  EXPECT_EQ(dynamic_cast<Zorvan::TextureWavelengthDependentParam*>(diffuse->albedo.get())->texture_index, 0);
  EXPECT_EQ(dynamic_cast<Zorvan::TextureDisplacementParam*>(diffuse->bump.get())->texture_index, 1);
  ASSERT_EQ(baked.size(), 2u);
  EXPECT_EQ(toStdString(baked[0]), albedoImage);
  EXPECT_EQ(toStdString(baked[1]), bumpImage);

  struct Expected {
    std::string path;
    LONG r, g, b;
  };
  for (const Expected& e : {Expected{albedoImage, 255, 128, 64}, Expected{bumpImage, 149, 149, 149}}) {
    SCOPED_TRACE(e.path);
    BaseBitmap* image = BaseBitmap::Alloc();
    ASSERT_EQ(image->Init(Filename(toHostString(e.path))), IMAGE_OK);
    EXPECT_EQ(image->GetBw(), 724);
    EXPECT_EQ(image->GetBh(), 362);
    LONG r = 0, g = 0, b = 0;
    image->GetPixel(300, 200, &r, &g, &b);
    EXPECT_NEAR(r, e.r, 3);
    EXPECT_NEAR(g, e.g, 3);
    EXPECT_NEAR(b, e.b, 3);
    BaseBitmap::Free(image);
  }
}

TEST_F(BakeTest, FullExportsBakeAtTheMaterialsSizeAndListNothingWithoutAList) {
  BaseMaterial* mat = bakedDiffuse("Wall", 400, 300);
  mat->GetDataInstance()->SetBool(ZMAT_BUMP_ENABLE, FALSE);
  ASSERT_EQ(exportMaterial(mat), 3u);
  BaseBitmap* image = BaseBitmap::Alloc();
  ASSERT_EQ(image->Init(Filename(toHostString(dir_ / "scene/textures.out/Wall_1000_albedo.jpg"))), IMAGE_OK);
  EXPECT_EQ(image->GetBw(), 400);
  EXPECT_EQ(image->GetBh(), 300);
  BaseBitmap::Free(image);
}

// Two bakes of the same suffix in one millisecond (the coating's roughness and thickness groups both end in
// "_sigma.jpg") get two images; a name with path separators still lands in the texture folder.
TEST_F(BakeTest, ImagesOfOneMillisecondAreNamedApart) {
  BakedImageList baked;
  context(&baked);
  BaseMaterial* mat = customMaterial("Top/coat\\v2", ZMAT_TYPE_COATING);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetBool(ZMAT_FRESNEL_SCALE_ENABLE, FALSE);
  bc->SetBool(ZMAT_COATING_ABSORPTION_ENABLE, FALSE);
  bc->SetLong(ZMAT_BAKE_WIDTH, 8);
  bc->SetLong(ZMAT_BAKE_HEIGHT, 8);
  linkedShader(mat, ZMAT_ROUGHNESS + ZMAT_GROUP_SHADER, ID_TEST_COLOUR_SHADER);
  linkedShader(mat, ZMAT_COATING_THICKNESS + ZMAT_GROUP_SHADER, ID_TEST_COLOUR_SHADER);
  ASSERT_EQ(exportMaterial(mat), 3u);

  auto* coating = exported<Zorvan::CoatingMaterial>(3);
  ASSERT_NE(coating, nullptr);
  ASSERT_EQ(coating->textures.size(), 2u);
  EXPECT_EQ(coating->textures[0].path.toStdString(), folder() + "/Top_coat_v2_1000_sigma.jpg");
  EXPECT_EQ(coating->textures[1].path.toStdString(), folder() + "/Top_coat_v2_1000_2_sigma.jpg");
  EXPECT_EQ(dynamic_cast<Zorvan::TextureWavelengthIndependentParam*>(coating->roughness.get())->texture_index, 0);
  EXPECT_EQ(dynamic_cast<Zorvan::TextureWavelengthIndependentParam*>(coating->thickness.get())->texture_index, 1);
  EXPECT_EQ(baked.size(), 2u);
  for (const auto& texture : coating->textures) EXPECT_TRUE(fs::exists(texture.path.toStdString()));

  EXPECT_EQ(toStdString(makeBakedImageName(String("a"), 7, "_x.jpg", Filename(toHostString(dir_ / "none")))),
            "a_7_x.jpg");
}

// When the image cannot be saved the channel falls back as if no shader were linked: its constant, or no
// channel where there is none; nothing is listed or appended.
TEST_F(BakeTest, ImagesThatCannotBeSavedLeaveTheChannelsConstant) {
  BakedImageList baked;
  context(&baked).textureDirectory = Filename(toHostString(dir_ / "missing/folder"));
  BaseMaterial* mat = bakedDiffuse("Paint", 16, 16);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetBool(ZMAT_BLEND_ENABLE, TRUE);
  bc->SetReal(ZMAT_BLEND_AMOUNT, 0.25f);
  linkedShader(mat, ZMAT_BLEND_SHADER, ID_TEST_COLOUR_SHADER);
  ASSERT_EQ(exportMaterial(mat), 4u);

  auto* diffuse = exported<Zorvan::DiffuseMaterial>(3);
  ASSERT_NE(diffuse, nullptr);
  EXPECT_TRUE(diffuse->textures.empty());
  EXPECT_NE(dynamic_cast<Zorvan::ConstantWavelengthDependentParam*>(diffuse->albedo.get()), nullptr);
  EXPECT_EQ(diffuse->bump.get(), nullptr);
  auto* blend = exported<Zorvan::BlendMaterial>(4);
  ASSERT_NE(blend, nullptr);
  auto* factor = dynamic_cast<Zorvan::ConstantDisplacementParam*>(blend->blend.get());
  ASSERT_NE(factor, nullptr);
  EXPECT_EQ(factor->value, 0.25);
  EXPECT_TRUE(baked.empty());
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(BakeTest, ABakeSizeOfNothingLeavesTheConstant) {
  BakedImageList baked;
  context(&baked);
  BaseMaterial* mat = bakedDiffuse("Paint", 0, 0);
  ASSERT_EQ(exportMaterial(mat), 3u);
  auto* diffuse = exported<Zorvan::DiffuseMaterial>(3);
  EXPECT_TRUE(diffuse->textures.empty());
  EXPECT_NE(dynamic_cast<Zorvan::ConstantWavelengthDependentParam*>(diffuse->albedo.get()), nullptr);
  EXPECT_TRUE(baked.empty());
}

}  // namespace

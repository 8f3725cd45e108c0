// The spectrum and texture makers of the export: argument orders, single-precision products, tabulated text,
// texture defaults and generators, bitmap shaders with relative, preview and preset images.
#include "source/export/ExportContext.h"
#include "source/export/SpectrumMakers.h"
#include "source/export/TextureMakers.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseShader.h"
#include "platform/host/GeResource.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostPath.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/material/Rotation.h"
#include "sdk/material/TexCoordGenerator.h"
#include "source/HostStringConversion.h"
#include "tests/source/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = plugintest::fs;

// Each maker returns its result as the base spectrum type, so the test casts to the concrete type
// before it can read fields. Equality is exact on purpose: a float such as 0.1f widened to double
// is not the double 0.1, so a maker that took another route to the value would fail here.
TEST(SpectrumMakersTest, FieldsInTheirOrderWidenedFromSinglePrecision) {
  // The base value comes third and the peak value fourth. They differ (0.1 and 1.0), so swapping
  // the two shows up in the checks below.
  Reference<Zorvan::Spectrum> keepPeak = makePeakSpectrum(400.0f, 50.0f, 0.1f, 1.0f);
  auto* peak = dynamic_cast<Zorvan::PeakSpectrum*>(keepPeak.get());
  ASSERT_NE(peak, nullptr);
  EXPECT_EQ(peak->peak_min, 400.0);
  EXPECT_EQ(peak->peak_width, 50.0);
  EXPECT_EQ(peak->peak_value, 1.0);
  EXPECT_EQ(peak->base_value, double(0.1f));

  // Gamma comes before scale. The scale 2 multiplies each component, giving (1, 2, 0.5) from (0.5,
  // 1, 0.25), while gamma is only stored and does not alter the colour.
  Reference<Zorvan::Spectrum> rgb = makeRGBSpectrum(Vector(0.5f, 1.0f, 0.25f), 2.2f, 2.0f);
  auto* typedRgb = dynamic_cast<Zorvan::RGBSpectrum*>(rgb.get());
  ASSERT_NE(typedRgb, nullptr);
  EXPECT_EQ(typedRgb->rgb, (Vec3d{1.0, 2.0, 0.5}));
  EXPECT_EQ(typedRgb->gamma, double(2.2f));
  // The product is formed in single precision before it is widened.
  Reference<Zorvan::Spectrum> keepThird = makeRGBSpectrum(Vector(0.1f), 1.0f, 0.3f);
  auto* third = dynamic_cast<Zorvan::RGBSpectrum*>(keepThird.get());
  EXPECT_EQ(third->rgb.x, double(0.1f * 0.3f));

  Reference<Zorvan::Spectrum> uniform = makeUniformSpectrum(0.3f);
  EXPECT_EQ(dynamic_cast<Zorvan::UniformSpectrum*>(uniform.get())->value, double(0.3f));
  Reference<Zorvan::Spectrum> body = makeBlackBodySpectrum(6500.0f, 1.5f);
  EXPECT_EQ(dynamic_cast<Zorvan::BlackBodySpectrum*>(body.get())->temperature, 6500.0);
  EXPECT_EQ(dynamic_cast<Zorvan::BlackBodySpectrum*>(body.get())->gain, 1.5);
}

// Text with fewer than two words falls back to a flat pair of 0.1 values, and the wavelength range
// is kept in either case.
TEST(SpectrumMakersTest, TabulatedTextNeedsTwoWordsAndReadsBadWordsAsZero) {
  struct Case {
    const char* text;
    std::vector<double> values;
  };
  // The lone word in "0.7" is dropped entirely rather than used as one sample. In "1 x 3" the
  // unreadable word becomes 0 and keeps its place, so the samples after it do not shift along the
  // wavelength range. Tabs, newlines and outer blanks only separate words.
  const Case cases[] = {
      {"", {0.1, 0.1}},           {"0.7", {0.1, 0.1}},
      {"1 x 3", {1.0, 0.0, 3.0}}, {"  0.25\t0.5\n0.75 ", {0.25, 0.5, 0.75}},
      {"1e-3 -2", {0.001, -2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reference<Zorvan::Spectrum> spectrum = makeTabulatedSpectrum(c.text, 400.0f, 700.0f);
    auto* regular = dynamic_cast<Zorvan::RegularSpectrum*>(spectrum.get());
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->start_wavelength, 400.0);
    EXPECT_EQ(regular->end_wavelength, 700.0);
    EXPECT_EQ(regular->num_values, int32_t(c.values.size()));
    EXPECT_EQ(std::vector<double>(regular->values.begin(), regular->values.end()), c.values);
  }
}

// One texture object is filled twice, because callers may hand in a used one: the second call must
// replace the generator and the smoothing left by the first.
TEST(TextureMakersTest, TexturesAreResetAndGetAnIdentityOrSphericalGenerator) {
  Zorvan::Texture texture;
  // A value that the maker has no argument for, set beforehand to prove that it goes back to its
  // default.
  texture.uv_set_index = 3;
  // The third argument is the smoothing flag, where any nonzero value such as 7 counts as true.
  // The fourth picks the generator: 0 here gives the uv one, 1 in the later call the spherical
  // one.
  makeTexture(texture, "/tex/a.jpg", 7, 0, 1.0f, 0.5f, 2.0f, 0.25f);
  EXPECT_EQ(texture.path.toStdString(), "/tex/a.jpg");
  EXPECT_EQ(texture.uv_set_index, 0);
  EXPECT_EQ(texture.exponent, 1.0);
  EXPECT_EQ(texture.a, 0.5);
  EXPECT_EQ(texture.b, 2.0);
  EXPECT_EQ(texture.c, 0.25);
  EXPECT_TRUE(texture.smooth);
  auto* uv = dynamic_cast<Zorvan::UVTexCoordGenerator*>(texture.tex_coord_generator.get());
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(std::vector<double>(uv->matrix, uv->matrix + 4), (std::vector<double>{1, 0, 0, 1}));
  EXPECT_EQ(std::vector<double>(uv->translation, uv->translation + 2), (std::vector<double>{0, 0}));

  makeTexture(texture, "b.jpg", 0, 1, 2.2f, 0.0f, 1.0f, 0.0f);
  EXPECT_FALSE(texture.smooth);
  auto* spherical = dynamic_cast<Zorvan::SphericalTexCoordGenerator*>(texture.tex_coord_generator.get());
  ASSERT_NE(spherical, nullptr);
  auto* turn = dynamic_cast<Zorvan::AxisRotation*>(spherical->rotation.get());
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->axis, (Vec3d{0, 0, 1}));
  // The angle is the double 1.6. Unlike the exponent and the coefficients it is not widened from a
  // float, and 1.6f would fail this exact comparison.
  EXPECT_EQ(turn->angle, 1.6);
}

// Gives each test a document whose folder is "scene" inside a temporary folder, with one real
// image in its "tex" subfolder. Exports are aimed at the sibling folder "out", so images found
// beside the document and images written by the export cannot be confused.
class BitmapTextureTest : public testing::Test {
 protected:
  BitmapTextureTest() {
    fs::create_directories(dir_ / "scene/tex");
    plugintest::writeFile(dir_ / "scene/tex/wood.jpg", "wood");
    doc()->SetDocumentPath(Filename(toHostString(dir_ / "scene")));
  }
  // The preset library is set for the whole process, not per document, so it is cleared here,
  // where it happens even if a test stops early at a failed assertion.
  ~BitmapTextureTest() override { HostSetPresetLibrary(""); }

  BaseDocument* doc() { return host_.document(); }

  // The context reaches the caller's list through this pointer, so the list has to outlive the
  // context. Null means that no list is kept.
  std::unique_ptr<ExportContext> context(BakedImageList* baked, LONG preview = 0) {
    return std::make_unique<ExportContext>(doc(), Filename(toHostString(dir_ / "out/scene.zvs")), baked, 0, 320, 240, 0,
                                           0, 0, preview);
  }

  // The file name is stored as given and not checked, which lets the tests pass missing files and
  // preset addresses.
  BaseShader* bitmapShader(const std::string& file) {
    BaseShader* shader = BaseShader::Alloc(Xbitmap);
    shader->GetDataInstance()->SetFilename(1000, Filename(toHostString(file)));
    doc()->InsertShader(shader);
    return shader;
  }

  HostHarness host_;
  testsupport::TemporaryFolder dir_;
};

TEST_F(BitmapTextureTest, RelativeImagesAreFoundBesideTheDocumentAndDriveLettersStayAsTheyAre) {
  fs::create_directories(dir_ / "out");
  auto ctx = context(nullptr);
  Zorvan::Texture texture;
  // A bare file name is found in the "tex" folder beside the document, not only in the document's
  // folder itself.
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("wood.jpg"), 1, *ctx, 0, 2.2f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(texture.path.toStdString(), dir_ / "scene/tex/wood.jpg");
  EXPECT_TRUE(texture.smooth);
  EXPECT_EQ(texture.exponent, double(2.2f));

  // The texture still holds the path of wood.jpg from the call before; an image that cannot be
  // found must empty it, yet the generator is still set.
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("missing.jpg"), 0, *ctx, 0, 2.2f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(texture.path.toStdString(), "");
  EXPECT_NE(texture.tex_coord_generator.get(), nullptr);

  // This file exists nowhere, so a path with a drive letter is returned without a search.
  EXPECT_EQ(makeAbsolutePath(Filename("D:/tex/a.jpg"), Filename(toHostString(dir_ / "scene")), Filename()),
            Filename("D:/tex/a.jpg"));
  EXPECT_EQ(toStdString(makeAbsolutePath(Filename("tex/wood.jpg"), Filename(toHostString(dir_ / "scene")), Filename())),
            dir_ / "scene/tex/wood.jpg");

  // Without a shader the texture is only reset: a becomes 0, neither the old 5 nor the 1 passed
  // in, and no generator is made, unlike for a missing image.
  texture.a = 5.0;
  makeTextureFromBitmapShader(texture, doc(), nullptr, 1, *ctx, 1, 1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(texture.a, 0.0);
  EXPECT_EQ(texture.path.toStdString(), "");
  EXPECT_EQ(texture.tex_coord_generator.get(), nullptr);
}

TEST_F(BitmapTextureTest, PreviewExportsLookInThePluginsPreviewResourcesFirst) {
  fs::create_directories(dir_ / "plugin/res/materialpreview");
  plugintest::writeFile(dir_ / "plugin/res/materialpreview/marble.jpg", "preview marble");
  gPluginPath = Filename(toHostString(dir_ / "plugin"));
  BakedImageList baked;
  auto preview = context(&baked, 1);
  Zorvan::Texture texture;
  // marble.jpg exists only in the plug-in's preview folder, whereas wood.jpg in the next call is
  // only beside the document and shows the fallback.
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("marble.jpg"), 0, *preview, 0, 2.2f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(texture.path.toStdString(), dir_ / "plugin/res/materialpreview/marble.jpg");
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("wood.jpg"), 0, *preview, 0, 2.2f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(texture.path.toStdString(), dir_ / "scene/tex/wood.jpg");
  // Both images are used where they lie; nothing was copied, so nothing is listed.
  EXPECT_TRUE(baked.empty());

  // The same marble.jpg is not found once the preview flag is 0, so the preview folder plays no
  // part in ordinary exports.
  auto ordinary = context(nullptr, 0);
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("marble.jpg"), 0, *ordinary, 0, 2.2f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(texture.path.toStdString(), "");
  // The plug-in path is global and the fixture does not restore it, so later tests would otherwise
  // search this test's folder.
  gPluginPath = Filename();
}

TEST_F(BitmapTextureTest, PresetImagesAreCopiedOnceUnderAFlatNameAndListed) {
  fs::create_directories(dir_ / "library/wood");
  plugintest::writeFile(dir_ / "library/wood/oak.jpg", "oak");
  plugintest::writeFile(dir_ / "library/wood/ash.jpg", "ash");
  HostSetPresetLibrary(dir_ / "library");
  BakedImageList baked;
  auto ctx = context(&baked);
  const std::string folder = toStdString(ctx->textureDirectory);

  Zorvan::Texture texture;
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("preset://wood/oak.jpg"), 0, *ctx, 0, 2.2f, 0.0f, 1.0f,
                              0.0f);
  // The path below the library is flattened with underscores, wood/oak.jpg becoming
  // preset_wood_oak.jpg, so images of the same name from different library folders stay apart in
  // one texture folder.
  EXPECT_EQ(texture.path.toStdString(), folder + "/preset_wood_oak.jpg");
  EXPECT_EQ(plugintest::readFile(folder + "/preset_wood_oak.jpg"), "oak");
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("preset://wood/oak.jpg"), 0, *ctx, 0, 2.2f, 0.0f, 1.0f,
                              0.0f);
  // A backslash separates folders just as a slash does, and both end up as an underscore in the
  // copy's name.
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("preset://wood\\ash.jpg"), 0, *ctx, 0, 2.2f, 0.0f, 1.0f,
                              0.0f);
  EXPECT_EQ(texture.path.toStdString(), folder + "/preset_wood_ash.jpg");
  // Three requests leave two entries, in the order of first use, because the second request for
  // oak.jpg adds none. The size is asserted since the next lines index the list.
  ASSERT_EQ(baked.size(), 2u);
  EXPECT_EQ(toStdString(baked[0]), folder + "/preset_wood_oak.jpg");
  EXPECT_EQ(toStdString(baked[1]), folder + "/preset_wood_ash.jpg");

  // A preset the library lacks is not copied, and the texture names the copy that does not exist.
  makeTextureFromBitmapShader(texture, doc(), bitmapShader("preset://stone/slate.jpg"), 0, *ctx, 0, 2.2f, 0.0f, 1.0f,
                              0.0f);
  EXPECT_EQ(texture.path.toStdString(), folder + "/preset_stone_slate.jpg");
  EXPECT_FALSE(fs::exists(folder + "/preset_stone_slate.jpg"));
  EXPECT_EQ(baked.size(), 2u);
}

}  // namespace

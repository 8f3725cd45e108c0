// The custom material in the host's own render engine: the colours, transparency, reflection and refraction of
// one shading sample per material type, InitRender's care for its shaders, and the editor image.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseThread.h"
#include "platform/host/Registration.h"
#include "platform/host/RenderData.h"
#include "platform/host/VolumeData.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/ZslNodeShaderIds.h"
#include "tests/source/shader_test_support.h"

namespace {

// A host shader of the test: one colour everywhere; it counts how the host prepares and releases it, and its
// preparation can be made to fail.
constexpr LONG ID_RECORDING_SHADER = 1900201;

// The host creates the shader instances through Alloc, so a test has no pointer to them. Their
// counters and the failure switch are therefore global.
struct ShaderCalls {
  int inits = 0;
  int frees = 0;
  bool failInit = false;
};
ShaderCalls gShaderCalls;

class RecordingShader : public ShaderData {
 public:
  static NodeData* Alloc() { return new RecordingShader(); }
  LONG InitRender(PluginShader* /*sh*/, InitRenderStruct* /*irs*/) override {
    // Counted before the result is chosen, so a failed preparation counts too.
    ++gShaderCalls.inits;
    return gShaderCalls.failInit ? LOAD_UNKNOWN : LOAD_OK;
  }
  void FreeRender(PluginShader* /*sh*/) override { ++gShaderCalls.frees; }
  // Red and green are constant, while blue repeats the u coordinate of the sample and so shows
  // where the shader was evaluated. At u = 0.75 the result is (0.5, 0.25, 0.75).
  Vector Output(PluginShader* /*sh*/, ChannelData* cd) override { return Vector(0.5f, 0.25f, cd->p.x); }
};

// Calls the material's render methods directly, in the host's place, and sets up by hand what the
// host would pass to them.
class MaterialShadingTest : public shadertest::ShaderPluginTest {
 protected:
  MaterialShadingTest() {
    // The counters outlive a single test, so each test has to start from fresh ones.
    gShaderCalls = ShaderCalls();
    EXPECT_TRUE(RegisterShaderPlugin(ID_RECORDING_SHADER, String("Recording"), 0, RecordingShader::Alloc, String(), 0));
    // Gives the document active render data, in which a test can choose the render engine that
    // InitRender looks at.
    doc()->InsertRenderData(RenderData::Alloc());
  }

  // The casts are unchecked: mat has to be a material of the plugin, not a host material.
  static MaterialData* data(BaseMaterial* mat) { return static_cast<MaterialData*>(mat->GetNodeData()); }

  // Leaves the release to the caller, who calls FreeRender, after a failure too.
  LONG initRender(BaseMaterial* mat) {
    InitRenderStruct irs;
    irs.doc = doc();
    return data(mat)->InitRender(static_cast<PluginMaterial*>(mat), &irs);
  }

  // A sample lit by half-grey diffuse light, with a mirror that shows (1, 0.5, 0.25), reflections wanted.
  // The hit's ray is the fixture's, as the host keeps its own while it shades.
  VolumeData litSample() {
    // Tests change the direction and index of this ray through vd.ray, so each sample starts from
    // a new one. All samples share it, so an earlier sample must not be used once a new one is
    // made.
    ray_ = Ray();
    ray_.v = LVector(0.0, -1.0, 0.0);
    VolumeData vd;
    vd.ray = &ray_;
    // The normal is opposite to the ray, a head-on hit from outside. Tests that need an angle
    // overwrite the ray's direction.
    vd.n = LVector(0.0, 1.0, 0.0);
    vd.hostUvw = Vector(0.75f, 0.5f, 0.0f);
    vd.hostDiffuse = Vector(0.5f);
    // None of the expected colours contains this specular light, so adding it to the result by
    // mistake would show.
    vd.hostSpecular = Vector(0.9f);
    vd.hostTraceColour = Vector(1.0f, 0.5f, 0.25f);
    vd.reflectionMode = RAYMODE_BENT;
    return vd;
  }

  // One shading sample of the material between InitRender and FreeRender.
  VolumeData shade(BaseMaterial* mat) { return shade(mat, litSample()); }
  // The sample is passed by value and returned, but its pointers still refer to the caller's
  // objects. The ray, the colour buffer and the transparency ray are thus shared with the test.
  VolumeData shade(BaseMaterial* mat, VolumeData vd) {
    EXPECT_EQ(initRender(mat), LOAD_OK);
    data(mat)->CalcSurface(static_cast<PluginMaterial*>(mat), &vd);
    data(mat)->FreeRender(static_cast<PluginMaterial*>(mat));
    return vd;
  }

  Ray ray_;
};

// Single-precision colours, compared with a wider tolerance than the double-precision directions
// in the overload below.
void expectNear(const Vector& actual, const Vector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

void expectNear(const LVector& actual, const LVector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

// With half light and the default scale of 0.8, a red albedo of (1, 0, 0.5) gives (0.4, 0, 0.2).
// The null type, at scale 0.5, gives 1 x 0.5 x 0.5 = 0.25.
TEST_F(MaterialShadingTest, EachMaterialTypeShadesItsLikeness) {
  struct Case {
    const char* name;
    LONG type;
    std::function<void(BaseContainer*)> setup;
    Vector colour;
    Vector transparency;
    Vector reflection;
  };
  const Vector none;
  // The mirrored colour (1, 0.5, 0.25) from litSample, times 0.15.
  const Vector mirror(0.15f, 0.075f, 0.0375f);
  const std::vector<Case> cases = {
      // White albedo at scale 0.8 under half light.
      {"diffuse", ZMAT_TYPE_DIFFUSE, nullptr, Vector(0.4f), none, none},
      {"Oren-Nayar, red albedo", ZMAT_TYPE_OREN_NAYAR,
       [](BaseContainer* bc) { bc->SetVector(ZMAT_ALBEDO_RGB, Vector(1.0f, 0.0f, 0.5f)); }, Vector(0.4f, 0.0f, 0.2f),
       none, none},
      // Emission (white at scale 0.8) adds to the lit albedo.
      {"diffuse transmitter, emitting", ZMAT_TYPE_DIFFUSE_TRANSMITTER,
       [](BaseContainer* bc) { bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE); }, Vector(1.2f), none, none},
      // The emission colour shows only while its switch is on.
      {"diffuse, emission off", ZMAT_TYPE_DIFFUSE,
       [](BaseContainer* bc) { bc->SetVector(ZMAT_EMISSION_RGB, Vector(5.0f)); }, Vector(0.4f), none, none},
      {"Phong", ZMAT_TYPE_PHONG, nullptr, none, none, mirror},
      {"specular, opaque", ZMAT_TYPE_SPECULAR, [](BaseContainer* bc) { bc->SetBool(ZMAT_SPECULAR_TRANSPARENT, FALSE); },
       none, none, mirror},
      {"specular, transparent", ZMAT_TYPE_SPECULAR, nullptr, none, Vector(1.0f), mirror},
      {"glossy transparent, emitting", ZMAT_TYPE_GLOSSY_TRANSPARENT,
       [](BaseContainer* bc) { bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE); }, Vector(0.8f), Vector(1.0f), mirror},
      // Kinds without a host likeness of their own show the albedo colour.
      {"blend", ZMAT_TYPE_BLEND, nullptr, Vector(0.4f), none, none},
      {"coating", ZMAT_TYPE_COATING, nullptr, Vector(0.4f), none, none},
      {"null", ZMAT_TYPE_NULL, [](BaseContainer* bc) { bc->SetReal(ZMAT_ALBEDO_RGB_SCALE, 0.5f); }, Vector(0.25f), none,
       none},
  };
  for (const Case& c : cases) {
    BaseMaterial* mat = material();
    BaseContainer* bc = mat->GetDataInstance();
    bc->SetLong(ZMAT_TYPE, c.type);
    // Rows that use the defaults have no setup, and calling an empty std::function would throw.
    if (c.setup) c.setup(bc);
    // Starts at -1, a value no row expects, so a buffer that was not written can't pass, even
    // where the colour is black.
    Vector buffer(-1.0f);
    VolumeData vd = litSample();
    vd.materialColour = &buffer;
    vd = shade(mat, vd);
    expectNear(vd.col, c.colour, c.name);
    expectNear(buffer, c.colour, std::string(c.name) + ": multi-pass buffer");
    expectNear(vd.transparency, c.transparency, c.name);
    expectNear(vd.reflection, c.reflection, c.name);
    // A reflection has to come from exactly one traced ray, and types without one must not trace
    // at all.
    EXPECT_EQ(vd.hostTraces.size(), c.reflection == none ? 0u : 1u) << c.name;
  }
}

TEST_F(MaterialShadingTest, ChannelShadersAreSampledAtTheHitsTextureCoordinatesThroughTheirMapping) {
  BaseMaterial* mat = material();
  BaseContainer* bc = mat->GetDataInstance();
  // Albedo: v² of the shader's (0.5, 0.25, u); emission: 2v + 0.1 of the same.
  linkedShader(mat, ZMAT_ALBEDO_SHADER, ID_RECORDING_SHADER);
  // The mapping is a·v² + b·v + c for each channel; a = 1 and b = 0 leave the square. The colour
  // scale of 0.8 is not applied to a shader's value: 0.5² = 0.25, under half light 0.125.
  bc->SetReal(ZMAT_ALBEDO_TEX_A, 1.0f);
  bc->SetReal(ZMAT_ALBEDO_TEX_B, 0.0f);
  bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  linkedShader(mat, ZMAT_EMISSION_SHADER, ID_RECORDING_SHADER);
  bc->SetReal(ZMAT_EMISSION_TEX_B, 2.0f);
  bc->SetReal(ZMAT_EMISSION_TEX_C, 0.1f);

  const VolumeData vd = shade(mat);
  // u = 0.75: albedo (0.25, 0.0625, 0.5625) under half light, emission (1.1, 0.6, 1.6).
  expectNear(vd.col, Vector(0.125f + 1.1f, 0.03125f + 0.6f, 0.28125f + 1.6f), "shaded");
  // Albedo and emission each link a shader of their own, and each is prepared once and released
  // once.
  EXPECT_EQ(gShaderCalls.inits, 2);
  EXPECT_EQ(gShaderCalls.frees, 2);
}

TEST_F(MaterialShadingTest, AShaderThatCannotBePreparedFailsInitRender) {
  BaseMaterial* mat = material();
  mat->GetDataInstance()->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  linkedShader(mat, ZMAT_EMISSION_SHADER, ID_RECORDING_SHADER);
  gShaderCalls.failInit = true;
  // InitRender passes on the shader's own error code.
  EXPECT_EQ(initRender(mat), LOAD_UNKNOWN);
  // A failed InitRender still has to be followed by FreeRender, which releases the shader even
  // though its preparation failed.
  data(mat)->FreeRender(static_cast<PluginMaterial*>(mat));
  EXPECT_EQ(gShaderCalls.frees, 1);
}

TEST_F(MaterialShadingTest, WithThePluginsOwnEngineInitRenderLeavesTheMaterialAlone) {
  doc()->GetActiveRenderData()->GetDataInstance()->SetLong(RDATA_RENDER_ENGINE, ID_ZORVAN_RENDER_SETTINGS);
  BaseMaterial* mat = material();
  mat->GetDataInstance()->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  linkedShader(mat, ZMAT_EMISSION_SHADER, ID_RECORDING_SHADER);
  // Would make InitRender fail if it asked the shader, so LOAD_OK below shows that the shader was
  // left alone.
  gShaderCalls.failInit = true;

  EXPECT_EQ(initRender(mat), LOAD_OK);
  VolumeData vd = litSample();
  data(mat)->CalcSurface(static_cast<PluginMaterial*>(mat), &vd);
  // Nothing was read: no albedo, no emission, no shader prepared.
  expectNear(vd.col, Vector(), "colour");
  EXPECT_EQ(gShaderCalls.inits, 0);
}

TEST_F(MaterialShadingTest, TransparentMaterialsRefractTheHostsTransparencyRay) {
  struct Case {
    const char* name;
    LONG mode;
    LVector direction;
    // The index of the medium the ray is travelling in before the hit; refractedIor is the one it
    // travels in afterwards.
    LReal rayIor;
    LVector refracted;
    LReal refractedIor;
  };
  const LReal r = std::sqrt(0.5);
  // Whether the ray enters or leaves follows from its direction against the normal (0, 1, 0).
  // Entering gives sin t = 0.7071 / 1.5 = 0.4714, which is √2 / 3, and cos t = √7 / 3. In the
  // mirrored row sin t would be 1.5 x 0.8 = 1.2, above 1, so no refracted ray exists.
  const std::vector<Case> cases = {
      // Into glass of index 1.5 at 45°: sin t = sin 45° / 1.5.
      {"entering", RAYMODE_BENT, LVector(r, -r, 0.0), 1.0, LVector(std::sqrt(2.0) / 3.0, -std::sqrt(7.0) / 3.0, 0.0),
       1.5},
      // Out of the glass at 30°: sin t = 1.5 sin 30°, into air.
      {"leaving", RAYMODE_BENT, LVector(0.5, std::sqrt(0.75), 0.0), 1.5, LVector(0.75, std::sqrt(0.4375), 0.0), 1.0},
      // Beyond the critical angle the ray is mirrored and stays in the glass.
      {"total internal reflection", RAYMODE_BENT, LVector(0.8, 0.6, 0.0), 1.5, LVector(0.8, -0.6, 0.0), 1.5},
      {"straight through", RAYMODE_STRAIGHT, LVector(0.8, -0.6, 0.0), 1.0, LVector(0.8, -0.6, 0.0), 1.0},
  };
  BaseMaterial* mat = material();
  mat->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_GLOSSY_TRANSPARENT);
  mat->GetDataInstance()->SetReal(ZMAT_MEDIUM_IOR, 1.5f);
  for (const Case& c : cases) {
    VolumeData vd = litSample();
    // Reflections are switched off so that the transparency ray is all that is looked at here.
    vd.reflectionMode = RAYMODE_OFF;
    vd.transparencyMode = c.mode;
    vd.ray->v = c.direction;
    vd.ray->ior = c.rayIor;
    // Filled in by CalcSurface through the pointer in the sample, so the result is read here and
    // not from the returned vd.
    Ray through;
    vd.transparencyRay = &through;
    vd = shade(mat, vd);
    expectNear(through.v, c.refracted, c.name);
    EXPECT_DOUBLE_EQ(through.ior, c.refractedIor) << c.name;
  }
}

TEST_F(MaterialShadingTest, ReflectionsAreTracedOnlyWhereTheHostWantsThem) {
  struct Case {
    const char* name;
    std::function<void(VolumeData&)> setup;
    bool traced;
  };
  // Each row changes one thing in a sample that would otherwise be reflected. The depth limit lies
  // between 3, which is still traced, and 4, which is not.
  const std::vector<Case> cases = {
      {"third bounce", [](VolumeData& vd) { vd.rayDepth = 3; }, true},
      {"fourth bounce", [](VolumeData& vd) { vd.rayDepth = 4; }, false},
      {"ray without reflections", [](VolumeData& vd) { vd.raybits = RAYFLAG_NO_REFLECTION; }, false},
      {"reflections straight", [](VolumeData& vd) { vd.reflectionMode = RAYMODE_STRAIGHT; }, false},
  };
  BaseMaterial* mat = material();
  mat->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_PHONG);
  for (const Case& c : cases) {
    VolumeData vd = litSample();
    // A slanted ray, because a head-on one would show just a reversal. Mirrored at the normal (0,
    // 1, 0), y changes its sign and x stays: (0.6, -0.8) becomes (0.6, 0.8).
    vd.ray->v = LVector(0.6, -0.8, 0.0);
    c.setup(vd);
    vd = shade(mat, vd);
    // Has to be an ASSERT, since the lines below read the first trace.
    ASSERT_EQ(vd.hostTraces.size(), c.traced ? 1u : 0u) << c.name;
    if (!c.traced) continue;
    expectNear(vd.hostTraces[0].ray.v, LVector(0.6, 0.8, 0.0), c.name);
    EXPECT_EQ(vd.hostTraces[0].maxDistance, 1e8) << c.name;
  }
}

class EditorImageTest : public MaterialShadingTest {
 protected:
  // The material's editor image at 64 x 64.
  bool editorImage(BaseMaterial* mat) {
    // Sets the bitmap up anew for each image, so one test can draw several. A failure here also
    // returns false, so a test that expects false can't tell it from a failure of EditorImage.
    if (bitmap_->Init(64, 64) != IMAGE_OK) return false;
    return data(mat)->EditorImage(static_cast<PluginMaterial*>(mat), doc(), &thread_, bitmap_) != FALSE;
  }

  std::vector<LONG> pixel(LONG x, LONG y) const {
    LONG r = 0, g = 0, b = 0;
    bitmap_->GetPixel(x, y, &r, &g, &b);
    return {r, g, b};
  }

  // A gradient shader linked in the material's parameter linkId, from colour1 at u = 0 to colour2 at u = 1.
  void linkGradient(BaseMaterial* mat, LONG linkId, const Vector& colour1, const Vector& colour2) {
    BaseShader* gradient = linkedShader(mat, linkId, ID_ZSL_GRADIENT);
    gradient->GetDataInstance()->SetVector(ZSLGRADIENT_COLOUR_1, colour1);
    gradient->GetDataInstance()->SetVector(ZSLGRADIENT_COLOUR_2, colour2);
  }

  // Not started by the tests; it is there because EditorImage refuses to work without a thread.
  BaseThread thread_;
  BaseBitmap* bitmap_ = BaseBitmap::Alloc();
  ~EditorImageTest() override { BaseBitmap::Free(bitmap_); }
};

TEST_F(EditorImageTest, WithoutAShaderTheImageIsTheAlbedoColourClampedToBytes) {
  BaseMaterial* mat = material();
  ASSERT_TRUE(editorImage(mat));
  // White at scale 0.8: 204 everywhere, no alpha channel.
  EXPECT_EQ(pixel(0, 0), (std::vector<LONG>{204, 204, 204}));
  // The opposite corner is read as well, to see that the fill reaches the last row and column: 0.8
  // x 255 = 204.
  EXPECT_EQ(pixel(63, 63), (std::vector<LONG>{204, 204, 204}));
  EXPECT_FALSE(bitmap_->HasAlphaChannel());

  // A colour brighter than 1 shows 255, a negative one 0.
  mat->GetDataInstance()->SetVector(ZMAT_ALBEDO_RGB, Vector(2.0f, 0.5f, -1.0f));
  // Scale 1 lets the values through unchanged, so 0.5 x 255 = 127.5 shows that bytes are cut off,
  // not rounded: 127.
  mat->GetDataInstance()->SetReal(ZMAT_ALBEDO_RGB_SCALE, 1.0f);
  ASSERT_TRUE(editorImage(mat));
  EXPECT_EQ(pixel(31, 7), (std::vector<LONG>{255, 127, 0}));
}

TEST_F(EditorImageTest, WithAShaderEachPixelIsTheMappedSampleAtItsCorner) {
  BaseMaterial* mat = material();
  // Red and green rise with u, blue stays 0.5; the mapping squares each (a = 1, b = 0).
  linkGradient(mat, ZMAT_ALBEDO_SHADER, Vector(0.0f, 0.0f, 0.5f), Vector(1.0f, 1.0f, 0.5f));
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetReal(ZMAT_ALBEDO_TEX_A, 1.0f);
  bc->SetReal(ZMAT_ALBEDO_TEX_B, 0.0f);
  // The colour scale of 0.8 plays no part here: blue is 0.5² x 255 = 63.75, cut to 63. In the same
  // way, x = 16 gives u = 0.25 and 0.0625 x 255 = 15.9, cut to 15.
  ASSERT_TRUE(editorImage(mat));
  // u = x / 64: 0 -> 0; 16 -> 0.0625 (15); 32 -> 0.25 (63); 48 -> 0.5625 (143); 63 -> 0.968994 (247).
  for (auto [x, expected] : std::vector<std::pair<LONG, LONG>>{{0, 0}, {16, 15}, {32, 63}, {48, 143}, {63, 247}})
    for (LONG y : {0, 40}) EXPECT_EQ(pixel(x, y), (std::vector<LONG>{expected, expected, 63})) << x << ", " << y;
}

TEST_F(EditorImageTest, TheBlendFactorBecomesTheAlphaChannel) {
  struct Case {
    const char* name;
    Real factor;
    bool step;
    bool shader;
    LONG alpha;
  };
  // Without the step the factor is clamped and cut to a byte: 0.49 x 255 = 124.95 gives 124, and
  // 1.5 gives 255. With the step the result is 0 or 255: 0.5 gives 255, while 0.49 and 1.2 both
  // give 0.
  const std::vector<Case> cases = {
      {"amount", 0.5f, false, false, 127},    {"amount above 1", 1.5f, false, false, 255},
      {"shader", 0.49f, false, true, 124},    {"stepped 0.5", 0.5f, true, true, 255},
      {"stepped 0.49", 0.49f, true, true, 0}, {"stepped 1.2", 1.2f, true, true, 0},
  };
  for (const Case& c : cases) {
    BaseMaterial* mat = material();
    BaseContainer* bc = mat->GetDataInstance();
    bc->SetBool(ZMAT_BLEND_ENABLE, TRUE);
    bc->SetBool(ZMAT_BLEND_STEP, c.step);
    // Both ends of the gradient get the same colour, so the factor is the same at every u and any
    // pixel can be checked.
    if (c.shader)
      linkGradient(mat, ZMAT_BLEND_SHADER, Vector(c.factor), Vector(c.factor));
    else
      bc->SetReal(ZMAT_BLEND_AMOUNT, c.factor);
    ASSERT_TRUE(editorImage(mat)) << c.name;
    // Has to hold before the alpha values are read. Without blending, as in the first image test,
    // the bitmap has no alpha channel.
    ASSERT_TRUE(bitmap_->HasAlphaChannel()) << c.name;
    EXPECT_EQ(bitmap_->GetAlphaPixel(0, 0), c.alpha) << c.name;
    EXPECT_EQ(bitmap_->GetAlphaPixel(63, 17), c.alpha) << c.name;
  }
}

TEST_F(EditorImageTest, FailsWithoutItsInputsOrWhenAShaderCannotBePrepared) {
  BaseMaterial* mat = material();
  MaterialData* d = data(mat);
  // One input is null in each of these four calls. They bypass editorImage, so the bitmap has not
  // been given a size yet.
  EXPECT_FALSE(d->EditorImage(nullptr, doc(), &thread_, bitmap_));
  EXPECT_FALSE(d->EditorImage(static_cast<PluginMaterial*>(mat), nullptr, &thread_, bitmap_));
  EXPECT_FALSE(d->EditorImage(static_cast<PluginMaterial*>(mat), doc(), nullptr, bitmap_));
  EXPECT_FALSE(d->EditorImage(static_cast<PluginMaterial*>(mat), doc(), &thread_, nullptr));

  gShaderCalls.failInit = true;
  linkedShader(mat, ZMAT_ALBEDO_SHADER, ID_RECORDING_SHADER);
  EXPECT_FALSE(editorImage(mat));

  // This material has no albedo shader, so the failure has to come from the blend shader. failInit
  // is still set from above.
  BaseMaterial* blended = material();
  blended->GetDataInstance()->SetBool(ZMAT_BLEND_ENABLE, TRUE);
  linkedShader(blended, ZMAT_BLEND_SHADER, ID_RECORDING_SHADER);
  EXPECT_FALSE(editorImage(blended));
}

}  // namespace

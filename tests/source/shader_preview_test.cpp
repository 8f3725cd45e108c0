// The ZSL node shaders inside the host: their initial parameters, what they enable, how they prepare, the
// colour they answer per sample, the blend's sub-shader drop, and the preview noise.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "platform/host/ShaderLists.h"
#include "platform/host/VolumeData.h"
#include "source/PluginIds.h"
#include "source/shader/PreviewNoise.h"
#include "source/shader/ZslNodeShaderIds.h"
#include "tests/source/shader_test_support.h"

namespace {

using shadertest::ShaderPluginTest;

// Drives the ZSL node shaders the way a renderer would. A test takes a shader from node(), edits
// its container through settings(), lets initRender() prepare it and then asks sample() for a
// colour. After a settings change the shader is prepared again before the next sample, because
// Output is checked against the prepared state. The two noise tests at the top call the plain
// noise functions instead, which share one permutation table that has to be filled first. Expected
// colours are either fixed numbers or recomputed here with the same noise functions.
void expectColour(const Vector& actual, const Vector& expected, Real tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ShaderPreviewTest : public ShaderPluginTest {
 protected:
  // The base class constructor has already registered the custom material and the shaders when
  // mat_ is initialised; before that, material() would have no registered type to allocate.
  ShaderPreviewTest() : mat_(material()) {}

  // A null owner means mat_ here, so this helper can't make a shader that stands in no list. Tests
  // that need one call shader(type, nullptr) directly.
  BaseShader* node(LONG type, BaseList2D* owner = nullptr) { return shader(type, owner ? owner : mat_); }
  // Returns the shader's own container rather than a copy, so a test's writes reach the parameters
  // the shader reads.
  static BaseContainer* settings(BaseShader* s) { return s->GetDataInstance(); }

  // Calls InitRender on the node data directly. Only the document is filled in; the other fields
  // of the struct keep what its constructor gives them.
  static LONG initRender(BaseShader* s) {
    InitRenderStruct irs;
    irs.doc = s->GetDocument();
    return static_cast<ShaderData*>(s->GetNodeData())->InitRender(static_cast<PluginShader*>(s), &irs);
  }
  // The colour at texture coordinates (u, v, w) with the normal n and, when given, the renderer's hit.
  static Vector sample(BaseShader* s, Vector uvw, Vector n = Vector(0, 0, 1), VolumeData* vd = nullptr) {
    // With vd left null the shaders have no renderer's hit and must work from p and n alone, which
    // several tests use on purpose.
    ChannelData cd;
    cd.p = uvw;
    cd.n = n;
    cd.vd = vd;
    return static_cast<ShaderData*>(s->GetNodeData())->Output(static_cast<PluginShader*>(s), &cd);
  }

  // Owner of the shaders made without an explicit owner. It is inserted into the host's document,
  // so the fixture doesn't free it.
  BaseMaterial* mat_;
};

TEST(PreviewNoiseTest, PermutationFillsBothHalves) {
  initNoisePermutation();
  // A set drops duplicates, so 256 entries with a smallest value of 0 and a largest of 255 prove
  // that each number from 0 to 255 occurs exactly once.
  std::set<LONG> values(gNoisePermutationSource, gNoisePermutationSource + 256);
  EXPECT_EQ(values.size(), 256u);
  EXPECT_EQ(*values.begin(), 0);
  EXPECT_EQ(*values.rbegin(), 255);
  const LONG start[] = {151, 160, 137, 91, 90, 15};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(gNoisePermutationSource[k], start[k]);
  EXPECT_EQ(gNoisePermutationSource[255], 180);
  // The table holds the source twice in a row. An index built from two entries plus one, at most
  // 255 + 255 + 1 = 511, therefore still falls inside it without a wrap.
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(gNoisePermutation[k], gNoisePermutationSource[k]);
    EXPECT_EQ(gNoisePermutation[k + 256], gNoisePermutationSource[k]);
  }
}

TEST(PreviewNoiseTest, ZeroAtLatticePoints) {
  initNoisePermutation();
  // At whole coordinates the offset to the cell's corner is zero, so the result is exactly 0 and
  // needs no tolerance. Negative values check that cells are found by rounding down, and values
  // such as 255, 256 and 1000 cross the 256-cell period.
  for (int x = -300; x <= 300; x += 37)
    for (int y = -5; y <= 5; ++y)
      for (int z : {-256, -1, 0, 1, 255, 256, 1000})
        EXPECT_EQ(improvedNoise(Real(x), Real(y), Real(z)), 0.0f) << x << " " << y << " " << z;
}

TEST(PreviewNoiseTest, FrozenValues) {
  initNoisePermutation();
  struct Case {
    Real x, y, z;
    double noise;
  };
  // Worked out in double precision from the reference algorithm.
  const Case cases[] = {{0.5f, 0.5f, 0.5f, -0.25},
                        {1.25f, -2.75f, 3.5f, 0.12009716033935547},
                        {-0.3f, 0.7f, 10.1f, -0.13779672191874467},
                        {3.14159f, 2.71828f, 1.41421f, -0.18012184149775512},
                        {-7.5f, 0.25f, -0.125f, -0.050081223249435425}};
  // The expected numbers are double precision, hence a tolerance instead of equality.
  for (const Case& c : cases) EXPECT_NEAR(improvedNoise(c.x, c.y, c.z), c.noise, 1e-6) << c.x << " " << c.y;
  // The same point one period of 256 cells away.
  EXPECT_NEAR(improvedNoise(1.25f + 256.0f, -2.75f, 3.5f), 0.12009716033935547, 1e-5);

  // The first argument of fbm is the number of octaves. These two points pin the sum of eight, the
  // count the noise shader's fractal kind is checked with further down.
  EXPECT_NEAR(fbm(8, 0.5f, 0.25f, 0.125f), -0.2743928145872283, 1e-5);
  EXPECT_NEAR(fbm(8, -1.3f, 4.2f, 0.7f), -0.15552041322566268, 1e-5);
  EXPECT_EQ(fbm(0, 0.3f, 0.6f, 0.9f), 0.0f);
  EXPECT_EQ(fbm(1, 0.3f, 0.6f, 0.9f), improvedNoise(0.3f, 0.6f, 0.9f));
  // The second octave has half the weight and 1.99 times the frequency: (0.3, 0.6, 0.9) is read
  // again at (0.597, 1.194, 1.791). The sum is not divided by the total weight, so one octave
  // equals the plain noise.
  EXPECT_EQ(fbm(2, 0.3f, 0.6f, 0.9f),
            improvedNoise(0.3f, 0.6f, 0.9f) + 0.5f * improvedNoise(1.99f * 0.3f, 1.99f * 0.6f, 1.99f * 0.9f));
  // Points that have no cell.
  EXPECT_EQ(improvedNoise(INFINITY, 0.5f, 0.5f), 0.0f);
  // One bad coordinate is enough to give 0. Converting a NaN or an infinity to an integer cell
  // index is undefined in C++, so such points have to be caught before the cell is computed.
  EXPECT_EQ(improvedNoise(0.5f, NAN, 0.5f), 0.0f);
}

TEST_F(ShaderPreviewTest, InitialParameters) {
  const BaseContainer& noise = *settings(node(ID_ZSL_NOISE));
  // The entry count is compared as well as the values, so a parameter added to the shader's
  // initial settings fails here until the test knows about it.
  EXPECT_EQ(noise.GetEntryCount(), 7);
  EXPECT_EQ(noise.GetLong(ZSLNOISE_KIND), ZSLNOISE_KIND_NOISE);
  EXPECT_EQ(noise.GetLong(ZSLNOISE_SPACE), ZSLNOISE_SPACE_UV);
  EXPECT_EQ(noise.GetVector(ZSLNOISE_SCALE), Vector(1.0f));
  EXPECT_EQ(noise.GetReal(ZSLNOISE_MULTIPLIER), 1.0f);
  EXPECT_EQ(noise.GetLong(ZSLNOISE_OUTPUT), ZSLNOISE_OUTPUT_TWO_COLOUR);
  EXPECT_EQ(noise.GetVector(ZSLNOISE_COLOUR_1), Vector(1.0f));
  EXPECT_EQ(noise.GetVector(ZSLNOISE_COLOUR_2), Vector(0.0f));

  const BaseContainer& blend = *settings(node(ID_ZSL_BLEND));
  // Mode and multiplier are the two entries; the links to the sub-shaders have no entry until one
  // is set.
  EXPECT_EQ(blend.GetEntryCount(), 2);
  EXPECT_EQ(blend.GetLong(ZSLBLEND_MODE), ZSLBLEND_MULTIPLY);
  EXPECT_EQ(blend.GetReal(ZSLBLEND_MULTIPLIER), 1.0f);

  const BaseContainer& gradient = *settings(node(ID_ZSL_GRADIENT));
  EXPECT_EQ(gradient.GetEntryCount(), 4);
  EXPECT_EQ(gradient.GetReal(ZSLGRADIENT_MULTIPLIER), 1.0f);
  EXPECT_EQ(gradient.GetLong(ZSLGRADIENT_DIRECTION), ZSLGRADIENT_U);
  EXPECT_EQ(gradient.GetVector(ZSLGRADIENT_COLOUR_1), Vector(1.0f));
  EXPECT_EQ(gradient.GetVector(ZSLGRADIENT_COLOUR_2), Vector(0.0f));

  const BaseContainer& normal = *settings(node(ID_ZSL_NORMAL));
  EXPECT_EQ(normal.GetEntryCount(), 2);
  EXPECT_EQ(normal.GetVector(ZSLNORMAL_COLOUR_1), Vector(1.0f));
  EXPECT_EQ(normal.GetVector(ZSLNORMAL_COLOUR_2), Vector(0.0f));

  for (LONG type : {ID_ZSL_NOISE, ID_ZSL_BLEND, ID_ZSL_GRADIENT, ID_ZSL_NORMAL}) {
    BaseShader* s = node(type);
    // The four node shaders answer 16, while the ZSL channel shader in the last test answers 0.
    EXPECT_EQ(static_cast<ShaderData*>(s->GetNodeData())->GetRenderInfo(static_cast<PluginShader*>(s)), 16) << type;
    EXPECT_EQ(initRender(s), LOAD_OK) << type;
  }
}

TEST_F(ShaderPreviewTest, NoiseColoursAreEditableOnlyForTwoColourOutput) {
  BaseShader* noise = node(ID_ZSL_NOISE);
  auto* data = static_cast<ZslNoiseShader*>(noise->GetNodeData());
  // Asks the node data afresh on each call, so the switch to grey below shows at once, with no
  // preparation in between.
  auto enabled = [&](LONG id) { return data->GetDEnabling(noise, DescID(DescLevel(id)), GeData(), 0, nullptr); };
  EXPECT_TRUE(enabled(ZSLNOISE_COLOUR_1));
  EXPECT_TRUE(enabled(ZSLNOISE_COLOUR_2));
  settings(noise)->SetLong(ZSLNOISE_OUTPUT, ZSLNOISE_OUTPUT_GREY);
  EXPECT_FALSE(enabled(ZSLNOISE_COLOUR_1));
  EXPECT_FALSE(enabled(ZSLNOISE_COLOUR_2));
  EXPECT_TRUE(enabled(ZSLNOISE_SCALE));
  EXPECT_TRUE(enabled(ZSLNOISE_MULTIPLIER));
  // Without a node the answer is no, even for the scale, which was editable a line earlier.
  EXPECT_FALSE(data->GetDEnabling(nullptr, DescID(DescLevel(ZSLNOISE_SCALE)), GeData(), 0, nullptr));
}

TEST_F(ShaderPreviewTest, NoisePreview) {
  BaseShader* noise = node(ID_ZSL_NOISE);
  BaseContainer* bc = settings(noise);
  bc->SetReal(ZSLNOISE_MULTIPLIER, 2.0f);
  // The colours run against each other in red and blue and agree in green. With the multiplier 2,
  // green stays at 0.5 * 2 = 1 for any mix, while red and blue reveal the weight.
  bc->SetVector(ZSLNOISE_COLOUR_1, Vector(1.0f, 0.5f, 0.0f));
  bc->SetVector(ZSLNOISE_COLOUR_2, Vector(0.0f, 0.5f, 1.0f));
  ASSERT_EQ(initRender(noise), LOAD_OK);
  // (u, v) = (0, 1) is the origin of the noise, a lattice point: halfway between the colours, times 2.
  expectColour(sample(noise, Vector(0.0f, 1.0f, 0.0f)), Vector(1.0f, 1.0f, 1.0f));
  // u 0.05 and v 0.875 are the noise point (0.5, 1.25, 0): t = (n + 1) / 2.
  const Real n = improvedNoise(0.5f, 1.25f, 0.0f);
  // Moves noise from -1..1 to 0..1. Noise -1 gives colour 1, 0 gives the middle and 1 gives colour
  // 2, so red is (1 - t) * 2 and blue is t * 2.
  const Real t = (n + 1.0f) * 0.5f;
  expectColour(sample(noise, Vector(0.05f, 0.875f, 0.0f)), Vector((1.0f - t) * 2.0f, 1.0f, t * 2.0f), 1e-5f);

  // Grey fractal noise with a per-axis scale; not clamped.
  bc->SetLong(ZSLNOISE_OUTPUT, ZSLNOISE_OUTPUT_GREY);
  bc->SetLong(ZSLNOISE_KIND, ZSLNOISE_KIND_FBM);
  bc->SetVector(ZSLNOISE_SCALE, Vector(1.0f, 2.0f, 3.0f));
  bc->SetReal(ZSLNOISE_MULTIPLIER, -1.5f);
  initRender(noise);
  // Texture coordinates are multiplied by 10, v is flipped first, and then the scale applies per
  // axis: 0.3 gives 3, 0.4 gives 0.6 * 10 * 2 = 12 and 0.1 gives 3. That is next to a lattice
  // point, so the first octave adds almost nothing and the value comes from the higher ones.
  const Real g = fbm(8, 0.3f * 10.0f * 1.0f, (1.0f - 0.4f) * 10.0f * 2.0f, 0.1f * 10.0f * 3.0f) * -1.5f;
  expectColour(sample(noise, Vector(0.3f, 0.4f, 0.1f)), Vector(g), 1e-5f);

  int negative = 0;
  // The multiplier is -1.5, so a result above zero means that the noise itself was negative. The
  // two limits below ask for a fair share of both cases among the 100 samples.
  for (int k = 0; k < 100; ++k) negative += sample(noise, Vector(k * 0.0137f, k * 0.0071f, 0.0f)).x > 0.0f;
  EXPECT_GT(negative, 20);
  EXPECT_LT(negative, 80);
}

TEST_F(ShaderPreviewTest, NoiseOverObjectPositions) {
  BaseShader* noise = node(ID_ZSL_NOISE);
  BaseContainer* bc = settings(noise);
  bc->SetLong(ZSLNOISE_SPACE, ZSLNOISE_SPACE_POSITION);
  bc->SetLong(ZSLNOISE_OUTPUT, ZSLNOISE_OUTPUT_GREY);
  // Three different scales, so that swapping two axes changes the result.
  bc->SetVector(ZSLNOISE_SCALE, Vector(1.0f, 2.0f, 4.0f));
  // Without render settings the document unit counts: centimetres, 0.01 m per unit.
  host_.worldPreferences().SetLong(WPREF_UNITS_BASIC, 3);
  initRender(noise);

  VolumeData vd;
  vd.p = LVector(30.0, 70.0, 110.0);
  // Renderer space: x, then the host's z, then the host's y.
  const Real expected = improvedNoise(30.0f * 0.01f * 1.0f, 110.0f * 0.01f * 4.0f, 70.0f * 0.01f * 2.0f);
  // The position (30, 70, 110) becomes the noise point (0.3, 4.4, 1.4). Each scale stays with its
  // host axis: 110 * 0.01 * 4 = 4.4 comes second although z is the host's third axis. The factor
  // 10 of texture space does not apply.
  expectColour(sample(noise, Vector(0.3f, 0.3f, 0.0f), Vector(0, 0, 1), &vd), Vector(expected));
  // Without the renderer's hit the texture coordinates stand in.
  const Real fromUv = improvedNoise(0.3f * 10.0f * 1.0f, (1.0f - 0.3f) * 10.0f * 2.0f, 0.0f);
  // Here the texture rule is back: u gives 0.3 * 10 = 3 and v gives 0.7 * 10 * 2 = 14, without the
  // unit factor.
  expectColour(sample(noise, Vector(0.3f, 0.3f, 0.0f)), Vector(fromUv));
}

TEST_F(ShaderPreviewTest, GradientPreview) {
  BaseShader* gradient = node(ID_ZSL_GRADIENT);
  BaseContainer* bc = settings(gradient);
  bc->SetVector(ZSLGRADIENT_COLOUR_1, Vector(1.0f, 0.0f, 0.0f));
  bc->SetVector(ZSLGRADIENT_COLOUR_2, Vector(0.0f, 0.0f, 1.0f));
  bc->SetReal(ZSLGRADIENT_MULTIPLIER, 2.0f);
  struct Case {
    LONG direction;
    Vector uvw;
    // The expected weight of colour 2; the weight of colour 1 is 1 - t.
    Real t;
  };
  // V takes v as it is, without the flip the noise applies. Radial is twice the distance from
  // (0.5, 0.5, 0): (0.2, 0.9) is 0.5 away and gives 1, and the third coordinate counts too, so
  // 0.25 in depth gives 0.5. The unknown direction 77 behaves like U.
  const Case cases[] = {{ZSLGRADIENT_U, Vector(0.25f, 0.75f, 0.0f), 0.25f},
                        {ZSLGRADIENT_V, Vector(0.25f, 0.75f, 0.0f), 0.75f},
                        {ZSLGRADIENT_RADIAL, Vector(0.5f, 0.5f, 0.0f), 0.0f},
                        {ZSLGRADIENT_RADIAL, Vector(0.5f, 0.0f, 0.0f), 1.0f},
                        {ZSLGRADIENT_RADIAL, Vector(0.2f, 0.9f, 0.0f), 1.0f},
                        // Beyond the circle the colour goes on past colour 2.
                        {ZSLGRADIENT_RADIAL, Vector(1.0f, 1.0f, 0.0f), 2.0f * std::sqrt(0.5f)},
                        {ZSLGRADIENT_RADIAL, Vector(0.5f, 0.5f, 0.25f), 0.5f},
                        {77, Vector(0.6f, 0.1f, 0.0f), 0.6f}};
  for (const Case& c : cases) {
    bc->SetLong(ZSLGRADIENT_DIRECTION, c.direction);
    initRender(gradient);
    // Nothing is clamped: at the corner t is about 1.414, so red is about -0.83 and blue about
    // 2.83.
    expectColour(sample(gradient, c.uvw), Vector((1.0f - c.t) * 2.0f, 0.0f, c.t * 2.0f), 1e-5f);
  }
}

TEST_F(ShaderPreviewTest, NormalPreview) {
  BaseShader* normal = node(ID_ZSL_NORMAL);
  settings(normal)->SetVector(ZSLNORMAL_COLOUR_1, Vector(1.0f, 0.0f, 0.0f));
  settings(normal)->SetVector(ZSLNORMAL_COLOUR_2, Vector(0.0f, 1.0f, 0.0f));
  initRender(normal);
  // Without the renderer's hit, a unit normal shows colour 2.
  expectColour(sample(normal, Vector(), Vector(0.0f, 0.0f, 1.0f)), Vector(0.0f, 1.0f, 0.0f));

  Ray ray;
  // A unit vector whose dot product with the normal has the size 0.8, which gives 0.2 of colour 1
  // and 0.8 of colour 2.
  ray.v = LVector(0.0, 0.6, -0.8);
  VolumeData vd;
  vd.ray = &ray;
  vd.n = LVector(0.0, 0.0, 1.0);
  expectColour(sample(normal, Vector(), Vector(0, 0, 1), &vd), Vector(0.2f, 0.8f, 0.0f));
  // vd holds a pointer to this ray, so the change reaches the next sample. The ray is now
  // perpendicular to the normal and shows colour 1 alone.
  ray.v = LVector(1.0, 0.0, 0.0);
  expectColour(sample(normal, Vector(), Vector(0, 0, 1), &vd), Vector(1.0f, 0.0f, 0.0f));

  // Colours missing from the container read as white.
  settings(normal)->FlushAll();
  initRender(normal);
  // Two white colours mix to white whatever the weight. The fallback for a missing colour 2 thus
  // differs from its initial value, which is black.
  expectColour(sample(normal, Vector()), Vector(1.0f));
}

TEST_F(ShaderPreviewTest, BlendPreview) {
  BaseShader* blend = node(ID_ZSL_BLEND);
  BaseContainer* bc = settings(blend);
  bc->SetReal(ZSLBLEND_MULTIPLIER, 3.0f);
  // No sub-shader is linked yet, and a missing one counts as white. Add gives (1 + 1) * 3 = 6,
  // subtract 0 and multiply 1 * 3 = 3. An unknown mode gives black.
  const std::pair<LONG, Vector> modes[] = {{ZSLBLEND_ADD, Vector(6.0f)},
                                           {ZSLBLEND_SUBTRACT, Vector(0.0f)},
                                           {ZSLBLEND_MULTIPLY, Vector(3.0f)},
                                           {1234, Vector(0.0f)}};
  for (const auto& [mode, colour] : modes) {
    bc->SetLong(ZSLBLEND_MODE, mode);
    initRender(blend);
    expectColour(sample(blend, Vector(0.5f, 0.5f, 0.0f)), colour);
  }

  // A gradient minus a normal shader: the blend prepares its sub-shaders itself.
  BaseShader* gradient = node(ID_ZSL_GRADIENT, blend);
  BaseShader* normal = node(ID_ZSL_NORMAL, blend);
  bc->SetLink(ZSLBLEND_SHADER_A, gradient);
  bc->SetLink(ZSLBLEND_SHADER_B, normal);
  bc->SetLong(ZSLBLEND_MODE, ZSLBLEND_SUBTRACT);
  bc->SetReal(ZSLBLEND_MULTIPLIER, 0.5f);
  // Only the blend is prepared here; the sub-shaders get no call of their own.
  initRender(blend);
  auto* data = static_cast<ZslBlendShader*>(blend->GetNodeData());
  // The blend keeps plain pointers to the node data of the linked shaders, found when it is
  // prepared.
  EXPECT_EQ(data->subShaderA(), static_cast<ZslShaderBase*>(gradient->GetNodeData()));
  EXPECT_EQ(data->subShaderB(), static_cast<ZslShaderBase*>(normal->GetNodeData()));
  // Gradient at u 0.25: 0.75 white; normal: black for a unit normal.
  expectColour(sample(blend, Vector(0.25f, 0.5f, 0.0f)), Vector(0.375f));

  data->FreeRender(static_cast<PluginShader*>(blend));
  // After FreeRender the pointers must be gone, since the linked shaders may be deleted before the
  // next preparation.
  EXPECT_EQ(data->subShaderA(), nullptr);
  EXPECT_EQ(data->subShaderB(), nullptr);
}

TEST_F(ShaderPreviewTest, BlendsLinkedInACircleStillPreview) {
  BaseShader* a = node(ID_ZSL_BLEND);
  BaseShader* b = node(ID_ZSL_BLEND);
  settings(a)->SetLong(ZSLBLEND_MODE, ZSLBLEND_ADD);
  settings(b)->SetLong(ZSLBLEND_MODE, ZSLBLEND_ADD);
  settings(a)->SetLink(ZSLBLEND_SHADER_A, b);
  settings(b)->SetLink(ZSLBLEND_SHADER_A, a);
  ASSERT_EQ(initRender(a), LOAD_OK);
  // a = b + 1, b = (a, met again: white) + 1 = 2.
  expectColour(sample(a, Vector()), Vector(3.0f));
  // Sampling starts at b this time, so b is the one met again: a = 1 + 1 = 2 and b = 2 + 1 = 3. b
  // was prepared through a, not by a call from the test.
  expectColour(sample(b, Vector()), Vector(3.0f));
  static_cast<ShaderData*>(a->GetNodeData())->FreeRender(static_cast<PluginShader*>(a));
  EXPECT_EQ(static_cast<ZslBlendShader*>(a->GetNodeData())->subShaderA(), nullptr);
  // Freeing a also frees b behind the link, and has to come to an end although b links back to a.
  EXPECT_EQ(static_cast<ZslBlendShader*>(b->GetNodeData())->subShaderA(), nullptr);
}

TEST_F(ShaderPreviewTest, RenderThreadsSampleTogether) {
  BaseShader* blend = node(ID_ZSL_BLEND);
  BaseShader* noise = node(ID_ZSL_NOISE, blend);
  BaseShader* loop = node(ID_ZSL_BLEND, blend);
  settings(blend)->SetLink(ZSLBLEND_SHADER_A, noise);
  settings(blend)->SetLink(ZSLBLEND_SHADER_B, loop);
  // This closes a circle. The loop blend multiplies white, for the blend met again, by white for
  // its empty B, so the outer blend shows just the noise's colour.
  settings(loop)->SetLink(ZSLBLEND_SHADER_A, blend);
  settings(noise)->SetLong(ZSLNOISE_KIND, ZSLNOISE_KIND_FBM);
  initRender(blend);

  std::vector<Vector> expected;
  // The reference is sampled on one thread before the others start. If the mark that detects a
  // circle were shared between threads, one thread could take another's visit for a circle and
  // answer differently.
  for (int k = 0; k < 64; ++k) expected.push_back(sample(blend, Vector(k * 0.013f, k * 0.029f, 0.0f)));
  std::vector<std::vector<Vector>> results(4);
  std::vector<std::thread> threads;
  // Each thread appends to its own vector, and results keeps its size while they run, so the
  // captured references stay valid.
  for (auto& out : results)
    threads.emplace_back([&out, blend] {
      for (int k = 0; k < 64; ++k) out.push_back(sample(blend, Vector(k * 0.013f, k * 0.029f, 0.0f)));
    });
  for (std::thread& t : threads) t.join();
  // Exact equality is right here, since every thread repeats the same calculation on the same
  // prepared shaders.
  for (const auto& out : results) EXPECT_EQ(out, expected);
}

TEST_F(ShaderPreviewTest, DroppedShaderBecomesSubShaderA) {
  BaseShader* blend = node(ID_ZSL_BLEND);
  // Starts in no list. The message handler must both insert the shader under the blend and set the
  // link, which the next checks look at separately.
  BaseShader* noise = shader(ID_ZSL_NOISE, nullptr);
  EXPECT_TRUE(blend->Message(MSG_SHADER_DROPPED, noise));
  EXPECT_EQ(GetListOwner(noise), blend);
  EXPECT_EQ(blend->GetFirstShader(), noise);
  EXPECT_EQ(settings(blend)->GetLink(ZSLBLEND_SHADER_A, doc()), noise);

  // Other messages leave the links alone.
  BaseShader* other = shader(ID_ZSL_GRADIENT, nullptr);
  // The handler still answers true, so the return value alone doesn't show whether a shader was
  // taken over.
  EXPECT_TRUE(blend->Message(MSG_SHADER_DROPPED + 1, other));
  EXPECT_EQ(settings(blend)->GetLink(ZSLBLEND_SHADER_A, doc()), noise);
  EXPECT_EQ(GetListOwner(other), nullptr);
  // The refused shader has no owner, so the test frees it itself; the accepted noise belongs to
  // the blend.
  BaseShader::Free(other);
}

TEST_F(ShaderPreviewTest, ZslChannelShaderPreviewsWhite) {
  BaseShader* zsl = node(ID_ZSL_SHADER);
  auto* data = static_cast<ShaderData*>(zsl->GetNodeData());
  EXPECT_EQ(data->GetRenderInfo(static_cast<PluginShader*>(zsl)), 0);
  EXPECT_EQ(initRender(zsl), LOAD_OK);
  // Neither colour nor texture position matters to this shader's preview; white is its answer
  // here.
  expectColour(sample(zsl, Vector(0.3f, 0.6f, 0.0f)), Vector(1.0f));
}

}  // namespace

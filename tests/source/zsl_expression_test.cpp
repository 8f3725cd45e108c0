// ZSL expressions of the four node shaders, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "source/shader/ZslNodeShaderIds.h"
#include "tests/source/shader_test_support.h"

namespace {

using shadertest::ShaderPluginTest;

// The two colours that a new noise, gradient or normal shader starts with, as they appear in the
// generated text.
const std::string kWhite = "vec3(1.00000, 1.00000, 1.00000)";
const std::string kBlack = "vec3(0.00000, 0.00000, 0.00000)";

// Puts every shader made through node() into one shared custom material and reads expressions
// straight from the node data. Sub-shaders are created with their blend as owner instead.
class ZslExpressionTest : public ShaderPluginTest {
 protected:
  ZslExpressionTest() : mat_(material()) {}

  BaseShader* node(LONG type) { return shader(type, mat_); }
  static BaseContainer* settings(BaseShader* s) { return s->GetDataInstance(); }
  // A vectorResult of 1 asks for a vec3 expression and 0 for a real one. The cast is unchecked, so
  // the shader must be one whose node data derives from ZslShaderBase.
  static std::string expression(BaseShader* s, LONG vectorResult) {
    return static_cast<ZslShaderBase*>(s->GetNodeData())->getZslExpression(vectorResult);
  }

  BaseMaterial* mat_;
};

TEST_F(ZslExpressionTest, ExamplesOfTheInitialSettings) {
  BaseShader* noise = node(ID_ZSL_NOISE);
  EXPECT_EQ(expression(noise, 1),
            "(lerp(vec3(1.00000, 1.00000, 1.00000), vec3(0.00000, 0.00000, 0.00000), "
            "noise01(mulCompVec2(getTexCoords(0) * 10.0, vec2(1.00000, 1.00000)))) * 1.00000)");
  // For a real result the colour mix is wrapped in Vec3ToReal, inside the multiplication by the
  // multiplier.
  EXPECT_EQ(expression(noise, 0),
            "(Vec3ToReal(lerp(vec3(1.00000, 1.00000, 1.00000), vec3(0.00000, 0.00000, 0.00000), "
            "noise01(mulCompVec2(getTexCoords(0) * 10.0, vec2(1.00000, 1.00000))))) * 1.00000)");

  // Unlike the noise, the gradient has no parentheses around the whole product, and the normal
  // shader below has no multiplier at all.
  EXPECT_EQ(expression(node(ID_ZSL_GRADIENT), 1),
            "lerp(vec3(1.00000, 1.00000, 1.00000), vec3(0.00000, 0.00000, 0.00000), doti(getTexCoords(0))) * 1.00000");
  EXPECT_EQ(expression(node(ID_ZSL_NORMAL), 0),
            "Vec3ToReal(lerp(vec3(1.00000, 1.00000, 1.00000), vec3(0.00000, 0.00000, 0.00000), minCosTheta()))");
}

TEST_F(ZslExpressionTest, FractalNoiseOverObjectPositions) {
  BaseShader* noise = node(ID_ZSL_NOISE);
  BaseContainer* bc = settings(noise);
  bc->SetLong(ZSLNOISE_KIND, ZSLNOISE_KIND_FBM);
  bc->SetLong(ZSLNOISE_SPACE, ZSLNOISE_SPACE_POSITION);
  bc->SetLong(ZSLNOISE_OUTPUT, ZSLNOISE_OUTPUT_GREY);
  bc->SetVector(ZSLNOISE_SCALE, Vector(1, 2, 3));
  bc->SetReal(ZSLNOISE_MULTIPLIER, 0.5f);
  // The scale (1, 2, 3) appears as 1, 3, 2, because second and third components are swapped for
  // positions. Grey noise is already a real number, so Vec3ToReal is not needed.
  EXPECT_EQ(expression(noise, 0), "(fbm(mulCompVec3(pos, vec3(1.00000, 3.00000, 2.00000)),8) * 0.50000)");
}

TEST_F(ZslExpressionTest, BlendOfAGradientAndAMissingShader) {
  BaseShader* blend = node(ID_ZSL_BLEND);
  BaseShader* gradient = shader(ID_ZSL_GRADIENT, blend);
  // Owning the gradient does not make it an input; the link does. Slot B stays empty and
  // contributes the constant vec3(1.0).
  settings(blend)->SetLink(ZSLBLEND_SHADER_A, gradient);
  settings(blend)->SetLong(ZSLBLEND_MODE, ZSLBLEND_MULTIPLY);
  settings(blend)->SetReal(ZSLBLEND_MULTIPLIER, 2.0f);
  // Both multipliers remain in the text: the gradient's 1.00000 inside the first argument, the
  // blend's 2.00000 after the call.
  EXPECT_EQ(expression(blend, 1),
            "mulCompVec3(lerp(vec3(1.00000, 1.00000, 1.00000), vec3(0.00000, 0.00000, 0.00000), "
            "doti(getTexCoords(0))) * 1.00000, vec3(1.0)) * 2.00000");
}

// One row of the table: how to change a new shader's settings, and the vector and real expressions
// that must follow. The name only labels a failure.
struct FormCase {
  const char* name;
  LONG type;
  std::function<void(BaseContainer*)> set;
  std::string vectorForm;
  std::string realForm;
};

TEST_F(ZslExpressionTest, ExpressionFormsOfEachShader) {
  // Left open on purpose: each row adds its two scale numbers and the closing parentheses.
  const std::string uv = "mulCompVec2(getTexCoords(0) * 10.0, vec2(";
  const std::vector<FormCase> cases = {
      {"noise, two colours, uv", ID_ZSL_NOISE, [](BaseContainer*) {},
       "(lerp(" + kWhite + ", " + kBlack + ", noise01(" + uv + "1.00000, 1.00000)))) * 1.00000)",
       "(Vec3ToReal(lerp(" + kWhite + ", " + kBlack + ", noise01(" + uv + "1.00000, 1.00000))))) * 1.00000)"},
      {"noise, grey, uv, scale (1, 2, 3)", ID_ZSL_NOISE,
       [](BaseContainer* bc) {
         bc->SetLong(ZSLNOISE_OUTPUT, ZSLNOISE_OUTPUT_GREY);
         // Texture coordinates use the first two components in their own order, so (1, 2, 3) gives
         // 1 and 2, and the 3 does not appear.
         bc->SetVector(ZSLNOISE_SCALE, Vector(1, 2, 3));
       },
       "(vec3(noise(" + uv + "1.00000, 2.00000)))) * 1.00000)", "(noise(" + uv + "1.00000, 2.00000))) * 1.00000)"},
      {"noise, grey, position, scale (1, 2, 3)", ID_ZSL_NOISE,
       [](BaseContainer* bc) {
         // A bare number in place of ZSLNOISE_OUTPUT_GREY gives the same grey form.
         bc->SetLong(ZSLNOISE_OUTPUT, 4711);
         bc->SetLong(ZSLNOISE_SPACE, ZSLNOISE_SPACE_POSITION);
         bc->SetVector(ZSLNOISE_SCALE, Vector(1, 2, 3));
       },
       "(vec3(noise(mulCompVec3(pos, vec3(1.00000, 3.00000, 2.00000)))) * 1.00000)",
       "(noise(mulCompVec3(pos, vec3(1.00000, 3.00000, 2.00000))) * 1.00000)"},
      {"fractal noise, two colours, multiplier -0.5", ID_ZSL_NOISE,
       [](BaseContainer* bc) {
         bc->SetLong(ZSLNOISE_KIND, ZSLNOISE_KIND_FBM);
         // The sign is kept, so the text ends in a multiplication by -0.50000.
         bc->SetReal(ZSLNOISE_MULTIPLIER, -0.5f);
         bc->SetVector(ZSLNOISE_COLOUR_1, Vector(0.8f, 0.25f, 0.125f));
       },
       "(lerp(vec3(0.80000, 0.25000, 0.12500), " + kBlack + ", fbm01(" + uv + "1.00000, 1.00000)),8)) * -0.50000)",
       "(Vec3ToReal(lerp(vec3(0.80000, 0.25000, 0.12500), " + kBlack + ", fbm01(" + uv +
           "1.00000, 1.00000)),8))) * -0.50000)"},
      {"fractal noise, grey, position", ID_ZSL_NOISE,
       [](BaseContainer* bc) {
         bc->SetLong(ZSLNOISE_KIND, ZSLNOISE_KIND_FBM);
         bc->SetLong(ZSLNOISE_OUTPUT, ZSLNOISE_OUTPUT_GREY);
         bc->SetLong(ZSLNOISE_SPACE, ZSLNOISE_SPACE_POSITION);
       },
       "(vec3(fbm(mulCompVec3(pos, vec3(1.00000, 1.00000, 1.00000)),8)) * 1.00000)",
       "(fbm(mulCompVec3(pos, vec3(1.00000, 1.00000, 1.00000)),8) * 1.00000)"},
      {"gradient along u", ID_ZSL_GRADIENT, [](BaseContainer*) {},
       "lerp(" + kWhite + ", " + kBlack + ", doti(getTexCoords(0))) * 1.00000",
       "Vec3ToReal(lerp(" + kWhite + ", " + kBlack + ", doti(getTexCoords(0)))) * 1.00000"},
      {"gradient along v", ID_ZSL_GRADIENT,
       [](BaseContainer* bc) {
         // Direction v changes only the function that picks the coordinate, from doti to dotj.
         bc->SetLong(ZSLGRADIENT_DIRECTION, ZSLGRADIENT_V);
         bc->SetReal(ZSLGRADIENT_MULTIPLIER, 3.0f);
       },
       "lerp(" + kWhite + ", " + kBlack + ", dotj(getTexCoords(0))) * 3.00000",
       "Vec3ToReal(lerp(" + kWhite + ", " + kBlack + ", dotj(getTexCoords(0)))) * 3.00000"},
      {"radial gradient", ID_ZSL_GRADIENT,
       [](BaseContainer* bc) {
         bc->SetLong(ZSLGRADIENT_DIRECTION, ZSLGRADIENT_RADIAL);
         // Components are not clamped: -0.5 reaches the text. The radial factor is twice the
         // distance from the middle, so it is 0 at (0.5, 0.5) and 1 at (1, 0.5).
         bc->SetVector(ZSLGRADIENT_COLOUR_2, Vector(0.5f, 0.0f, -0.5f));
       },
       "lerp(" + kWhite +
           ", vec3(0.50000, 0.00000, -0.50000), length(vec2(0.5,0.5) - getTexCoords(0)) * 2.0 ) * 1.00000",
       "Vec3ToReal(lerp(" + kWhite +
           ", vec3(0.50000, 0.00000, -0.50000), length(vec2(0.5,0.5) - getTexCoords(0)) * 2.0 )) * 1.00000"},
      {"gradient in a direction that is no direction", ID_ZSL_GRADIENT,
       [](BaseContainer* bc) { bc->SetLong(ZSLGRADIENT_DIRECTION, 0); },
       "lerp(" + kWhite + ", " + kBlack + ", doti(getTexCoords(0))) * 1.00000",
       "Vec3ToReal(lerp(" + kWhite + ", " + kBlack + ", doti(getTexCoords(0)))) * 1.00000"},
      {"normal", ID_ZSL_NORMAL, [](BaseContainer*) {}, "lerp(" + kWhite + ", " + kBlack + ", minCosTheta())",
       "Vec3ToReal(lerp(" + kWhite + ", " + kBlack + ", minCosTheta()))"},
      {"normal without its colours", ID_ZSL_NORMAL,
       [](BaseContainer* bc) {
         // A colour without data is read as white. For the second colour this differs from its
         // initial black, so both ends of the mix become equal.
         bc->RemoveData(ZSLNORMAL_COLOUR_1);
         bc->RemoveData(ZSLNORMAL_COLOUR_2);
       },
       "lerp(" + kWhite + ", " + kWhite + ", minCosTheta())",
       "Vec3ToReal(lerp(" + kWhite + ", " + kWhite + ", minCosTheta()))"},
      {"blend, add, no sub-shaders", ID_ZSL_BLEND, [](BaseContainer* bc) { bc->SetLong(ZSLBLEND_MODE, ZSLBLEND_ADD); },
       "(vec3(1.0) + vec3(1.0)) * 1.00000", "(1.0 + 1.0) * 1.00000"},
      {"blend, subtract", ID_ZSL_BLEND,
       [](BaseContainer* bc) {
         // With no sub-shaders linked, both operands are constants: vec3(1.0) in the vector form
         // and 1.0 in the real form.
         bc->SetLong(ZSLBLEND_MODE, ZSLBLEND_SUBTRACT);
         bc->SetReal(ZSLBLEND_MULTIPLIER, 0.25f);
       },
       "(vec3(1.0) - vec3(1.0)) * 0.25000", "(1.0 - 1.0) * 0.25000"},
      {"blend, multiply", ID_ZSL_BLEND, [](BaseContainer*) {}, "mulCompVec3(vec3(1.0), vec3(1.0)) * 1.00000",
       "(1.0 * 1.0) * 1.00000"},
      {"blend in a mode that is no mode", ID_ZSL_BLEND, [](BaseContainer* bc) { bc->SetLong(ZSLBLEND_MODE, 99); },
       "(vec3(1.0) + vec3(1.0)) * 1.00000", "(1.0 + 1.0) * 1.00000"},
  };
  // Values outside the known choices fall back: direction 0 acts as u, and blend mode 99 adds,
  // although a blend left untouched multiplies.
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new shader for each row keeps settings from leaking into the next. Both forms are read
    // from the same shader, so producing one must not disturb the other.
    BaseShader* s = node(c.type);
    c.set(settings(s));
    EXPECT_EQ(expression(s, 1), c.vectorForm);
    EXPECT_EQ(expression(s, 0), c.realForm);
  }
}

TEST_F(ZslExpressionTest, NestedBlendsUseTheSameResultKind) {
  BaseShader* outer = node(ID_ZSL_BLEND);
  BaseShader* inner = shader(ID_ZSL_BLEND, outer);
  BaseShader* noise = shader(ID_ZSL_NOISE, inner);
  // The tree is outer with slot B to inner, and inner with slot A to noise; the other two slots
  // stay empty.
  settings(outer)->SetLink(ZSLBLEND_SHADER_B, inner);
  settings(outer)->SetLong(ZSLBLEND_MODE, ZSLBLEND_ADD);
  settings(inner)->SetLink(ZSLBLEND_SHADER_A, noise);
  settings(noise)->SetLong(ZSLNOISE_OUTPUT, ZSLNOISE_OUTPUT_GREY);

  EXPECT_EQ(expression(outer, 1),
            "(vec3(1.0) + mulCompVec3((vec3(noise(mulCompVec2(getTexCoords(0) * 10.0, vec2(1.00000, 1.00000)))) * "
            "1.00000), vec3(1.0)) * 1.00000) * 1.00000");
  // The kind asked of the outer blend reaches every level: the constants are 1.0, the inner
  // product uses a plain multiplication sign, and the grey noise is not wrapped in vec3.
  EXPECT_EQ(expression(outer, 0),
            "(1.0 + ((noise(mulCompVec2(getTexCoords(0) * 10.0, vec2(1.00000, 1.00000))) * 1.00000) * 1.0) * "
            "1.00000) * 1.00000");
}

TEST_F(ZslExpressionTest, BlendTakesOnlyZslNodeShaders) {
  BaseShader* blend = node(ID_ZSL_BLEND);
  // Both sub-shaders exist and are linked, yet neither can supply a node expression, so each slot
  // falls back to the constant.
  settings(blend)->SetLink(ZSLBLEND_SHADER_A, shader(ID_ZSL_SHADER, blend));
  settings(blend)->SetLink(ZSLBLEND_SHADER_B, shader(Xbitmap, blend));
  EXPECT_EQ(expression(blend, 1), "mulCompVec3(vec3(1.0), vec3(1.0)) * 1.00000");

  // A link to a shader that is gone counts as missing too.
  BaseShader* gone = shader(ID_ZSL_NOISE, blend);
  settings(blend)->SetLink(ZSLBLEND_SHADER_A, gone);
  // Freed while still linked, so the blend has to notice that the link leads nowhere.
  BaseShader::Free(gone);
  EXPECT_EQ(expression(blend, 0), "(1.0 * 1.0) * 1.00000");
}

TEST_F(ZslExpressionTest, BlendsLinkedInACircleEndWithTheConstant) {
  BaseShader* a = node(ID_ZSL_BLEND);
  BaseShader* b = node(ID_ZSL_BLEND);
  settings(a)->SetLong(ZSLBLEND_MODE, ZSLBLEND_ADD);
  settings(b)->SetLong(ZSLBLEND_MODE, ZSLBLEND_SUBTRACT);
  settings(a)->SetLink(ZSLBLEND_SHADER_A, b);
  settings(b)->SetLink(ZSLBLEND_SHADER_B, a);
  // a, then b, then a again, which stands as the constant.
  EXPECT_EQ(expression(a, 1), "((vec3(1.0) - vec3(1.0)) * 1.00000 + vec3(1.0)) * 1.00000");
  // Starting from b, slot A is empty and slot B leads to a. The way from a back to b is cut to
  // 1.0, so a gives (1.0 + 1.0) * 1.00000, which b subtracts from 1.0.
  EXPECT_EQ(expression(b, 0), "(1.0 - (1.0 + 1.0) * 1.00000) * 1.00000");

  BaseShader* self = node(ID_ZSL_BLEND);
  settings(self)->SetLink(ZSLBLEND_SHADER_A, self);
  settings(self)->SetLink(ZSLBLEND_SHADER_B, self);
  // A blend linked to itself is cut at once in both slots, as if they were empty.
  EXPECT_EQ(expression(self, 1), "mulCompVec3(vec3(1.0), vec3(1.0)) * 1.00000");
}

// The chain is cut below its 256th blend, as before, but no longer silently.
TEST_F(ZslExpressionTest, BlendChainBeyondTheDepthLimitIsCutWithAConsoleLine) {
  std::vector<BaseShader*> chain;
  for (int i = 0; i < 300; ++i) {
    chain.push_back(node(ID_ZSL_BLEND));
    settings(chain.back())->SetLong(ZSLBLEND_MODE, ZSLBLEND_ADD);
    // Each blend hangs in slot A of the one before it. Slot B stays empty, so every level adds
    // 1.0.
    if (i > 0) settings(chain[i - 1])->SetLink(ZSLBLEND_SHADER_A, chain.back());
  }
  const std::string cut = expression(chain.front(), 0);
  // From index 44 to 299 there are 256 blends, exactly the limit. The chain from the front is cut
  // after index 255, so both have the same depth and give the same text.
  EXPECT_EQ(cut, expression(chain[44], 0)) << "the 256 blends from the 45th on reach the end of the chain";
  std::string innermost = "1.0";
  // Builds the expected text from the inside out: the first round gives (1.0 + 1.0) * 1.00000, and
  // each later one wraps the result again.
  for (int level = 0; level < 256; ++level) innermost = "(" + innermost + " + 1.0) * 1.00000";
  EXPECT_EQ(cut, innermost);
  // Said for the first chain only: the one from the 45th blend fits.
  EXPECT_EQ(host_.console(), std::vector<std::string>{"ZSL blend shaders are nested deeper than 256 levels: the "
                                                      "deeper levels are left out."});
}

TEST_F(ZslExpressionTest, FallbacksWithoutANode) {
  // These are built directly and not through the host, so they have no node to read settings from
  // and must still return an expression.
  ZslNoiseShader noise;
  ZslGradientShader gradient;
  ZslNormalShader normal;
  ZslBlendShader blend;
  // The fallback texts are not uniform: three shaders say Vector(1.0) where the blend says
  // vec3(1.0), and the normal shader puts its real constant in parentheses.
  EXPECT_EQ(noise.getZslExpression(1), "Vector(1.0)");
  EXPECT_EQ(noise.getZslExpression(0), "1.0");
  EXPECT_EQ(gradient.getZslExpression(1), "Vector(1.0)");
  EXPECT_EQ(gradient.getZslExpression(0), "1.0");
  EXPECT_EQ(normal.getZslExpression(1), "Vector(1.0)");
  EXPECT_EQ(normal.getZslExpression(0), "(1.0)");
  EXPECT_EQ(blend.getZslExpression(1), "vec3(1.0)");
  EXPECT_EQ(blend.getZslExpression(0), "1.0");
}

TEST(ZslNumberTest, FiveDigitsAfterThePoint) {
  // Digits beyond the fifth are rounded, not cut: 0.123456 becomes 0.12346, while 1e-6 vanishes to
  // 0.00000. Large values keep all their digits before the point.
  const std::pair<Real, const char*> table[] = {{0.8f, "0.80000"},      {1.0f, "1.00000"},          {-0.5f, "-0.50000"},
                                                {0.0f, "0.00000"},      {1234.5f, "1234.50000"},    {1e-6f, "0.00000"},
                                                {0.123456f, "0.12346"}, {100000.0f, "100000.00000"}};
  for (const auto& [value, text] : table) EXPECT_EQ(zslNumber(value), text) << value;
  // Colours keep their component order, unlike the scale of a noise over positions.
  EXPECT_EQ(colourToZslVec3(Vector(0.1f, 0.2f, 0.3f)), "vec3(0.10000, 0.20000, 0.30000)");
}

}  // namespace

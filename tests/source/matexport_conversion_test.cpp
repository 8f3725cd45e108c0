// The standard-material conversion: the type from the first enabled channel of transparency, reflection and
// specular, the values by their formulas, the copied channel shaders and the channel switches of the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/StandardMaterial.h"
#include "source/shader/StandardMaterialConversion.h"
#include "tests/source/matexport_test_support.h"

namespace {

using matexporttest::MaterialExportTest;

// Converts a standard material into a custom one and checks the type, values, switches and shader
// links that result. A test sets up the source through in(), on() and hostShader(), calls
// convert(), then reads the target through out(). Fields the conversion leaves alone keep the
// defaults of a newly allocated custom material, so a target must be fresh wherever a check
// expects an untouched value. The test owns the target and frees it, also when it swaps in a new
// one midway.
class ConversionTest : public MaterialExportTest {
 public:
  ConversionTest() {
    standard_ = material(Mmaterial);
    standard_->SetName(String("Old paint"));
    custom_ = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  }
  // Frees whichever target is current, so code that replaces custom_ must free the old one first
  // and leave a valid pointer behind.
  ~ConversionTest() override { BaseMaterial::Free(custom_); }

  BaseContainer& in() { return *standard_->GetDataInstance(); }
  // Looked up through the pointer on each call, so it stays right after custom_ has been replaced;
  // a reference kept from before the replacement would dangle.
  BaseContainer& out() { return *custom_->GetDataInstance(); }
  bool convert() {
    // The target is passed as the plugin data behind the material, the source as the material
    // itself.
    return convertStandardMaterial(static_cast<CustomZorvanMaterial*>(custom_->GetNodeData()), standard_);
  }
  void on(LONG channel) { SetChannelState(standard_, channel, TRUE); }

  // A shader of the standard material linked in its parameter.
  BaseShader* hostShader(LONG linkId) { return linkedShader(standard_, linkId, Xbitmap); }
  BaseShader* customLink(LONG id) { return static_cast<BaseShader*>(out().GetLink(id, doc(), Xbase)); }

  BaseMaterial* standard_;
  BaseMaterial* custom_;
};

struct Case {
  const char* what;
  // Runs on a source whose settings have just been emptied, so it has to switch on every channel
  // the case relies on.
  std::function<void(ConversionTest&)> setup;
  std::function<void(ConversionTest&)> check;
};

TEST_F(ConversionTest, TypeAndValuesFollowTheFirstEnabledChannel) {
  const std::vector<Case> cases = {
      {"transparency with blur 0.5 wins over reflection",
       [](ConversionTest& t) {
         t.on(CHANNEL_TRANSPARENCY);
         t.on(CHANNEL_REFLECTION);
         t.in().SetReal(MATERIAL_TRANSPARENCY_BLUR, 0.5f);
         t.in().SetReal(MATERIAL_TRANSPARENCY_REFRACTION, 1.33f);
         t.in().SetVector(MATERIAL_TRANSPARENCY_COLOR, Vector(0.9f, 0.8f, 0.7f));
         t.in().SetReal(MATERIAL_TRANSPARENCY_BRIGHTNESS, 0.5f);
         t.in().SetReal(MATERIAL_REFLECTION_BRIGHTNESS, 1.0f);
         t.in().SetVector(MATERIAL_COLOR_COLOR, Vector(0.1f));
       },
       [](ConversionTest& t) {
         EXPECT_EQ(t.out().GetLong(ZMAT_TYPE), ZMAT_TYPE_GLOSSY_TRANSPARENT);
         // Both blurred cases in this table fit 5000 * (1 - blur) + 25: a blur of 0.5 gives 2525
         // here, and 0.2 gives 4025 further down.
         EXPECT_EQ(t.out().GetReal(ZMAT_EXPONENT), 2525.0f);
         EXPECT_EQ(t.out().GetReal(ZMAT_EXPONENT_TEX_B), 15.0f);
         EXPECT_EQ(t.out().GetReal(ZMAT_MEDIUM_IOR), 1.33f);
         EXPECT_EQ(t.out().GetLong(ZMAT_ABSORPTION_KIND), ZMAT_SPECTRUM_RGB);
         EXPECT_EQ(t.out().GetVector(ZMAT_ABSORPTION_RGB), Vector(0.9f, 0.8f, 0.7f));
         // Ten times the transparency brightness: 0.5 gives 5, and the next case, with brightness
         // absent and read as 1, gives 10. The colour itself is copied unscaled.
         EXPECT_EQ(t.out().GetReal(ZMAT_ABSORPTION_RGB_SCALE), 5.0f);
         // The source colour was set to 0.1, so the default white shows that a transparent result
         // does not take it over.
         EXPECT_EQ(t.out().GetVector(ZMAT_ALBEDO_RGB), Vector(1.0f));  // untouched
         // This is the default index. Had the reflection brightness of 1 been used, it would be
         // 11, as in the mirror case.
         EXPECT_EQ(t.out().GetReal(ZMAT_PHONG_IOR), 1.6f);             // reflection ignored
         EXPECT_TRUE(t.out().GetBool(ZMAT_MEDIUM_ENABLE));
         EXPECT_TRUE(t.out().GetBool(ZMAT_EXPONENT_ENABLE));
       }},
      {"transparency without blur gives a specular material and keeps the exponent",
       [](ConversionTest& t) { t.on(CHANNEL_TRANSPARENCY); },
       [](ConversionTest& t) {
         EXPECT_EQ(t.out().GetLong(ZMAT_TYPE), ZMAT_TYPE_SPECULAR);
         // Without blur neither the exponent nor its texture scale is written; 1000 and 1 are the
         // defaults.
         EXPECT_EQ(t.out().GetReal(ZMAT_EXPONENT), 1000.0f);
         EXPECT_EQ(t.out().GetReal(ZMAT_EXPONENT_TEX_B), 1.0f);
         EXPECT_EQ(t.out().GetReal(ZMAT_ABSORPTION_RGB_SCALE), 10.0f);  // brightness absent reads 1
         EXPECT_FALSE(t.out().GetBool(ZMAT_ALBEDO_ENABLE));
         EXPECT_TRUE(t.out().GetBool(ZMAT_SPECULAR_OPTIONS_ENABLE));
       }},
      {"reflection 1 without blur is a mirror-like Phong",
       [](ConversionTest& t) {
         t.on(CHANNEL_REFLECTION);
         // Specular is on as well, to show that reflection is looked at first: the values checked
         // below are those of the reflection.
         t.on(CHANNEL_SPECULAR);
         t.in().SetReal(MATERIAL_REFLECTION_BRIGHTNESS, 1.0f);
         t.in().SetVector(MATERIAL_COLOR_COLOR, Vector(0.5f, 0.25f, 1.0f));
         t.in().SetReal(MATERIAL_COLOR_BRIGHTNESS, 0.75f);
       },
       [](ConversionTest& t) {
         EXPECT_EQ(t.out().GetLong(ZMAT_TYPE), ZMAT_TYPE_PHONG);
         // The index follows 10 * brightness squared + 1: brightness 1 gives 11, and 0.5 in the
         // next case gives 10 * 0.25 + 1 = 3.5.
         EXPECT_EQ(t.out().GetReal(ZMAT_PHONG_IOR), 11.0f);
         // Zero blur has its own value; the formula for blurred materials would give 5025.
         EXPECT_EQ(t.out().GetReal(ZMAT_EXPONENT), 100000.0f);
         EXPECT_EQ(t.out().GetReal(ZMAT_EXPONENT_TEX_B), 15.0f);
         EXPECT_EQ(t.out().GetVector(ZMAT_ALBEDO_RGB), Vector(0.5f, 0.25f, 1.0f));
         // Colour and brightness are carried over as separate fields and not multiplied together.
         EXPECT_EQ(t.out().GetReal(ZMAT_ALBEDO_RGB_SCALE), 0.75f);
         EXPECT_TRUE(t.out().GetBool(ZMAT_PHONG_OPTIONS_ENABLE));
       }},
      {"reflection 0.5 with blur 0.2",
       [](ConversionTest& t) {
         t.on(CHANNEL_REFLECTION);
         t.in().SetReal(MATERIAL_REFLECTION_BRIGHTNESS, 0.5f);
         t.in().SetReal(MATERIAL_REFLECTION_BLUR, 0.2f);
       },
       [](ConversionTest& t) {
         EXPECT_EQ(t.out().GetReal(ZMAT_PHONG_IOR), 3.5f);
         // 0.2 has no exact binary form, so the result may be off in the last digits. The cases
         // with 0.5 are exact and can use plain equality.
         EXPECT_FLOAT_EQ(t.out().GetReal(ZMAT_EXPONENT), 4025.0f);
       }},
      {"specular width 0.5 and height 1",
       [](ConversionTest& t) {
         t.on(CHANNEL_SPECULAR);
         t.in().SetReal(MATERIAL_SPECULAR_WIDTH, 0.5f);
         t.in().SetReal(MATERIAL_SPECULAR_HEIGHT, 1.0f);
       },
       [](ConversionTest& t) {
         EXPECT_EQ(t.out().GetLong(ZMAT_TYPE), ZMAT_TYPE_PHONG);
         EXPECT_EQ(t.out().GetReal(ZMAT_EXPONENT), 62.5f);
         // The expected value is worked out in double and rounded once to Real: 0.7042 + 1 =
         // 1.7042. Exact equality holds just when the conversion rounds in the same way; the next
         // check gives the readable value.
         EXPECT_EQ(t.out().GetReal(ZMAT_PHONG_IOR), Real(100.0 * 0.007042253521126761 + 1.0));
         EXPECT_NEAR(t.out().GetReal(ZMAT_PHONG_IOR), 1.704f, 0.0005f);
         EXPECT_EQ(t.out().GetReal(ZMAT_EXPONENT_TEX_B), 15.0f);
       }},
      {"no such channel and the Oren-Nayar model",
       [](ConversionTest& t) {
         t.in().SetLong(MATERIAL_ILLUMINATION_MODEL, 2);
         t.in().SetVector(MATERIAL_COLOR_COLOR, Vector(0.2f, 0.4f, 0.6f));
         t.in().SetReal(MATERIAL_COLOR_BRIGHTNESS, 1.0f);
       },
       [](ConversionTest& t) {
         EXPECT_EQ(t.out().GetLong(ZMAT_TYPE), ZMAT_TYPE_OREN_NAYAR);
         EXPECT_EQ(t.out().GetVector(ZMAT_ALBEDO_RGB), Vector(0.2f, 0.4f, 0.6f));
         EXPECT_TRUE(t.out().GetBool(ZMAT_SIGMA_ENABLE));
       }},
      {"a plain material is diffuse; a luminance without shader still emits",
       [](ConversionTest& t) {
         t.on(CHANNEL_LUMINANCE);
         t.in().SetVector(MATERIAL_LUMINANCE_COLOR, Vector(1.0f, 0.5f, 0.0f));
         t.in().SetReal(MATERIAL_LUMINANCE_BRIGHTNESS, 2.0f);
       },
       [](ConversionTest& t) {
         EXPECT_EQ(t.out().GetLong(ZMAT_TYPE), ZMAT_TYPE_DIFFUSE);
         // The source colour is absent and reads as black with brightness 0. As the defaults are
         // not black, this shows that the missing values were written over them.
         EXPECT_EQ(t.out().GetVector(ZMAT_ALBEDO_RGB), Vector(0.0f));
         EXPECT_EQ(t.out().GetReal(ZMAT_ALBEDO_RGB_SCALE), 0.0f);
         EXPECT_TRUE(t.out().GetBool(ZMAT_EMISSION_ENABLE));
         EXPECT_EQ(t.out().GetLong(ZMAT_EMISSION_KIND), ZMAT_SPECTRUM_RGB);
         EXPECT_EQ(t.out().GetVector(ZMAT_EMISSION_RGB), Vector(1.0f, 0.5f, 0.0f));
         EXPECT_EQ(t.out().GetReal(ZMAT_EMISSION_RGB_SCALE), 2.0f);
         EXPECT_EQ(t.customLink(ZMAT_EMISSION_SHADER), nullptr);
       }},
      {"bump and displacement switched on without shaders are ignored",
       [](ConversionTest& t) {
         t.on(CHANNEL_BUMP);
         t.on(CHANNEL_DISPLACEMENT);
         t.on(CHANNEL_NORMAL);
         t.in().SetReal(MATERIAL_BUMP_STRENGTH, 50.0f);
       },
       [](ConversionTest& t) {
         EXPECT_FALSE(t.out().GetBool(ZMAT_BUMP_ENABLE));
         EXPECT_FALSE(t.out().GetBool(ZMAT_DISPLACEMENT_ENABLE));
         EXPECT_FALSE(t.out().GetBool(ZMAT_NORMAL_MAP_ENABLE));
         // A strength of 50 would give 0.5 if it were used; the default of 0.001 shows that a bump
         // without a shader leaves the scale alone too.
         EXPECT_EQ(t.out().GetReal(ZMAT_BUMP_TEX_B), 0.001f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConversionTest& t = *this;
    // A new target for each case, since values written by an earlier case would otherwise pass for
    // defaults in the "untouched" checks.
    BaseMaterial::Free(custom_);
    custom_ = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
    // Clears the values and channel switches of the previous case. Without it, transparency from
    // the first case would still decide the type in all later ones. The name survives this, as the
    // check after the conversion shows.
    standard_->GetDataInstance()->FlushAll();
    c.setup(t);
    ASSERT_TRUE(convert());
    EXPECT_EQ(toStdString(custom_->GetName()), "Old paint");
    c.check(t);
  }
}

// Channel shaders are copied into the custom material, which owns the copies; the host material keeps its own.
TEST_F(ConversionTest, ChannelShadersAreCopiedWithTheirStrengths) {
  BaseShader* colour = hostShader(MATERIAL_COLOR_SHADER);
  // A setting on the source shader, so that the test can tell a real copy from a new, empty shader
  // of the same kind.
  colour->GetDataInstance()->SetFilename(1000, Filename("paint.jpg"));
  hostShader(MATERIAL_LUMINANCE_SHADER);
  hostShader(MATERIAL_BUMP_SHADER);
  hostShader(MATERIAL_NORMAL_SHADER);
  hostShader(MATERIAL_DISPLACEMENT_SHADER);
  hostShader(MATERIAL_SPECULAR_COLOR_SHADER);
  hostShader(MATERIAL_ALPHA_SHADER);
  // The colour channel is not in this list, yet its shader is expected in the result: the albedo
  // does not wait for that switch here.
  for (LONG channel : {CHANNEL_LUMINANCE, CHANNEL_BUMP, CHANNEL_NORMAL, CHANNEL_DISPLACEMENT, CHANNEL_SPECULAR,
                       CHANNEL_SPECULARCOLOR, CHANNEL_ALPHA})
    on(channel);
  in().SetReal(MATERIAL_BUMP_STRENGTH, 50.0f);
  in().SetReal(MATERIAL_DISPLACEMENT_STRENGTH, 20.0f);
  ASSERT_TRUE(convert());

  EXPECT_EQ(out().GetLong(ZMAT_TYPE), ZMAT_TYPE_PHONG);
  BaseShader* albedo = static_cast<BaseShader*>(out().GetLink(ZMAT_ALBEDO_SHADER, nullptr, Xbase));
  ASSERT_NE(albedo, nullptr);
  // A different object with the same file name: the shader was duplicated, not shared with the
  // host material.
  EXPECT_NE(albedo, colour);
  EXPECT_EQ(albedo->GetDataInstance()->GetFilename(1000), Filename("paint.jpg"));
  std::vector<BaseShader*> owned;
  for (BaseShader* s = custom_->GetFirstShader(); s; s = s->GetNext()) owned.push_back(s);
  // One copy for each of the seven shaders linked above, with no duplicates and none left out.
  EXPECT_EQ(owned.size(), 7u);
  for (LONG link : {ZMAT_ALBEDO_SHADER, ZMAT_EMISSION_SHADER, ZMAT_BUMP_SHADER, ZMAT_NORMAL_MAP_SHADER,
                    ZMAT_DISPLACEMENT_SHADER, ZMAT_EXPONENT_SHADER, ZMAT_BLEND_SHADER}) {
    SCOPED_TRACE(link);
    auto* linked = static_cast<BaseShader*>(out().GetLink(link, nullptr, Xbase));
    // A link must point into the custom material's own shader list. A link to a host shader would
    // depend on the lifetime of another material.
    EXPECT_NE(std::find(owned.begin(), owned.end(), linked), owned.end());
  }
  EXPECT_TRUE(out().GetBool(ZMAT_BUMP_ENABLE));
  // Strengths are divided by 100: 50 becomes 0.5, and the displacement's 20 becomes 0.2.
  EXPECT_EQ(out().GetReal(ZMAT_BUMP_TEX_B), 0.5f);
  EXPECT_TRUE(out().GetBool(ZMAT_NORMAL_MAP_ENABLE));
  EXPECT_TRUE(out().GetBool(ZMAT_DISPLACEMENT_ENABLE));
  EXPECT_FLOAT_EQ(out().GetReal(ZMAT_DISPLACEMENT_TEX_B), 0.2f);
  // The alpha shader gives transparency unless the alpha flag is set: the factor becomes 1 - v.
  EXPECT_TRUE(out().GetBool(ZMAT_BLEND_ENABLE));
  // The factor is B * v + C, so -1 and 1 invert the shader: a value of 0.25 gives 0.75.
  EXPECT_EQ(out().GetReal(ZMAT_BLEND_TEX_B), -1.0f);
  EXPECT_EQ(out().GetReal(ZMAT_BLEND_TEX_C), 1.0f);
  EXPECT_EQ(standard_->GetDataInstance()->GetLink(MATERIAL_COLOR_SHADER, doc(), Xbase), colour);
}

TEST_F(ConversionTest, AlphaWithTheAlphaFlagKeepsTheFactorAndTransparentResultsIgnoreAlphaAndColour) {
  hostShader(MATERIAL_ALPHA_SHADER);
  on(CHANNEL_ALPHA);
  in().SetBool(MATERIAL_ALPHA_FLAG, TRUE);
  ASSERT_TRUE(convert());
  EXPECT_TRUE(out().GetBool(ZMAT_BLEND_ENABLE));
  EXPECT_EQ(out().GetReal(ZMAT_BLEND_TEX_B), 1.0f);
  EXPECT_EQ(out().GetReal(ZMAT_BLEND_TEX_C), 0.0f);

  // Just the target is renewed. The source keeps its alpha shader, switch and flag from the first
  // half, so a blend that is off below means alpha was ignored, not missing.
  BaseMaterial::Free(custom_);
  custom_ = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  hostShader(MATERIAL_COLOR_SHADER);
  on(CHANNEL_TRANSPARENCY);
  ASSERT_TRUE(convert());
  EXPECT_EQ(out().GetLong(ZMAT_TYPE), ZMAT_TYPE_SPECULAR);
  EXPECT_FALSE(out().GetBool(ZMAT_BLEND_ENABLE));
  EXPECT_EQ(out().GetLink(ZMAT_ALBEDO_SHADER, nullptr), nullptr);
  // The source has both a colour and an alpha shader linked, so an empty list shows that unused
  // shaders are not copied either.
  EXPECT_EQ(custom_->GetFirstShader(), nullptr);
}

TEST_F(ConversionTest, OtherMaterialsPassOnlyTheirNameAndMissingPiecesFail) {
  BaseMaterial* other = customMaterial("Other", ZMAT_TYPE_PHONG);
  // A source that is not a standard material still counts as success, but its Phong type is not
  // taken over: the target stays at the default diffuse type.
  EXPECT_TRUE(convertStandardMaterial(static_cast<CustomZorvanMaterial*>(custom_->GetNodeData()), other));
  EXPECT_EQ(toStdString(custom_->GetName()), "Other");
  EXPECT_EQ(out().GetLong(ZMAT_TYPE), ZMAT_TYPE_DIFFUSE);

  EXPECT_FALSE(convertStandardMaterial(static_cast<CustomZorvanMaterial*>(custom_->GetNodeData()), nullptr));
  EXPECT_FALSE(convertStandardMaterial(nullptr, standard_));
  // Allocated here and inserted nowhere, so it belongs to no document. The conversion refuses it
  // although it is a standard material, and the test has to free it itself.
  BaseMaterial* loose = BaseMaterial::Alloc(Mmaterial);
  EXPECT_FALSE(convertStandardMaterial(static_cast<CustomZorvanMaterial*>(custom_->GetNodeData()), loose));
  BaseMaterial::Free(loose);
}

}  // namespace

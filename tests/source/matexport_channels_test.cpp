// The channel builders and the ZSL and spectrum value sources, called directly on one material's settings:
// switches, constants, texture indices, ZSL code with texture placeholders, the parameter groups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sdk/material/Spectrum.h"
#include "source/shader/ChannelBuilders.h"
#include "source/shader/ChannelValueSources.h"
#include "source/shader/ZslShader.h"
#include "tests/source/matexport_test_support.h"

namespace {

using matexporttest::MaterialExportTest;

// Calls the channel builders directly on one material's settings and checks which form of
// parameter comes back: none, a constant, a texture index or shader code. A test writes switches,
// values and links into the container, passes it to a builder with the material data, a texture
// list and the export context, then downcasts the result. The builders append to the list they are
// given, so an index depends on what the list already holds and on the order of the calls.
// Settings a test leaves alone keep the new material's defaults, and several expected values rest
// on them.
class ChannelTest : public MaterialExportTest {
 public:
  // The image file is empty because these tests compare its path and the texture's settings and
  // look at no pixels. The material must exist before the accessors below are used, since they go
  // through mat_.
  ChannelTest() {
    plugintest::writeFile(dir_ / "scene/tex/wood.jpg", "");
    mat_ = customMaterial("Wood", ZMAT_TYPE_DIFFUSE);
    context();
  }

  BaseContainer* bc() { return mat_->GetDataInstance(); }
  CustomZorvanMaterial* data() { return static_cast<CustomZorvanMaterial*>(mat_->GetNodeData()); }
  ExportContext* ctx() { return &context(); }

  // The code of a shader form of any class.
  template <class Shader, class Param>
  static std::string codeOf(const Reference<Param>& param) {
    // The cast gives null for an absent channel as well as for a constant or texture, so each of
    // these yields the marker text and the comparison fails with a readable message instead of
    // dereferencing null.
    auto* shader = dynamic_cast<Shader*>(param.get());
    return shader && shader->shader_info ? shader->shader_info->code.toStdString() : "(no shader form)";
  }

  BaseMaterial* mat_;
  // Shared by the builder calls of one test. A parameter's texture_index is a position in this
  // list, so clearing or reordering it between calls would change the expected indices.
  TextureList textures_;
};

// The builders of every channel class, for the table below.
struct Builder {
  const char* name;
  LONG switchId;
  LONG link;
  // Takes the fixture and the list as arguments, so a table entry holds no state of its own. It
  // reduces the differing reference types of the builders to whether a parameter was made.
  std::function<bool(ChannelTest&, TextureList&)> present;
};

TEST_F(ChannelTest, ASwitchedOffChannelIsAbsentWhateverItsLinkAndConstant) {
  // The builders return references to different parameter classes, so the outer lambda is generic
  // and the inner one turns each result into a bool. The builder is captured by value because the
  // returned lambda is stored in the table after this call has ended.
  auto wdp = [](auto make) {
    return [make](ChannelTest& t, TextureList& list) {
      return make(t.data(), String("Wood"), t.bc(), list, t.ctx()).nonNull();
    };
  };
  const std::vector<Builder> builders = {
      {"albedo", ZMAT_ALBEDO_ENABLE, ZMAT_ALBEDO_SHADER, wdp(makeAlbedoChannel)},
      {"emission", ZMAT_EMISSION_ENABLE, ZMAT_EMISSION_SHADER, wdp(makeEmissionChannel)},
      {"absorption layer", ZMAT_ABSORPTION_LAYER_ENABLE, ZMAT_ABSORPTION_LAYER_SHADER, wdp(makeAbsorptionLayerChannel)},
      {"sigma", ZMAT_SIGMA_ENABLE, ZMAT_SIGMA_SHADER, wdp(makeSigmaChannel)},
      {"exponent", ZMAT_EXPONENT_ENABLE, ZMAT_EXPONENT_SHADER, wdp(makeExponentChannel)},
      {"bump", ZMAT_BUMP_ENABLE, ZMAT_BUMP_SHADER, wdp(makeBumpChannel)},
      {"displacement", ZMAT_DISPLACEMENT_ENABLE, ZMAT_DISPLACEMENT_SHADER, wdp(makeDisplacementChannel)},
      {"alpha", ZMAT_BLEND_ENABLE, ZMAT_BLEND_SHADER, wdp(makeAlphaChannel)},
      {"normal map", ZMAT_NORMAL_MAP_ENABLE, ZMAT_NORMAL_MAP_SHADER, wdp(makeNormalMapChannel)},
      {"colour group", ZMAT_DST_TRANSMITTANCE_ENABLE, ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_SHADER,
       [](ChannelTest& t, TextureList& list) {
         // A group builder needs the group's base id as an extra argument, so it does not fit the
         // wrapper above. Its link is likewise the base plus the shader offset.
         return makeGroupColourChannel(t.data(), ZMAT_DST_TRANSMITTANCE, String("Wood"), t.bc(), list, t.ctx())
             .nonNull();
       }},
      {"scalar group", ZMAT_ROUGHNESS_ENABLE, ZMAT_ROUGHNESS + ZMAT_GROUP_SHADER,
       [](ChannelTest& t, TextureList& list) {
         return makeGroupScalarChannel(t.data(), ZMAT_ROUGHNESS, String("Wood"), t.bc(), list, t.ctx()).nonNull();
       }},
  };
  for (const Builder& b : builders) {
    SCOPED_TRACE(b.name);
    // The link is set before the switch is turned off, so absence can only come from the switch.
    // Turning it on again with the same link then has to give a parameter, which shows that the
    // link itself was usable.
    linkBitmap(mat_, b.link, "wood.jpg");
    bc()->SetBool(b.switchId, FALSE);
    // A fresh list for each builder makes the expected size exactly 1 and leaves textures_ empty
    // for the checks after the loop.
    TextureList list;
    // An absent channel must not leave a texture behind either: an orphan entry would shift the
    // indices of the channels built after it.
    EXPECT_FALSE(b.present(*this, list));
    EXPECT_TRUE(list.empty());
    bc()->SetBool(b.switchId, TRUE);
    EXPECT_TRUE(b.present(*this, list));
    EXPECT_EQ(list.size(), 1u);
  }

  // Without settings or without a document nothing is read.
  bc()->SetBool(ZMAT_ALBEDO_ENABLE, TRUE);
  EXPECT_FALSE(makeAlbedoChannel(data(), String("Wood"), nullptr, textures_, ctx()).nonNull());
  // The albedo is switched on and still linked to the bitmap from the loop, so the missing
  // document, passed as the first null, is what makes the result absent.
  ExportContext noDocument(nullptr, Filename(toHostString(dir_ / "scene/other.zvs")), nullptr, 0, 1, 1, 0, 0, 0, 0);
  EXPECT_FALSE(makeAlbedoChannel(data(), String("Wood"), bc(), textures_, &noDocument).nonNull());
  EXPECT_TRUE(textures_.empty());
}

TEST_F(ChannelTest, UnlinkedChannelsAreTheirConstantOrAbsent) {
  // Switching the channels on rules out the switch as the reason for an absent result. What
  // remains is whether a channel has a constant to use when no shader is linked.
  for (LONG id : {ZMAT_SIGMA_ENABLE, ZMAT_EMISSION_ENABLE, ZMAT_BUMP_ENABLE, ZMAT_DISPLACEMENT_ENABLE,
                  ZMAT_NORMAL_MAP_ENABLE, ZMAT_BLEND_ENABLE})
    bc()->SetBool(id, TRUE);
  auto sigma = makeSigmaChannel(data(), String("Wood"), bc(), textures_, ctx());
  // The setting is a single-precision 0.2 and the parameter holds a double. Widening keeps the
  // rounding error, hence 0.20000000298023224 and not 0.2.
  EXPECT_EQ(dynamic_cast<Zorvan::ConstantWavelengthIndependentParam*>(sigma.get())->value, 0.20000000298023224);
  // This builder gives no constant even with emission on; the constant emission comes from
  // makeSpectrumParam, tested further down.
  EXPECT_TRUE(makeEmissionChannel(data(), String("Wood"), bc(), textures_, ctx()).isNull());
  EXPECT_TRUE(makeBumpChannel(data(), String("Wood"), bc(), textures_, ctx()).isNull());
  EXPECT_TRUE(makeDisplacementChannel(data(), String("Wood"), bc(), textures_, ctx()).isNull());
  EXPECT_TRUE(makeNormalMapChannel(data(), String("Wood"), bc(), textures_, ctx()).isNull());
  auto alpha = makeAlphaChannel(data(), String("Wood"), bc(), textures_, ctx());
  EXPECT_EQ(dynamic_cast<Zorvan::ConstantDisplacementParam*>(alpha.get())->value, 0.5);
  EXPECT_TRUE(textures_.empty());
}

// One bitmap shader linked in two channels gives two textures; a texture appended to a list of two is the
// third.
TEST_F(ChannelTest, TexturesAreAppendedInChannelOrder) {
  // Two placeholder entries occupy indices 0 and 1, so the first texture a builder appends must
  // get 2. A builder that counted from zero for its own channel would fail here.
  textures_.push_back(Zorvan::Texture());
  textures_.push_back(Zorvan::Texture());
  BaseShader* wood = linkBitmap(mat_, ZMAT_ALBEDO_SHADER, "wood.jpg");
  // The same shader object serves both channels. The textures are still separate entries because
  // settings such as smoothing and scale belong to the channel, as the differing smooth flags
  // below show.
  bc()->SetLink(ZMAT_BUMP_SHADER, wood);
  bc()->SetBool(ZMAT_BUMP_ENABLE, TRUE);
  bc()->SetBool(ZMAT_BUMP_TEX_SMOOTH, TRUE);
  auto albedo = makeAlbedoChannel(data(), String("Wood"), bc(), textures_, ctx());
  auto bump = makeBumpChannel(data(), String("Wood"), bc(), textures_, ctx());
  EXPECT_EQ(dynamic_cast<Zorvan::TextureWavelengthDependentParam*>(albedo.get())->texture_index, 2);
  EXPECT_EQ(dynamic_cast<Zorvan::TextureDisplacementParam*>(bump.get())->texture_index, 3);
  ASSERT_EQ(textures_.size(), 4u);
  EXPECT_FALSE(textures_[2].smooth);
  EXPECT_TRUE(textures_[3].smooth);
  // The bump scale was not set, so this is its default. It is compared with the widened float
  // because the double 0.001 is a slightly different number.
  EXPECT_EQ(textures_[3].b, double(0.001f));
  EXPECT_EQ(textures_[3].path.toStdString(), dir_ / "scene/tex/wood.jpg");
}

// The channel shader's texture files join the material's list; every occurrence of a set file's placeholder
// becomes its index, the placeholders of unset files stay.
TEST_F(ChannelTest, ZslChannelShaderTexturesAndPlaceholders) {
  textures_.push_back(Zorvan::Texture());
  textures_.push_back(Zorvan::Texture());
  BaseShader* zsl = linkedShader(mat_, ZMAT_ALBEDO_SHADER, ID_ZSL_SHADER);
  zsl->GetDataInstance()->SetString(ZSLSHADER_CODE,
                                    String("def eval(vec3 pos) vec3: t($tex01$) * t($tex01$) + t($tex02$)"));
  // Just the first file is set. With two entries already in the list it becomes index 2, so both
  // uses of $tex01$ turn into 2 while $tex02$ is left as text.
  zsl->GetDataInstance()->SetFilename(ZSLSHADER_TEXTURE_1, Filename("maps/grain.png"));
  auto albedo = makeAlbedoChannel(data(), String("Wood"), bc(), textures_, ctx());
  EXPECT_EQ((codeOf<Zorvan::ShaderWavelengthDependentParam>(albedo)),
            "def eval(vec3 pos) vec3: t(2) * t(2) + t($tex02$)");
  ASSERT_EQ(textures_.size(), 3u);
  // No such file is created by the test, and the path comes through as it was entered.
  EXPECT_EQ(textures_[2].path.toStdString(), "maps/grain.png");
  EXPECT_EQ(textures_[2].exponent, double(2.2f));

  // With the code entry removed the result is still a parameter, holding the text "no shader". A
  // null shader, by contrast, gives no parameter at all.
  zsl->GetDataInstance()->RemoveData(ZSLSHADER_CODE);
  Reference<Zorvan::ShaderInfo> info = makeZslShaderParam(data(), zsl, textures_, ctx(), "ignored", 1);
  EXPECT_EQ(info->code.toStdString(), "no shader");
  EXPECT_TRUE(info->params.empty());
  EXPECT_TRUE(info->includes.empty());
  EXPECT_TRUE(makeZslShaderParam(data(), nullptr, textures_, ctx(), "", 0).isNull());
}

// A node shader's code: the prelude, the channel's head and the expression for the channel's class.
TEST_F(ChannelTest, ZslNodeShadersGetThePreludeAndTheirChannelsHead) {
  // Pins the length of the prelude, so an accidental edit, even of white space, is noticed. The
  // comparisons below use the constant itself and would not catch one.
  EXPECT_EQ(std::string(ZSL_NODE_SHADER_PRELUDE).size(), 251u);
  // The node's two colours are left at their defaults; the expected code prints them with five
  // decimals.
  const std::string white = "vec3(1.00000, 1.00000, 1.00000)";
  const std::string black = "vec3(0.00000, 0.00000, 0.00000)";
  bc()->SetBool(ZMAT_NORMAL_MAP_ENABLE, TRUE);
  linkedShader(mat_, ZMAT_NORMAL_MAP_SHADER, ID_ZSL_NORMAL);
  auto normal = makeNormalMapChannel(data(), String("Wood"), bc(), textures_, ctx());
  // A vector channel takes the node's expression as it is, under a head that receives a position
  // and returns vec3.
  EXPECT_EQ((codeOf<Zorvan::ShaderVec3Param>(normal)), std::string(ZSL_NODE_SHADER_PRELUDE) +
                                                           "def eval(vec3 pos) vec3: lerp(" + white + ", " + black +
                                                           ", minCosTheta())");
  bc()->SetBool(ZMAT_DISPLACEMENT_ENABLE, TRUE);
  linkedShader(mat_, ZMAT_DISPLACEMENT_SHADER, ID_ZSL_NORMAL);
  auto displacement = makeDisplacementChannel(data(), String("Wood"), bc(), textures_, ctx());
  // The same kind of node in a scalar channel needs a head without arguments that returns real, so
  // the vector expression is wrapped in Vec3ToReal.
  EXPECT_EQ((codeOf<Zorvan::ShaderDisplacementParam>(displacement)), std::string(ZSL_NODE_SHADER_PRELUDE) +
                                                                         "def eval() real: Vec3ToReal(lerp(" + white +
                                                                         ", " + black + ", minCosTheta()))");
  EXPECT_TRUE(textures_.empty());
}

TEST_F(ChannelTest, ParameterGroups) {
  // The coating thickness constant is held in micrometres and exported in metres; its texture is not scaled.
  bc()->SetBool(ZMAT_COATING_THICKNESS_ENABLE, TRUE);
  bc()->SetReal(ZMAT_COATING_THICKNESS + ZMAT_GROUP_VALUE, 1000.0f);
  auto thickness = makeGroupScalarChannel(data(), ZMAT_COATING_THICKNESS, String("Wood"), bc(), textures_, ctx());
  // 1000 micrometres times 1e-6 is 0.001 metres.
  EXPECT_EQ(dynamic_cast<Zorvan::ConstantWavelengthIndependentParam*>(thickness.get())->value, 0.001);
  // The constant of 1000 stays set, so the next result shows that a linked texture takes
  // precedence over it.
  linkBitmap(mat_, ZMAT_COATING_THICKNESS + ZMAT_GROUP_SHADER, "wood.jpg");
  thickness = makeGroupScalarChannel(data(), ZMAT_COATING_THICKNESS, String("Wood"), bc(), textures_, ctx());
  EXPECT_EQ(dynamic_cast<Zorvan::TextureWavelengthIndependentParam*>(thickness.get())->texture_index, 0);
  EXPECT_EQ(textures_[0].b, 1.0);
  EXPECT_EQ(textures_[0].exponent, 1.0);

  // Colour groups: peak fields from their offsets; tabulated gives the group's RGB values.
  BaseContainer& data = *bc();
  data.SetBool(ZMAT_COATING_ABSORPTION_ENABLE, TRUE);
  data.SetLong(ZMAT_COATING_ABSORPTION + ZMAT_GROUP_SPECTRUM_KIND, ZMAT_SPECTRUM_PEAK);
  data.SetReal(ZMAT_COATING_ABSORPTION + ZMAT_GROUP_BASE_VALUE, 0.25f);
  // The local container named data hides the fixture's method of that name, hence this->data()
  // from here on.
  auto peak = makeGroupColourChannel(this->data(), ZMAT_COATING_ABSORPTION, String("Wood"), bc(), textures_, ctx());
  auto* peakSpectrum = dynamic_cast<Zorvan::PeakSpectrum*>(
      dynamic_cast<Zorvan::ConstantWavelengthDependentParam*>(peak.get())->spectrum.get());
  ASSERT_NE(peakSpectrum, nullptr);
  // Start, width and peak value were not set and are the group's defaults; the base value of 0.25
  // is the one field this test wrote.
  EXPECT_EQ(peakSpectrum->peak_min, 450.0);
  EXPECT_EQ(peakSpectrum->peak_width, 200.0);
  EXPECT_EQ(peakSpectrum->peak_value, 1.0);
  EXPECT_EQ(peakSpectrum->base_value, 0.25);
  data.SetLong(ZMAT_COATING_ABSORPTION + ZMAT_GROUP_SPECTRUM_KIND, ZMAT_SPECTRUM_TABULATED);
  auto tabulated =
      makeGroupColourChannel(this->data(), ZMAT_COATING_ABSORPTION, String("Wood"), bc(), textures_, ctx());
  auto* rgb = dynamic_cast<Zorvan::RGBSpectrum*>(
      dynamic_cast<Zorvan::ConstantWavelengthDependentParam*>(tabulated.get())->spectrum.get());
  ASSERT_NE(rgb, nullptr);
  // The two 0.8f factors are multiplied in single precision and widened afterwards, giving about
  // 0.64; multiplying as doubles would not compare equal. The outer parentheses keep the commas in
  // the braces from splitting the macro's arguments.
  EXPECT_EQ(rgb->rgb, (Vec3d{double(0.8f * 0.8f), double(0.8f * 0.8f), double(0.8f * 0.8f)}));
  EXPECT_EQ(rgb->gamma, double(2.2f));

  // A base outside the eight groups has no switch: always absent.
  EXPECT_TRUE(makeGroupScalarChannel(this->data(), 10001, String("Wood"), bc(), textures_, ctx()).isNull());
  EXPECT_TRUE(makeGroupColourChannel(this->data(), 18000, String("Wood"), bc(), textures_, ctx()).isNull());
}

TEST_F(ChannelTest, BaseEmissionByItsKind) {
  // Emission is off at this point, so there is no base emission whatever kind is stored.
  EXPECT_TRUE(makeSpectrumParam(data(), String("Wood"), bc(), ctx()).isNull());
  bc()->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  struct Case {
    LONG kind;
    int32_t spectrumType;
  };
  // Tabulated comes last on purpose of the code after the loop, which reads the kind left by the
  // final pass. Here it gives a regular spectrum, unlike the colour groups, where it gives RGB.
  for (const Case& c : {Case{ZMAT_SPECTRUM_RGB, Zorvan::SPECTRUM_TYPE_RGB},
                        Case{ZMAT_SPECTRUM_BLACKBODY, Zorvan::SPECTRUM_TYPE_BLACKBODY},
                        Case{ZMAT_SPECTRUM_PEAK, Zorvan::SPECTRUM_TYPE_PEAK},
                        Case{ZMAT_SPECTRUM_UNIFORM, Zorvan::SPECTRUM_TYPE_UNIFORM},
                        Case{ZMAT_SPECTRUM_TABULATED, Zorvan::SPECTRUM_TYPE_REGULAR}}) {
    SCOPED_TRACE(c.kind);
    bc()->SetLong(ZMAT_EMISSION_KIND, c.kind);
    auto param = makeSpectrumParam(data(), String("Wood"), bc(), ctx());
    auto* constant = dynamic_cast<Zorvan::ConstantWavelengthDependentParam*>(param.get());
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->spectrum->getType(), c.spectrumType);
  }
  // The tabulated wavelengths read 400 and 700 when absent; the empty text gives two values 0.1.
  Reference<Zorvan::WavelengthDependentParam> tabulated = makeSpectrumParam(data(), String(), bc(), ctx());
  auto* regular = dynamic_cast<Zorvan::RegularSpectrum*>(
      dynamic_cast<Zorvan::ConstantWavelengthDependentParam*>(tabulated.get())->spectrum.get());
  EXPECT_EQ(regular->start_wavelength, 400.0);
  EXPECT_EQ(regular->end_wavelength, 700.0);
  EXPECT_EQ(regular->num_values, 2);

  // A kind that matches none of the five gives no emission, although the channel is still switched
  // on.
  bc()->SetLong(ZMAT_EMISSION_KIND, 6500);
  EXPECT_TRUE(makeSpectrumParam(data(), String("Wood"), bc(), ctx()).isNull());
}

}  // namespace

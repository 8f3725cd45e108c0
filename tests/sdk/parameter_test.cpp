/*
 * Pins the exact XML text, type codes, dependency visits and cloning of the material parameter
 * families. Small builders make shader infos and a grey spectrum, the tests wrap these in
 * parameters, and writtenText captures what a parameter or channel writer puts on a stream.
 * Expected strings count every tab, so a change of depth in the nesting fails a test. The clone
 * tests rewrite include paths on a copy, which reveals whether it still shares its shader info
 * with the source.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "material_test_support.h"
#include "sdk/material/DisplacementParam.h"
#include "sdk/material/ShaderInfo.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/VolumeParam.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"
#include "sdk/scene/NodeVisitor.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// Adds no includes, so the written shader element holds the code line alone.
Reference<ShaderInfo> codeOnly(const char* code) {
  Reference<ShaderInfo> info(new ShaderInfo());
  info->code = String(code);
  return info;
}

// The code is the same for each call, so one expected string can serve several families. The
// include path is what the gather and update visitors act on.
Reference<ShaderInfo> withInclude(const char* include) {
  Reference<ShaderInfo> info = codeOnly("def eval() real : 1");
  info->includes.push_back(String(include));
  return info;
}

// Each call makes a new spectrum, so parameters built from separate calls never share one.
Reference<Spectrum> grey() { return Reference<Spectrum>(new RGBSpectrum(Vec3d{0.5, 0.5, 0.5}, 2.2)); }

// One channel of each family, written by its channel writer at depth 2 as a material kind's doWriteXML does.
TEST(ParamElementTest, ChannelElementsAtDepthTwo) {
  // Depth 2 puts the channel tag at three tabs, and the parameter's text is that of depth 4. This
  // form writes its line one level deeper than the depth it is given, hence five tabs before the
  // constant.
  EXPECT_EQ(testsupport::writtenText([](OStream& s) {
              writeWavelengthIndependentParamElement(
                  s, 2, "exponent",
                  Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(5000)));
            }),
            "\t\t\t<exponent>\n\t\t\t\t\t<constant>5000</constant>\n\t\t\t</exponent>\n");
  // The same depth 4 gives four tabs here, because a displacement constant opens its tag at the
  // given depth and puts the number on its own line at five.
  EXPECT_EQ(testsupport::writtenText([](OStream& s) {
              writeDisplacementParamElement(s, 2, "bump",
                                            Reference<DisplacementParam>(new ConstantDisplacementParam(0.5)));
            }),
            "\t\t\t<bump>\n\t\t\t\t<constant>\n\t\t\t\t\t0.5\n\t\t\t\t</constant>\n\t\t\t</bump>\n");
  EXPECT_EQ(testsupport::writtenText([](OStream& s) {
              writeWavelengthDependentParamElement(
                  s, 2, "albedo", Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(0)));
            }),
            "\t\t\t<albedo>\n\t\t\t\t<texture>\n\t\t\t\t\t<texture_index>0</texture_index>\n\t\t\t\t</texture>\n"
            "\t\t\t</albedo>\n");
  // The outer shader element belongs to the form and the inner one holds the code as CDATA.
  // Without includes, nothing stands between them.
  EXPECT_EQ(testsupport::writtenText([](OStream& s) {
              writeVec3ParamElement(s, 2, "normal_map",
                                    Reference<Vec3Param>(new ShaderVec3Param(codeOnly("def eval() vec3 : n"))));
            }),
            "\t\t\t<normal_map>\n\t\t\t\t<shader>\n\t\t\t\t\t<shader><![CDATA[def eval() vec3 : n]]></shader>\n"
            "\t\t\t\t</shader>\n\t\t\t</normal_map>\n");
}

// A null reference must leave out the channel tag too, not write an empty pair. The four writers
// share one stream, so output from any of them fails the test.
TEST(ParamElementTest, NullParameterWritesNothing) {
  EXPECT_EQ(testsupport::writtenText([](OStream& s) {
              writeWavelengthDependentParamElement(s, 2, "albedo", Reference<WavelengthDependentParam>());
              writeWavelengthIndependentParamElement(s, 2, "sigma", Reference<WavelengthIndependentParam>());
              writeDisplacementParamElement(s, 2, "bump", Reference<DisplacementParam>());
              writeVec3ParamElement(s, 2, "normal_map", Reference<Vec3Param>());
            }),
            "");
}

// Holding the write call as a std::function hides the parameter's class, so rows of different
// families can sit in one array.
struct FormCase {
  const char* label;
  std::function<void(OStream&, unsigned)> write;
  int32_t type;
  std::string expected;  // at depth 1
};

// The lambda captures the reference by value: the callers pass temporaries, and the copy keeps the
// parameter alive until the loop calls write. A capture by reference would dangle once the table
// is built.
template <class Param>
FormCase formCase(const char* label, const Reference<Param>& param, const std::string& expected) {
  return {label, [param](OStream& s, unsigned depth) { param->writeXML(s, depth); }, param->getType(), expected};
}

TEST(ParamFormTest, EveryFormWritesItsElement) {
  const std::string rgbAt2 = "\t\t<rgb>\n\t\t\t<rgb>0.5 0.5 0.5</rgb>\n\t\t\t<gamma>2.2</gamma>\n\t\t</rgb>\n";
  // Includes come before the code. The two wavelength families, displacement and vec3 must all
  // give this same text.
  const std::string shaderWithInclude =
      "\t<shader>\n\t\t<include>lib.zsl</include>\n\t\t<shader><![CDATA[def eval() real : 1]]></shader>\n"
      "\t</shader>\n";
  const std::string textureMinusOne = "\t<texture>\n\t\t<texture_index>-1</texture_index>\n\t</texture>\n";
  // A constant without a spectrum still writes both its tags, with nothing between them. A voxel
  // path is ordinary element text, so its ampersand is escaped, while shader code sits in CDATA
  // and needs no escaping.
  const FormCase cases[] = {
      formCase("wd constant", Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(grey())),
               "\t<constant>\n" + rgbAt2 + "\t</constant>\n"),
      formCase("wd constant without spectrum",
               Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(Reference<Spectrum>())),
               "\t<constant>\n\t</constant>\n"),
      formCase("wd shader",
               Reference<WavelengthDependentParam>(new ShaderWavelengthDependentParam(withInclude("lib.zsl"))),
               shaderWithInclude),
      formCase("wd texture", Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(-1)),
               textureMinusOne),
      // One line one level deeper, none at the given depth.
      formCase("wi constant", Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(1.0)),
               "\t\t<constant>1</constant>\n"),
      formCase("wi shader",
               Reference<WavelengthIndependentParam>(new ShaderWavelengthIndependentParam(withInclude("lib.zsl"))),
               shaderWithInclude),
      formCase("wi texture", Reference<WavelengthIndependentParam>(new TextureWavelengthIndependentParam(-1)),
               textureMinusOne),
      // The number alone on the middle line.
      formCase("disp constant", Reference<DisplacementParam>(new ConstantDisplacementParam(1.0)),
               "\t<constant>\n\t\t1\n\t</constant>\n"),
      formCase("disp shader", Reference<DisplacementParam>(new ShaderDisplacementParam(withInclude("lib.zsl"))),
               shaderWithInclude),
      formCase("disp texture", Reference<DisplacementParam>(new TextureDisplacementParam(-1)), textureMinusOne),
      formCase("vec3 shader", Reference<Vec3Param>(new ShaderVec3Param(withInclude("lib.zsl"))), shaderWithInclude),
      formCase("vec3 texture", Reference<Vec3Param>(new TextureVec3Param(-1)), textureMinusOne),
      formCase("volume constant", Reference<VolumeParam>(new ConstantVolumeParam(grey())),
               "\t<constant>\n" + rgbAt2 + "\t</constant>\n"),
      // The code is written as stored, unescaped.
      formCase("volume shader",
               Reference<VolumeParam>(new ShaderVolumeParam(String("def eval() real : a < b && c"), false)),
               "\t<shader>\n\t\t<shader><![CDATA[def eval() real : a < b && c]]></shader>\n"
               "\t\t<wavelength_dependent>false</wavelength_dependent>\n\t</shader>\n"),
      formCase("volume voxel", Reference<VolumeParam>(new VoxelVolumeParam(String("smoke & fire.vox"), true)),
               "\t<voxel>\n\t\t<voxeldata_path>smoke &amp; fire.vox</voxeldata_path>\n"
               "\t\t<wavelength_dependent>true</wavelength_dependent>\n\t</voxel>\n"),
  };
  for (const FormCase& c : cases) {
    // Rows of all families fail at the same EXPECT_EQ, so the label is what tells them apart.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { c.write(s, 1); }), c.expected);
  }
}

// A code has a meaning only together with its family. In the wavelength and displacement families
// constant is 0, shader 1 and texture 2; vec3 has no constant here, so its shader is 0 and its
// texture 1. For volumes, 2 is the voxel form.
TEST(ParamFormTest, TypeCodes) {
  EXPECT_EQ(ConstantWavelengthDependentParam(grey()).getType(), 0);
  EXPECT_EQ(ShaderWavelengthDependentParam(codeOnly("")).getType(), 1);
  EXPECT_EQ(TextureWavelengthDependentParam(0).getType(), 2);
  EXPECT_EQ(ConstantWavelengthIndependentParam(0).getType(), 0);
  EXPECT_EQ(ShaderWavelengthIndependentParam(codeOnly("")).getType(), 1);
  EXPECT_EQ(TextureWavelengthIndependentParam(0).getType(), 2);
  EXPECT_EQ(ConstantDisplacementParam(0).getType(), 0);
  EXPECT_EQ(ShaderDisplacementParam(codeOnly("")).getType(), 1);
  EXPECT_EQ(TextureDisplacementParam(0).getType(), 2);
  EXPECT_EQ(ShaderVec3Param(codeOnly("")).getType(), 0);
  EXPECT_EQ(TextureVec3Param(0).getType(), 1);
  EXPECT_EQ(ConstantVolumeParam(grey()).getType(), 0);
  EXPECT_EQ(ShaderVolumeParam(String(), true).getType(), 1);
  EXPECT_EQ(VoxelVolumeParam(String(), true).getType(), 2);
}

// Every shader form forwards the dependency passes to its shader info; constants and textures have nothing.
template <class Param, class ShaderForm, class... Others>
void expectOnlyShaderFormGathers(const Reference<Others>&... others) {
  Reference<Param> shader(new ShaderForm(withInclude("lib/a.zsl")));
  // One visitor serves the shader form and the others, so a single dependency at the end shows
  // both that the shader form added its include and that the rest added nothing.
  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  shader->visit(gather, nullptr);
  (others->visit(gather, nullptr), ...);
  ASSERT_EQ(gather.dependencies.size(), 1u);
  EXPECT_EQ(gather.dependencies[0], "lib/a.zsl");
}

// The family and its shader form are named explicitly, and the remaining forms are deduced from
// the arguments. Vec3 passes just a texture, having no constant to pass.
TEST(ParamFormTest, ShaderFormsPassTheVisitorToTheirShaderInfo) {
  expectOnlyShaderFormGathers<WavelengthDependentParam, ShaderWavelengthDependentParam>(
      Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(grey())),
      Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(0)));
  expectOnlyShaderFormGathers<WavelengthIndependentParam, ShaderWavelengthIndependentParam>(
      Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(1)),
      Reference<WavelengthIndependentParam>(new TextureWavelengthIndependentParam(0)));
  expectOnlyShaderFormGathers<DisplacementParam, ShaderDisplacementParam>(
      Reference<DisplacementParam>(new ConstantDisplacementParam(1)),
      Reference<DisplacementParam>(new TextureDisplacementParam(0)));
  expectOnlyShaderFormGathers<Vec3Param, ShaderVec3Param>(Reference<Vec3Param>(new TextureVec3Param(0)));
}

// A shader form's copy has its own shader info: rewriting the copy's includes leaves the source's paths.
template <class Param, class ShaderForm>
void expectShaderCloneIndependent() {
  Reference<ShaderForm> source(new ShaderForm(withInclude("a.zsl")));
  const std::string sourceText = testsupport::writtenText([&](OStream& s) { source->writeXML(s, 0); });
  Reference<Param> copy = source->clone();
  // A count of 1 means this reference is the sole owner: clone left no extra count that would keep
  // the object from being freed.
  EXPECT_EQ(copy->getRefCount(), 1);
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { copy->writeXML(s, 0); }), sourceText);

  // The update pass replaces include paths found in pathMap. Had clone copied just the pointer to
  // the shader info, this visit to the copy would change the source's path as well.
  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  update.pathMap.set(String("a.zsl"), String("/moved/a.zsl"));
  copy->visit(update, nullptr);
  EXPECT_EQ(source->shader_info->includes[0], "a.zsl");
  EXPECT_EQ(static_cast<ShaderForm*>(copy.get())->shader_info->includes[0], "/moved/a.zsl");
  EXPECT_NE(static_cast<ShaderForm*>(copy.get())->shader_info.get(), source->shader_info.get());
}

TEST(ParamFormTest, ShaderFormClonesAreIndependent) {
  expectShaderCloneIndependent<WavelengthDependentParam, ShaderWavelengthDependentParam>();
  expectShaderCloneIndependent<WavelengthIndependentParam, ShaderWavelengthIndependentParam>();
  expectShaderCloneIndependent<DisplacementParam, ShaderDisplacementParam>();
  expectShaderCloneIndependent<Vec3Param, ShaderVec3Param>();
}

TEST(ParamFormTest, ConstantAndTextureClonesCopyTheirValues) {
  Reference<ConstantWavelengthDependentParam> constant(new ConstantWavelengthDependentParam(grey()));
  Reference<WavelengthDependentParam> constantCopy = constant->clone();
  auto* copiedConstant = static_cast<ConstantWavelengthDependentParam*>(constantCopy.get());
  ASSERT_TRUE(copiedConstant->spectrum);
  EXPECT_NE(copiedConstant->spectrum.get(), constant->spectrum.get());
  // The spectrum is held by reference, so it needs a deep copy: changing the copy's gamma must
  // leave the source at 2.2. The cast relies on grey() making an RGBSpectrum.
  static_cast<RGBSpectrum*>(copiedConstant->spectrum.get())->gamma = 1;
  EXPECT_EQ(static_cast<RGBSpectrum*>(constant->spectrum.get())->gamma, 2.2);

  // A constant may have no spectrum, and clone must then carry the null over instead of copying
  // through it.
  Reference<WavelengthDependentParam> nullCopy = ConstantWavelengthDependentParam(Reference<Spectrum>()).clone();
  EXPECT_FALSE(static_cast<ConstantWavelengthDependentParam*>(nullCopy.get())->spectrum);

  // Reading through the raw pointer works because the temporary reference returned by clone lives
  // to the end of the full expression, comparison included.
  EXPECT_EQ(
      static_cast<ConstantWavelengthIndependentParam*>(ConstantWavelengthIndependentParam(0.75).clone().get())->value,
      0.75);
  EXPECT_EQ(static_cast<ConstantDisplacementParam*>(ConstantDisplacementParam(-2).clone().get())->value, -2);
  EXPECT_EQ(
      static_cast<TextureWavelengthDependentParam*>(TextureWavelengthDependentParam(3).clone().get())->texture_index,
      3);
  EXPECT_EQ(static_cast<TextureWavelengthIndependentParam*>(TextureWavelengthIndependentParam(4).clone().get())
                ->texture_index,
            4);
  EXPECT_EQ(static_cast<TextureDisplacementParam*>(TextureDisplacementParam(5).clone().get())->texture_index, 5);
  EXPECT_EQ(static_cast<TextureVec3Param*>(TextureVec3Param(6).clone().get())->texture_index, 6);
}

}  // namespace
}  // namespace Zorvan

// The ZSL channel shader: its placeholder code turns into the default function of the channel it is linked
// into, once, inside a custom material.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/host/DataTypes.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/shader_test_support.h"

namespace {

using shadertest::ShaderPluginTest;
using shadertest::utf8;

const char* const kVectorDefault = "def eval(vec3 pos) vec3:\n\tvec3(0.8)";
const char* const kRealDefault = "def eval(vec3 pos) real:\n\t1.0";
const char* const kNoArgumentDefault = "def eval() real:\n\t0.0";
// The comparisons are exact, so the space before the colon, which the other defaults lack, belongs
// to the expected text.
const char* const kNormalMapDefault = "def eval(vec3 pos) vec3 :\n\tvec3(0.0, 0.0, 1.0)";

class ZslChannelShaderTest : public ShaderPluginTest {
 protected:
  static std::string code(BaseShader* s) { return utf8(s->GetDataInstance()->GetString(ZSLSHADER_CODE)); }
};

TEST_F(ZslChannelShaderTest, NewShaderHoldsThePlaceholder) {
  // Created without an owner, so there is no material whose links could decide on a default.
  BaseShader* s = shader(ID_ZSL_SHADER, nullptr);
  const BaseContainer& bc = *s->GetDataInstance();
  // Only the code has an entry at first; the texture parameters are offered by the description but
  // hold no data yet.
  EXPECT_EQ(bc.GetEntryCount(), 1);
  EXPECT_EQ(code(s), "default");
  // Messages outside any material change nothing.
  EXPECT_TRUE(s->Message(1));
  EXPECT_EQ(code(s), "default");
  BaseShader::Free(s);
}

TEST_F(ZslChannelShaderTest, DefaultCodeFollowsTheLinkedChannel) {
  // Pairs the material parameter that links the shader with the code it must then receive. There
  // are four groups: a vec3 result, a real result, a function without arguments, and the normal
  // map's constant vector.
  const std::pair<LONG, const char*> table[] = {{ZMAT_ALBEDO_SHADER, kVectorDefault},
                                                {ZMAT_EMISSION_SHADER, kVectorDefault},
                                                {ZMAT_ABSORPTION_LAYER_SHADER, kVectorDefault},
                                                {10016, kVectorDefault},
                                                {16016, kVectorDefault},
                                                {ZMAT_EXPONENT_SHADER, kRealDefault},
                                                {ZMAT_SIGMA_SHADER, kRealDefault},
                                                {11016, kRealDefault},
                                                {12016, kRealDefault},
                                                {13016, kRealDefault},
                                                {14016, kRealDefault},
                                                {15016, kRealDefault},
                                                {17016, kRealDefault},
                                                {ZMAT_BUMP_SHADER, kNoArgumentDefault},
                                                {ZMAT_DISPLACEMENT_SHADER, kNoArgumentDefault},
                                                {ZMAT_BLEND_SHADER, kNoArgumentDefault},
                                                {ZMAT_NORMAL_MAP_SHADER, kNormalMapDefault}};
  for (const auto& [link, expected] : table) {
    SCOPED_TRACE(link);
    // A new material for each link keeps the channels apart: a shader linked in two of them takes
    // the default of whichever group is tested first.
    BaseMaterial* mat = material();
    BaseShader* s = linkedShader(mat, link, ID_ZSL_SHADER);
    // Message 42 triggers the replacement here and message 1 does in the tests below, so it does
    // not hang on one of these two types.
    EXPECT_TRUE(s->Message(42));
    EXPECT_EQ(code(s), expected);
  }
}

TEST_F(ZslChannelShaderTest, FirstMatchingGroupWinsAndCodeIsReplacedOnce) {
  BaseMaterial* mat = material();
  BaseShader* s = linkedShader(mat, ZMAT_BUMP_SHADER, ID_ZSL_SHADER);
  // The shader is now linked as bump and as albedo. Albedo wins although it was linked second, so
  // the order of the groups decides and not the order of linking.
  mat->GetDataInstance()->SetLink(ZMAT_ALBEDO_SHADER, s);
  s->Message(1);
  EXPECT_EQ(code(s), kVectorDefault);

  // Once replaced it stays, whatever the links say; typing the placeholder again brings the default back.
  mat->GetDataInstance()->SetLink(ZMAT_ALBEDO_SHADER, nullptr);
  s->Message(1);
  EXPECT_EQ(code(s), kVectorDefault);
  // Only the bump link is left by now, so the placeholder turns into the function without
  // arguments rather than the vec3 one.
  s->SetParameter(DescID(DescLevel(ZSLSHADER_CODE)), GeData(String("default")));
  s->Message(1);
  EXPECT_EQ(code(s), kNoArgumentDefault);

  // The placeholder is matched with its case: a capital D makes it ordinary code, which is kept.
  s->SetParameter(DescID(DescLevel(ZSLSHADER_CODE)), GeData(String("Default")));
  s->Message(1);
  EXPECT_EQ(code(s), "Default");
}

TEST_F(ZslChannelShaderTest, UnlinkedShaderInAMaterialIsUnhandled) {
  BaseMaterial* mat = material();
  // The material owns the shader, but none of its parameters links to it.
  BaseShader* s = shader(ID_ZSL_SHADER, mat);
  s->Message(1);
  EXPECT_EQ(code(s), "unhandled channel");
  // The text written by the first message is no longer the placeholder, so a second message leaves
  // it alone.
  s->Message(1);
  EXPECT_EQ(code(s), "unhandled channel");
}

TEST_F(ZslChannelShaderTest, OtherOwnersLeaveThePlaceholder) {
  // A host material.
  BaseMaterial* standard = material(Mmaterial);
  BaseShader* inStandard = shader(ID_ZSL_SHADER, standard);
  // Being linked in a channel is not enough; the material must also be a custom one.
  standard->GetDataInstance()->SetLink(MATERIAL_COLOR_SHADER, inStandard);
  inStandard->Message(1);
  EXPECT_EQ(code(inStandard), "default");

  // A blend shader inside a custom material.
  BaseMaterial* mat = material();
  BaseShader* blend = linkedShader(mat, ZMAT_ALBEDO_SHADER, ID_ZSL_BLEND);
  // The direct owner is the blend shader, not the material, although the blend itself is linked as
  // albedo.
  BaseShader* inBlend = shader(ID_ZSL_SHADER, blend);
  inBlend->Message(1);
  EXPECT_EQ(code(inBlend), "default");
}

TEST_F(ZslChannelShaderTest, DescriptionOffersCodeAndTextures) {
  BaseShader* s = shader(ID_ZSL_SHADER, material());
  Description d;
  LONG flags = 0;
  ASSERT_TRUE(static_cast<ShaderData*>(s->GetNodeData())->GetDDescription(s, &d, flags));
  // Besides returning true, the call has to set this flag, which starts out clear.
  EXPECT_EQ(flags & DESCFLAGS_DESC_LOADED, DESCFLAGS_DESC_LOADED);
  const std::pair<LONG, LONG> ids[] = {{ZSLSHADER_TEXTURE_1, DTYPE_FILENAME},
                                       {ZSLSHADER_TEXTURE_2, DTYPE_FILENAME},
                                       {ZSLSHADER_TEXTURE_3, DTYPE_FILENAME},
                                       {ZSLSHADER_CODE, DTYPE_STRING}};
  for (const auto& [id, dtype] : ids) {
    bool found = false;
    // Id and data type must both match, so a parameter offered under another type counts as
    // missing.
    for (const DescriptionElement& e : d.HostElements()) found = found || (e.id[0].id == id && e.id[0].dtype == dtype);
    EXPECT_TRUE(found) << id;
  }

  // With the host state reset, a shader object built on its own and given no node reports that it
  // has no description.
  HostState::get().reset();
  Description missing;
  EXPECT_FALSE(ZslShader().GetDDescription(nullptr, &missing, flags));
}

TEST_F(ZslChannelShaderTest, LinkedObjectOfAParameter) {
  BaseMaterial* mat = material();
  BaseShader* s = linkedShader(mat, ZMAT_EMISSION_SHADER, ID_ZSL_SHADER);
  EXPECT_EQ(getLinkedObject(mat, ZMAT_EMISSION_SHADER), s);
  EXPECT_EQ(getLinkedObject(mat, ZMAT_ALBEDO_SHADER), nullptr);
  // This parameter exists for the material but holds no linked object, so the answer is null, as
  // it is for a null material below.
  EXPECT_EQ(getLinkedObject(mat, ZMAT_TYPE), nullptr);
  EXPECT_EQ(getLinkedObject(nullptr, ZMAT_TYPE), nullptr);
}

TEST_F(ZslChannelShaderTest, NodeShaderDescriptionsOfferTheirParameters) {
  struct Case {
    LONG type;
    std::vector<std::pair<LONG, LONG>> ids;
  };
  // The same id means different things in different shaders: 1600 is a link in the blend, a real
  // in the gradient and a colour in the normal shader. Ids are therefore listed per shader type.
  const Case cases[] = {
      {ID_ZSL_NOISE,
       {{1500, DTYPE_LONG},
        {1503, DTYPE_LONG},
        {1506, DTYPE_VECTOR},
        {1507, DTYPE_REAL},
        {1508, DTYPE_LONG},
        {1511, DTYPE_COLOR},
        {1512, DTYPE_COLOR}}},
      {ID_ZSL_BLEND, {{1600, DTYPE_BASELISTLINK}, {1601, DTYPE_BASELISTLINK}, {1602, DTYPE_LONG}, {1606, DTYPE_REAL}}},
      {ID_ZSL_GRADIENT, {{1600, DTYPE_REAL}, {1604, DTYPE_LONG}, {1605, DTYPE_COLOR}, {1606, DTYPE_COLOR}}},
      {ID_ZSL_NORMAL, {{1600, DTYPE_COLOR}, {1601, DTYPE_COLOR}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Description d;
    ASSERT_TRUE(host_.describe(shader(c.type, material()), d));
    for (const auto& [id, dtype] : c.ids) {
      // The lookup gets the id together with its type and returns null when the description has no
      // such parameter.
      const BaseContainer* bc = d.GetParameterI(DescID(DescLevel(id, dtype, 0)));
      EXPECT_NE(bc, nullptr) << id;
    }
  }
}

}  // namespace

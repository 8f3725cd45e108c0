// Every material type exported from one custom material of a document and written by the scene writer: the
// material, medium and linked nodes with their textures, ZSL shader code, spectra of each kind, media and the
// alpha blend pair, compared with the scenes in tests/data/material_export.
#include <gtest/gtest.h>

#include "platform/host/BaseMaterial.h"
#include "source/shader/ZslNodeShaderIds.h"
#include "source/shader/ZslShader.h"
#include "tests/source/matexport_test_support.h"

namespace {

using matexporttest::MaterialExportTest;

class MaterialGoldenTest : public MaterialExportTest {
 protected:
  void expectScene(const char* goldenName) {
    const std::string written = writtenScene();
    EXPECT_EQ(written, golden(goldenName)) << written;
  }

  // A ZSL channel shader with the code and, when given, its first texture file.
  BaseShader* linkZslCode(BaseMaterial* mat, LONG linkId, const char* code, const char* texture1 = nullptr) {
    BaseShader* s = linkedShader(mat, linkId, ID_ZSL_SHADER);
    s->GetDataInstance()->SetString(ZSLSHADER_CODE, String(code));
    if (texture1) s->GetDataInstance()->SetFilename(ZSLSHADER_TEXTURE_1, Filename(texture1));
    return s;
  }
};

// Albedo from a bitmap shader found beside the document, bump from a ZSL node shader, normal map from a ZSL
// channel shader with a texture, blackbody base emission on the second light layer of the export, back-face
// emission and shadow catching.
TEST_F(MaterialGoldenTest, Diffuse) {
  plugintest::writeFile(dir_ / "scene/tex/plaster.jpg", "");
  BaseMaterial* mat = customMaterial("Plaster", ZMAT_TYPE_DIFFUSE);
  BaseContainer* bc = mat->GetDataInstance();
  linkBitmap(mat, ZMAT_ALBEDO_SHADER, "plaster.jpg");
  bc->SetBool(ZMAT_BUMP_ENABLE, TRUE);
  linkedShader(mat, ZMAT_BUMP_SHADER, ID_ZSL_NORMAL);
  bc->SetBool(ZMAT_NORMAL_MAP_ENABLE, TRUE);
  linkZslCode(mat, ZMAT_NORMAL_MAP_SHADER, "def eval(vec3 pos) vec3: sample($tex01$) + sample($tex01$)", "normals.png");
  bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  bc->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_BLACKBODY);
  bc->SetReal(ZMAT_EMISSION_BB_TEMPERATURE, 6500.0f);
  bc->SetReal(ZMAT_EMISSION_BB_GAIN, 2.0f);
  bc->SetLong(ZMAT_EMISSION_LAYER, 3);
  bc->SetBool(ZMAT_BACKFACE_EMIT, TRUE);
  bc->SetBool(ZMAT_SHADOW_CATCHER, TRUE);
  context().getOrAssignId(7);

  EXPECT_EQ(exportMaterial(mat), 3u);
  expectScene("diffuse.zvs");
}

// Sigma and albedo both from bitmap shaders (sigma's texture comes first), RGB base emission, an emission
// texture.
TEST_F(MaterialGoldenTest, OrenNayar) {
  for (const char* image : {"rough.png", "felt.png", "glow.png"})
    plugintest::writeFile(dir_ / (std::string("scene/tex/") + image), "");
  BaseMaterial* mat = customMaterial("Felt", ZMAT_TYPE_OREN_NAYAR);
  BaseContainer* bc = mat->GetDataInstance();
  linkBitmap(mat, ZMAT_SIGMA_SHADER, "rough.png");
  bc->SetBool(ZMAT_SIGMA_TEX_SMOOTH, TRUE);
  bc->SetReal(ZMAT_SIGMA_TEX_A, 0.25f);
  linkBitmap(mat, ZMAT_ALBEDO_SHADER, "felt.png");
  bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  bc->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_RGB);
  bc->SetVector(ZMAT_EMISSION_RGB, Vector(1.0f, 0.5f, 0.25f));
  bc->SetReal(ZMAT_EMISSION_RGB_GAMMA, 1.0f);
  bc->SetReal(ZMAT_EMISSION_RGB_SCALE, 4.0f);
  linkBitmap(mat, ZMAT_EMISSION_SHADER, "glow.png");

  EXPECT_EQ(exportMaterial(mat), 3u);
  expectScene("oren_nayar.zvs");
}

// Measured n/k data with the albedo as specular reflectivity, the exponent from a ZSL gradient, a constant
// Fresnel scale and a peak base emission.
TEST_F(MaterialGoldenTest, Phong) {
  BaseMaterial* mat = customMaterial("Brass", ZMAT_TYPE_PHONG);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetBool(ZMAT_PHONG_USE_NK, TRUE);
  bc->SetLong(ZMAT_PHONG_NK_DATA, 1);
  bc->SetReal(ZMAT_PHONG_IOR, 2.5f);
  bc->SetBool(ZMAT_PHONG_SPECULAR_REFLECTIVITY, TRUE);
  bc->SetVector(ZMAT_ALBEDO_RGB, Vector(1.0f, 0.75f, 0.5f));
  bc->SetReal(ZMAT_ALBEDO_RGB_SCALE, 1.0f);
  bc->SetReal(ZMAT_ALBEDO_RGB_GAMMA, 2.0f);
  linkedShader(mat, ZMAT_EXPONENT_SHADER, ID_ZSL_GRADIENT);
  bc->SetBool(ZMAT_FRESNEL_SCALE_ENABLE, TRUE);
  bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  bc->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_PEAK);
  bc->SetReal(ZMAT_EMISSION_PEAK_MIN, 500.0f);
  bc->SetReal(ZMAT_EMISSION_PEAK_WIDTH, 25.0f);
  bc->SetReal(ZMAT_EMISSION_BASE_VALUE, 0.5f);
  bc->SetReal(ZMAT_EMISSION_PEAK_VALUE, 4.0f);

  EXPECT_EQ(exportMaterial(mat), 3u);
  expectScene("phong.zvs");
}

// A basic medium with the complement of its RGB absorption and subsurface scattering (uniform coefficient,
// Henyey-Greenstein phase), and a uniform base emission.
TEST_F(MaterialGoldenTest, DiffuseTransmitter) {
  BaseMaterial* mat = customMaterial("Wax", ZMAT_TYPE_DIFFUSE_TRANSMITTER);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetBool(ZMAT_MEDIUM_ENABLE, TRUE);
  bc->SetReal(ZMAT_MEDIUM_IOR, 1.5f);
  bc->SetReal(ZMAT_MEDIUM_CAUCHY_B, 0.25f);
  bc->SetLong(ZMAT_MEDIUM_PRECEDENCE, 4);
  bc->SetVector(ZMAT_ABSORPTION_RGB, Vector(0.75f, 0.5f, 1.0f));
  bc->SetReal(ZMAT_ABSORPTION_RGB_GAMMA, 1.0f);
  bc->SetReal(ZMAT_ABSORPTION_RGB_SCALE, 2.0f);
  bc->SetBool(ZMAT_MEDIUM_SSS, TRUE);
  bc->SetLong(ZMAT_SSS_KIND, ZMAT_SPECTRUM_UNIFORM);
  bc->SetReal(ZMAT_SSS_UNIFORM, 0.5f);
  bc->SetLong(ZMAT_PHASE_FUNCTION, ZMAT_PHASE_HENYEY_GREENSTEIN);
  bc->SetVector(ZMAT_HG_G_RGB, Vector(0.5f, 0.25f, 0.125f));
  bc->SetReal(ZMAT_HG_G_GAMMA, 1.0f);
  bc->SetVector(ZMAT_ALBEDO_RGB, Vector(0.5f, 0.5f, 0.5f));
  bc->SetReal(ZMAT_ALBEDO_RGB_SCALE, 1.0f);
  bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  bc->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_UNIFORM);
  bc->SetReal(ZMAT_EMISSION_UNIFORM, 0.75f);

  EXPECT_EQ(exportMaterial(mat), 3u);
  expectScene("diffuse_transmitter.zvs");
}

// A dermis medium, an absorption layer, private data and a tabulated base emission.
TEST_F(MaterialGoldenTest, Specular) {
  BaseMaterial* mat = customMaterial("Skin", ZMAT_TYPE_SPECULAR);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetLong(ZMAT_MEDIUM_TYPE, ZMAT_MEDIUM_DERMIS);
  bc->SetReal(ZMAT_DERMIS_HEMOGLOBIN_FRACTION, 0.125f);
  bc->SetBool(ZMAT_SPECULAR_TRANSPARENT, TRUE);
  bc->SetString(ZMAT_SPECULAR_PRIVATE_DATA, String("thin & clear"));
  bc->SetBool(ZMAT_ABSORPTION_LAYER_ENABLE, TRUE);
  bc->SetVector(ZMAT_ABSORPTION_LAYER_RGB, Vector(1.0f, 1.0f, 0.5f));
  bc->SetReal(ZMAT_ABSORPTION_LAYER_RGB_SCALE, 0.5f);
  bc->SetReal(ZMAT_ABSORPTION_LAYER_RGB_GAMMA, 1.0f);
  bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  bc->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_TABULATED);
  bc->SetString(ZMAT_EMISSION_TAB_DATA, String("0.5 0.25 2"));

  EXPECT_EQ(exportMaterial(mat), 3u);
  expectScene("specular.zvs");
}

// An atmosphere medium centred in renderer space at the document's scale, the exponent from a ZSL channel
// shader's own code.
TEST_F(MaterialGoldenTest, GlossyTransparent) {
  BaseMaterial* mat = customMaterial("Haze", ZMAT_TYPE_GLOSSY_TRANSPARENT);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetLong(ZMAT_MEDIUM_TYPE, ZMAT_MEDIUM_ATMOSPHERE);
  bc->SetReal(ZMAT_ATMOSPHERE_TURBIDITY, 3.0f);
  bc->SetVector(ZMAT_ATMOSPHERE_CENTER, Vector(100.0f, 200.0f, 300.0f));
  linkZslCode(mat, ZMAT_EXPONENT_SHADER, "def eval(vec3 pos) real: 1000.0");
  context().unitScale = 0.5f;

  EXPECT_EQ(exportMaterial(mat), 3u);
  expectScene("glossy_transparent.zvs");
}

// A blend of a diffuse material (exported now, after the blend's node) and the null material.
TEST_F(MaterialGoldenTest, Blend) {
  BaseMaterial* chalk = customMaterial("Chalk", ZMAT_TYPE_DIFFUSE);
  chalk->GetDataInstance()->SetBool(ZMAT_ALBEDO_ENABLE, FALSE);
  BaseMaterial* mat = customMaterial("Mix", ZMAT_TYPE_BLEND);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetLink(ZMAT_BLEND_MATERIAL_A, chalk);
  bc->SetBool(ZMAT_BLEND_STEP, TRUE);
  bc->SetReal(ZMAT_BLEND_AMOUNT, 0.25f);

  EXPECT_EQ(exportMaterial(mat), 3u);
  EXPECT_EQ(exportMaterial(chalk), 4u);
  expectScene("blend.zvs");
}

// A coating over the default material: its absorption a peak spectrum, its thickness turned into metres.
TEST_F(MaterialGoldenTest, Coating) {
  BaseMaterial* mat = customMaterial("Lacquer", ZMAT_TYPE_COATING);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetReal(ZMAT_COATING_IOR, 1.25f);
  bc->SetBool(ZMAT_COATING_INTERFERENCE, TRUE);
  bc->SetLong(ZMAT_COATING_ABSORPTION + ZMAT_GROUP_SPECTRUM_KIND, ZMAT_SPECTRUM_PEAK);
  bc->SetReal(ZMAT_COATING_ABSORPTION + ZMAT_GROUP_PEAK_VALUE, 2.0f);
  bc->SetReal(ZMAT_COATING_ABSORPTION + ZMAT_GROUP_BASE_VALUE, 0.5f);
  bc->SetReal(ZMAT_COATING_THICKNESS + ZMAT_GROUP_VALUE, 250.0f);
  bc->SetReal(ZMAT_ROUGHNESS + ZMAT_GROUP_VALUE, 0.125f);

  EXPECT_EQ(exportMaterial(mat), 3u);
  expectScene("coating.zvs");
}

// A double-sided thin sheet with a front material, the default material behind it, a transmittance group set
// to tabulated (written as RGB) and its scalar groups at their defaults.
TEST_F(MaterialGoldenTest, DoubleSidedThin) {
  BaseMaterial* front = customMaterial("Leaf front", ZMAT_TYPE_DIFFUSE);
  front->GetDataInstance()->SetBool(ZMAT_ALBEDO_ENABLE, FALSE);
  BaseMaterial* mat = customMaterial("Leaf", ZMAT_TYPE_DOUBLE_SIDED_THIN);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetLink(ZMAT_DST_FRONT_MATERIAL, front);
  bc->SetReal(ZMAT_DST_IOR, 1.25f);
  bc->SetLong(ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_SPECTRUM_KIND, ZMAT_SPECTRUM_TABULATED);
  bc->SetVector(ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_RGB, Vector(0.5f, 1.0f, 0.25f));
  bc->SetReal(ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_RGB_SCALE, 1.0f);
  bc->SetReal(ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_RGB_GAMMA, 1.0f);

  EXPECT_EQ(exportMaterial(mat), 3u);
  expectScene("double_sided_thin.zvs");
}

// The alpha channel: the material under "<name>_blendA", then the material its link names, then the blend of
// the two under the material's own name, which later requests receive.
TEST_F(MaterialGoldenTest, AlphaBlendPair) {
  BaseMaterial* under = customMaterial("Under", ZMAT_TYPE_NULL);
  BaseMaterial* mat = customMaterial("Leafy", ZMAT_TYPE_DIFFUSE);
  BaseContainer* bc = mat->GetDataInstance();
  bc->SetBool(ZMAT_ALBEDO_ENABLE, FALSE);
  bc->SetBool(ZMAT_BLEND_ENABLE, TRUE);
  bc->SetReal(ZMAT_BLEND_AMOUNT, 0.75f);
  bc->SetLink(ZMAT_BLEND_MATERIAL_A, under);
  bc->SetBool(ZMAT_SHADOW_CATCHER, TRUE);

  EXPECT_EQ(exportMaterial(mat), 5u);
  EXPECT_EQ(exportMaterial(mat), 5u);
  EXPECT_EQ(exportMaterial(under), 4u);
  expectScene("alpha_blend.zvs");
}

}  // namespace

// The material import's converters on materials built in memory: each kind, channel form, spectrum kind,
// texture, shader and medium lands in the custom material's parameters, and what the custom material cannot
// hold is reported.
#include "platform/host/BitmapShader.h"
#include "platform/host/StringConversion.h"
#include "sdk/material/BasicMedium.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/Dermis.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/ExitPortalMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/NullMaterial.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/PhaseFunction.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/ShaderInfo.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/material/SubsurfaceScattering.h"
#include "sdk/material/VolumeParam.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "source/export/SpectrumMakers.h"
#include "source/import/MaterialImporter.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/shader_test_support.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace {

using namespace Zorvan;
using shadertest::utf8;
using ::testing::ElementsAre;

// Takes a freshly allocated spectrum and puts it into a Reference at once, so callers pass a new
// expression and never delete it themselves.
Reference<WavelengthDependentParam> constant(Spectrum* spectrum) {
  return Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(Reference<Spectrum>(spectrum)));
}
// The default gamma of 2.2 is the value the diffuse test reads back for its albedo. Tests that
// follow the gamma, or want plain numbers, pass their own.
Reference<WavelengthDependentParam> rgb(double r, double g, double b, double gamma = 2.2) {
  return constant(new RGBSpectrum(Vec3d{r, g, b}, gamma));
}
Reference<ShaderInfo> code(const char* text) {
  Reference<ShaderInfo> info(new ShaderInfo());
  info->code = Zorvan::String(text);
  return info;
}
// The path is relative to the folder of the material file, or absolute. The numbers and the smooth
// flag are expected again in the TEX parameters of the channel that uses the texture.
Texture texture(const std::string& path, double a, double b, double c, double exponent, bool smooth) {
  Texture t;
  t.path = Zorvan::String(path.c_str());
  t.a = a;
  t.b = b;
  t.c = c;
  t.exponent = exponent;
  t.smooth = smooth;
  return t;
}

// Takes over the material. The uid matters only where another node links this one by number;
// without it the node is reached by its place in the list or by a direct node reference.
Reference<SceneNode> materialNode(const char* name, Material* material, uint32_t uid = SceneNode::NO_UID) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->material = Reference<Material>(material);
  node->setName(Zorvan::String(name));
  node->setUID(uid);
  return node;
}

// The uid is required here, unlike for materials, since a material may name its medium by number.
// Both kinds draw on the same numbers, which the test on unknown medium uids relies on.
Reference<SceneNode> mediumNode(const char* name, Medium* medium, uint32_t uid) {
  Reference<SceneNodeMedium> node(new SceneNodeMedium());
  node->medium = Reference<Medium>(medium);
  node->setName(Zorvan::String(name));
  node->setUID(uid);
  return node;
}

// Runs the importer on node lists built by hand and reads the resulting materials back from the
// document by name. A test may import several times: the results gather in the same document, so
// the names must differ for the lookups to find the right material.
class ImportConvertersTest : public shadertest::ShaderPluginTest {
 protected:
  // Imports the nodes as if read from <folder>/scene/m.zvm; returns the warnings.
  std::vector<std::string> import(const std::vector<Reference<SceneNode>>& list) {
    ParsedNodes nodes;
    for (const auto& node : list) nodes.push_back(node);
    // No test writes m.zvm itself: the nodes are handed over as already parsed, and the path
    // serves to find relative textures, so "tex/a.png" means scene/tex/a.png in the temporary
    // folder.
    MaterialImporter importer(doc(), Filename(toHostString(folder_ / "scene/m.zvm")), nodes);
    importer.importAll();
    // The warnings are copied into plain UTF-8 strings because the importer that holds them ends
    // with this function.
    std::vector<std::string> warnings;
    for (const ::String& w : importer.warnings()) warnings.push_back(utf8(w));
    return warnings;
  }

  // The document's materials by name, in document order (imports go first, so the last imported is first).
  BaseMaterial* named(const char* name) {
    // Where two materials share a name, the first in document order is returned, which is the one
    // imported last.
    for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = m->GetNext())
      if (utf8(m->GetName()) == name) return m;
    // The failure is recorded here with the name that was looked for, as a null pointer alone
    // would not tell the reader which material is absent.
    ADD_FAILURE() << "no material " << name;
    return nullptr;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = m->GetNext()) out.push_back(utf8(m->GetName()));
    return out;
  }
  // The name must belong to a material in the document, since the result of the lookup is
  // dereferenced at once.
  const BaseContainer& data(const char* name) { return *named(name)->GetDataInstance(); }
  // Asking for Xbase accepts a shader of whatever type; tests that care about the type check it on
  // the result. A parameter without a shader gives null.
  BaseShader* link(const char* name, LONG id) { return static_cast<BaseShader*>(data(name).GetLink(id, doc(), Xbase)); }
  // Whether the parameter holds what a new custom material holds.
  bool initialValue(const char* name, LONG id) {
    // Comparing with a newly allocated material instead of written-out numbers keeps the tests
    // valid when an initial setting changes. The fresh material never enters the document, so it
    // is freed here.
    BaseMaterial* fresh = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
    const bool same = data(name).GetData(id) == fresh->GetDataInstance()->GetData(id);
    BaseMaterial::Free(fresh);
    return same;
  }
  std::string bitmapFile(const char* name, LONG id) {
    BaseShader* shader = link(name, id);
    // A marker text instead of a null pointer lets callers compare with a path directly, and a
    // mismatch then prints what was wrong.
    if (!shader || shader->GetType() != Xbitmap) return "<no bitmap shader>";
    return utf8(shader->GetDataInstance()->GetFilename(BITMAPSHADER_FILENAME).GetString());
  }

  testsupport::TemporaryFolder folder_;
};

TEST(ImportColourFitTest, ColoursAboveOneAreScaledByTheirLargestComponent) {
  struct Case {
    Real r, g, b;
    ::Vector colour;
    Real scale;
  };
  // In the first case the largest component is 4, so 2, 4, 1 becomes 0.5, 1, 0.25 and the scale 4
  // restores it. A largest component of 1 or less leaves the colour as it is with scale 1, as 0.2,
  // 0.4, 0.1 shows: dark colours are not stretched up to 1.
  const Case cases[] = {
      {2.0f, 4.0f, 1.0f, {0.5f, 1.0f, 0.25f}, 4.0f},    {0.2f, 0.4f, 0.1f, {0.2f, 0.4f, 0.1f}, 1.0f},
      {3.0f, 3.0f, 1.0f, {1.0f, 1.0f, 1.0f / 3}, 3.0f}, {1.0f, 1.0f, 5.0f, {0.2f, 0.2f, 1.0f}, 5.0f},
      {1.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f}, 1.0f},
  };
  for (const Case& c : cases) {
    // No case expects a scale of 0, so a function that leaves the scale unwritten fails the check.
    Real scale = 0.0f;
    EXPECT_TRUE(fitColourToUnitRange(scale, c.r, c.g, c.b) == c.colour) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(scale, c.scale);
  }
}

TEST(ImportColourTextTest, NextBlankAfterTheStart) {
  // The blank of this text is at index 1100, beyond the part that is searched, so the expected
  // answer is 999 and not 1100.
  const std::string longText = std::string(1100, 'x') + " 1";
  struct Case {
    std::string text;
    LONG start;
    LONG position;
  };
  // The character at the start is not itself considered: in "1 2 3" index 1 is a blank, yet the
  // search from 1 goes on to the blank at 3. This lets a caller pass the last blank found to get
  // the next one.
  const Case cases[] = {
      {"1 2 3", 0, 1},    {"1 2 3", 1, 3},  // the blank after the next number
      {"1 2 3", 3, 5},    {"1 2 3", 4, 5},  // no blank after the start: the length
      {"1 2 3", 5, 0},    {"", 0, 0},       // the start at or past the last character
      {"12", 0, 2},       {"a\tb", 0, 1},   // a tab is a blank
      {"1  2", 1, 2},                       // two blanks in a row
      {longText, 0, 999},                   // only the first 999 characters count
  };
  for (const Case& c : cases)
    EXPECT_EQ(findNextBlank(::String(c.text.c_str()), c.start), c.position) << "'" << c.text << "' " << c.start;
}

TEST(ImportColourTextTest, ColourTriplesAreReadBetweenTheBlanksAndFitted) {
  struct Case {
    const char* text;
    ::Vector colour;
    Real scale;
  };
  // Reading comes first and fitting second: "1 2 3 4" is read as 1, 2, 3 and divided by 3, while
  // "5" is read as 5, 0, 5 and divided by 5. The empty text gives black with scale 1, so there is
  // no division by a largest component of 0.
  const Case cases[] = {
      {"2 4 1", {0.5f, 1.0f, 0.25f}, 4.0f},
      {"0.2 0.4 0.1", {0.2f, 0.4f, 0.1f}, 1.0f},
      {"1 2 3 4", {1.0f / 3, 2.0f / 3, 1.0f}, 3.0f},  // a fourth number is not read
      {"a 2 3", {0.0f, 2.0f / 3, 1.0f}, 3.0f},        // what is no number reads as 0
      {"3 3", {1.0f, 1.0f, 0.0f}, 3.0f},              // the third part is empty
      // One number: the second part runs backwards and is empty, the third starts over at the front.
      {"5", {1.0f, 0.0f, 1.0f}, 5.0f},
      {"", {0.0f, 0.0f, 0.0f}, 1.0f},
  };
  for (const Case& c : cases) {
    Real scale = 0.0f;
    const ::Vector colour = parseColourTriple(::String(c.text), scale);
    EXPECT_TRUE(colour == c.colour) << "'" << c.text << "' " << colour.x << " " << colour.y << " " << colour.z;
    EXPECT_EQ(scale, c.scale) << "'" << c.text << "'";
  }
}

TEST(ImportValuesTextTest, TabulatedValuesEndWithABlankAndReadBack) {
  Zorvan::Vector<double> values;
  EXPECT_EQ(utf8(tabulatedValuesText(values, false)), "");
  values.push_back(0.5);
  values.push_back(0.25);
  // The flag chooses between plain decimals and exponent form; both put a blank after each value,
  // the last one included.
  EXPECT_EQ(utf8(tabulatedValuesText(values, false)), "0.5 0.25 ");
  EXPECT_EQ(utf8(tabulatedValuesText(values, true)), "5e-01 2.5e-01 ");
  // The text goes back through the function the export uses, so the two directions are held
  // together. The blank at the end must not be read as a third value, hence the check for exactly
  // two.
  Reference<Zorvan::Spectrum> back = makeTabulatedSpectrum(toStdString(tabulatedValuesText(values, true)), 400, 700);
  const auto& regular = static_cast<const RegularSpectrum&>(*back);
  ASSERT_EQ(regular.values.size(), 2u);
  // 0.5 and 0.25 are exact in binary, so the round trip through text can be compared without a
  // tolerance.
  EXPECT_EQ(regular.values[0], 0.5);
  EXPECT_EQ(regular.values[1], 0.25);
}

TEST_F(ImportConvertersTest, DiffuseKeepsItsAlbedoAsItIsAndFitsItsEmission) {
  auto* diffuse = new DiffuseMaterial();
  diffuse->albedo = rgb(0.2, 0.5, 2.0);
  diffuse->base_emission = rgb(2, 4, 1, 1.5);
  diffuse->layer = 3;
  // An empty ElementsAre demands that there be no warnings at all.
  EXPECT_THAT(import({materialNode("wall", diffuse)}), ElementsAre());

  const BaseContainer& bc = data("wall");
  EXPECT_EQ(bc.GetLong(ZMAT_TYPE), ZMAT_TYPE_DIFFUSE);
  // The albedo is stored unfitted: its blue stays 2.0 and its scale 1. The emission below has the
  // largest component 4, so 2, 4, 1 is stored as 0.5, 1, 0.25 with scale 4, and its own gamma of
  // 1.5 is kept.
  EXPECT_TRUE(bc.GetVector(ZMAT_ALBEDO_RGB) == ::Vector(0.2f, 0.5f, 2.0f));
  EXPECT_EQ(bc.GetReal(ZMAT_ALBEDO_RGB_SCALE), 1.0f);
  EXPECT_EQ(bc.GetReal(ZMAT_ALBEDO_RGB_GAMMA), 2.2f);
  EXPECT_TRUE(bc.GetBool(ZMAT_ALBEDO_ENABLE));
  EXPECT_TRUE(bc.GetVector(ZMAT_EMISSION_RGB) == ::Vector(0.5f, 1.0f, 0.25f));
  EXPECT_EQ(bc.GetReal(ZMAT_EMISSION_RGB_SCALE), 4.0f);
  EXPECT_EQ(bc.GetReal(ZMAT_EMISSION_RGB_GAMMA), 1.5f);
  EXPECT_EQ(bc.GetLong(ZMAT_EMISSION_KIND), ZMAT_SPECTRUM_RGB);
  EXPECT_TRUE(bc.GetBool(ZMAT_EMISSION_ENABLE));
  EXPECT_EQ(bc.GetLong(ZMAT_EMISSION_LAYER), 3);
}

// Each spectrum kind of the base emission fills its own parameters and names its kind.
TEST_F(ImportConvertersTest, EmissionSpectraOfEveryKind) {
  Zorvan::Vector<double> values;
  values.push_back(1.5);
  values.push_back(2);
  // The list of reals pairs a parameter id with the value expected there, so kinds with different
  // numbers of parameters share one loop.
  struct Case {
    const char* name;
    Spectrum* spectrum;
    LONG kind;
    std::vector<std::pair<LONG, Real>> reals;
  };
  // Each spectrum is allocated once and handed to one material in the loop, so a case must not be
  // used for a second import.
  const Case cases[] = {
      {"uniform", new UniformSpectrum(3), ZMAT_SPECTRUM_UNIFORM, {{ZMAT_EMISSION_UNIFORM, 3.0f}}},
      {"blackbody",
       new BlackBodySpectrum(5000, 2),
       ZMAT_SPECTRUM_BLACKBODY,
       {{ZMAT_EMISSION_BB_TEMPERATURE, 5000.0f}, {ZMAT_EMISSION_BB_GAIN, 2.0f}}},
      {"peak",
       new PeakSpectrum(500, 50, 4, 0.5),
       ZMAT_SPECTRUM_PEAK,
       {{ZMAT_EMISSION_PEAK_MIN, 500.0f},
        {ZMAT_EMISSION_PEAK_WIDTH, 50.0f},
        {ZMAT_EMISSION_PEAK_VALUE, 4.0f},
        {ZMAT_EMISSION_BASE_VALUE, 0.5f}}},
      {"tabulated",
       new RegularSpectrum(380, 720, 2, values),
       ZMAT_SPECTRUM_TABULATED,
       {{ZMAT_EMISSION_TAB_START, 380.0f}, {ZMAT_EMISSION_TAB_END, 720.0f}}},
  };
  for (const Case& c : cases) {
    auto* diffuse = new DiffuseMaterial();
    // The case name becomes the material name, which is how the results stay apart in the shared
    // document and how the tabulated one is found again after the loop.
    diffuse->base_emission = constant(c.spectrum);
    import({materialNode(c.name, diffuse)});
    const BaseContainer& bc = data(c.name);
    EXPECT_EQ(bc.GetLong(ZMAT_EMISSION_KIND), c.kind) << c.name;
    for (const auto& [id, value] : c.reals) EXPECT_EQ(bc.GetReal(id), value) << c.name << " " << id;
  }
  // The trailing blank belongs to the stored text, as tabulatedValuesText writes it.
  EXPECT_EQ(utf8(data("tabulated").GetString(ZMAT_EMISSION_TAB_DATA)), "1.5 2 ");
}

TEST_F(ImportConvertersTest, UnsupportedConstantsAreReportedAndTheRestIsKept) {
  auto* diffuse = new DiffuseMaterial();
  // A diffuse material has two emission inputs, and both are set here: the RGB in emission is
  // refused, while the uniform spectrum in base_emission is carried over. The refusal of one must
  // not disturb the other.
  diffuse->albedo = constant(new PeakSpectrum(500, 50, 1, 0));
  diffuse->emission = rgb(1, 1, 1);
  diffuse->base_emission = constant(new UniformSpectrum(2));
  diffuse->bump = new ConstantDisplacementParam(0.01);
  diffuse->displacement = new ConstantDisplacementParam(0.02);
  auto* glass = new SpecularMaterial();
  glass->absorption_layer_transmittance = constant(new BlackBodySpectrum(3000, 1));
  auto* phong = new PhongMaterial();
  phong->diffuse_albedo = constant(new BlackBodySpectrum(3000, 1));
  phong->emission = constant(new UniformSpectrum(1));

  // The order is part of the check: materials come in list order, and inside "d" the warnings run
  // albedo, bump, displacement, emission. Converting the channels in another order would fail here
  // even with the same texts.
  EXPECT_THAT(import({materialNode("d", diffuse), materialNode("g", glass), materialNode("p", phong)}),
              ElementsAre("Albedo peak spectrum in Material \"d\" not supported.",
                          "Bump constant in Material \"d\" not supported.",
                          "Displacement constant in Material \"d\" not supported.",
                          "Emission RGB spectrum in Material \"d\" not supported.",
                          "Absorption layer blackbody spectrum in Material \"g\" not supported.",
                          "Albedo blackbody spectrum in Material \"p\" not supported.",
                          "Emission uniform spectrum in Material \"p\" not supported."));
  const BaseContainer& d = data("d");
  EXPECT_EQ(d.GetLong(ZMAT_EMISSION_KIND), ZMAT_SPECTRUM_UNIFORM);
  EXPECT_EQ(d.GetReal(ZMAT_EMISSION_UNIFORM), 2.0f);
  EXPECT_TRUE(d.GetBool(ZMAT_EMISSION_ENABLE));
  // A constant that was refused leaves its channel switched off, so the material does not gain an
  // empty bump or displacement.
  EXPECT_FALSE(d.GetBool(ZMAT_BUMP_ENABLE));
  EXPECT_FALSE(d.GetBool(ZMAT_DISPLACEMENT_ENABLE));
  // The refused peak spectrum leaves the albedo white rather than black.
  EXPECT_TRUE(d.GetVector(ZMAT_ALBEDO_RGB) == ::Vector(1.0f));
}

TEST_F(ImportConvertersTest, TexturesBecomeBitmapShadersFoundBesideTheMaterialFile) {
  plugintest::fs::create_directories(folder_ / "scene/tex");
  folder_.write("scene/tex/a.png", "png");
  folder_.write("up.png", "png");
  auto* phong = new PhongMaterial();
  phong->textures.push_back(texture("tex/a.png", 0.1, 0.2, 0.3, 1.8, true));
  phong->textures.push_back(texture("../up.png", 0, 1, 0, 1, false));
  phong->textures.push_back(texture("missing.png", 0.5, 0.6, 0.7, 2.0, true));
  // Channels name a texture by its index in the material's list. Index 0 is used twice on purpose,
  // to see that two channels can draw on one texture.
  phong->diffuse_albedo = new TextureWavelengthDependentParam(0);
  phong->exponent = new TextureWavelengthIndependentParam(0);
  phong->normal_map = new TextureVec3Param(1);
  phong->bump = new TextureDisplacementParam(2);
  phong->displacement = new TextureDisplacementParam(7);  // beyond the list: nothing
  EXPECT_THAT(import({materialNode("tiles", phong)}), ElementsAre());

  const std::string a = folder_ / "scene/tex/a.png";
  EXPECT_EQ(bitmapFile("tiles", ZMAT_ALBEDO_SHADER), a);
  EXPECT_EQ(bitmapFile("tiles", ZMAT_EXPONENT_SHADER), a);
  // The path is expected with its ".." resolved: "../up.png" from the scene folder is up.png in
  // the folder above, not scene/../up.png.
  EXPECT_EQ(bitmapFile("tiles", ZMAT_NORMAL_MAP_SHADER), folder_ / "up.png");
  // The missing file gives neither a shader nor an enabled channel. It is told on the console and
  // not among the importer's warnings, which were empty above.
  EXPECT_EQ(link("tiles", ZMAT_BUMP_SHADER), nullptr);
  const BaseContainer& bc = data("tiles");
  EXPECT_TRUE(bc.GetBool(ZMAT_EXPONENT_ENABLE));
  EXPECT_TRUE(bc.GetBool(ZMAT_NORMAL_MAP_ENABLE));
  EXPECT_FALSE(bc.GetBool(ZMAT_BUMP_ENABLE));
  EXPECT_TRUE(bc.GetBool(ZMAT_EXPONENT_TEX_SMOOTH));
  EXPECT_EQ(bc.GetReal(ZMAT_EXPONENT_TEX_EXPONENT), 1.8f);
  EXPECT_EQ(bc.GetReal(ZMAT_EXPONENT_TEX_A), 0.1f);
  EXPECT_EQ(bc.GetReal(ZMAT_EXPONENT_TEX_B), 0.2f);
  EXPECT_EQ(bc.GetReal(ZMAT_EXPONENT_TEX_C), 0.3f);
  // A missing file still leaves its mapping.
  EXPECT_EQ(bc.GetReal(ZMAT_BUMP_TEX_A), 0.5f);
  EXPECT_EQ(bc.GetReal(ZMAT_BUMP_TEX_B), 0.6f);
  EXPECT_EQ(bc.GetReal(ZMAT_BUMP_TEX_C), 0.7f);
  EXPECT_EQ(bc.GetReal(ZMAT_BUMP_TEX_EXPONENT), 2.0f);
  EXPECT_TRUE(bc.GetBool(ZMAT_BUMP_TEX_SMOOTH));
  // Index 7 lies beyond the three textures, so there is no mapping to copy and the displacement
  // keeps its initial values.
  EXPECT_TRUE(initialValue("tiles", ZMAT_DISPLACEMENT_TEX_B));
  // The lines follow the order in which the channels are converted: albedo, exponent, bump, normal
  // map. The shared a.png is therefore reported twice, and the missing file comes before up.png
  // although it is later in the list.
  EXPECT_THAT(host_.console(), ElementsAre("Loaded texture: " + a, "Loaded texture: " + a,
                                           "Failed to load texture from: " + (folder_ / "scene/missing.png"),
                                           "Loaded texture: " + (folder_ / "up.png")));
  // The shaders belong to the material.
  int shaders = 0;
  // Albedo and exponent each have a shader of their own for a.png and the normal map has one for
  // up.png, which makes three. The missing file adds none.
  for (BaseShader* s = named("tiles")->GetFirstShader(); s; s = s->GetNext()) ++shaders;
  EXPECT_EQ(shaders, 3);
}

TEST_F(ImportConvertersTest, TexturePathsThatNameNoRegularFileAreNotLoaded) {
  // A texture path is opened as a picture later: a FIFO would block that, a device would never end.
  plugintest::fs::create_directories(folder_ / "scene/folder.png");
  // An assertion that stops the test is needed here: without the pipe, pipe.png would merely be a
  // missing file, and the checks below would pass without testing a FIFO.
  ASSERT_EQ(::mkfifo((folder_ / "scene/pipe.png").c_str(), 0600), 0);
  // The pipe and the folder carry picture names, so the extension cannot be what turns them away.
  // The two devices are absolute paths, which the messages below show unchanged and not joined to
  // the scene folder.
  const std::vector<std::string> paths = {"pipe.png", "folder.png", "/dev/zero", "/dev/null"};
  auto* phong = new PhongMaterial();
  for (const std::string& path : paths) phong->textures.push_back(texture(path, 0, 0, 0, 1, false));
  // The four channels take indices 0 to 3, so each path is tried once. The messages come in this
  // same order because the bump is converted before the normal map.
  phong->diffuse_albedo = new TextureWavelengthDependentParam(0);
  phong->exponent = new TextureWavelengthIndependentParam(1);
  phong->bump = new TextureDisplacementParam(2);
  phong->normal_map = new TextureVec3Param(3);
  import({materialNode("devices", phong)});

  for (const LONG id : {ZMAT_ALBEDO_SHADER, ZMAT_EXPONENT_SHADER, ZMAT_BUMP_SHADER, ZMAT_NORMAL_MAP_SHADER})
    EXPECT_EQ(link("devices", id), nullptr) << id;
  EXPECT_THAT(host_.console(),
              ElementsAre("Failed to load texture from: " + (folder_ / "scene/pipe.png"),
                          "Failed to load texture from: " + (folder_ / "scene/folder.png"),
                          "Failed to load texture from: /dev/zero", "Failed to load texture from: /dev/null"));
}

TEST_F(ImportConvertersTest, ShaderCodeBecomesAZslChannelShader) {
  auto* diffuse = new DiffuseMaterial();
  diffuse->albedo = new ShaderWavelengthDependentParam(code("def eval(vec3 pos) vec3: pos"));
  diffuse->bump = new ShaderDisplacementParam(code("def eval() real: 0.5"));
  import({materialNode("zsl", diffuse)});
  BaseShader* albedo = link("zsl", ZMAT_ALBEDO_SHADER);
  // The next lines dereference the shader, so a missing one must end the test here.
  ASSERT_NE(albedo, nullptr);
  EXPECT_EQ(albedo->GetType(), ID_ZSL_SHADER);
  EXPECT_EQ(utf8(albedo->GetDataInstance()->GetString(ZSLSHADER_CODE)), "def eval(vec3 pos) vec3: pos");
  ASSERT_NE(link("zsl", ZMAT_BUMP_SHADER), nullptr);
  // A shader made from code switches its channel on, just as a loaded bitmap does.
  EXPECT_TRUE(data("zsl").GetBool(ZMAT_BUMP_ENABLE));
}

TEST_F(ImportConvertersTest, PhongMeasuredDataIsFoundByFileNameWhateverItsCase) {
  auto* gold = new PhongMaterial();
  gold->nk_data = Zorvan::String("nkdata/AU.NK");
  gold->ior = 1.25;
  auto* unknown = new PhongMaterial();
  unknown->nk_data = Zorvan::String("nkdata/Xyz.nk");
  import({materialNode("gold", gold), materialNode("unknown", unknown)});
  EXPECT_TRUE(data("gold").GetBool(ZMAT_PHONG_USE_NK));
  // The folder and the case of the letters do not count: "nkdata/AU.NK" selects entry 39. A name
  // that is in no entry selects 1, and the use of measured data stays on in both materials.
  EXPECT_EQ(data("gold").GetLong(ZMAT_PHONG_NK_DATA), 39);
  // The index of refraction is carried over even though measured data is in use.
  EXPECT_EQ(data("gold").GetReal(ZMAT_PHONG_IOR), 1.25f);
  EXPECT_TRUE(data("unknown").GetBool(ZMAT_PHONG_USE_NK));
  EXPECT_EQ(data("unknown").GetLong(ZMAT_PHONG_NK_DATA), 1);
}

TEST_F(ImportConvertersTest, PhongSpecularReflectivityTakesTheAlbedoChannelWithAWarning) {
  auto* phong = new PhongMaterial();
  phong->diffuse_albedo = rgb(0.1, 0.1, 0.1);
  // Both colours would need the one albedo channel. The specular reflectivity wins and the diffuse
  // albedo is dropped, so the check below expects 0.9, 0.8, 0.7 and not 0.1.
  phong->specular_reflectivity = rgb(0.9, 0.8, 0.7);
  phong->exponent = new ConstantWavelengthIndependentParam(250);
  EXPECT_THAT(import({materialNode("p", phong)}),
              ElementsAre("Phong diffuse albedo in Material \"p\" not supported next to a specular reflectivity."));
  const BaseContainer& bc = data("p");
  EXPECT_TRUE(bc.GetBool(ZMAT_PHONG_SPECULAR_REFLECTIVITY));
  EXPECT_TRUE(bc.GetVector(ZMAT_ALBEDO_RGB) == ::Vector(0.9f, 0.8f, 0.7f));
  EXPECT_EQ(bc.GetReal(ZMAT_EXPONENT), 250.0f);
  EXPECT_TRUE(bc.GetBool(ZMAT_EXPONENT_ENABLE));
}

TEST_F(ImportConvertersTest, BasicMediumWithScatteringFillsTheMediumParameters) {
  auto* basic = new BasicMedium();
  basic->precedence = 7;
  basic->ior = 1.33;
  basic->cauchy_b_coeff = 0.004;
  basic->absorption_coefficient = new ConstantVolumeParam(Reference<Spectrum>(new RGBSpectrum(Vec3d{0.5, 0.25, 0}, 1)));
  basic->subsurface_scattering = new SubsurfaceScattering();
  basic->subsurface_scattering->scattering_coefficient =
      new ConstantVolumeParam(Reference<Spectrum>(new RGBSpectrum(Vec3d{4, 2, 1}, 1)));
  auto* hg = new HenyeyGreensteinPhaseFunction();
  // A uniform spectrum has no colour of its own, so it is expected as the grey 0.7, 0.7, 0.7 with
  // gamma 1.
  hg->g_spectrum = Reference<Spectrum>(new UniformSpectrum(0.7));
  basic->subsurface_scattering->phase_function = Reference<PhaseFunction>(hg);
  auto* glass = new SpecularMaterial();
  glass->internal_medium.uid = 40;  // bound by uid, as the export writes it
  glass->transparent = false;
  glass->private_data = Zorvan::String("secret");
  glass->absorption_layer_transmittance = rgb(0.9, 0.95, 1, 1);

  // The medium stands after the material that names it, so its uid has to be found although its
  // node comes later in the list.
  EXPECT_THAT(import({materialNode("glass", glass), mediumNode("water", basic, 40)}), ElementsAre());
  const BaseContainer& bc = data("glass");
  EXPECT_EQ(bc.GetLong(ZMAT_TYPE), ZMAT_TYPE_SPECULAR);
  // The second argument is what an absent value would read as. Asking with TRUE makes sure that
  // FALSE was really written.
  EXPECT_FALSE(bc.GetBool(ZMAT_SPECULAR_TRANSPARENT, TRUE));
  EXPECT_EQ(utf8(bc.GetString(ZMAT_SPECULAR_PRIVATE_DATA)), "secret");
  EXPECT_EQ(bc.GetLong(ZMAT_MEDIUM_PRECEDENCE), 7);
  EXPECT_EQ(bc.GetLong(ZMAT_MEDIUM_TYPE), ZMAT_MEDIUM_BASIC);
  EXPECT_EQ(bc.GetReal(ZMAT_MEDIUM_IOR), 1.33f);
  EXPECT_EQ(bc.GetReal(ZMAT_MEDIUM_CAUCHY_B), 0.004f);
  EXPECT_EQ(bc.GetLong(ZMAT_ABSORPTION_KIND), ZMAT_SPECTRUM_RGB);
  // The stored colour is one minus the coefficient over its scale. Here the largest coefficient is
  // 0.5, the scale stays 1, and 0.5, 0.25, 0 becomes 0.5, 0.75, 1.
  EXPECT_TRUE(bc.GetVector(ZMAT_ABSORPTION_RGB) == ::Vector(0.5f, 0.75f, 1.0f));
  EXPECT_EQ(bc.GetReal(ZMAT_ABSORPTION_RGB_SCALE), 1.0f);
  EXPECT_TRUE(bc.GetBool(ZMAT_MEDIUM_SSS));
  // The same inversion after fitting: 4, 2, 1 is divided by 4 to 1, 0.5, 0.25 and then subtracted
  // from one, giving 0, 0.5, 0.75 with scale 4.
  EXPECT_TRUE(bc.GetVector(ZMAT_SSS_RGB) == ::Vector(0.0f, 0.5f, 0.75f));
  EXPECT_EQ(bc.GetReal(ZMAT_SSS_RGB_SCALE), 4.0f);
  EXPECT_EQ(bc.GetLong(ZMAT_PHASE_FUNCTION), ZMAT_PHASE_HENYEY_GREENSTEIN);
  EXPECT_TRUE(bc.GetVector(ZMAT_HG_G_RGB) == ::Vector(0.7f));
  EXPECT_EQ(bc.GetReal(ZMAT_HG_G_GAMMA), 1.0f);
  EXPECT_TRUE(bc.GetBool(ZMAT_MEDIUM_ENABLE));
  // The absorption layer's colour turns its channel on: the specular type leaves that switch to the user.
  EXPECT_TRUE(bc.GetVector(ZMAT_ABSORPTION_LAYER_RGB) == ::Vector(0.9f, 0.95f, 1.0f));
  EXPECT_TRUE(bc.GetBool(ZMAT_ABSORPTION_LAYER_ENABLE));
}

TEST_F(ImportConvertersTest, OnlyThePrecedenceOfASkinMediumIsCarried) {
  auto* dermis = new Dermis(0.05);
  dermis->precedence = 3;
  auto* frosted = new GlossyTransparent();
  // The medium is given as a node and is not in the imported list, so this link must be followed
  // directly and not by looking up a uid.
  frosted->internal_medium.node = mediumNode("skin", dermis, 5);
  import({materialNode("frosted", frosted)});
  const BaseContainer& bc = data("frosted");
  EXPECT_EQ(bc.GetLong(ZMAT_MEDIUM_PRECEDENCE), 3);
  // Comparing with the initial values shows that the skin medium's other settings are left
  // untouched rather than overwritten with zeros.
  for (LONG id : {ZMAT_MEDIUM_TYPE, ZMAT_MEDIUM_IOR, ZMAT_ABSORPTION_KIND})
    EXPECT_TRUE(initialValue("frosted", id)) << id;
}

TEST_F(ImportConvertersTest, CoatingGroupsAndThicknessInMicrometres) {
  Zorvan::Vector<double> values;
  values.push_back(0.1);
  values.push_back(0.2);
  auto* base = new DiffuseMaterial();
  auto* coating = new CoatingMaterial();
  coating->substrate.uid = 1;
  coating->ior = 1.7;
  coating->interference = true;
  coating->absorption = constant(new RegularSpectrum(400, 700, 2, values));
  coating->thickness = new ConstantWavelengthIndependentParam(0.0002);
  coating->fresnel_scale = new ConstantWavelengthIndependentParam(0.9);
  EXPECT_THAT(import({materialNode("base", base, 1), materialNode("lacquer", coating, 2)}), ElementsAre());

  const BaseContainer& bc = data("lacquer");
  // The link is compared by pointer, so it must lead to the very material that was imported for
  // uid 1 and not to a copy.
  EXPECT_EQ(bc.GetMaterialLink(ZMAT_COATING_SUBSTRATE, doc()), named("base"));
  EXPECT_EQ(bc.GetReal(ZMAT_COATING_IOR), 1.7f);
  EXPECT_TRUE(bc.GetBool(ZMAT_COATING_INTERFERENCE));
  // A tabulated absorption leaves the group at its settings, switched on.
  EXPECT_TRUE(bc.GetBool(ZMAT_COATING_ABSORPTION_ENABLE));
  EXPECT_EQ(bc.GetLong(ZMAT_COATING_ABSORPTION + ZMAT_GROUP_SPECTRUM_KIND), ZMAT_SPECTRUM_UNIFORM);
  // The parameters of a group are addressed as the group's id plus an offset. The thickness
  // changes its unit on the way: 0.0002 metres times 1,000,000 is 200 micrometres.
  EXPECT_EQ(bc.GetReal(ZMAT_COATING_THICKNESS + ZMAT_GROUP_VALUE), 200.0f);
  EXPECT_EQ(bc.GetReal(ZMAT_FRESNEL_SCALE + ZMAT_GROUP_VALUE), 0.9f);
  // The roughness the coating was built with.
  EXPECT_EQ(bc.GetReal(ZMAT_ROUGHNESS + ZMAT_GROUP_VALUE), 0.3f);
  EXPECT_TRUE(bc.GetBool(ZMAT_COATING_ENABLE));
}

TEST_F(ImportConvertersTest, DoubleSidedThinGroupsAndSides) {
  auto* thin = new DoubleSidedThinMaterial();
  thin->front.uid = 1;
  thin->back.uid = 9;  // nothing has it
  thin->ior = 1.4;
  thin->transmittance = rgb(2, 1, 0.5);
  thin->r_f = new ConstantWavelengthIndependentParam(0.4);
  thin->front_roughness = new ConstantWavelengthIndependentParam(0.2);
  thin->back_roughness = new ConstantWavelengthIndependentParam(0.35);
  thin->front_fresnel_scale = new ConstantWavelengthIndependentParam(1);
  thin->back_fresnel_scale = new ShaderWavelengthIndependentParam(code("def eval(vec3 pos) real: 0.5"));
  EXPECT_THAT(import({materialNode("front", new DiffuseMaterial(), 1), materialNode("paper", thin, 2)}),
              ElementsAre("Material uid 9 referenced in Material \"paper\" not found."));

  const BaseContainer& bc = data("paper");
  EXPECT_EQ(bc.GetMaterialLink(ZMAT_DST_FRONT_MATERIAL, doc()), named("front"));
  // For a uid that leads nowhere the link is not written at all, so the container has no entry
  // rather than an empty one.
  EXPECT_EQ(bc.FindIndex(ZMAT_DST_BACK_MATERIAL), NOTOK);
  EXPECT_EQ(bc.GetReal(ZMAT_DST_IOR), 1.4f);
  // Transmittance is fitted like an emission: the largest component of 2, 1, 0.5 is 2, so 1, 0.5,
  // 0.25 is stored with scale 2.
  EXPECT_TRUE(bc.GetVector(ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_RGB) == ::Vector(1.0f, 0.5f, 0.25f));
  EXPECT_EQ(bc.GetReal(ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_RGB_SCALE), 2.0f);
  EXPECT_EQ(bc.GetLong(ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_SPECTRUM_KIND), ZMAT_SPECTRUM_RGB);
  EXPECT_EQ(bc.GetReal(ZMAT_DST_R_F + ZMAT_GROUP_VALUE), 0.4f);
  // The front side uses the general roughness and Fresnel groups that a coating uses too, while
  // the back side has groups of its own. Different numbers for front and back, 0.2 and 0.35, would
  // reveal a mix-up.
  EXPECT_EQ(bc.GetReal(ZMAT_ROUGHNESS + ZMAT_GROUP_VALUE), 0.2f);
  EXPECT_EQ(bc.GetReal(ZMAT_DST_BACK_ROUGHNESS + ZMAT_GROUP_VALUE), 0.35f);
  EXPECT_EQ(bc.GetReal(ZMAT_FRESNEL_SCALE + ZMAT_GROUP_VALUE), 1.0f);
  ASSERT_NE(link("paper", ZMAT_DST_BACK_FRESNEL_SCALE + ZMAT_GROUP_SHADER), nullptr);
  // Each group that received something is switched on, whether it was a colour, a number or, for
  // the back Fresnel scale, shader code.
  for (LONG groupSwitch :
       {ZMAT_DST_TRANSMITTANCE_ENABLE, ZMAT_DST_R_F_ENABLE, ZMAT_ROUGHNESS_ENABLE, ZMAT_DST_BACK_ROUGHNESS_ENABLE,
        ZMAT_FRESNEL_SCALE_ENABLE, ZMAT_DST_BACK_FRESNEL_SCALE_ENABLE})
    EXPECT_TRUE(bc.GetBool(groupSwitch)) << groupSwitch;
}

// Materials named earlier are linked, and so are those referred to by uid before their own place in the file;
// a kind without converter is not made twice; a blend naming itself links itself.
TEST_F(ImportConvertersTest, BlendLinksFindEveryMaterialOnce) {
  // This one node is both an entry of the list and the direct target of a blend below, so
  // importing it by either way must lead to the same material.
  Reference<SceneNode> portal = materialNode("portal", new ExitPortalMaterial(), 1);
  auto* mix = new BlendMaterial();
  mix->a.node = portal;
  mix->b.uid = 3;
  mix->blend = new ConstantDisplacementParam(0.25);
  mix->step_blend = true;
  auto* loop = new BlendMaterial();
  loop->a.uid = 4;
  loop->b.uid = 1;
  EXPECT_THAT(import({portal, materialNode("mix", mix, 2), materialNode("later", new OrenNayarMaterial(), 3),
                      materialNode("loop", loop, 4)}),
              ElementsAre());
  // Four names for four nodes show that nothing was made twice. They stand in reverse, as each
  // import goes to the front of the document.
  EXPECT_THAT(names(), ElementsAre("loop", "later", "mix", "portal"));
  const BaseContainer& bc = data("mix");
  EXPECT_EQ(bc.GetLong(ZMAT_TYPE), ZMAT_TYPE_BLEND);
  EXPECT_EQ(bc.GetMaterialLink(ZMAT_BLEND_MATERIAL_A, doc()), named("portal"));
  EXPECT_EQ(bc.GetMaterialLink(ZMAT_BLEND_MATERIAL_B, doc()), named("later"));
  EXPECT_EQ(bc.GetReal(ZMAT_BLEND_AMOUNT), 0.25f);
  EXPECT_TRUE(bc.GetBool(ZMAT_BLEND_STEP));
  EXPECT_TRUE(bc.GetBool(ZMAT_BLEND_ENABLE));
  // The blend amount arrives as a displacement parameter, the same type a bump uses, and must not
  // switch the bump channel on.
  EXPECT_FALSE(bc.GetBool(ZMAT_BUMP_ENABLE));
  EXPECT_EQ(data("later").GetLong(ZMAT_TYPE), ZMAT_TYPE_OREN_NAYAR);
  EXPECT_EQ(data("loop").GetMaterialLink(ZMAT_BLEND_MATERIAL_A, doc()), named("loop"));
  EXPECT_EQ(data("loop").GetMaterialLink(ZMAT_BLEND_MATERIAL_B, doc()), named("portal"));
  // The exit portal keeps the custom material's initial settings.
  EXPECT_EQ(data("portal").GetLong(ZMAT_TYPE), ZMAT_TYPE_DIFFUSE);
}

// Links by uid may point forward (the export writes a material before those it links): every material is made
// in file order first, so a long chain of forward links is followed without nesting one conversion in another.
TEST_F(ImportConvertersTest, AForwardChainOfLinksIsMadeInFileOrder) {
  // Each blend links the one two places further on, the last two the first two.
  constexpr uint32_t count = 300;
  std::vector<Reference<SceneNode>> chain;
  for (uint32_t i = 0; i < count; ++i) {
    auto* blend = new BlendMaterial();
    // With 300 blends, m0 links m2, m298 links m0 and m299 links m1, so the links close into two
    // rings, one of the even and one of the odd numbers. The second input is left unset, which
    // must not cause a warning.
    blend->a.uid = (i + 2) % count;
    chain.push_back(materialNode(("m" + std::to_string(i)).c_str(), blend, i));
  }
  EXPECT_THAT(import(chain), ElementsAre());
  std::vector<std::string> expected;
  // The comparison happens before the decrement, so the body sees 299 down to 0 and the unsigned
  // counter is not used after it wraps. The last material made is the first in the document.
  for (uint32_t i = count; i-- > 0;) expected.push_back("m" + std::to_string(i));
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(data("m0").GetMaterialLink(ZMAT_BLEND_MATERIAL_A, doc()), named("m2"));
  EXPECT_EQ(data("m299").GetMaterialLink(ZMAT_BLEND_MATERIAL_A, doc()), named("m1"));
}

TEST_F(ImportConvertersTest, ASecondMaterialOfTheSameNameIsDroppedWithAWarning) {
  auto* first = new OrenNayarMaterial();
  first->sigma = new ConstantWavelengthIndependentParam(0.4);
  auto* second = new DiffuseMaterial();
  auto* null = new NullMaterial();
  EXPECT_THAT(import({materialNode("cloth", first), materialNode("cloth", second), materialNode("hole", null)}),
              ElementsAre("Material \"cloth\" is defined more than once; only the first was imported."));
  // The dropped material leaves no empty one behind, and the import goes on after it: "hole" is
  // still made.
  EXPECT_THAT(names(), ElementsAre("hole", "cloth"));
  // The type and the sigma are those of the first "cloth", so the second was dropped before it
  // could overwrite anything.
  EXPECT_EQ(data("cloth").GetLong(ZMAT_TYPE), ZMAT_TYPE_OREN_NAYAR);
  EXPECT_EQ(data("cloth").GetReal(ZMAT_SIGMA), 0.4f);
  EXPECT_TRUE(data("cloth").GetBool(ZMAT_SIGMA_ENABLE));
  EXPECT_EQ(data("hole").GetLong(ZMAT_TYPE), ZMAT_TYPE_NULL);
}

TEST_F(ImportConvertersTest, NamesAreTheSameWhenTheyReadAsTheSameText) {
  // A byte that is not UTF-8 reads as the Latin-1 character it codes, so "caf\xE9" is the text "caf\xC3\xA9" too;
  // a kind without a custom counterpart keeps its initial settings and does not take its name from a later one.
  EXPECT_THAT(import({materialNode("caf\xE9", new DiffuseMaterial()), materialNode("caf\xC3\xA9", new PhongMaterial()),
                      materialNode("portal", new ExitPortalMaterial()), materialNode("portal", new PhongMaterial())}),
              ElementsAre("Material \"caf\xC3\xA9\" is defined more than once; only the first was imported."));
  // The two spellings of the accented name count as one, while "portal" appears twice: the exit
  // portal does not claim its name, so the Phong material of that name is still imported.
  EXPECT_THAT(names(), ElementsAre("portal", "portal", "caf\xC3\xA9"));
  EXPECT_EQ(data("caf\xC3\xA9").GetLong(ZMAT_TYPE), ZMAT_TYPE_DIFFUSE);
  // Looking up by name could not tell the two portals apart, so the newer one is taken as the
  // first material of the document.
  EXPECT_EQ(doc()->GetFirstMaterial()->GetDataInstance()->GetLong(ZMAT_TYPE), ZMAT_TYPE_PHONG);
}

TEST_F(ImportConvertersTest, AMediumUidThatNamesNothingIsReported) {
  auto* glass = new SpecularMaterial();
  glass->internal_medium.uid = 12;
  auto* frosted = new GlossyTransparent();
  frosted->internal_medium.uid = 1;  // a material, not a medium
  // The two cases differ: no node has uid 12, while uid 1 belongs to the material "glass" in this
  // list. Both get the same warning, so a node of the wrong kind counts as not found.
  EXPECT_THAT(import({materialNode("glass", glass, 1), materialNode("frosted", frosted, 2)}),
              ElementsAre("Medium uid 12 referenced in Material \"glass\" not found.",
                          "Medium uid 1 referenced in Material \"frosted\" not found."));
  // After a failed lookup the medium settings stay as in a new material.
  EXPECT_TRUE(initialValue("glass", ZMAT_MEDIUM_PRECEDENCE));
}

}  // namespace

/*
 * Pins the exact bytes the scene writer produces for seven material kinds, and checks what those
 * kinds answer to queries and scene visitors. For the writer tests, a fixture puts materials into
 * nodes under a new root, writes the scene to a temporary file and returns its bytes, which are
 * compared with a full expected document. The query test calls the materials directly. The visitor
 * tests fill channels with shaders whose include path names the channel, so the collected paths
 * reveal which channels were visited and in what order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "material_test_support.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/ExitPortalMaterial.h"
#include "sdk/material/NullMaterial.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/PluginMaterial.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "tests/support/TemporaryFolder.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// Expected text is compared as a whole file, so the header, tabs and line ends here are part of
// what is checked.
const char* const documentStart = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scene>\n";
const char* const documentEnd = "</scene>\n";

// The scene document that holds one material node of uid 1 named Mat around the given kind element.
std::string documentWith(const std::string& kindElement) {
  // Suits a scene with one material, since uid 1 and the name are fixed here. The element passed
  // in must bring its own two-tab indent and its final newline, because nothing is added around
  // it.
  return std::string(documentStart) + "\t<material>\n\t\t<uid>1</uid>\n\t\t<name>Mat</name>\n" + kindElement +
         "\t</material>\n" + documentEnd;
}

// GoogleTest builds a new fixture for each test, so each has its own folder object. Calls to
// writeScene within one test reuse the same path, and every call reads its file back before the
// next one writes.
class SimpleKindsTest : public ::testing::Test {
 protected:
  // Writes a scene holding the materials, each in its own material node, through the scene writer and returns
  // the file's bytes.
  std::string writeScene(std::initializer_list<Reference<Material>> materials) {
    // A new root for each call makes the numbering start again, so the first material is written
    // with uid 1 and a second one with uid 2. All nodes share the name Mat, which the expected
    // documents rely on.
    Reference<SceneNodeRoot> root(new SceneNodeRoot());
    for (const Reference<Material>& material : materials) {
      Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
      node->material = material;
      node->setName(String("Mat"));
      root->addChild(node);
    }
    const std::string path = dir_ + "/scene.zvs";
    root->writeToFile(String(path), false);
    // Binary mode keeps line ends as they are on disk. If the file could not be opened, nothing is
    // copied and the result is an empty string, which then fails the comparison in the calling
    // test.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  // Must stay declared above dir_. Members are initialised in order of declaration, and dir_ takes
  // its value from folder_.
  testsupport::TemporaryFolder folder_{"material_kinds"};
  const std::string dir_ = folder_.path();
};

// Returns the base type, so that different kinds can stand in one table or one initializer list.
// It takes no arguments, since it is meant for materials in their default state; tests that set
// fields build the concrete type themselves.
template <class Kind>
Reference<Material> make() {
  return Reference<Material>(new Kind());
}

// Fixes the defaults of each kind as text. A channel that is unset leaves no element at all: the
// default diffuse has no albedo, while Oren-Nayar starts with a 0.5 grey albedo and a sigma of 0,
// and so writes both.
TEST_F(SimpleKindsTest, DefaultOfEachKindThroughTheSceneWriter) {
  struct Case {
    Reference<Material> material;
    std::string kindElement;
  };
  // In sigma and exponent the inner constant element sits two tabs deeper than its parent, while
  // the one in albedo sits one tab deeper. That is the writer's layout and has to be kept exactly,
  // because the comparison covers whitespace.
  const Case cases[] = {
      {make<DiffuseMaterial>(),
       "\t\t<diffuse>\n"
       "\t\t\t<random_triangle_colours>false</random_triangle_colours>\n"
       "\t\t\t<layer>0</layer>\n"
       "\t\t</diffuse>\n"},
      {make<OrenNayarMaterial>(),
       "\t\t<oren_nayar>\n"
       "\t\t\t<albedo>\n"
       "\t\t\t\t<constant>\n"
       "\t\t\t\t\t<rgb>\n"
       "\t\t\t\t\t\t<rgb>0.5 0.5 0.5</rgb>\n"
       "\t\t\t\t\t\t<gamma>2.2</gamma>\n"
       "\t\t\t\t\t</rgb>\n"
       "\t\t\t\t</constant>\n"
       "\t\t\t</albedo>\n"
       "\t\t\t<sigma>\n"
       "\t\t\t\t\t<constant>0</constant>\n"
       "\t\t\t</sigma>\n"
       "\t\t\t<layer>0</layer>\n"
       "\t\t</oren_nayar>\n"},
      {make<PhongMaterial>(),
       "\t\t<phong>\n"
       "\t\t\t<exponent>\n"
       "\t\t\t\t\t<constant>5000</constant>\n"
       "\t\t\t</exponent>\n"
       "\t\t\t<layer>0</layer>\n"
       "\t\t\t<ior>1.5</ior>\n"
       "\t\t\t<nk_data></nk_data>\n"
       "\t\t</phong>\n"},
      {make<NullMaterial>(), "\t\t<null_material>\n\t\t</null_material>\n"},
      {make<ExitPortalMaterial>(), "\t\t<exit_portal>\n\t\t</exit_portal>\n"},
      {make<PluginMaterial>(),
       "\t\t<plugin>\n"
       "\t\t\t<layer>0</layer>\n"
       "\t\t\t<plugin_name></plugin_name>\n"
       "\t\t\t<material_name></material_name>\n"
       "\t\t</plugin>\n"},
      {make<SunSkyMaterial>(),
       "\t\t<sunsky>\n"
       "\t\t\t<sundir>0 0 1</sundir>\n"
       "\t\t\t<turbidity>2</turbidity>\n"
       "\t\t\t<extra_atmospheric>false</extra_atmospheric>\n"
       "\t\t\t<enable_sky>true</enable_sky>\n"
       "\t\t\t<sun_layer>0</sun_layer>\n"
       "\t\t\t<sky_layer>0</sky_layer>\n"
       "\t\t\t<model>original</model>\n"
       "\t\t</sunsky>\n"},
  };
  for (const Case& c : cases) {
    // All rows run through the same assertion, so the trace adds the element of the failing row to
    // the message.
    SCOPED_TRACE(c.kindElement);
    EXPECT_EQ(writeScene({c.material}), documentWith(c.kindElement));
  }
}

// Sets all six channels, using constant, texture and shader forms, to fix their order: albedo,
// bump, displacement, base emission, emission, normal map, and then the plain settings. Moving a
// channel in the writer breaks this test even if all values stay right.
TEST_F(SimpleKindsTest, PopulatedDiffuseWritesEveryChannelInOrder) {
  Reference<DiffuseMaterial> diffuse(new DiffuseMaterial());
  Reference<ShaderInfo> normalCode(new ShaderInfo());
  // The one-letter code makes the nesting easy to see: the outer shader element is the parameter
  // form, and the inner one holds the code in a CDATA section.
  normalCode->code = String("n");
  // The material has no textures, yet indices 0 and 1 are written as given. The writer does not
  // check an index against the texture list.
  diffuse->albedo = Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(0));
  // A constant displacement is written as bare text on a line of its own, unlike the constant
  // spectra below, which put an element of their own kind inside the constant element.
  diffuse->bump = Reference<DisplacementParam>(new ConstantDisplacementParam(0.25));
  diffuse->displacement = Reference<DisplacementParam>(new TextureDisplacementParam(1));
  diffuse->base_emission = Reference<WavelengthDependentParam>(
      new ConstantWavelengthDependentParam(Reference<Spectrum>(new UniformSpectrum(2))));
  diffuse->emission = Reference<WavelengthDependentParam>(
      new ConstantWavelengthDependentParam(Reference<Spectrum>(new BlackBodySpectrum(6500, 1))));
  diffuse->normal_map = Reference<Vec3Param>(new ShaderVec3Param(normalCode));
  diffuse->random_triangle_colours = true;
  diffuse->layer = 2;

  EXPECT_EQ(writeScene({diffuse}), documentWith("\t\t<diffuse>\n"
                                                "\t\t\t<albedo>\n"
                                                "\t\t\t\t<texture>\n"
                                                "\t\t\t\t\t<texture_index>0</texture_index>\n"
                                                "\t\t\t\t</texture>\n"
                                                "\t\t\t</albedo>\n"
                                                "\t\t\t<bump>\n"
                                                "\t\t\t\t<constant>\n"
                                                "\t\t\t\t\t0.25\n"
                                                "\t\t\t\t</constant>\n"
                                                "\t\t\t</bump>\n"
                                                "\t\t\t<displacement>\n"
                                                "\t\t\t\t<texture>\n"
                                                "\t\t\t\t\t<texture_index>1</texture_index>\n"
                                                "\t\t\t\t</texture>\n"
                                                "\t\t\t</displacement>\n"
                                                "\t\t\t<base_emission>\n"
                                                "\t\t\t\t<constant>\n"
                                                "\t\t\t\t\t<uniform>\n"
                                                "\t\t\t\t\t\t<value>2</value>\n"
                                                "\t\t\t\t\t</uniform>\n"
                                                "\t\t\t\t</constant>\n"
                                                "\t\t\t</base_emission>\n"
                                                "\t\t\t<emission>\n"
                                                "\t\t\t\t<constant>\n"
                                                "\t\t\t\t\t<blackbody>\n"
                                                "\t\t\t\t\t\t<temperature>6500</temperature>\n"
                                                "\t\t\t\t\t\t<gain>1</gain>\n"
                                                "\t\t\t\t\t</blackbody>\n"
                                                "\t\t\t\t</constant>\n"
                                                "\t\t\t</emission>\n"
                                                "\t\t\t<normal_map>\n"
                                                "\t\t\t\t<shader>\n"
                                                "\t\t\t\t\t<shader><![CDATA[n]]></shader>\n"
                                                "\t\t\t\t</shader>\n"
                                                "\t\t\t</normal_map>\n"
                                                "\t\t\t<random_triangle_colours>true</random_triangle_colours>\n"
                                                "\t\t\t<layer>2</layer>\n"
                                                "\t\t</diffuse>\n"));
}

// The default Phong document has no fresnel_scale element because that channel starts unset. Once
// set, it comes between exponent and layer, and this test fixes that position.
TEST_F(SimpleKindsTest, PopulatedPhongWritesFresnelScaleBeforeLayer) {
  Reference<PhongMaterial> phong(new PhongMaterial());
  // The components come out as 0.8 0.2 0.1, the short decimal form, even though none of these
  // numbers is exact in binary.
  phong->diffuse_albedo = Reference<WavelengthDependentParam>(
      new ConstantWavelengthDependentParam(Reference<Spectrum>(new RGBSpectrum(Vec3d{0.8, 0.2, 0.1}, 2.2))));
  phong->specular_reflectivity = Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(0));
  // Replaces the default exponent of 5000, so the written 100 shows that the channel is read from
  // the material and not filled in by the writer.
  phong->exponent = Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(100));
  phong->fresnel_scale = Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(0.5));
  phong->layer = 1;
  phong->ior = 1.33;
  // Both ior and nk_data are written although both are set; neither one suppresses the other.
  phong->nk_data = String("nkdata/Au.nk");

  EXPECT_EQ(writeScene({phong}), documentWith("\t\t<phong>\n"
                                              "\t\t\t<diffuse_albedo>\n"
                                              "\t\t\t\t<constant>\n"
                                              "\t\t\t\t\t<rgb>\n"
                                              "\t\t\t\t\t\t<rgb>0.8 0.2 0.1</rgb>\n"
                                              "\t\t\t\t\t\t<gamma>2.2</gamma>\n"
                                              "\t\t\t\t\t</rgb>\n"
                                              "\t\t\t\t</constant>\n"
                                              "\t\t\t</diffuse_albedo>\n"
                                              "\t\t\t<specular_reflectivity>\n"
                                              "\t\t\t\t<texture>\n"
                                              "\t\t\t\t\t<texture_index>0</texture_index>\n"
                                              "\t\t\t\t</texture>\n"
                                              "\t\t\t</specular_reflectivity>\n"
                                              "\t\t\t<exponent>\n"
                                              "\t\t\t\t\t<constant>100</constant>\n"
                                              "\t\t\t</exponent>\n"
                                              "\t\t\t<fresnel_scale>\n"
                                              "\t\t\t\t\t<constant>0.5</constant>\n"
                                              "\t\t\t</fresnel_scale>\n"
                                              "\t\t\t<layer>1</layer>\n"
                                              "\t\t\t<ior>1.33</ior>\n"
                                              "\t\t\t<nk_data>nkdata/Au.nk</nk_data>\n"
                                              "\t\t</phong>\n"));
}

// Puts one entry into each of the five parameter lists and expects none of them in the text. The
// result has the same elements as the default plug-in document, with only the layer and the two
// names changed.
TEST_F(SimpleKindsTest, PluginWritesOnlyItsNamesAndLayer) {
  Reference<PluginMaterial> plugin(new PluginMaterial());
  plugin->plugin_name = String("carpaint");
  plugin->material_name = String("Red metallic");
  plugin->layer = 3;
  // Each entry pairs a parameter name with its value. The names base, flakes, orange_peel, clear
  // and n appear nowhere in the expected text, so writing any of the lists would fail the
  // comparison.
  plugin->wavelength_dependent_params.push_back(
      {String("base"), Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(0))});
  plugin->wavelength_independent_params.push_back(
      {String("flakes"), Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(1))});
  plugin->displacement_params.push_back(
      {String("orange_peel"), Reference<DisplacementParam>(new ConstantDisplacementParam(0.1))});
  plugin->volume_params.push_back({String("clear"), Reference<VolumeParam>(new ShaderVolumeParam(String("x"), false))});
  plugin->vec3_params.push_back({String("n"), Reference<Vec3Param>(new TextureVec3Param(1))});

  EXPECT_EQ(writeScene({plugin}), documentWith("\t\t<plugin>\n"
                                               "\t\t\t<layer>3</layer>\n"
                                               "\t\t\t<plugin_name>carpaint</plugin_name>\n"
                                               "\t\t\t<material_name>Red metallic</material_name>\n"
                                               "\t\t</plugin>\n"));
}

// Changes every sun and sky setting from its default, so a value that was fixed in the writer
// would show up. The layer 0xFFFFFFFF is 4294967295, and read as a signed 32-bit number it is
// 4294967295 - 4294967296 = -1.
TEST_F(SimpleKindsTest, SunSkyAndLayersAsSignedPattern) {
  Reference<SunSkyMaterial> sunsky(new SunSkyMaterial());
  // The squared length is 0.25 + 0.0625 + 0.5625 = 0.875, so this is not a unit vector. It is
  // expected back unchanged, which means that the writer does not normalise it.
  sunsky->sundir = Vec3d{0.5, -0.25, 0.75};
  sunsky->turbidity = 3.5;
  sunsky->extra_atmospheric = true;
  sunsky->enable_sky = false;
  sunsky->sun_layer = 1;
  sunsky->sky_layer = 0xFFFFFFFFu;  // written as its 32-bit pattern read as signed
  sunsky->model = String("hosek");

  EXPECT_EQ(writeScene({sunsky}), documentWith("\t\t<sunsky>\n"
                                               "\t\t\t<sundir>0.5 -0.25 0.75</sundir>\n"
                                               "\t\t\t<turbidity>3.5</turbidity>\n"
                                               "\t\t\t<extra_atmospheric>true</extra_atmospheric>\n"
                                               "\t\t\t<enable_sky>false</enable_sky>\n"
                                               "\t\t\t<sun_layer>1</sun_layer>\n"
                                               "\t\t\t<sky_layer>-1</sky_layer>\n"
                                               "\t\t\t<model>hosek</model>\n"
                                               "\t\t</sunsky>\n"));
}

// Shows two things about the layout around the kind element. The backface_emit element belongs to
// the material node and follows the closing tag of the kind, and a blank line separates two nodes
// but does not follow the last one.
TEST_F(SimpleKindsTest, NullMaterialWithBackfaceEmitAndTwoNodesInOneScene) {
  Reference<NullMaterial> null(new NullMaterial());
  // The default documents above carry no backface_emit element, so the flag has to be set to true
  // here for the element to appear.
  null->backface_emit = true;
  // The document is spelled out because documentWith can describe just one node. The second node
  // gets uid 2, and its exit portal has no backface_emit element since that flag was left alone.
  EXPECT_EQ(writeScene({null, make<ExitPortalMaterial>()}), std::string(documentStart) +
                                                                "\t<material>\n\t\t<uid>1</uid>\n\t\t<name>Mat</name>\n"
                                                                "\t\t<null_material>\n\t\t</null_material>\n"
                                                                "\t\t<backface_emit>true</backface_emit>\n"
                                                                "\t</material>\n"
                                                                "\n"
                                                                "\t<material>\n\t\t<uid>2</uid>\n\t\t<name>Mat</name>\n"
                                                                "\t\t<exit_portal>\n\t\t</exit_portal>\n"
                                                                "\t</material>\n" +
                                                                documentEnd);
}

// Checks the answers of default materials first, then changes layers and displacement on separate
// objects so that the table rows stay in their default state.
TEST(SimpleKindsQueryTest, TypeCodesNamesLayersAndDisplacement) {
  struct Case {
    Reference<Material> material;
    int32_t type;
    const char* typeName;
  };
  // The codes have gaps, going from 1 to 3 and from 5 to 8, so each is written out and cannot be
  // derived from the row's position.
  const Case cases[] = {
      {make<DiffuseMaterial>(), 1, "diffuse"},        {make<NullMaterial>(), 3, "null_material"},
      {make<OrenNayarMaterial>(), 4, "oren_nayar"},   {make<PhongMaterial>(), 5, "phong"},
      {make<ExitPortalMaterial>(), 8, "exit_portal"}, {make<SunSkyMaterial>(), 10, "sunsky"},
      {make<PluginMaterial>(), 11, "plugin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeName);
    EXPECT_EQ(c.material->getType(), c.type);
    EXPECT_EQ(c.material->getTypeName(), c.typeName);
    EXPECT_EQ(c.material->getMaxLayerIndex(), 0u);
    EXPECT_FALSE(c.material->hasDisplacement());
    // These materials refer to no node, and a null query must still answer false instead of
    // matching an empty slot.
    EXPECT_FALSE(c.material->referencesNode(nullptr));
    EXPECT_TRUE(c.material->getDependencyUIDs().empty());
  }

  Reference<PhongMaterial> phong(new PhongMaterial());
  // Bump is set and checked before displacement, because once displacement is set the answer is
  // true either way and would say nothing about bump.
  phong->bump = Reference<DisplacementParam>(new ConstantDisplacementParam(1));
  EXPECT_FALSE(phong->hasDisplacement());  // bump does not displace
  phong->displacement = Reference<DisplacementParam>(new ConstantDisplacementParam(1));
  EXPECT_TRUE(phong->hasDisplacement());
  Reference<DiffuseMaterial> diffuse(new DiffuseMaterial());
  // The diffuse has no texture at index 0, so a true answer depends on the channel being set and
  // not on a texture being there.
  diffuse->displacement = Reference<DisplacementParam>(new TextureDisplacementParam(0));
  EXPECT_TRUE(diffuse->hasDisplacement());
  Reference<OrenNayarMaterial> orenNayar(new OrenNayarMaterial());
  orenNayar->displacement = Reference<DisplacementParam>(new TextureDisplacementParam(0));
  EXPECT_TRUE(orenNayar->hasDisplacement());

  // Four different layers, 6 to 9, so an answer taken from the wrong object or from a fixed value
  // cannot pass.
  phong->layer = 6;
  diffuse->layer = 7;
  orenNayar->layer = 8;
  Reference<PluginMaterial> plugin(new PluginMaterial());
  plugin->layer = 9;
  EXPECT_EQ(phong->getMaxLayerIndex(), 6u);
  EXPECT_EQ(diffuse->getMaxLayerIndex(), 7u);
  EXPECT_EQ(orenNayar->getMaxLayerIndex(), 8u);
  EXPECT_EQ(plugin->getMaxLayerIndex(), 9u);

  Reference<SunSkyMaterial> sunsky(new SunSkyMaterial());
  // The larger layer is tried on each side in turn, 3 and 5 and then 5 and 3, so returning just
  // one of the two fields would fail one of the checks.
  sunsky->sun_layer = 3;
  sunsky->sky_layer = 5;
  EXPECT_EQ(sunsky->getMaxLayerIndex(), 5u);
  sunsky->sun_layer = 5;
  sunsky->sky_layer = 3;
  EXPECT_EQ(sunsky->getMaxLayerIndex(), 5u);
  // The sun layer is still 5. As unsigned, 0x80000000 is 2147483648 and wins; compared as signed
  // it would be -2147483648, and the answer would wrongly be 5.
  sunsky->sky_layer = 0x80000000u;  // unsigned comparison
  EXPECT_EQ(sunsky->getMaxLayerIndex(), 0x80000000u);
}

// Each channel gets a shader form whose include names the channel, so the gathered paths show which channels a
// kind visits and in which order.
template <class Param, class ShaderForm>
Reference<Param> channel(const char* name) {
  // Every call makes its own ShaderInfo, so no two channels share an include list and each name
  // can be traced to the one channel it was set on.
  Reference<ShaderInfo> info(new ShaderInfo());
  info->includes.push_back(String(name));
  return Reference<Param>(new ShaderForm(info));
}

using WDP = WavelengthDependentParam;
using WIP = WavelengthIndependentParam;
using DP = DisplacementParam;
// These constants hold pointers to instances of channel, one for each pair of parameter type and
// shader form. They let the tests write wdp("albedo") without repeating the template arguments.
constexpr auto wdp = channel<WDP, ShaderWavelengthDependentParam>;
constexpr auto wip = channel<WIP, ShaderWavelengthIndependentParam>;
constexpr auto dp = channel<DP, ShaderDisplacementParam>;
constexpr auto v3p = channel<Vec3Param, ShaderVec3Param>;

// Puts the material under a new root and runs the gathering visitor from there, so the paths pass
// through the same scene traversal as in a real scene. Each path is followed by a space, which is
// why the expected strings end in one, and a material without dependencies would give an empty
// string.
std::string gathered(const Reference<Material>& material) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(Reference<SceneNode>(new MaterialHolderNode(material)));
  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  root->visit(gather);
  std::string paths;
  for (const String& path : gather.dependencies) paths += path.toStdString() + " ";
  return paths;
}

// Fills the five channels that diffuse, Oren-Nayar and Phong have in common. It is a template
// because it needs just the member names; the plug-in material is not passed to it.
template <class Kind>
void setSurface(Kind& kind) {
  kind.bump = dp("bump");
  kind.displacement = dp("displacement");
  kind.base_emission = wdp("base_emission");
  kind.emission = wdp("emission");
  kind.normal_map = v3p("normal_map");
}

// Fills more channels than are expected back. In the first three kinds the spectral channels and
// the normal map are visited, while bump, displacement and the wavelength-independent channels are
// not, although each of them carries an include.
TEST(SimpleKindsVisitTest, EachKindVisitsItsListedChannelsOnly) {
  Reference<DiffuseMaterial> diffuse(new DiffuseMaterial());
  setSurface(*diffuse);
  diffuse->albedo = wdp("albedo");
  EXPECT_EQ(gathered(diffuse), "albedo base_emission emission normal_map ");

  Reference<OrenNayarMaterial> orenNayar(new OrenNayarMaterial());
  setSurface(*orenNayar);
  orenNayar->albedo = wdp("albedo");
  // Sigma has an include path too, but it is missing from the expected string, so this fixes that
  // the channel is skipped.
  orenNayar->sigma = wip("sigma");
  EXPECT_EQ(gathered(orenNayar), "albedo base_emission emission normal_map ");

  Reference<PhongMaterial> phong(new PhongMaterial());
  setSurface(*phong);
  phong->diffuse_albedo = wdp("diffuse_albedo");
  phong->specular_reflectivity = wdp("specular_reflectivity");
  // Exponent and fresnel_scale are set so that their absence below means something; left unset,
  // they could not appear in any case.
  phong->exponent = wip("exponent");
  phong->fresnel_scale = wip("fresnel_scale");
  EXPECT_EQ(gathered(phong), "diffuse_albedo specular_reflectivity base_emission emission normal_map ");

  Reference<PluginMaterial> plugin(new PluginMaterial());
  // The parameter list entry carries an include that must not be gathered, while the texture path
  // set next must be. The expected result is therefore the texture path alone.
  plugin->wavelength_dependent_params.push_back({String("p"), wdp("plugin_param")});
  plugin->textures.push_back(Texture());
  plugin->textures[0].path = String("plugin.png");
  EXPECT_EQ(gathered(plugin), "plugin.png ");
}

// Runs two visitors over one scene in turn and checks that each changes its own kind of data: the
// first rewrites paths, the second shifts uids.
TEST(SimpleKindsVisitTest, UpdateAndOffsetPassesThroughTheScene) {
  Reference<DiffuseMaterial> diffuse(new DiffuseMaterial());
  diffuse->textures.push_back(Texture());
  diffuse->textures[0].path = String("wood.png");
  diffuse->albedo = wdp("albedo.zsl");
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  // The typed reference is kept so that the uid can be read after the passes. The diffuse is
  // shared with the node, so changes made by a visitor show through the local variable.
  Reference<MaterialHolderNode> node(new MaterialHolderNode(diffuse));
  root->addChild(node);

  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  // The map goes from the old path to the new one. One entry is for a texture path and one for a
  // shader include, so both places that hold paths are covered.
  update.pathMap.set(String("wood.png"), String("textures/wood.png"));
  update.pathMap.set(String("albedo.zsl"), String("zsl/albedo.zsl"));
  root->visit(update);
  EXPECT_EQ(diffuse->textures[0].path, "textures/wood.png");
  // The cast is valid because wdp builds exactly this shader form; the albedo slot itself is typed
  // as the base parameter, which is why it is needed to reach shader_info.
  EXPECT_EQ(static_cast<ShaderWavelengthDependentParam*>(diffuse->albedo.get())->shader_info->includes[0],
            "zsl/albedo.zsl");

  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 10;
  root->visit(offset);
  // The node is the first child of the root and has uid 1, so an offset of 10 gives 11.
  EXPECT_EQ(node->getUID(), 11u);
  // The path is still the one left by the update pass, so shifting uids does not touch paths.
  EXPECT_EQ(diffuse->textures[0].path, "textures/wood.png");
}

}  // namespace
}  // namespace Zorvan

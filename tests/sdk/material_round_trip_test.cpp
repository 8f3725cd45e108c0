// Every material kind, spectrum kind, parameter form, texture generator and medium built with the material model,
// written by the scene writer, read back by the scene-data parser and written again: the two documents are equal
// byte for byte. References are written by name, the form that reads back bound.
#include <gtest/gtest.h>

#include <string>

#include "parser_test_support.h"
#include "sdk/material/Atmosphere.h"
#include "sdk/material/BasicMedium.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/Dermis.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DiffuseTransmitter.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/Epidermis.h"
#include "sdk/material/ExitPortalMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/NullMaterial.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/PhaseFunction.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/PluginMaterial.h"
#include "sdk/material/ShaderParam.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/material/SubsurfaceScattering.h"
#include "sdk/material/SumMaterial.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/material/TabulatedSpectralData.h"
#include "sdk/material/TexCoordGenerator.h"
#include "sdk/material/VolumeParam.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

// Builds a T on the heap and hands the raw pointer straight to a Reference, forwarding the
// arguments unchanged. The result has the exact type T, so callers can set kind-specific fields
// before storing it in a base-class slot.
template <class T, class... Args>
Reference<T> make(Args&&... args) {
  return Reference<T>(new T(std::forward<Args>(args)...));
}

// Wraps a spectrum in the constant parameter form, which is what the albedo, emission and
// transmittance slots take; a bare spectrum does not fit there.
Reference<WavelengthDependentParam> constant(const Reference<Spectrum>& spectrum) {
  return make<ConstantWavelengthDependentParam>(spectrum);
}

// Gamma is fixed at 2.2 for every colour built here, so only the three components vary between
// uses.
Reference<Spectrum> rgb(double r, double g, double b) { return make<RGBSpectrum>(Vec3d{r, g, b}, 2.2); }

// Sets the code alone. Parameters and includes stay as a new ShaderInfo has them, and
// diffuseWithEveryForm adds some to the object it gets back.
Reference<ShaderInfo> shader(const char* code) {
  Reference<ShaderInfo> info = make<ShaderInfo>();
  info->code = String(code);
  return info;
}

// Gives the numeric fields values that all differ from one another, so a reader that stored one in
// another's place would change the second document. The generator is passed in because each caller
// tries a different kind.
Texture texture(const char* path, const Reference<TexCoordGenerator>& generator) {
  Texture t;
  t.path = String(path);
  t.a = 0.25;
  t.b = 0.75;
  t.c = -1;
  t.uv_set_index = 2;
  t.exponent = 2.2;
  t.tex_coord_generator = generator;
  t.smooth = true;
  return t;
}

// The off-diagonal entries are 0.5 and -0.5, so a matrix read back transposed would be written as
// different numbers.
Reference<TexCoordGenerator> uvGenerator() {
  const double matrix[4] = {2, 0.5, -0.5, 2};
  const double translation[2] = {0.125, -3};
  return make<UVTexCoordGenerator>(matrix, translation);
}

// The name is put on the material itself, so the caller's object is changed and must not be null.
// The node then holds that same object.
Reference<SceneNode> materialNode(const char* name, const Reference<Material>& material) {
  Reference<SceneNodeMaterial> node = make<SceneNodeMaterial>();
  material->name = String(name);
  node->material = material;
  return node;
}

// Name and precedence are both stored on the medium, not on the node, and the medium must not be
// null.
Reference<SceneNode> mediumNode(const char* name, const Reference<Medium>& medium, int32_t precedence) {
  Reference<SceneNodeMedium> node = make<SceneNodeMedium>();
  medium->name = String(name);
  medium->precedence = precedence;
  node->medium = medium;
  return node;
}

// Media of every kind, with every volume parameter form and both phase functions.
void addMedia(Vector<Reference<SceneNode>>& nodes) {
  // Into an empty list the media go in at positions 0 to 5. addMaterials picks glass (0), milk (1)
  // and fog (2) by position, so a medium inserted before them would silently redirect those
  // references.
  Reference<BasicMedium> glass = make<BasicMedium>();
  glass->ior = 1.52;
  glass->cauchy_b_coeff = 0.004;
  glass->step_size = 0.25;
  // Glass has absorption and no scattering, fog below has scattering and no absorption, and milk
  // has both, so each optional part is written once with and once without the other.
  glass->absorption_coefficient = make<ConstantVolumeParam>(make<UniformSpectrum>(0.5));
  nodes.push_back(mediumNode("glass", glass, 3));

  Reference<BasicMedium> milk = make<BasicMedium>();
  milk->absorption_coefficient = make<ShaderVolumeParam>(String("def eval(vec3 pos) real : 1.0"), true);
  Reference<SubsurfaceScattering> scattering = make<SubsurfaceScattering>();
  // The scattering object uses the voxel form while the absorption above uses the shader form,
  // which puts two volume parameter forms into a single medium.
  scattering->scattering_coefficient = make<VoxelVolumeParam>(String("/data/milk.vox"), false);
  Reference<HenyeyGreensteinPhaseFunction> phase = make<HenyeyGreensteinPhaseFunction>();
  phase->g_spectrum = make<PeakSpectrum>(4.5e-7, 5e-8, 0.9, 0.1);
  scattering->phase_function = phase;
  milk->subsurface_scattering = scattering;
  nodes.push_back(mediumNode("milk", milk, 12));

  Reference<BasicMedium> fog = make<BasicMedium>();
  Reference<SubsurfaceScattering> uniform = make<SubsurfaceScattering>();
  uniform->scattering_coefficient = make<ConstantVolumeParam>(make<BlackBodySpectrum>(6500, 2));
  uniform->phase_function = make<UniformPhaseFunction>();
  fog->subsurface_scattering = uniform;
  nodes.push_back(mediumNode("fog", fog, 1));

  nodes.push_back(mediumNode("skin", make<Dermis>(0.3), 4));
  // The space in this name has to survive both writing and reading.
  nodes.push_back(mediumNode("outer skin", make<Epidermis>(0.2, 0.7), 5));
  Reference<Atmosphere> air = make<Atmosphere>(2.5);
  air->center = Vec3d{1, -2, 3};
  nodes.push_back(mediumNode("air", air, 0));
}

// Fills one diffuse material with the constant, texture and shader forms together. The texture
// forms use indices 0, 1 and 2, which match the three textures pushed first; removing a texture
// would leave an index pointing past the list.
Reference<Material> diffuseWithEveryForm() {
  Reference<DiffuseMaterial> diffuse = make<DiffuseMaterial>();
  diffuse->textures.push_back(texture("/tex/wood.png", uvGenerator()));
  // A quarter turn about the z axis. Its transpose is the turn the other way, so mixing up rows
  // and columns on reading would show in the text.
  Reference<MatrixRotation> turn = make<MatrixRotation>(0, 1, 0, -1, 0, 0, 0, 0, 1);
  diffuse->textures.push_back(texture("/tex/sky.exr", make<SphericalTexCoordGenerator>(turn)));
  diffuse->textures.push_back(
      texture("/tex/env.hdr", make<SphericalEnvTexCoordGenerator>(make<AxisRotation>(Vec3d{0, 0, 2}, 0.5))));
  // Three parameter kinds and an include share one shader, so the order within the mixed parameter
  // list has to survive as well as the values.
  Reference<ShaderInfo> shared = shader("def eval() real : 0.5");
  shared->params.push_back(make<RealShaderParam>(String("scale"), String("Scale"), 0, 10, 2.5));
  shared->params.push_back(make<IntShaderParam>(String("count"), String("Count"), -3, 30, 7));
  shared->params.push_back(make<Colour3ShaderParam>(String("tint"), String("Tint"), Vec3d{0.1, 0.2, 0.3}));
  shared->includes.push_back(String("/zsl/common.zsl"));
  diffuse->shared_shader_info = shared;
  diffuse->albedo = make<TextureWavelengthDependentParam>(0);
  diffuse->bump = make<TextureDisplacementParam>(1);
  diffuse->displacement = make<ShaderDisplacementParam>(shader("def eval() real : 0.01"));
  std::vector<double> samples = {0.1, 0.2, 0.4, 0.8};
  Vector<double> values;
  for (double v : samples) values.push_back(v);
  // The count 4 is passed separately from the values, so it must be changed together with the
  // samples list above.
  diffuse->base_emission = constant(make<RegularSpectrum>(380, 780, 4, values));
  diffuse->emission = make<ShaderWavelengthDependentParam>(shader("def eval(real w) real : w"));
  diffuse->normal_map = make<TextureVec3Param>(2);
  // These settings are moved away from false and 0. A field the reader dropped would fall back to
  // its default and make the second document differ.
  diffuse->random_triangle_colours = true;
  diffuse->layer = 3;
  diffuse->backface_emit = true;
  diffuse->shadow_catcher = true;
  return diffuse;
}

Reference<TabulatedSpectralData> table(double first) {
  Reference<TabulatedSpectralData> data = make<TabulatedSpectralData>();
  data->start_wavelength = 3.8e-7;
  data->end_wavelength = 7.8e-7;
  data->setShape(2, 3, 6);
  for (int i = 0; i < 6; ++i) data->values.push_back(first + i * 0.125);
  return data;
}

// Needs the six media already in the list. The materials then start at position 6: leaf is 7, clay
// 8 and gold 9. Later materials refer to these by position, so new entries belong after the ones
// already referenced.
void addMaterials(Vector<Reference<SceneNode>>& nodes) {
  nodes.push_back(materialNode("every form", diffuseWithEveryForm()));

  Reference<DiffuseTransmitter> transmitter = make<DiffuseTransmitter>();
  transmitter->albedo = constant(rgb(0.9, 0.8, 0.7));
  transmitter->internal_medium.node = nodes[1];
  transmitter->normal_map = make<ShaderVec3Param>(shader("def eval() vec3 : vec3(0, 0, 1)"));
  transmitter->layer = 1;
  nodes.push_back(materialNode("leaf", transmitter));

  Reference<OrenNayarMaterial> clay = make<OrenNayarMaterial>();
  clay->albedo = constant(make<BlackBodySpectrum>(3000, 0.5));
  clay->sigma = make<ConstantWavelengthIndependentParam>(0.35);
  nodes.push_back(materialNode("clay", clay));

  Reference<PhongMaterial> metal = make<PhongMaterial>();
  metal->diffuse_albedo = constant(make<UniformSpectrum>(0.2));
  metal->specular_reflectivity = constant(rgb(1, 0.8, 0.3));
  metal->exponent = make<ShaderWavelengthIndependentParam>(shader("def eval() real : 200.0"));
  metal->textures.push_back(texture("/tex/fresnel.png", uvGenerator()));
  // Index 0 counts within this material's own texture list, which is why the texture is pushed
  // onto metal first.
  metal->fresnel_scale = make<TextureWavelengthIndependentParam>(0);
  metal->ior = 2.5;
  metal->nk_data = String("Au");
  nodes.push_back(materialNode("gold", metal));

  Reference<SpecularMaterial> glass = make<SpecularMaterial>();
  glass->internal_medium.node = nodes[0];
  glass->transparent = false;
  glass->absorption_layer_transmittance = constant(make<UniformSpectrum>(0.95));
  glass->arch_glass = true;
  glass->layer = 2;
  // The three tables cover ranges that do not overlap, the last one being negative, so exchanging
  // two of them on reading would be noticed.
  glass->tabulated_external_reflection_coefficient = table(0.5);
  glass->tabulated_internal_reflection_coefficient = table(1.5);
  glass->tabulated_transmission_coefficient = table(-2);
  glass->private_data = String("opaque blob");
  nodes.push_back(materialNode("glass", glass));

  Reference<GlossyTransparent> frosted = make<GlossyTransparent>();
  frosted->internal_medium.node = nodes[2];
  frosted->exponent = make<ConstantWavelengthIndependentParam>(800);
  frosted->absorption_layer_transmittance = constant(rgb(0.5, 0.5, 1));
  nodes.push_back(materialNode("frosted", frosted));

  nodes.push_back(materialNode("nothing", make<NullMaterial>()));
  nodes.push_back(materialNode("portal", make<ExitPortalMaterial>()));

  Reference<SunSkyMaterial> sky = make<SunSkyMaterial>();
  sky->sundir = Vec3d{0.25, 0.5, 1};
  sky->turbidity = 3.5;
  sky->extra_atmospheric = true;
  sky->enable_sky = false;
  sky->sun_layer = 1;
  sky->sky_layer = 2;
  sky->model = String("captured-simulation");
  nodes.push_back(materialNode("sky", sky));

  Reference<PluginMaterial> plugin = make<PluginMaterial>();
  plugin->plugin_name = String("/plugins/velvet.so");
  plugin->material_name = String("velvet");
  nodes.push_back(materialNode("velvet", plugin));

  Reference<BlendMaterial> blend = make<BlendMaterial>();
  // Both sides refer to nodes written earlier in the document, here leaf and clay.
  blend->a.node = nodes[7];
  blend->b.node = nodes[8];
  blend->blend = make<ConstantDisplacementParam>(0.25);
  blend->step_blend = true;
  nodes.push_back(materialNode("mix", blend));

  Reference<SumMaterial> sum = make<SumMaterial>();
  // Nodes, uids and weights are parallel lists and must grow together, one entry each per summand.
  // NO_UID marks an entry that is given by its node and not by a uid.
  sum->material_nodes.push_back(nodes[8]);
  sum->material_uids.push_back(SceneNode::NO_UID);
  sum->weights.push_back(make<ConstantWavelengthIndependentParam>(0.5));
  sum->material_nodes.push_back(nodes[9]);
  sum->material_uids.push_back(SceneNode::NO_UID);
  sum->weights.push_back(make<ShaderWavelengthIndependentParam>(shader("def eval() real : 0.5")));
  nodes.push_back(materialNode("sum", sum));

  Reference<CoatingMaterial> lacquer = make<CoatingMaterial>();
  lacquer->absorption = constant(rgb(0.9, 0.9, 0.8));
  lacquer->thickness = make<ConstantWavelengthIndependentParam>(1e-4);
  lacquer->roughness = make<ConstantWavelengthIndependentParam>(0.05);
  lacquer->fresnel_scale = make<ConstantWavelengthIndependentParam>(0.9);
  lacquer->ior = 1.6;
  lacquer->interference = true;
  lacquer->substrate.node = nodes[8];
  nodes.push_back(materialNode("lacquer", lacquer));

  // A coating without thickness, as the writer leaves it out.
  Reference<CoatingMaterial> thin = make<CoatingMaterial>();
  thin->roughness = make<ConstantWavelengthIndependentParam>(0.3);
  thin->substrate.node = nodes[9];
  nodes.push_back(materialNode("thin coat", thin));

  Reference<DoubleSidedThinMaterial> paper = make<DoubleSidedThinMaterial>();
  // Front and back get different materials, roughnesses and Fresnel scales, so a reader that mixed
  // up the two sides could not reproduce the text.
  paper->front.node = nodes[8];
  paper->back.node = nodes[9];
  paper->r_f = make<ConstantWavelengthIndependentParam>(0.4);
  paper->transmittance = constant(make<UniformSpectrum>(0.6));
  paper->front_roughness = make<ConstantWavelengthIndependentParam>(0.2);
  paper->back_roughness = make<ConstantWavelengthIndependentParam>(0.3);
  paper->front_fresnel_scale = make<ConstantWavelengthIndependentParam>(1);
  paper->back_fresnel_scale = make<ConstantWavelengthIndependentParam>(0.5);
  paper->ior = 1.4;
  nodes.push_back(materialNode("paper", paper));
}

// Joins the nodes in list order inside one scenedata element, each indented one level. It is used
// for both the built and the read nodes, so any difference comes from the nodes themselves.
std::string document(const Vector<Reference<SceneNode>>& nodes) {
  std::string xml = "<scenedata>\n";
  for (const Reference<SceneNode>& node : nodes) xml += testsupport::nodeXml(*node, 1, testsupport::referencesByName());
  return xml + "</scenedata>\n";
}

// Loads the first document through parserFailureOf, so a parser failure ends the test before its
// results are used.
TEST(MaterialRoundTrip, WrittenReadAndWrittenAgainIsTheSameDocument) {
  Vector<Reference<SceneNode>> built;
  addMedia(built);
  addMaterials(built);
  const std::string first = document(built);

  SceneParserContext context;
  Vector<Reference<SceneNode>> read;
  ASSERT_EQ(parserFailureOf([&] { loadText(context, first, read); }), testsupport::kNothingThrown);
  // This has to stop the test on a mismatch: the last loop runs over read and indexes built with
  // the same number, so a longer read list would run past the end of built.
  ASSERT_EQ(read.size(), built.size());
  EXPECT_EQ(document(read), first);

  // Not carried by the document: the plug-in material's parameter lists, the specular arch_glass flag and
  // references by uid (written only once bound); the kinds at least come back as they were.
  for (uint64_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i]->getType(), built[i]->getType());
}

}  // namespace
}  // namespace Zorvan

// Tone mapping, background, sky, environment map, metadata and section-plane elements read back: nodes built in
// memory survive write, read and write again; the shorthand background forms build the materials they stand for;
// the defaults and the failures with their locations.
#include <gtest/gtest.h>

#include <string>

#include "scene_reader_test_support.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/material/TexCoordGenerator.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeMetaData.h"
#include "sdk/scene/SceneNodeSectionPlane.h"
#include "sdk/scene/SceneNodeTonemapping.h"

namespace Zorvan {
namespace {

// T has to be named by the caller, as it appears only in the return type; the constructor
// arguments are deduced and forwarded, and the new object goes straight into a Reference.
template <class T, class... Args>
Reference<T> make(Args&&... args) {
  return Reference<T>(new T(std::forward<Args>(args)...));
}

// Sets name and uid on the caller's own node, not on a copy, and returns it as a plain SceneNode
// reference so that nodes of different kinds fit in one vector. Node is deduced from the argument,
// so the call needs no cast.
template <class Node>
Reference<SceneNode> named(const Reference<Node>& node, const char* name, uint32_t uid) {
  node->setName(String(name));
  node->setUID(uid);
  return node;
}

// The comparison is text against text: whatever the reader drops or alters shows up as a
// difference in the second document. A field the writer leaves out both times cannot be caught
// this way.
TEST(BackgroundAndInfoReaders, WrittenReadAndWrittenAgainIsTheSameDocument) {
  Vector<Reference<SceneNode>> built;
  // The constructor is picked by the arguments: one number, three numbers, or a path followed by
  // two numbers.
  built.push_back(named(make<SceneNodeTonemapping>(1.5), "linear", 1));
  built.push_back(named(make<SceneNodeTonemapping>(3.0, 0.5, 8.0), "reinhard", 2));
  built.push_back(named(make<SceneNodeTonemapping>(String("responses/film.txt"), 400.0, -1.5), "camera", 3));

  Reference<SunSkyMaterial> sky = make<SunSkyMaterial>();
  sky->name = String("sky");
  // Already of length 1, since 0.36 + 0.64 = 1.
  sky->sundir = Vec3d{0, 0.6, 0.8};
  sky->turbidity = 3.5;
  sky->extra_atmospheric = true;
  sky->sun_layer = 2;
  sky->sky_layer = 1;
  // Differs from "original", the model a <skylight> element gets, so a reader that fell back to
  // that value would break the match.
  sky->model = String("captured-simulation");
  Reference<SceneNodeBackgroundSettings> skyNode = make<SceneNodeBackgroundSettings>();
  skyNode->background_material = sky;
  Reference<EmissionScale> scale = make<EmissionScale>();
  scale->measure = EmissionScale::LUMINANCE;
  scale->value = 250;
  // No node built here has uid 12. Reading must still succeed, so the reader keeps the number
  // without looking the material up.
  scale->setMaterialUID(12);
  skyNode->emission_scale = scale;
  built.push_back(named(skyNode, "sky settings", 4));
  // Has neither material nor emission scale, so the reader must accept a settings element without
  // those children.
  Reference<SceneNodeBackgroundSettings> bare = make<SceneNodeBackgroundSettings>();
  built.push_back(named(bare, "Background Settings", 5));

  Reference<SceneNodeMetaData> meta = make<SceneNodeMetaData>();
  meta->exporter = String("exporter 2.1");
  meta->author = String("A. Author");
  // Holds characters that are markup in XML. The writer has to escape them and the reader has to
  // turn them back, or the document would not parse or would not match.
  meta->description = String("a <test> & more");
  meta->created_date = String("2026-12-14");
  meta->platform = String("linux");
  meta->exporter_specific = String("x=1");
  built.push_back(named(meta, "Metadata", 6));
  Reference<SceneNodeSectionPlane> plane = make<SceneNodeSectionPlane>();
  plane->point = Vec3d{1, 2, 3};
  plane->normal = Vec3d{0, 0, -2};
  // The reader's default is true, as DefaultsAndChoices shows, so false comes back only if the
  // document carries it.
  plane->cull_geometry = false;
  built.push_back(named(plane, "cut", 7));

  const std::string first = sceneDataDocument(built);
  Vector<Reference<SceneNode>> read;
  // These two checks stop the test on failure, because read[6] below needs all seven nodes. The
  // nodes must also come back in the order they were built, as the texts are compared whole.
  ASSERT_EQ(readDocument(first, read), testsupport::kNothingThrown);
  ASSERT_EQ(read.size(), built.size());
  EXPECT_EQ(sceneDataDocument(read), first);
  // Not carried by the document: a section plane's enabled flag (never written, always reads back true).
  EXPECT_TRUE(dynamic_cast<const SceneNodeSectionPlane&>(*read[6]).enabled);
}

// The casts to references throw std::bad_cast if the reader built another kind of material,
// parameter or spectrum, which fails the test at that line. Only the parts with a value to check
// are cast.
TEST(BackgroundAndInfoReaders, ShorthandBackgroundsBuildTheirMaterials) {
  Reference<SceneNodeBackgroundSettings> node = readOne<SceneNodeBackgroundSettings>(
      "<background><spectrum><uniform><value>2</value></uniform></spectrum>"
      "</background>");
  ASSERT_TRUE(node);
  // The shorthand element has no name or uid, so both come from the defaults.
  EXPECT_EQ(node->getName(), "Background Settings");
  EXPECT_EQ(node->getUID(), SceneNode::NO_UID);
  const auto& diffuse = dynamic_cast<const DiffuseMaterial&>(*node->background_material);
  // The given spectrum ends up in base_emission (2.0). The albedo is a uniform 0, so the
  // background reflects nothing, and the emission slot stays empty.
  EXPECT_FALSE(diffuse.emission);
  const auto& albedo = dynamic_cast<const ConstantWavelengthDependentParam&>(*diffuse.albedo);
  EXPECT_EQ(dynamic_cast<const UniformSpectrum&>(*albedo.spectrum).value, 0.0);
  const auto& base = dynamic_cast<const ConstantWavelengthDependentParam&>(*diffuse.base_emission);
  EXPECT_EQ(dynamic_cast<const UniformSpectrum&>(*base.spectrum).value, 2.0);

  // The first directory is the base for relative image paths: sky.exr becomes /scenes/sky.exr
  // below.
  const SceneParser::ParseDirectories directories{String("/scenes"), String()};
  // Both forms must give the same material and differ only in the type of the texture coordinate
  // generator. The width in the spherical form has to be accepted, but its value is not checked.
  const struct {
    std::string element;
    int32_t generator;
  } maps[] = {
      {"<env_map><latlong><gain>3</gain><path>sky.exr</path></latlong></env_map>", TEX_COORD_GENERATOR_TYPE_SPHERICAL},
      {"<env_map><spherical><width>9</width><gain>3</gain><path>sky.exr</path></spherical></env_map>",
       TEX_COORD_GENERATOR_TYPE_SPHERICAL_ENV},
  };
  for (const auto& map : maps) {
    node = readOne<SceneNodeBackgroundSettings>(map.element, directories);
    ASSERT_TRUE(node) << map.element;
    const auto& image = dynamic_cast<const DiffuseMaterial&>(*node->background_material);
    // Must hold before textures[0] is touched, so it ends the test on failure.
    ASSERT_EQ(image.textures.size(), 1u);
    const Texture& texture = image.textures[0];
    EXPECT_EQ(texture.path, "/scenes/sky.exr");
    EXPECT_EQ(texture.exponent, 1.0);
    EXPECT_EQ(texture.tex_coord_generator->getType(), map.generator);
    // The image and its gain are kept apart: emission points at texture 0, while the gain of 3
    // becomes a uniform spectrum in base_emission.
    EXPECT_EQ(dynamic_cast<const TextureWavelengthDependentParam&>(*image.emission).texture_index, 0);
    const auto& gain = dynamic_cast<const ConstantWavelengthDependentParam&>(*image.base_emission);
    EXPECT_EQ(dynamic_cast<const UniformSpectrum&>(*gain.spectrum).value, 3.0);
  }

  node = readOne<SceneNodeBackgroundSettings>(
      "<skylight><sundir>0 0 1</sundir><turbidity>2.5</turbidity><enable_sky>false</enable_sky></skylight>");
  ASSERT_TRUE(node);
  const auto& sky = dynamic_cast<const SunSkyMaterial&>(*node->background_material);
  // The element says false, yet the material has true: the text of enable_sky does not reach it.
  // The model is not given and becomes "original".
  EXPECT_TRUE(sky.enable_sky);
  EXPECT_EQ(sky.model, "original");
  EXPECT_EQ(sky.turbidity, 2.5);
}

TEST(BackgroundAndInfoReaders, DefaultsAndChoices) {
  // When two operators are present, linear is taken and reinhard is not read at all; its <bad/>
  // child would otherwise raise an error.
  Reference<SceneNodeTonemapping> tone = readOne<SceneNodeTonemapping>(
      "<tonemapping><name>t</name><linear><scale>2</scale></linear><reinhard><bad/></reinhard></tonemapping>");
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->tonemapping_type, TONEMAPPING_LINEAR);
  EXPECT_EQ(tone->getName(), "t");
  tone = readOne<SceneNodeTonemapping>(
      "<tonemapping><reinhard><pre_scale>1</pre_scale><post_scale>2</post_scale></reinhard></tonemapping>");
  ASSERT_TRUE(tone);
  // burn is optional for reinhard and falls back to 10, while linear without its scale is an
  // error, as Failures shows.
  EXPECT_EQ(tone->burn, 10.0);
  EXPECT_EQ(tone->getName(), "Tone Mapping");
  tone = readOne<SceneNodeTonemapping>(
      "<tonemapping><camera><response_function_path>r.txt</response_function_path><film_iso>100</film_iso>"
      "<ev_adjust>0</ev_adjust></camera></tonemapping>",
      SceneParser::ParseDirectories{String("/scenes"), String("/settings")});
  ASSERT_TRUE(tone);
  // The path stays as written although both directories are set, unlike the image path of an
  // environment map, which is joined to the first one.
  EXPECT_EQ(tone->response_function_path, "r.txt");

  // An empty element is enough: no text field of the metadata is required.
  Reference<SceneNodeMetaData> meta = readOne<SceneNodeMetaData>("<metadata/>");
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->getName(), "Metadata");
  EXPECT_TRUE(meta->exporter.empty() && meta->author.empty() && meta->exporter_specific.empty());

  Reference<SceneNodeSectionPlane> plane =
      readOne<SceneNodeSectionPlane>("<section_plane><point>1 2 3</point><normal>0 0 0</normal></section_plane>");
  ASSERT_TRUE(plane);
  EXPECT_EQ(plane->getName(), "Section Plane");
  EXPECT_TRUE(plane->enabled);
  EXPECT_TRUE(plane->cull_geometry);
  // A zero normal is accepted and kept. Dividing it by its length would give 0/0, which is NaN and
  // would fail this comparison.
  EXPECT_EQ(plane->normal.z, 0.0);
}

// Whole messages are compared, punctuation and location included, so any change to the wording has
// to be made here too. Columns count from 1: an element right after the 11 characters of
// <scenedata> starts at 12, and a child right after the 13 characters of <tonemapping> starts at
// 12 + 13 = 25.
TEST(BackgroundAndInfoReaders, Failures) {
  // Stands only before errors raised inside the chosen operator, such as linear or reinhard.
  // Errors about the children of <tonemapping> itself come without it.
  const std::string prefix = "Error parsing tone mapping: ";
  const struct {
    std::string element;
    std::string expected;
  } cases[] = {
      {"<tonemapping><name>t</name></tonemapping>", "Failed to find tonemapping child."},
      {"<tonemapping><filmic/></tonemapping>", "Found unexpected element 'filmic'." + locationOf("tonemapping", 1, 12)},
      {"<tonemapping><linear><scale>2</scale><gain/></linear></tonemapping>",
       prefix + "Found unexpected element 'gain'." + locationOf("linear", 1, 25)},
      {"<tonemapping><reinhard><pre_scale>1</pre_scale><post_scale>2</post_scale><burn>0</burn></reinhard>"
       "</tonemapping>",
       prefix + "Burn must be greater than 0.0 " + locationOf("reinhard", 1, 25) + "."},
      {"<tonemapping><linear/></tonemapping>",
       prefix + "could not find element 'scale'." + locationOf("linear", 1, 25)},
      {"<background/>", "No 'spectrum' element found in background element. " + locationOf("background", 1, 12)},
      {"<background><uid>1</uid></background>", "Found unexpected element 'uid'." + locationOf("background", 1, 12)},
      {"<skylight><sundir>0 0 1</sundir></skylight>",
       "could not find element 'turbidity'." + locationOf("skylight", 1, 12)},
      {"<env_map><latlong/><spherical/></env_map>",
       "Found unexpected element 'spherical,  already parsed mutually exclusive element 'latlong'." +
           locationOf("env_map", 1, 12)},
      {"<env_map/>", "Failed to find child for element 'env_map' - Child should be one of 'latlong', 'spherical'." +
                         locationOf("env_map", 1, 12)},
      {"<section_plane><normal>0 0 1</normal></section_plane>",
       "could not find element 'point'." + locationOf("section_plane", 1, 12)},
      {"<background_settings><emission_scale><material_uid>1</material_uid><measure>Luminance</measure>"
       "<value>1</value></emission_scale></background_settings>",
       "No such measure 'Luminance'"},
  };
  // The exception's own prefix is added here, so the table holds just the part that differs.
  // EXPECT lets the remaining cases run after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(readFailure(c.element), "SceneParserExcep: " + c.expected) << c.element;
}

}  // namespace
}  // namespace Zorvan

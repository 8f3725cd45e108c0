// The elements only a whole scene holds, read on their own: rectangle lights with their mesh and numbering, mesh
// lights and exit portals over meshes read earlier, material aliases and light-layer names in the context, and
// the failures with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser_test_support.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/Rotation.h"
#include "sdk/parser/SceneLevelReaders.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"

namespace Zorvan {
namespace {

using SceneParser::parseAliasMaterial;
using SceneParser::parseExitPortal;
using SceneParser::parseLayerName;
using SceneParser::parseMeshLight;
using SceneParser::parseRectangleLight;

const std::string ok = testsupport::kNothingThrown;
// A flat spectrum; its value 3 is what the rectangle light's emission is checked against.
const std::string uniformSpectrum = "<spectrum><uniform><value>3</value></uniform></spectrum>";

// Puts the children into one element on a single line, so the columns in failure messages count
// from the start of the light's own tag. The context is passed in because the numbering of lights
// lives there.
Vector<Reference<SceneNode>> readRectangleLight(SceneParserContext& context, const std::string& children) {
  const Snippet snippet("<rectanglelight>" + children + "</rectanglelight>");
  return parseRectangleLight(context, snippet.root());
}

// Uses a new context for each call, so no count or name from an earlier snippet can affect the
// message.
std::string rectangleLightFailure(const std::string& children) {
  SceneParserContext context;
  return parserFailureOf([&] { readRectangleLight(context, children); });
}

// Casting to references makes a node or material of the wrong type throw std::bad_cast, which
// fails the test instead of letting it read through a wrong pointer.
const DiffuseMaterial& diffuseOf(const SceneNode& node) {
  return dynamic_cast<const DiffuseMaterial&>(*dynamic_cast<const SceneNodeMaterial&>(node).material);
}

const SceneNodeModel& modelOf(const SceneNode& node) { return dynamic_cast<const SceneNodeModel&>(node); }

// A mesh node in the context under name, whose mesh uses the material names.
void addMesh(SceneParserContext& context, const char* name, const std::vector<const char*>& materials) {
  Reference<SceneNodeMesh> node(new SceneNodeMesh());
  node->setName(String(name));
  node->mesh = new Mesh();
  // An empty list leaves the mesh without a used material, the state that makes a mesh light fail.
  for (const char* material : materials) node->mesh->addUsedMaterial(String(material));
  context.meshes.insert(String(name), node);
}

TEST(RectangleLight, IsARectangleOfTwoTrianglesAroundTheModelsOrigin) {
  SceneParserContext context;
  // Width and height differ so that swapped axes show. Half of each gives the corner coordinates:
  // 2 / 2 = 1 along x and 1 / 2 = 0.5 along y.
  const Vector<Reference<SceneNode>> nodes =
      readRectangleLight(context, "<pos>1 2 3</pos><width>2</width><height>1</height>" + uniformSpectrum);
  // The mesh, its material and the model that joins them come in this order, and the other
  // rectangle-light tests rely on these positions.
  ASSERT_EQ(nodes.size(), 3u);
  const auto& meshNode = dynamic_cast<const SceneNodeMesh&>(*nodes[0]);
  const Mesh& mesh = *meshNode.mesh;
  ASSERT_EQ(mesh.verts.size(), 4u);
  // The corners lie around zero in the plane z = 0. The position 1 2 3 does not enter them; it
  // goes into the model's keyframe, checked further down.
  const Vec3f corners[4] = {{-1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}, {1, -0.5f, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh.verts[i], corners[i]) << i;
  // The first coordinate runs along the width and the second along the height, each from 0 at the
  // negative side to 1 at the positive side.
  const Vec2f uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ASSERT_EQ(mesh.uv_pairs.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh.uv_pairs[i], uvs[i]) << i;
  ASSERT_EQ(mesh.triangles.size(), 2u);
  // Both triangles share the diagonal from corner 0 to corner 2. The same indices serve the
  // vertices and the texture coordinates, so the two lists must keep the same order.
  const uint32_t expected[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(mesh.triangles[t].vertex_indices[k], expected[t][k]);
      EXPECT_EQ(mesh.triangles[t].uv_indices[k], expected[t][k]);
    }
    EXPECT_EQ(mesh.triangles[t].material_index, 0u);
  }
  ASSERT_EQ(mesh.used_materials.size(), 1u);
  EXPECT_EQ(mesh.used_materials[0], "default");

  const DiffuseMaterial& material = diffuseOf(*nodes[1]);
  EXPECT_FALSE(material.random_triangle_colours);
  EXPECT_EQ(material.layer, 0u);
  // The light's spectrum ends up in base_emission; the albedo and the separate emission parameter
  // stay null, so code that reads the material must allow for that.
  const auto& emission = dynamic_cast<const ConstantWavelengthDependentParam&>(*material.base_emission);
  EXPECT_EQ(dynamic_cast<const UniformSpectrum&>(*emission.spectrum).value, 3.0);
  EXPECT_TRUE(material.albedo.isNull());
  EXPECT_TRUE(material.emission.isNull());

  const SceneNodeModel& model = modelOf(*nodes[2]);
  EXPECT_EQ(model.getName(), "Rectangle Light Object");
  // Compared by pointer: the model has to share the very node returned in first place, not an
  // equal copy of it.
  EXPECT_EQ(model.geometry.getPointer(), nodes[0].getPointer());
  ASSERT_EQ(model.keyframes.size(), 1u);
  EXPECT_EQ(model.keyframes[0].pos, (Vec3d{1, 2, 3}));
  EXPECT_EQ(model.keyframes[0].time, 0.0);
  EXPECT_EQ(model.scale, 1.0);
  EXPECT_EQ(model.rotation->getType(), 0);  // the identity matrix
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(model.materials[0].getPointer(), nodes[1].getPointer());
  // Without an efficacy_scale element the list stays empty; no scale with a default value is made
  // up.
  EXPECT_TRUE(model.emission_scales.empty());
  EXPECT_EQ(context.rectangleLightCount, 1);
}

TEST(RectangleLight, LightsAreNumberedInDocumentOrder) {
  SceneParserContext context;
  const std::string light = "<pos>0 0 0</pos><width>1</width><height>1</height>" + uniformSpectrum;
  // The number comes from a counter in the context, so both reads must share one context. The mesh
  // and material of a light take the same number, while the model's name carries none.
  const Vector<Reference<SceneNode>> first = readRectangleLight(context, light);
  const Vector<Reference<SceneNode>> second = readRectangleLight(context, light);
  EXPECT_EQ(first[0]->getName(), "Rectangle Light Mesh 0");
  EXPECT_EQ(first[1]->getName(), "Rectangle Light Material 0");
  EXPECT_EQ(second[0]->getName(), "Rectangle Light Mesh 1");
  EXPECT_EQ(second[1]->getName(), "Rectangle Light Material 1");
  EXPECT_EQ(second[2]->getName(), "Rectangle Light Object");
  // Nothing enters the name tables.
  EXPECT_EQ(context.meshes.count(), 0u);
  EXPECT_EQ(context.materials.count(), 0u);
}

TEST(RectangleLight, EfficacyScaleAndLayer) {
  SceneParserContext context;
  const Vector<Reference<SceneNode>> nodes = readRectangleLight(
      context, "<pos>0 0 0</pos><width>1</width><height>1</height><layer>2</layer>" + uniformSpectrum +
                   "<efficacy_scale><power_drawn>100</power_drawn>"
                   "<overall_luminous_efficacy>15</overall_luminous_efficacy></efficacy_scale>");
  EXPECT_EQ(diffuseOf(*nodes[1]).layer, 2u);
  const SceneNodeModel& model = modelOf(*nodes[2]);
  ASSERT_EQ(model.emission_scales.size(), 1u);
  EXPECT_EQ(model.emission_scales[0]->measure, EmissionScale::LUMINOUS_FLUX);
  // Power times efficacy: 100 drawn at 15 per unit gives a luminous flux of 1500.
  EXPECT_EQ(model.emission_scales[0]->value, 1500.0);
  EXPECT_EQ(model.emission_scales[0]->getMaterialIdentity(), SceneNode::NO_UID);
}

TEST(RectangleLight, Failures) {
  const std::string size = "<pos>0 0 0</pos><width>1</width><height>1</height>";
  // An element the reader does not know is refused, not skipped. A rectangle light takes no
  // rotation, although an exit portal does.
  EXPECT_EQ(rectangleLightFailure(size + "<rotation/>" + uniformSpectrum),
            "SceneParserExcep: Found unexpected element 'rotation'." + locationOf("rectanglelight", 1, 1));
  EXPECT_EQ(rectangleLightFailure("<pos>0 0 0</pos><height>1</height>" + uniformSpectrum),
            "SceneParserExcep: could not find element 'width'." + locationOf("rectanglelight", 1, 1));
  // The location is that of the inner element. Before it stand 16 characters for the opening tag,
  // 50 for position and size and 56 for the spectrum, 122 together, so it starts at column 123.
  EXPECT_EQ(rectangleLightFailure(size + uniformSpectrum +
                                  "<efficacy_scale><power_drawn>1</power_drawn>"
                                  "<lumens>2</lumens></efficacy_scale>"),
            "SceneParserExcep: Found unexpected element 'lumens'." + locationOf("efficacy_scale", 1, 123));
  // The layer is an index.
  EXPECT_EQ(rectangleLightFailure(size + "<layer>-1</layer>" + uniformSpectrum),
            "SceneParserExcep: layer must be >= 0." + locationOf("rectanglelight", 1, 1));
}

TEST(MeshLight, EmitsThroughTheFirstMaterialOfTheNamedMesh) {
  SceneParserContext context;
  // Two materials, so that the test can tell the first from the last.
  addMesh(context, "lamp", {"glass", "metal"});
  // The efficacy comes before the power here, the reverse of the rectangle-light test, which shows
  // that their order does not matter.
  const Snippet snippet("<meshlight><mesh_name>lamp</mesh_name><pos>0 1 0</pos><scale>2</scale>" + uniformSpectrum +
                        "<ies_profile><path>spot.ies</path></ies_profile>"
                        "<efficacy_scale><overall_luminous_efficacy>10</overall_luminous_efficacy>"
                        "<power_drawn>60</power_drawn></efficacy_scale></meshlight>");
  const Vector<Reference<SceneNode>> nodes = parseMeshLight(context, snippet.root(), {String("/lights"), String()});
  // Two nodes instead of three: the mesh was read earlier and is already in the context, so only
  // the material and the model are new.
  ASSERT_EQ(nodes.size(), 2u);
  // The new emitting material takes the name of the mesh's first used material, glass, and a mesh
  // without one cannot become a light.
  EXPECT_EQ(nodes[0]->getName(), "glass");
  EXPECT_EQ(diffuseOf(*nodes[0]).layer, 0u);
  const SceneNodeModel& model = modelOf(*nodes[1]);
  EXPECT_EQ(model.getName(), "Mesh Light Object");
  EXPECT_EQ(model.geometry.getPointer(), context.meshes.find(String("lamp"))->getPointer());
  EXPECT_EQ(model.scale, 2.0);
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(model.materials[0].getPointer(), nodes[0].getPointer());
  ASSERT_EQ(model.ies_profiles.size(), 1u);
  // The relative path is joined to the first of the two directories passed in.
  EXPECT_EQ(model.ies_profiles[0]->path, "/lights/spot.ies");
  // The profile, and the emission scale below, point to the emitting material itself, so they
  // apply to the light's new material and not to another one of the same name.
  EXPECT_EQ(model.ies_profiles[0]->material.getPointer(), nodes[0].getPointer());
  ASSERT_EQ(model.emission_scales.size(), 1u);
  // 60 drawn at an efficacy of 10 gives 600.
  EXPECT_EQ(model.emission_scales[0]->value, 600.0);
  EXPECT_EQ(model.emission_scales[0]->material.getPointer(), nodes[0].getPointer());
}

TEST(MeshLightAndExitPortal, Failures) {
  SceneParserContext context;
  addMesh(context, "bare", {});
  addMesh(context, "window", {"default"});
  // Both readers share this helper and one context, with the flag choosing the reader. None of the
  // snippets adds to the context, so the order of the checks does not matter.
  const auto failure = [&](const std::string& xml, bool meshLight) {
    const Snippet snippet(xml);
    return parserFailureOf([&] {
      if (meshLight)
        parseMeshLight(context, snippet.root(), {});
      else
        parseExitPortal(context, snippet.root());
    });
  };
  // The mesh is looked up before anything else is read, so the missing pos is not what is reported.
  EXPECT_EQ(failure("<meshlight><mesh_name>none</mesh_name></meshlight>", true),
            "SceneParserExcep: Model tried to use undefined mesh 'none'. " + locationOf("meshlight", 1, 1));
  EXPECT_EQ(failure("<exit_portal><mesh_name>none</mesh_name></exit_portal>", false),
            "SceneParserExcep: Model tried to use undefined mesh 'none'. " + locationOf("exit_portal", 1, 1));
  // The mesh is found and the position is present, so what fails is the empty list of used
  // materials. This message carries no location, unlike the others here.
  EXPECT_EQ(failure("<meshlight><mesh_name>bare</mesh_name><pos>0 0 0</pos>" + uniformSpectrum + "</meshlight>", true),
            "SceneParserExcep: Invalid mesh when parsing meshlight.");
  // The mesh exists this time, so the reader gets past the lookup and reports the missing
  // position.
  EXPECT_EQ(failure("<exit_portal><mesh_name>window</mesh_name></exit_portal>", false),
            "SceneParserExcep: could not find element 'pos'." + locationOf("exit_portal", 1, 1));
}

TEST(ExitPortal, PlacesTheNamedMeshWithAnExitPortalMaterial) {
  SceneParserContext context;
  addMesh(context, "window", {"default"});
  // The scale is left out on purpose: the model must then get 1.0. The angle is kept as written,
  // 0.5.
  const Snippet snippet(
      "<exit_portal><mesh_name>window</mesh_name><pos>0 0 4</pos><rotation><axis_rotation><axis>1 0 0</axis>"
      "<angle>0.5</angle></axis_rotation></rotation></exit_portal>");
  const Vector<Reference<SceneNode>> nodes = parseExitPortal(context, snippet.root());
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->getName(), "Exit Portal Material");
  EXPECT_EQ(dynamic_cast<const SceneNodeMaterial&>(*nodes[0]).material->getType(), MATERIAL_TYPE_EXIT_PORTAL);
  const SceneNodeModel& model = modelOf(*nodes[1]);
  EXPECT_EQ(model.getName(), "Exit Portal Object");
  EXPECT_EQ(model.keyframes[0].pos, (Vec3d{0, 0, 4}));
  EXPECT_EQ(dynamic_cast<const AxisRotation&>(*model.rotation).angle, 0.5);
  EXPECT_EQ(model.scale, 1.0);
  // The portal's own material is placed on the model, in place of the "default" the mesh names.
  EXPECT_EQ(model.materials[0].getPointer(), nodes[0].getPointer());
}

TEST(AliasMaterial, NamesAnExistingMaterialAgain) {
  SceneParserContext context;
  Reference<SceneNodeMaterial> wood(new SceneNodeMaterial());
  context.materials.insert(String("wood"), wood);
  const Snippet alias("<alias_material><current_name>wood</current_name><new_name>oak</new_name></alias_material>");
  parseAliasMaterial(context, alias.root());
  // Looking up the new name must lead to the same node, so a change to the material is seen under
  // both names.
  EXPECT_EQ(SceneParser::getMaterialByName(context, String("oak")).getPointer(), wood.getPointer());
  // An alias of an alias leads to the same material.
  const Snippet chained("<alias_material><current_name>oak</current_name><new_name>tree</new_name></alias_material>");
  parseAliasMaterial(context, chained.root());
  EXPECT_EQ(SceneParser::getMaterialByName(context, String("tree")).getPointer(), wood.getPointer());

  const Snippet undefined("<alias_material><current_name>pine</current_name><new_name>x</new_name></alias_material>");
  EXPECT_EQ(parserFailureOf([&] { parseAliasMaterial(context, undefined.root()); }),
            "SceneParserExcep: Tried to create an alias for the material with name 'pine', which has not been "
            "defined.  " +
                locationOf("alias_material", 1, 1));
  // The current name is checked before anything is stored, so a failed alias leaves no entry that
  // leads nowhere.
  EXPECT_FALSE(context.materialAliases.contains(String("x")));
}

TEST(LayerName, GrowsTheListAndNamesOneEntry) {
  SceneParserContext context;
  // The outer element and the inner one that holds the text share the name layer_name; the reader
  // has to take the name from the child.
  const auto name = [&](const std::string& index, const std::string& text) {
    const Snippet snippet("<layer_name><layer_index>" + index + "</layer_index><layer_name>" + text +
                          "</layer_name></layer_name>");
    parseLayerName(context, snippet.root());
  };
  // An index that is too large or negative is passed over without an error, and the list does not
  // grow, so a stray index cannot force a huge allocation.
  name("65536", "far");
  name("-1", "below");
  EXPECT_TRUE(context.layerNames.empty());
  name("3", "sun");
  ASSERT_EQ(context.layerNames.size(), 4u);
  // Index 3 makes the list 4 long, and the places before it are null. Code that walks the list
  // must check each entry.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(context.layerNames[i].isNull()) << i;
  EXPECT_EQ(context.layerNames[3]->name, "sun");
  // A newly named layer starts with neutral values, ones for the colour and a gain of 1, since the
  // element gives nothing but a name.
  EXPECT_EQ(context.layerNames[3]->xyz, (Vec3d{1, 1, 1}));
  EXPECT_EQ(context.layerNames[3]->gain, 1.0);
  // Naming the same index again replaces the name in place; it neither adds an entry nor counts as
  // an error.
  name("3", "sky");
  EXPECT_EQ(context.layerNames.size(), 4u);
  EXPECT_EQ(context.layerNames[3]->name, "sky");
}

}  // namespace
}  // namespace Zorvan

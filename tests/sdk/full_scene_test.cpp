// One scene built from every kind of scene node, with materials of several kinds, two media and a mesh, finalised
// and written as quick render writes it; the document and the mesh file are compared with golden files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sdk/material/BasicMedium.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DiffuseTransmitter.h"
#include "sdk/material/Epidermis.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeMetaData.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeParametricSurface.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeScatter.h"
#include "sdk/scene/SceneNodeSectionPlane.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/FileReading.h"

namespace Zorvan {
namespace {

using testsupport::readFile;

// Works on its own copy of the text. The search resumes behind the inserted piece, so a
// replacement that contains the searched text is not replaced again. The searched text must not be
// empty, since an empty one matches everywhere and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

Reference<WavelengthDependentParam> rgb(double r, double g, double b) {
  return Reference<WavelengthDependentParam>(
      new ConstantWavelengthDependentParam(Reference<Spectrum>(new RGBSpectrum(Vec3d{r, g, b}, 2.2))));
}

Reference<VolumeParam> uniformVolume(double value) {
  return Reference<VolumeParam>(new ConstantVolumeParam(Reference<Spectrum>(new UniformSpectrum(value))));
}

// Sets the position only; the other key frame fields keep their defaults.
KeyFrame keyAt(double x, double y, double z) {
  KeyFrame key;
  key.pos = Vec3d{x, y, z};
  return key;
}

// The name goes on the node, not on the material inside it. The node is returned unattached, so
// the caller decides when it is added and thereby which uid it gets.
Reference<SceneNodeMaterial> materialNode(const Reference<Material>& material, const char* name) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->material = material;
  node->setName(String(name));
  return node;
}

// The scene, its nodes added in document order; each node's uid is its position (1 to 18). References between
// nodes are given as uids, as the scene parser gives them, except where a builder sets them directly.
Reference<SceneNodeRoot> buildScene() {
  // Each call builds a new graph, so finalising it in one test cannot affect another. Inserting a
  // node anywhere but at the end shifts the later uids, and the numbers used below and in the
  // tests must then change with it.
  Reference<SceneNodeRoot> root(new SceneNodeRoot());

  Reference<SceneNodeMetaData> metadata(new SceneNodeMetaData());
  metadata->exporter = String("Test exporter");
  metadata->author = String("Tester");
  metadata->description = String("Every node kind");
  metadata->created_date = String("2024-01-01 12:00");
  metadata->platform = String("Linux x86-64");
  root->addChild(metadata);  // 1

  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  settings->setInt(String("width"), 64);
  settings->setInt(String("height"), 48);
  settings->setDouble(String("halt_samples_per_pixel"), 16);
  settings->setBool(String("save_png"), false);
  root->addChild(settings);  // 2

  Reference<SceneNodeCamera> camera(new SceneNodeCamera());
  camera->setPosition(Vec3d{0, -5, 1});
  root->addChild(camera);                                            // 3
  root->addChild(Reference<SceneNode>(new SceneNodeTonemapping()));  // 4

  Reference<SceneNodeBackgroundSettings> background(new SceneNodeBackgroundSettings());
  Reference<SunSkyMaterial> sunsky(new SunSkyMaterial());
  sunsky->name = String("Sun and sky");
  background->background_material = sunsky;
  Reference<EmissionScale> skyScale(new EmissionScale());
  skyScale->measure = EmissionScale::LUMINANCE;
  skyScale->value = 5000;
  background->emission_scale = skyScale;
  root->addChild(background);  // 5

  Reference<SceneNodeMedium> water(new SceneNodeMedium());
  // Relies on a new SceneNodeMedium already holding a BasicMedium. The static_cast checks nothing
  // at run time, so a different default medium would make the writes below undefined.
  auto* basic = static_cast<BasicMedium*>(water->medium.get());
  basic->ior = 1.33;
  basic->subsurface_scattering = Reference<SubsurfaceScattering>(new SubsurfaceScattering());
  basic->subsurface_scattering->scattering_coefficient = uniformVolume(0.5);
  Reference<HenyeyGreensteinPhaseFunction> phase(new HenyeyGreensteinPhaseFunction());
  phase->g_spectrum = Reference<Spectrum>(new UniformSpectrum(0.3));
  basic->subsurface_scattering->phase_function = phase;
  water->setName(String("Water"));
  root->addChild(water);  // 6

  Reference<SceneNodeMedium> skin(new SceneNodeMedium());
  // Replaces the node's default medium outright, where the water node above edits it in place.
  skin->medium = Reference<Medium>(new Epidermis(0.1, 0.5));
  skin->medium->precedence = 20;
  skin->setName(String("Skin"));
  root->addChild(skin);  // 7

  Reference<DiffuseMaterial> wood(new DiffuseMaterial());
  wood->albedo = rgb(0.6, 0.4, 0.2);
  Reference<SceneNodeMaterial> woodNode = materialNode(wood, "Wood");
  // A forward reference: 15 is the grass scatter, added seven nodes later. After finalise that
  // scatter's extra_uid is 8, this node's uid, which the last test checks.
  woodNode->scatter_uids.push_back(15);
  root->addChild(woodNode);  // 8

  Reference<SpecularMaterial> glass(new SpecularMaterial());
  // Uid 6 is the water medium. This is the first link of the chain by which the blend below
  // reaches it.
  glass->internal_medium.uid = 6;
  root->addChild(materialNode(glass, "Glass"));  // 9

  Reference<BlendMaterial> mix(new BlendMaterial());
  // Wood is side a and glass side b. Only glass has the water inside, so the blend refers to water
  // through b alone.
  mix->a.uid = 8;
  mix->b.uid = 9;
  root->addChild(materialNode(mix, "Mix"));  // 10

  Reference<CoatingMaterial> lacquer(new CoatingMaterial());
  lacquer->substrate.node = woodNode;                // set by the builder, as the material conversion does
  root->addChild(materialNode(lacquer, "Lacquer"));  // 11

  Reference<DiffuseTransmitter> veil(new DiffuseTransmitter());
  veil->internal_medium.uid = 7;
  // The one layer index set in the scene, so it decides the maximum that the last test expects.
  veil->layer = 1;
  root->addChild(materialNode(veil, "Veil"));  // 12

  Reference<Mesh> mesh(new Mesh());
  // The corners of a unit square, in order around it. The triangles 0 1 2 and 0 2 3 share the
  // diagonal from corner 0 to corner 2.
  for (const Vec3f& vertex : {Vec3f{0, 0, 0}, Vec3f{1, 0, 0}, Vec3f{1, 1, 0}, Vec3f{0, 1, 0}}) mesh->addVertex(vertex);
  const uint32_t noUVs[3] = {0, 0, 0};
  const uint32_t first[3] = {0, 1, 2};
  const uint32_t second[3] = {0, 2, 3};
  // No uv coordinates were added, so the uv indices are all 0. The last argument is the material
  // index: the first triangle uses 0 and the second 1, matching the order in which Wood and Glass
  // are added below.
  mesh->addTriangle(first, noUVs, 0);
  mesh->addTriangle(second, noUVs, 1);
  mesh->addUsedMaterial(String("Wood"));
  mesh->addUsedMaterial(String("Glass"));
  // Closes the mesh, so it comes after the last vertex, triangle and material.
  mesh->endOfModel();
  Reference<SceneNodeMesh> meshNode(new SceneNodeMesh());
  meshNode->mesh = mesh;
  meshNode->setName(String("Table mesh"));
  root->addChild(meshNode);  // 13

  Reference<SceneNodeModel> table(new SceneNodeModel());
  table->setName(String("Table"));
  table->setGeometryUID(13);
  // Uids 8 and 9 are the Wood and Glass nodes, in the same order as the mesh's material names, so
  // material index 0 is wood and 1 is glass.
  Vector<uint32_t> tableMaterials;
  tableMaterials.push_back(8);
  tableMaterials.push_back(9);
  table->setMaterialUIDs(tableMaterials);
  table->rotation = Reference<Rotation>(new MatrixRotation());
  table->keyframes.push_back(keyAt(0, 0, 0.5));
  Reference<IESProfile> spot(new IESProfile());
  spot->path = String("ies/spot.ies");
  // The profile names its material by uid, while the emission scale below gives only the name
  // \"Glass\" and leaves the uid unset. One model thus covers both ways of referring to a
  // material.
  spot->setMaterialUID(9);
  table->ies_profiles.push_back(spot);
  Reference<EmissionScale> glow(new EmissionScale());
  glow->value = 1000;
  glow->material_name = String("Glass");
  table->emission_scales.push_back(glow);
  root->addChild(table);  // 14

  Reference<SceneNodeScatter> grass(new SceneNodeScatter());
  grass->setName(String("Grass"));
  grass->density = 2;
  grass->seed = 1;
  // Another forward reference: the scattered geometry is the parametric surface, added next as 16.
  // The target, 14, is the table model just added.
  grass->geometry_uid = 16;
  grass->material_uids.push_back(11);
  grass->target_object_uid = 14;
  root->addChild(grass);  // 15

  Reference<SceneNodeParametricSurface> wave(new SceneNodeParametricSurface());
  wave->setName(String("Wave"));
  wave->shader = String("def eval(vec2 uv) vec3: vec3(uv.x, uv.y, 0.0)");
  wave->num_u = 8;
  wave->num_v = 4;
  wave->num_surfaces = 1;
  root->addChild(wave);  // 16

  Reference<SceneNodeSphere> ball(new SceneNodeSphere());
  ball->setName(String("Ball"));
  ball->keyframes.push_back(keyAt(0, 0, 1));
  ball->radius = 0.25;
  // Uid 11 is the coating, whose substrate is the wood node, so this sphere depends on a material
  // that depends on another.
  ball->setMaterialUID(11);
  root->addChild(ball);  // 17

  Reference<SceneNodeSectionPlane> cut(new SceneNodeSectionPlane());
  cut->setName(String("Cut"));
  cut->point = Vec3d{0, 0, 0.5};
  cut->normal = Vec3d{0, 0, 1};
  root->addChild(cut);  // 18

  return root;
}

// Gives each test its own temporary folder, as the test framework makes a new fixture object per
// test. The folder must be declared before dir_, because members are initialised in declaration
// order and dir_ is read from it.
class FullSceneTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"full_scene"};
  const std::string dir_ = folder_.path();
};

TEST_F(FullSceneTest, EveryNodeKindWrittenAsTheGoldenDocumentAndMeshFile) {
  const Reference<SceneNodeRoot> root = buildScene();
  const std::string scenePath = dir_ + "/scene.zvs";
  // The order matters: finalise runs first with the path the scene will be written to, the graph
  // is then validated, and only after that is it written.
  root->finalise(String(scenePath));
  validateSceneGraph(*root);
  root->writeToFile(String(scenePath), true);

  const std::string golden = std::string(ZV_TEST_DATA_DIR) + "/scene_full/";
  // The document contains the temporary folder's path, which differs from run to run. The golden
  // file has @DIR@ in those places, filled in here before the comparison.
  EXPECT_EQ(readFile(scenePath), replaceAll(readFile(golden + "scene.zvs"), "@DIR@", dir_));
  // The name is spelled out in full, so the test also fails if the mesh file is named differently,
  // even with the right content. The path is relative to the scene's folder.
  const std::string meshFile = dir_ + "/scene_meshes/mesh_2516563556_117.zvmesh";
  // Stops the test here when the file is absent, so the byte comparison below does not run on a
  // missing file.
  ASSERT_TRUE(std::filesystem::exists(meshFile));
  EXPECT_EQ(readFile(meshFile), readFile(golden + "mesh_2516563556_117.zvmesh"));
  // Only the scene and its mesh folder are written.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 2);
}

TEST_F(FullSceneTest, FinalisingAndWritingAgainGivesTheSameBytes) {
  const Reference<SceneNodeRoot> root = buildScene();
  const std::string scenePath = dir_ + "/scene.zvs";
  const std::string meshFile = dir_ + "/scene_meshes/mesh_2516563556_117.zvmesh";
  root->finalise(String(scenePath));
  root->writeToFile(String(scenePath), true);
  // Both files are read into memory before the second round, since that round writes to the same
  // paths.
  const std::string firstScene = readFile(scenePath);
  const std::string firstMesh = readFile(meshFile);

  // The same root is finalised again, not a rebuilt one. References that the first call resolved
  // must come out unchanged, or the second document would differ.
  root->finalise(String(scenePath));
  root->writeToFile(String(scenePath), true);
  EXPECT_EQ(readFile(scenePath), firstScene);
  EXPECT_EQ(readFile(meshFile), firstMesh);
}

TEST_F(FullSceneTest, TheSceneAnswersForItsLayersAndReferences) {
  const Reference<SceneNodeRoot> root = buildScene();
  // Finalising is enough for these queries; nothing is written in this test.
  root->finalise(String(dir_ + "/scene.zvs"));
  EXPECT_EQ(root->getMaxLayerIndexRecursive(), 1u);  // the diffuse transmitter's layer
  // Plain pointers into the graph, valid as long as root keeps the nodes. The uids are the
  // positions noted in buildScene.
  const SceneNode* water = root->findNodeByUID(6);
  const SceneNode* wood = root->findNodeByUID(8);
  EXPECT_TRUE(root->findNodeByUID(9)->referencesNode(water));   // the specular material's medium
  // References are followed through other nodes: 10 refers to 9 as its b side, and 9 holds medium
  // 6.
  EXPECT_TRUE(root->findNodeByUID(10)->referencesNode(water));  // through the blend's B
  // The coating was given its substrate as a node and not as a uid, so this covers the other way
  // of linking.
  EXPECT_TRUE(root->findNodeByUID(11)->referencesNode(wood));   // the coating's substrate
  EXPECT_TRUE(root->findNodeByUID(17)->referencesNode(root->findNodeByUID(11)));
  // The link seen from the other end: the wood material (8) lists scatter 15, and finalise stores
  // 8 in the scatter.
  EXPECT_EQ(static_cast<const SceneNodeScatter*>(root->findNodeByUID(15))->extra_uid, 8u);
  EXPECT_EQ(root->getBackgroundSettings()->getName(), "Background Settings");
}

}  // namespace
}  // namespace Zorvan

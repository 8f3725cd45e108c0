// Whole documents through the export and the scene writer, compared with golden scene fragments (from the
// environment on) and mesh files in tests/data/export: a cube with selection materials in both mesh
// builders, shared and separate meshes, spheres, a section plane and exit portals, sun and sky, a background
// material, motion-blurred keyframes and a hierarchy walk. In the fragments, $DIR stands for the scene's
// folder and "Mesh #k" for the k-th mesh node of the scene (mesh nodes are numbered per process).
#include "source/export/SceneExporter.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/GeResource.h"
#include "platform/host/HostIds.h"
#include "platform/host/LayerObject.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/export/CameraTagIds.h"
#include "source/export/ExportContext.h"
#include "source/export/RenderSettingsIds.h"
#include "source/object/ZorvanInstanceObject.h"
#include "source/object/ZorvanSectionPlaneObject.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/tag/MyExitPortalTag.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/source/export_test_fixtures.h"
#include "tests/support/SceneRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace exporttest;
using namespace geometrytest;

const std::string dataDir = std::string(ZV_TEST_DATA_DIR) + "/export/";

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

class DocumentGoldenTest : public testing::Test {
 protected:
  DocumentGoldenTest() {
    gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
    resource.Init();
    EXPECT_TRUE(registerCustomZorvanMaterial());
  }
  ~DocumentGoldenTest() override {
    resource.Free();
    gPluginPath = Filename();
  }

  void SetUp() override {
    host_.setDateTime(tagDateTime{2010, 12, 1, 10, 0, 7});
    host_.setTimer(1000, 4);
  }

  BaseDocument* doc() { return host_.document(); }

  // Render settings in metres, so that host lengths read unchanged in the scene.
  BaseContainer& renderSettings() {
    if (!settingsAdded_) {
      settings_ = newRenderSettings();
      settings_.SetLong(ZORVAN_RS_SCENE_UNIT, ZORVAN_RS_SCENE_UNIT_M);
      settingsAdded_ = true;
    }
    return settings_;
  }

  BaseObject* insert(BaseObject* object, BaseObject* parent = nullptr) {
    BaseObject* last = parent ? parent->GetDownLast() : doc()->GetFirstObject();
    while (!parent && last && last->GetNext()) last = last->GetNext();
    doc()->InsertObject(object, parent, last);
    return object;
  }

  // A custom material of the given albedo colour (scale 1, gamma 1).
  BaseMaterial* customMaterial(const char* name, const Vector& albedo) {
    BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
    material->SetName(name);
    BaseContainer* settings = material->GetDataInstance();
    settings->SetVector(ZMAT_ALBEDO_RGB, albedo);
    settings->SetReal(ZMAT_ALBEDO_RGB_SCALE, 1.0f);
    settings->SetReal(ZMAT_ALBEDO_RGB_GAMMA, 1.0f);
    doc()->InsertMaterial(material);
    return material;
  }

  // Exports and writes the document; the written scene from the environment on, normalised as said above.
  std::string exportFragment(LONG noMerge = 0) {
    addRenderSettingsPost(doc(), renderSettings());
    scene_ = dir_ / "scene.zvs";
    ExportContext context(doc(), Filename(scene_.c_str()), nullptr, 0, 320, 240, 0, noMerge, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    Reference<Zorvan::SceneNodeRoot> root = exporter.exportDocument(nullptr);
    EXPECT_TRUE(root);
    if (!root) return "";
    root->finalise(Zorvan::String(scene_));
    root->writeToFile(Zorvan::String(scene_), false);
    EXPECT_EQ(testsupport::sceneRoundTripDifference(scene_), "");
    std::string text = plugintest::readFile(scene_);
    int k = 0;
    for (const Reference<Zorvan::SceneNode>& node : root->getChildren())
      if (node->getType() == Zorvan::NODE_TYPE_MESH)
        replaceAll(text, "<name>" + node->getName().toStdString() + "</name>",
                   "<name>Mesh #" + std::to_string(++k) + "</name>");
    replaceAll(text, dir_.path(), "$DIR");
    const std::size_t from = text.find("\t<background_settings>");
    return from == std::string::npos ? text : text.substr(from);
  }

  // The part of a fragment from the first line that starts with start up to (with) the first line after it
  // that starts with end.
  static std::string part(const std::string& text, const std::string& start, const std::string& end) {
    const std::size_t from = text.find(start);
    if (from == std::string::npos) return "";
    const std::size_t to = text.find(end, from);
    return text.substr(from, to == std::string::npos ? std::string::npos : text.find('\n', to) + 1 - from);
  }

  // The mesh file the scene names, as bytes.
  std::string meshFile(const std::string& name) { return plugintest::readFile(dir_ / ("scene_meshes/" + name)); }

  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_golden"};
  BaseContainer settings_;
  bool settingsAdded_ = false;
  std::string scene_;
};

// The unit cube with its faces at y = 1 in the selection "Top" (red) and at x = 1 and x = 0 in "Sides"
// (blue, its texture moved by 0.25 and shrunk to 0.5 in u); the other three faces form the rest group, which
// takes the unrestricted texture tag without a material: the default material, uv from the UVW tag.
void buildSelectionCube(BaseMaterial* red, BaseMaterial* blue, BaseObject* cube) {
  addSelection(cube, "Top", {3});
  addSelection(cube, "Sides", {4, 5});
  addTextureTag(cube, nullptr);
  addTextureTag(cube, red, "Top");
  addTextureTag(cube, blue, "Sides", 0.25f, 0.0f, 0.5f, 1.0f);
}

TEST_F(DocumentGoldenTest, SelectionCubeThroughTheCornerBuilder) {
  BaseMaterial* red = customMaterial("Red", Vector(1, 0, 0));
  BaseMaterial* blue = customMaterial("Blue", Vector(0, 0, 1));
  BaseObject* cube = insert(makeCube());
  buildSelectionCube(red, blue, cube);
  EXPECT_EQ(exportFragment(0), plugintest::readFile(dataDir + "selection_cube_corner.zvs"));
  EXPECT_EQ(meshFile("mesh_3915507800_724.zvmesh"), plugintest::readFile(dataDir + "selection_cube_corner.zvmesh"));
}

TEST_F(DocumentGoldenTest, SelectionCubeThroughTheWeldedBuilder) {
  BaseMaterial* red = customMaterial("Red", Vector(1, 0, 0));
  BaseMaterial* blue = customMaterial("Blue", Vector(0, 0, 1));
  BaseObject* cube = insert(makeCube());
  buildSelectionCube(red, blue, cube);
  EXPECT_EQ(exportFragment(1), plugintest::readFile(dataDir + "selection_cube_welded.zvs"));
  EXPECT_EQ(meshFile("mesh_3642975570_404.zvmesh"), plugintest::readFile(dataDir + "selection_cube_welded.zvmesh"));
}

// Two unit squares side by side (points 0..2 along x at y = 0, 3..5 at y = 1), the first in "S" when first is
// set, else the second.
BaseObject* makeStrip(const char* name, bool first) {
  PolygonObject* strip = PolygonObject::Alloc(6, 2);
  strip->SetName(name);
  const Vector points[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  for (int i = 0; i < 6; ++i) strip->GetPoints()[i] = points[i];
  strip->GetPolygons()[0] = CPolygon{0, 1, 4, 3};
  strip->GetPolygons()[1] = CPolygon{1, 2, 5, 4};
  addSelection(strip, "S", {first ? 0 : 1});
  return strip;
}

// A unit square and two instances of it, two strips of equal points but other selections, a round sphere
// and one scaled along z (exported through its cache, a unit square), a section plane tilted by 45 degrees
// about x, and a square window with an exit-portal tag.
TEST_F(DocumentGoldenTest, GeometryNodes) {
  BaseObject* original = insert(makeQuad("Original"));
  for (Real x : {2.0f, 4.0f}) {
    BaseObject* instance = insert(BaseObject::Alloc(ID_ZORVAN_INSTANCE_OBJECT));
    instance->SetMl(at(x, 0, 0));
    instance->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, original);
  }
  insert(makeStrip("StripA", true))->SetMl(at(0, 2, 0));
  insert(makeStrip("StripB", false))->SetMl(at(3, 2, 0));

  BaseObject* ball = insert(BaseObject::Alloc(Osphere));
  ball->SetName("Ball");
  ball->SetMl(at(0, 0, 10));
  ball->GetDataInstance()->SetReal(SPHERE_RADIUS, 0.5f);
  ball->HostSetCache(makeQuad("BallCache"));
  BaseObject* egg = insert(BaseObject::Alloc(Osphere));
  egg->SetName("Egg");
  egg->SetMl(Matrix(Vector(5, 0, 10), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 2)));
  egg->HostSetCache(makeQuad("EggCache"));

  const Real c = 0.70710678f;
  BaseObject* plane = insert(BaseObject::Alloc(ID_ZORVAN_SECTION_PLANE));
  plane->SetMl(Matrix(Vector(0, 2, 0), Vector(1, 0, 0), Vector(0, c, c), Vector(0, -c, c)));
  plane->GetDataInstance()->SetBool(ZORVAN_SECTIONPLANE_CULL_GEOMETRY, TRUE);

  BaseObject* window = insert(makeQuad("Window", at(0, 0, -5)));
  BaseTag* portal = BaseTag::Alloc(ID_EXIT_PORTAL_TAG);
  portal->GetDataInstance()->SetBool(EXITPORTALTAG_ENABLED, TRUE);
  appendTag(window, portal);

  EXPECT_EQ(exportFragment(), plugintest::readFile(dataDir + "geometry_nodes.zvs"));
}

// Sun and sky on two layers, the sun's direction from an object whose z axis points along +y (host); the
// direction is that axis negated, so its zero components are negative zeros.
TEST_F(DocumentGoldenTest, SunAndSky) {
  BaseObject* sun = insert(BaseObject::Alloc(OBJECT_TYPE_1011146));
  sun->SetMl(Matrix(Vector(), Vector(1, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0)));
  BaseContainer& rs = renderSettings();
  rs.SetLong(ZORVAN_RS_ENVIRONMENT, ZORVAN_RS_ENVIRONMENT_SUN_SKY);
  rs.SetLink(ZORVAN_RS_SUN_DIRECTION_OBJECT, sun);
  rs.SetReal(ZORVAN_RS_TURBIDITY, 2.5f);
  rs.SetBool(ZORVAN_RS_SEPARATE_SUN_SKY_LAYERS, TRUE);
  rs.SetBool(ZORVAN_RS_CAPTURED_SIMULATION_SKY, TRUE);
  EXPECT_EQ(part(exportFragment(), "\t<background_settings>", "\t</background_settings>"),
            plugintest::readFile(dataDir + "sun_and_sky.zvs"));
}

// A custom material with a uniform emission of 2 and an emission scale of 2000 in luminance as background.
TEST_F(DocumentGoldenTest, BackgroundMaterial) {
  BaseMaterial* sky = customMaterial("Sky", Vector(1, 1, 1));
  BaseContainer* settings = sky->GetDataInstance();
  settings->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  settings->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_UNIFORM);
  settings->SetReal(ZMAT_EMISSION_UNIFORM, 2.0f);
  settings->SetBool(ZMAT_USE_EMISSION_SCALE, TRUE);
  settings->SetLong(ZMAT_EMISSION_SCALE_MEASURE, ZMAT_MEASURE_LUMINANCE);
  settings->SetReal(ZMAT_EMISSION_SCALE_VALUE, 2000.0f);
  BaseContainer& rs = renderSettings();
  rs.SetLong(ZORVAN_RS_ENVIRONMENT, ZORVAN_RS_ENVIRONMENT_BACKGROUND_MATERIAL);
  rs.SetLink(ZORVAN_RS_BACKGROUND_MATERIAL, sky);
  insert(makeQuad("Ground"));  // the host's walk exports a document only when it holds an object
  EXPECT_EQ(part(exportFragment(), "\t<background_settings>", "\t</background_settings>"),
            plugintest::readFile(dataDir + "background_material.zvs"));
}

// At 24 frames per second with the camera tag's shutter of 1/8 s, a square twice the unit size keyed at
// x = 0, 1, 2 and 4 on frames 0 to 3, under a group carrying the motion-blur tag, is sampled at frames 0 to 3
// (times 0, 1/3, 2/3 and 1) with its axis lengths as the model's matrix; a square beside it without the tag
// stands still.
TEST_F(DocumentGoldenTest, MotionBlurredKeyframes) {
  doc()->SetFps(24);
  BaseContainer tag = cameraTagInitValues();
  tag.SetReal(CAMERATAG_SHUTTER_SPEED, 8.0f);
  addCameraTag(addSceneCamera(doc()), tag);

  BaseObject* rig = insert(BaseObject::Alloc(OBJECT_TYPE_1011146));
  appendTag(rig, BaseTag::Alloc(Tmotionblur));
  BaseObject* mover = insert(makeQuad("Mover"), rig);
  const Real xs[4] = {0, 1, 2, 4};
  for (LONG frame = 0; frame < 4; ++frame)
    mover->HostSetKey(BaseTime(frame, 24),
                      Matrix(Vector(xs[frame], 0, 0), Vector(2, 0, 0), Vector(0, 2, 0), Vector(0, 0, 2)));
  mover->SetMl(Matrix(Vector(), Vector(2, 0, 0), Vector(0, 2, 0), Vector(0, 0, 2)));
  insert(makeQuad("Still", at(0, 5, 0)));

  EXPECT_EQ(part(exportFragment(), "\t<model2>", "</scene>"), plugintest::readFile(dataDir + "motion_blur.zvs"));
}

// Render modes, a layer switched off for rendering, a generator's cache and two objects that each hold an
// instance of the other.
TEST_F(DocumentGoldenTest, HierarchyWalk) {
  BaseObject* hidden = insert(makeQuad("Hidden", at(0, 1, 0)));
  hidden->SetRenderMode(MODE_OFF);
  insert(makeQuad("HiddenChild"), hidden);
  insert(makeQuad("ShownChild", at(1, 0, 0)), hidden)->SetRenderMode(MODE_ON);

  LayerObject* layer = LayerObject::Alloc();
  layer->SetRender(FALSE);
  doc()->InsertLayer(layer);
  BaseObject* layered = insert(makeQuad("OnHiddenLayer", at(0, 2, 0)));
  layered->SetLayerObject(layer);
  insert(makeQuad("LayerChild", at(1, 0, 0)), layered);

  BaseObject* generator = insert(BaseObject::Alloc(Ocube));
  generator->SetMl(at(0, 3, 0));
  generator->HostSetCache(makeQuad("Generated"));

  BaseObject* a = insert(makeQuad("A", at(10, 0, 0)));
  BaseObject* b = insert(makeQuad("B", at(20, 0, 0)));
  for (auto [from, to, name] : {std::tuple{a, b, "ToB"}, std::tuple{b, a, "ToA"}}) {
    BaseObject* instance = insert(BaseObject::Alloc(ID_ZORVAN_INSTANCE_OBJECT), from);
    instance->SetName(name);
    instance->SetMl(at(0, 0, 1));
    instance->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, to);
  }

  EXPECT_EQ(exportFragment(), plugintest::readFile(dataDir + "hierarchy_walk.zvs"));
  const std::vector<std::string> console = host_.console();
  EXPECT_EQ(console, (std::vector<std::string>{
                         "Instance 'ToA' links 'A', which contains it through another instance: the instance loop "
                         "is cut here.",
                         "Instance 'ToB' links 'B', which contains it through another instance: the instance loop "
                         "is cut here."}));
}

}  // namespace

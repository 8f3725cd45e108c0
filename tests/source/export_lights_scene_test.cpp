// A document of lights through the whole export and the scene writer: an omni light, two spot lights sharing
// one square, an area light of each primitive shape, an object-shaped area light whose shape object is not
// exported on its own, a switched-off spot light and a distant light (both add nothing). The written scene is
// compared with tests/data/export_lights/lights.zvs, the square, rectangle and panel meshes with their files
// there. In the scene, $DIR stands for the scene's folder, "Mesh #k" for the k-th mesh node (mesh nodes are
// numbered per process) and $DISC, $SPHERE, $CYLINDER, $CUBE and $HEMISPHERE for the names of the meshes the
// host's round primitives and cube give, which are checked for their shape instead.
#include "source/export/SceneExporter.h"

#include "olight.h"
#include "platform/host/PolygonObject.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "source/PluginGlobals.h"
#include "source/export/RenderSettingsIds.h"
#include "source/tag/ZorvanCompositingTag.h"
#include "tests/source/export_lights_test_support.h"
#include "tests/source/export_test_fixtures.h"
#include "tests/support/SceneRoundTrip.h"
#include "tools/hostsim/DocumentBuilding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace exporttest;
using namespace lighttest;

const std::string dataDir = std::string(ZV_TEST_DATA_DIR) + "/export_lights/";

// The camera stands at (100, 250, -400) m, turned a quarter about the vertical so that it looks along +x.
const Matrix cameraPlacement(Vector(100.0f, 250.0f, -400.0f), Vector(0.0f, 0.0f, -1.0f), Vector(0.0f, 1.0f, 0.0f),
                             Vector(1.0f, 0.0f, 0.0f));

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, found + to.size()))
    text.replace(found, from.size(), to);
}

class LightsSceneTest : public testing::Test {
 protected:
  LightsSceneTest() { gPluginPath = Filename("/opt/zorvan-plugin"); }
  ~LightsSceneTest() override { gPluginPath = Filename(); }

  void SetUp() override {
    host_.setDateTime(tagDateTime{2010, 12, 1, 10, 0, 7});
    host_.setTimer(1000, 4);
  }

  BaseDocument* doc() { return host_.document(); }

  BaseObject* append(BaseObject* object, const char* name, const Matrix& placement) {
    object->SetName(name);
    object->SetMl(placement);
    BaseObject* last = doc()->GetFirstObject();
    while (last && last->GetNext()) last = last->GetNext();
    doc()->InsertObject(object, nullptr, last);
    return object;
  }
  BaseObject* light(const char* name, LONG type, const Matrix& placement) {
    BaseObject* l = append(BaseObject::Alloc(Olight), name, placement);
    l->GetDataInstance()->SetLong(LIGHT_TYPE, type);
    return l;
  }
  BaseObject* areaLight(const char* name, LONG shape, const Matrix& placement) {
    BaseObject* l = light(name, LIGHT_TYPE_AREA, placement);
    BaseContainer* bc = l->GetDataInstance();
    bc->SetLong(LIGHT_AREADETAILS_SHAPE, shape);
    bc->SetReal(LIGHT_AREADETAILS_SIZEX, 2.0f);
    bc->SetReal(LIGHT_AREADETAILS_SIZEY, 1.0f);
    bc->SetReal(LIGHT_AREADETAILS_SIZEZ, 0.6f);
    return l;
  }

  // Exports the document as the quick render does, in metres, and writes the scene; its text, normalised.
  std::string exportAndWrite() {
    BaseContainer settings = newRenderSettings();
    settings.SetLong(ZORVAN_RS_SCENE_UNIT, ZORVAN_RS_SCENE_UNIT_M);
    addRenderSettingsPost(doc(), settings);
    const std::string scene = dir_ / "scene.zvs";
    ExportContext context(doc(), Filename(scene.c_str()), nullptr, 0, 800, 600, 0, 0, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    Reference<Zorvan::SceneNodeRoot> root = exporter.exportDocument(nullptr);
    EXPECT_TRUE(root);
    if (!root) return "";
    root->finalise(Zorvan::String(scene));
    root->writeToFile(Zorvan::String(scene), false);
    EXPECT_EQ(testsupport::sceneRoundTripDifference(scene), "");
    std::string text = plugintest::readFile(scene);
    int k = 0;
    for (const Reference<Zorvan::SceneNode>& node : root->getChildren()) {
      if (node->getType() != Zorvan::NODE_TYPE_MESH) continue;
      replaceAll(text, "<name>" + node->getName().toStdString() + "</name>",
                 "<name>Mesh #" + std::to_string(++k) + "</name>");
      meshPaths_.push_back(static_cast<Zorvan::SceneNodeMesh&>(*node)
                               .getMeshFileName(Zorvan::String(dir_.path()), Zorvan::String(scene))
                               .toStdString());
    }
    replaceAll(text, dir_.path(), "$DIR");
    return text;
  }

  std::string meshFile(const std::string& name) { return plugintest::readFile(dir_ / ("scene_meshes/" + name)); }

  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_lights_scene"};
  // The file of each mesh node, in order.
  std::vector<std::string> meshPaths_;
};

TEST_F(LightsSceneTest, EveryKindOfLight) {
  addSceneCamera(doc(), cameraPlacement);

  // The shape of the panel light comes first: the walk leaves it to its light.
  PolygonObject* panel = PolygonObject::Alloc(4, 1);
  const Vector corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i) panel->GetPoints()[i] = corners[i];
  panel->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  append(panel, "Panel", at(0.0f, 1.0f, -2.0f));

  // A black body on layer 3; the tag's emission scale does not reach a sphere.
  BaseContainer omniTag = lightTagInitValues();
  omniTag.SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_BLACKBODY);
  omniTag.SetReal(LIGHTTAG_BLACKBODY_TEMPERATURE, 3000.0f);
  omniTag.SetReal(LIGHTTAG_BLACKBODY_GAIN, 2.0f);
  omniTag.SetLong(LIGHTTAG_LIGHT_LAYER, 2);
  omniTag.SetBool(LIGHTTAG_USE_EMISSION_SCALE, TRUE);
  addLightTag(light("Omni", LIGHT_TYPE_OMNI, at(0.0f, 3.0f, 0.0f)), omniTag);

  // Without a tag: the host colour times brightness, the default IES profile.
  BaseObject* spotA = light("Spot A", LIGHT_TYPE_SPOT, at(1.0f, 2.0f, 3.0f));
  spotA->GetDataInstance()->SetVector(LIGHT_COLOR, Vector(1.0f, 0.5f, 0.25f));
  spotA->GetDataInstance()->SetReal(LIGHT_BRIGHTNESS, 2.0f);

  // Turned to look along -X, hidden from the camera, with a uniform spectrum and an IES profile of its own.
  BaseObject* spotB = light(
      "Spot B", LIGHT_TYPE_SPOT,
      Matrix(Vector(-1.0f, 2.0f, 3.0f), Vector(0.0f, 0.0f, -1.0f), Vector(0.0f, 1.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f)));
  BaseContainer spotTag = lightTagInitValues();
  spotTag.SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_UNIFORM);
  spotTag.SetReal(LIGHTTAG_UNIFORM_VALUE, 10.0f);
  spotTag.SetBool(LIGHTTAG_IES_PROFILE, TRUE);
  spotTag.SetFilename(LIGHTTAG_IES_FILE, Filename("/ies/spot.ies"));
  addLightTag(spotB, spotTag);
  spotB->MakeTag(ID_COMPOSITING_TAG)->GetDataInstance()->SetBool(COMPOSITINGTAG_INVISIBLE_TO_CAMERA, TRUE);

  areaLight("Disc Light", AREA_LIGHT_SHAPE_DISC, at(2.0f, 4.0f, 0.0f));
  // An RGB colour on layer 6 with an emission scale in luminance.
  BaseContainer rectTag = lightTagInitValues();
  rectTag.SetVector(LIGHTTAG_RGB_COLOUR, Vector(1.0f, 0.5f, 0.25f));
  rectTag.SetLong(LIGHTTAG_LIGHT_LAYER, 5);
  rectTag.SetBool(LIGHTTAG_USE_EMISSION_SCALE, TRUE);
  rectTag.SetReal(LIGHTTAG_EMISSION_SCALE_VALUE, 250.0f);
  addLightTag(areaLight("Rectangle Light", AREA_LIGHT_SHAPE_RECTANGLE, at(0.0f, 4.0f, 2.0f)), rectTag);
  areaLight("Sphere Light", AREA_LIGHT_SHAPE_SPHERE, at(0.0f, 6.0f, 0.0f));
  areaLight("Cylinder Light", AREA_LIGHT_SHAPE_CYLINDER, at(0.0f, 8.0f, 0.0f));
  areaLight("Cube Light", AREA_LIGHT_SHAPE_CUBE, at(0.0f, 10.0f, 0.0f));
  areaLight("Dome Light", AREA_LIGHT_SHAPE_HEMISPHERE, at(0.0f, 12.0f, 0.0f));

  // The panel at its own place, with an emission scale in luminous flux and an IES profile.
  BaseObject* panelLight = areaLight("Panel Light", AREA_LIGHT_SHAPE_OBJECT, at(5.0f, 5.0f, 5.0f));
  panelLight->GetDataInstance()->SetLink(LIGHT_AREADETAILS_OBJECT, panel);
  BaseContainer panelTag = lightTagInitValues();
  panelTag.SetBool(LIGHTTAG_USE_EMISSION_SCALE, TRUE);
  panelTag.SetLong(LIGHTTAG_EMISSION_SCALE_MEASURE, LIGHTTAG_MEASURE_LUMINOUS_FLUX);
  panelTag.SetReal(LIGHTTAG_EMISSION_SCALE_VALUE, 1000.0f);
  panelTag.SetBool(LIGHTTAG_IES_PROFILE, TRUE);
  panelTag.SetFilename(LIGHTTAG_IES_FILE, Filename("/ies/panel.ies"));
  addLightTag(panelLight, panelTag);

  light("Switched Off", LIGHT_TYPE_SPOT, at(0.0f, 0.0f, 0.0f))->SetEnabled(FALSE);
  light("Distant", 3, at(0.0f, 0.0f, 0.0f));

  std::string text = exportAndWrite();

  // Eight mesh nodes in walk order: the spot lights' square, one per primitive shape, the panel.
  ASSERT_EQ(meshPaths_.size(), 8u);
  const std::string folder = dir_ / "scene_meshes/";
  const char* placeholders[] = {"$DISC", nullptr, "$SPHERE", "$CYLINDER", "$CUBE", "$HEMISPHERE"};
  for (size_t shape = 0; shape < 6; ++shape) {
    const std::string& path = meshPaths_[shape + 1];
    Zorvan::Mesh mesh;
    Zorvan::Mesh::readFromFile(Zorvan::String(path), mesh);
    EXPECT_TRUE(isAreaShapeMesh(mesh, areaShapeCases()[shape])) << areaShapeCases()[shape].name;
    if (placeholders[shape]) replaceAll(text, path.substr(folder.size()), placeholders[shape]);
  }

  EXPECT_EQ(text, plugintest::readFile(dataDir + "lights.zvs"));
  for (const char* name : {"mesh_833537051_128.zvmesh", "mesh_3052844921_128.zvmesh", "mesh_3066653898_128.zvmesh"})
    EXPECT_EQ(meshFile(name), plugintest::readFile(dataDir + name)) << name;
}

}  // namespace

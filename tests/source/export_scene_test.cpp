// The scene driver end to end: documents holding only a camera, exported under several render settings with a
// fixed clock and date, finalised and written, compared byte for byte with the scene documents in
// tests/data/export; the console lines of a verbose export; the walk's way in.
#include "source/export/SceneExporter.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/Hierarchy.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/ZorvanException.h"
#include "source/export/ExportContext.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_test_fixtures.h"
#include "tests/support/SceneRoundTrip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace exporttest;
using ::testing::ElementsAre;

// ZV_TEST_DATA_DIR is a macro, so wrapping it in std::string lets the folder name be joined to it
// with +.
const std::string dataDir = std::string(ZV_TEST_DATA_DIR) + "/export/";
const std::string banner =
    ".__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__."
    "--._.-.__.--.";

// The camera stands at (100, 250, -400) cm, turned a quarter about the vertical so that it looks along +x.
const Matrix cameraPlacement(Vector(100.0f, 250.0f, -400.0f), Vector(0.0f, 0.0f, -1.0f), Vector(0.0f, 1.0f, 0.0f),
                             Vector(1.0f, 0.0f, 0.0f));

// Byte comparison works only because nothing in the output may vary between runs, so the date and
// clock are fixed before each test body. GoogleTest builds a new fixture for each test, so
// settings and objects added to the document by one test do not reach the next through this
// object.
class ExportSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fixed clock also decides the durations in the verbose test: one step between two
    // readings prints as 0.004 s, three steps as 0.012 s. An extra clock reading inside a timed
    // span of the exporter therefore changes the expected console lines.
    host_.setDateTime(tagDateTime{2010, 12, 1, 10, 0, 7});
    // Every reading of the clock advances it by 4 ms.
    host_.setTimer(1000, 4);
  }

  BaseDocument* doc() { return host_.document(); }

  // Exports the document as the quick render does and writes the scene; returns its bytes.
  // prepare runs on the new context before the export, inspect on it afterwards.
  std::string exportAndWrite(const std::function<void(ExportContext&)>& prepare = nullptr,
                             const std::function<void(const ExportContext&)>& inspect = nullptr) {
    const std::string scene = dir_ / "scene.zvs";
    // The exporter is given only the address of this context, so the context is declared first and
    // outlives it.
    ExportContext context(doc(), Filename(scene.c_str()), nullptr, 0, 800, 600, 0, 0, 0, 0);
    if (prepare) prepare(context);
    SceneExporter exporter;
    exporter.setContext(&context);
    Reference<Zorvan::SceneNodeRoot> root = exporter.exportDocument(nullptr);
    EXPECT_TRUE(root);
    // ASSERT_TRUE returns without a value, which a function returning std::string cannot do. Hence
    // EXPECT_TRUE and an explicit return, which also keeps the null root from being used below.
    if (!root) return "";
    root->finalise(Zorvan::String(scene));
    root->writeToFile(Zorvan::String(scene), false);
    // The check gives its difference as text, so a failing run prints what differs and an empty
    // result means that nothing does.
    EXPECT_EQ(testsupport::sceneRoundTripDifference(scene), "");
    if (inspect) inspect(context);
    return plugintest::readFile(scene);
  }

  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_scene"};
};

TEST_F(ExportSceneTest, CameraWithoutRenderSettings) {
  addSceneCamera(doc(), cameraPlacement);
  EXPECT_EQ(exportAndWrite(), plugintest::readFile(dataDir + "camera_without_render_settings.zvs"));
}

TEST_F(ExportSceneTest, CameraUnderNewRenderSettings) {
  addSceneCamera(doc(), cameraPlacement);
  addRenderSettingsPost(doc(), newRenderSettings());
  EXPECT_EQ(exportAndWrite(), plugintest::readFile(dataDir + "camera_initial_render_settings.zvs"));
}

TEST_F(ExportSceneTest, CameraTagWithGpuDeviceAndLightLayerNames) {
  // The device list is a named local so that it lasts until the end of the test; an unnamed
  // temporary would be destroyed before the export runs.
  ScopedGpuDevices devices(
      {{"Test CUDA Device", GpuDeviceInfo::KIND_CUDA}, {"Test OpenCL Device", GpuDeviceInfo::KIND_OPENCL}});
  addCameraTag(addSceneCamera(doc(), cameraPlacement), cameraTagInitValues());
  BaseContainer rs = newRenderSettings();
  rs.SetBool(ZORVAN_RS_GPU, TRUE);
  rs.SetBool(ZORVAN_RS_GPU_DEVICE, 1);
  // The offset 3 matches the user layer 3 registered below. Layer 0 is registered too but is given
  // no name here.
  rs.SetString(ZORVAN_RS_LIGHT_LAYER_NAME_1 + 3, "Key");
  addRenderSettingsPost(doc(), rs);
  // Lights on user layers 3 and 0, met in that order (the lights' own export joins the walk later).
  EXPECT_EQ(exportAndWrite([](ExportContext& context) {
              // The calls are made for their effect on the context, and the returned ids are
              // dropped. Asking for 3 before 0 makes the order of meeting differ from the numeric
              // order.
              context.getOrAssignId(3);
              context.getOrAssignId(0);
            }),
            plugintest::readFile(dataDir + "camera_tag_gpu_light_layers.zvs"));
}

TEST_F(ExportSceneTest, ClayRenderAndChangedCameraTag) {
  ScopedGpuDevices devices({{"Test CUDA Device", GpuDeviceInfo::KIND_CUDA}});
  BaseObject* camera = addSceneCamera(doc(), cameraPlacement);
  // This points at the camera's own container, so the values set through it change the object
  // directly. The tag and render settings below are local containers, filled first and then handed
  // over.
  BaseContainer* cameraData = camera->GetDataInstance();
  cameraData->SetLong(CAMERA_PROJECTION, 1);
  cameraData->SetReal(CAMERA_ZOOM, 2.0f);
  cameraData->SetReal(CAMERAOBJECT_FILM_OFFSET_X, 0.1f);
  cameraData->SetReal(CAMERAOBJECT_FILM_OFFSET_Y, 0.1f);

  BaseContainer tag = cameraTagInitValues();
  tag.SetLong(CAMERATAG_WHITE_BALANCE, CAMERATAG_WB_A);
  tag.SetBool(CAMERATAG_AUTOFOCUS, FALSE);
  // Shutter speed and f-number are both zero here, the edge case for anything computed from them;
  // the export must still produce the reference scene.
  tag.SetReal(CAMERATAG_SHUTTER_SPEED, 0.0f);
  tag.SetReal(CAMERATAG_F_NUMBER, 0.0f);
  tag.SetLong(CAMERATAG_TONEMAPPING, CAMERATAG_TONEMAPPING_CAMERA);
  tag.SetReal(CAMERATAG_FILM_ISO, 100.0f);
  tag.SetReal(CAMERATAG_EV_ADJUST, -1.0f);
  tag.SetLong(CAMERATAG_CRF, 57);
  tag.SetLong(CAMERATAG_SUPER_SAMPLE_FACTOR, 3);
  tag.SetBool(CAMERATAG_WATERMARK, TRUE);
  tag.SetBool(CAMERATAG_INFO_OVERLAY, TRUE);
  tag.SetLong(CAMERATAG_APERTURE_SHAPE, CAMERATAG_APERTURE_GENERATED);
  tag.SetLong(CAMERATAG_SPLAT_FILTER, CAMERATAG_FILTER_MN_CUBIC);
  tag.SetLong(CAMERATAG_DOWNSIZE_FILTER, CAMERATAG_FILTER_GAUSSIAN);
  tag.SetLong(CAMERATAG_DIFFRACTION, CAMERATAG_DIFFRACTION_OFF);
  tag.SetBool(CAMERATAG_APERTURE_DIFFRACTION, TRUE);
  tag.SetBool(CAMERATAG_OBSTACLE_MAP, TRUE);
  tag.SetFilename(CAMERATAG_OBSTACLE_MAP_FILE, Filename("maps/dust.png"));
  tag.SetBool(CAMERATAG_RENDER_REGION, TRUE);
  // The region's corners are given in reverse: X runs from 300 down to 100 and Y from 250 down to
  // 50. The reference file thus covers corners that arrive unsorted.
  tag.SetLong(CAMERATAG_REGION_X1, 300);
  tag.SetLong(CAMERATAG_REGION_X2, 100);
  tag.SetLong(CAMERATAG_REGION_Y1, 250);
  tag.SetLong(CAMERATAG_REGION_Y2, 50);
  addCameraTag(camera, tag);

  BaseContainer rs = newRenderSettings();
  rs.SetBool(ZORVAN_RS_CLAY_RENDER, TRUE);
  // The components are powers of two, which a binary float holds exactly, so the context's colour
  // can be compared with plain equality after the export.
  rs.SetVector(ZORVAN_RS_CLAY_COLOUR, Vector(0.5f, 0.25f, 0.125f));
  rs.SetLong(ZORVAN_RS_RENDER_MODE, ZORVAN_RS_RENDER_MODE_MLT_BIDIRECTIONAL);
  rs.SetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, FALSE);
  rs.SetLong(ZORVAN_RS_NUM_THREADS, 6);
  rs.SetReal(ZORVAN_RS_DISPLAY_PERIOD, 12.5f);
  rs.SetBool(ZORVAN_RS_GPU, TRUE);
  rs.SetBool(ZORVAN_RS_GPU_DEVICE, 5);
  addRenderSettingsPost(doc(), rs);

  // There is nothing to prepare, hence the null first argument. The second callback runs after the
  // scene is written, and shows that the clay and GPU settings of the document have reached the
  // context.
  EXPECT_EQ(exportAndWrite(nullptr,
                           [](const ExportContext& context) {
                             EXPECT_EQ(context.clayRender, 1);
                             EXPECT_EQ(context.clayColour, Vector(0.5f, 0.25f, 0.125f));
                             EXPECT_EQ(context.gpu, 1);
                           }),
            plugintest::readFile(dataDir + "camera_tag_clay_variants.zvs"));
}

TEST_F(ExportSceneTest, VerboseExportPrintsItsLinesInOrder) {
  addSceneCamera(doc(), cameraPlacement);
  const std::string scene = dir_ / "quickrender.zvs";
  // Frame 7 turns quickrender.zvs into quickrender_frame000007.zvs: the number is padded to six
  // digits and put before the extension.
  ExportContext context(doc(), Filename(scene.c_str()), nullptr, 7, 800, 600, 1, 0, 1, 0);
  SceneExporter exporter;
  exporter.setContext(&context);
  ASSERT_TRUE(exporter.buildScene());
  // The saving is said only once the caller saved the scene.
  EXPECT_THAT(host_.console(), testing::Not(testing::Contains(testing::StartsWith("Saved scene to: "))));
  // No file is written in this test. The call stands for the moment after a caller's save, and
  // only then may the line with the path appear.
  exporter.reportSaved();
  EXPECT_THAT(
      host_.console(),
      ElementsAre(banner, "Starting export...", "Exporting materials, objects and lights...",
                  "Object export time: 0.004 s", "Instances exported: 0", " ", "Processing time: 0 m, 0.012 s",
                  "Saved scene to: " + dir_.path() + "/quickrender_frame000007.zvs", "Saving time: 0.004 s", banner));
  // The exporter keeps the bare file name, while the console line above shows it with its folder.
  EXPECT_EQ(exporter.sceneFileName, String("quickrender_frame000007.zvs"));
}

TEST_F(ExportSceneTest, QuietExportPrintsNothing) {
  addSceneCamera(doc(), cameraPlacement);
  // The returned bytes are not needed, but the helper's own expectations still count, and its
  // finalising and writing must stay silent too.
  exportAndWrite();
  EXPECT_TRUE(host_.console().empty());
}

TEST_F(ExportSceneTest, NodesFollowTheFixedOrderAndEveryBuildMakesANewRoot) {
  addSceneCamera(doc(), cameraPlacement);
  ExportContext context(doc(), Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 640, 480, 0, 0, 0, 0);
  SceneExporter exporter;
  exporter.setContext(&context);
  Reference<Zorvan::SceneNodeRoot> first = exporter.buildScene();
  ASSERT_TRUE(first);
  // Uids follow the order of the nodes: the root has 0 and the child at index i has i + 1, so the
  // seven children carry 1 to 7.
  EXPECT_EQ(first->getUID(), 0u);
  // This must be an ASSERT, because the loop below indexes seven children and would read past the
  // end of a shorter list.
  ASSERT_EQ(first->getChildren().size(), 7u);
  const int32_t types[] = {Zorvan::NODE_TYPE_METADATA,    Zorvan::NODE_TYPE_RENDER_SETTINGS,
                           Zorvan::NODE_TYPE_CAMERA,      Zorvan::NODE_TYPE_BACKGROUND_SETTINGS,
                           Zorvan::NODE_TYPE_TONEMAPPING, Zorvan::NODE_TYPE_MATERIAL,
                           Zorvan::NODE_TYPE_MATERIAL};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(first->getChildren()[i]->getType(), types[i]) << i;
    EXPECT_EQ(first->getChildren()[i]->getUID(), i + 1) << i;
  }
  EXPECT_EQ(exporter.areaLightShapes, nullptr);

  // The reference in first keeps the earlier root alive during this build. Were it freed, the new
  // root could get the same address and the comparison of pointers would mean nothing.
  Reference<Zorvan::SceneNodeRoot> second = exporter.buildScene();
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(exporter.root.get(), second.get());
  // The second build must leave the earlier root as it was, with no nodes added or taken away.
  EXPECT_EQ(first->getChildren().size(), 7u);
}

TEST_F(ExportSceneTest, NoContextNoDocumentOrNoObjectGivesNoRoot) {
  SceneExporter withoutContext;
  EXPECT_FALSE(withoutContext.buildScene());
  EXPECT_FALSE(withoutContext.exportDocument(nullptr));

  ExportContext noDocument(nullptr, Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 640, 480, 0, 0, 1, 0);
  SceneExporter exporter;
  exporter.setContext(&noDocument);
  EXPECT_FALSE(exporter.buildScene());
  EXPECT_FALSE(exporter.exportDocument(nullptr));

  // An empty document: the host's walk never offers an object, so nothing is exported.
  ExportContext empty(doc(), Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 640, 480, 0, 0, 1, 0);
  // The same exporter is pointed at another context, which replaces the one without a document.
  exporter.setContext(&empty);
  EXPECT_FALSE(exporter.exportDocument(nullptr));
  EXPECT_TRUE(host_.console().empty());
}

TEST_F(ExportSceneTest, DocumentWithoutSceneCameraExportsTheDefaultCamera) {
  // The cube is there only to give the walk an object to offer; with an empty document no root
  // would come back, as the test above shows.
  BaseObject* object = BaseObject::Alloc(Ocube);
  doc()->InsertObject(object, nullptr, nullptr);
  ExportContext context(doc(), Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 640, 480, 0, 0, 0, 0);
  SceneExporter exporter;
  exporter.setContext(&context);
  Reference<Zorvan::SceneNodeRoot> root = exporter.exportDocument(nullptr);
  ASSERT_TRUE(root);
  Reference<Zorvan::SceneNodeCamera> camera = root->getCamera();
  ASSERT_TRUE(camera);
  // Expected values come from a freshly made node, so the test follows the node's defaults if they
  // change.
  const Zorvan::SceneNodeCamera defaults;
  EXPECT_EQ(camera->aperture_radius, defaults.aperture_radius);
  EXPECT_EQ(camera->exposure_duration, defaults.exposure_duration);
  EXPECT_EQ(camera->keyframes.size(), 0u);
  // The image settings are those of a camera without a tag.
  Reference<Zorvan::SceneNodeRenderSettings> rs = root->getRenderSettings();
  EXPECT_EQ(rs->getInt("width"), 640);
  EXPECT_EQ(rs->whitePoint->x, 0.31273);
}

// A walker that records what the host's walk offers and ends the walk at a chosen object.
class RecordingWalker final : public Hierarchy {
 public:
  // The walk's data is an int holding the depth, 0 at the top level. Free has to cast back to int,
  // since deleting through a void pointer is undefined.
  void* Alloc() override { return new int(0); }
  void Free(void* data) override { delete static_cast<int*>(data); }
  // Each step down adds one to the parent's depth. Siblings both start from the parent's value,
  // which is why a1 and a2 are each recorded at 1.
  void CopyTo(void* source, void* destination) override {
    *static_cast<int*>(destination) = *static_cast<int*>(source) + 1;
  }
  // The visit is recorded as name@depth:x before the name is compared, so the object that ends the
  // walk is itself in the list. Returning false ends the walk.
  Bool Do(void* data, BaseObject* op, const Matrix& mg, Bool /*controlObject*/) override {
    visits.push_back(ToUtf8(op->GetName()) + "@" + std::to_string(*static_cast<int*>(data)) + ":" +
                     std::to_string(int(mg.off.x)));
    return op->GetName() != String(stopAt.c_str());
  }
  // These two getters open the base class's members to the test, which checks that Run stored its
  // arguments there.
  BaseDocument* document() const { return document_; }
  void* startData() const { return startData_; }

  std::vector<std::string> visits;
  std::string stopAt;
};

TEST_F(ExportSceneTest, HostWalkOffersObjectsDepthFirstUntilDoEndsIt) {
  auto add = [&](const char* name, BaseObject* parent, Real x) {
    BaseObject* op = BaseObject::Alloc(Ocube);
    op->SetName(name);
    op->SetMl(
        Matrix(Vector(x, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)));
    // A child goes in after its parent's last child, and a top-level object after the document's
    // first one. For a followed by b, this keeps the order of the calls.
    doc()->InsertObject(op, parent, parent ? parent->GetDownLast() : doc()->GetFirstObject());
    return op;
  };
  BaseObject* a = add("a", nullptr, 1.0f);
  add("a1", a, 10.0f);
  add("a2", a, 20.0f);
  add("b", nullptr, 2.0f);

  RecordingWalker walker;
  int start = 0;
  // A null document makes Run return FALSE without a visit; an entry left by this call would show
  // up in the list checked below.
  EXPECT_EQ(walker.Run(nullptr, TRUE, 1.0f, 20, &start, 0), FALSE);
  EXPECT_EQ(walker.Run(doc(), TRUE, 1.0f, 20, &start, 0), TRUE);
  EXPECT_EQ(walker.document(), doc());
  EXPECT_EQ(walker.startData(), &start);
  // The matrix given to Do is global: a1 stands at 1 + 10 = 11 and a2 at 1 + 20 = 21, though their
  // local x values are 10 and 20.
  EXPECT_THAT(walker.visits, ElementsAre("a@0:1", "a1@1:11", "a2@1:21", "b@0:2"));

  // Visits pile up over runs, so the list is emptied before the next walk.
  walker.visits.clear();
  walker.stopAt = "a1";
  walker.Run(doc(), TRUE, 1.0f, 20, nullptr, 0);
  // Ending at a1 drops its sibling a2 and also b, so a false result stops the whole walk and not
  // just the current branch.
  EXPECT_THAT(walker.visits, ElementsAre("a@0:1", "a1@1:11"));
}

}  // namespace

// Model nodes: static placement with the full matrix, keyframes sampled over the shutter for objects under
// the host's motion-blur tag, and the emission scales and IES profiles of light tags and custom materials.
#include "source/export/ModelEmission.h"
#include "source/export/ModelPlacement.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/GeResource.h"
#include "platform/host/HostIds.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/material/Rotation.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/export/CameraExport.h"
#include "source/export/ExportContext.h"
#include "source/export/GeometryNodes.h"
#include "source/export/SceneExporter.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/tag/LightTagIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace geometrytest;

// Each test builds a small host document, hands one object to the exporter and reads back the node
// that was added to the scene root. The fixture owns the host, the export context and the
// exporter, which share that one document, so a test must change the context before it exports.
// The derived fixture adds a parent and a child moving between two keys, which the shutter tests
// sample. Expected numbers follow from a scale of 0.01 and from the exchange of the host's y and
// z. The uid here stands for the light material and differs from the uids passed in for ordinary
// materials.
constexpr std::uint32_t lightUid = 12;

// Compares exactly, without a tolerance, so expected values must go through the same rounding as
// the export. A zero equals a zero of the other sign here, and a NaN equals nothing.
bool sameVec(const Vec3d& a, const Vec3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Gives the nine entries row by row, or an empty vector when the rotation is missing or of another
// kind. A comparison with nine expected entries then fails instead of reading through a null
// pointer.
std::vector<double> rotationOf(const Zorvan::SceneNodeModel& model) {
  const auto* m = dynamic_cast<const Zorvan::MatrixRotation*>(model.rotation.get());
  if (!m) return {};
  return std::vector<double>(m->matrix, m->matrix + 9);
}

class ModelExportTest : public testing::Test {
 protected:
  void SetUp() override {
    // The scene file sits one folder below the temporary one, which lets a test expect a relative
    // path that climbs out with "../".
    context_ = std::make_unique<ExportContext>(doc(), Filename((dir_ / "scenes/scene.zvs").c_str()), nullptr, 0, 640,
                                               480, 0, 0, 0, 0);
    // With this scale 100 host units become 1 renderer unit, so a host position of 300 is expected
    // as 3.
    context_->unitScale = 0.01f;
    context_->lightMaterialUid = lightUid;
    // The exporter is given a plain pointer, so the context has to outlive it.
    exporter_.setContext(context_.get());
    exporter_.root = new Zorvan::SceneNodeRoot();
  }

  BaseDocument* doc() { return host_.document(); }

  // The matrix is the local one: under a parent, the global matrix that exportModel passes on also
  // includes the parent's placement.
  BaseObject* addObject(const Matrix& ml, BaseObject* parent = nullptr) {
    BaseObject* object = makeCube();
    object->SetMl(ml);
    doc()->InsertObject(object, parent, nullptr);
    return object;
  }

  // The model that exportModelNode adds for the object.
  Zorvan::SceneNodeModel* exportModel(BaseObject* object, LONG kind = MODEL_KIND_OBJECT, BaseObject* light = nullptr,
                                      LONG invisible = 0) {
    Zorvan::Vector<std::uint32_t> uids;
    uids.push_back(3);
    uids.push_back(4);
    // The count before the export is also the index of the node that the export appends. Tests can
    // therefore export several times into the same root and still get the right node.
    const std::uint64_t before = exporter_.root->getChildren().size();
    if (!exportModelNode(exporter_, object, 2, kind, light, uids, object->GetMg(), invisible)) return nullptr;
    EXPECT_EQ(exporter_.root->getChildren().size(), before + 1);
    return dynamic_cast<Zorvan::SceneNodeModel*>(exporter_.root->getChildren()[before].get());
  }

  // Members are destroyed in reverse order: the exporter goes first, then the context it points
  // to, then the folder, and the host last. Keep this order when adding members.
  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_model"};
  std::unique_ptr<ExportContext> context_;
  SceneExporter exporter_;
};

TEST_F(ModelExportTest, StaticPlacementKeepsTheWholeMatrixWithAxesExchanged) {
  // Nine different axis entries, so that a swapped row, column or sign shows up in the expected
  // matrix below.
  BaseObject* object = addObject(Matrix(Vector(10, 20, 30), Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 9)));
  Zorvan::SceneNodeModel* model = exportModel(object, MODEL_KIND_OBJECT, nullptr, 1);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->getName(), Zorvan::String("Cube"));
  EXPECT_EQ(model->geometry_uid, 2u);
  EXPECT_TRUE(model->invisible_to_camera);
  ASSERT_EQ(model->material_uids.size(), 2u);
  EXPECT_EQ(model->material_uids[0], 3u);
  ASSERT_EQ(model->keyframes.size(), 1u);
  const Zorvan::KeyFrame& key = model->keyframes[0];
  // The product is taken in single precision and only then widened. Computing 0.01 * 10 in double
  // would give other bits and fail the exact comparison. The host's (10, 20, 30) arrives as x, z,
  // y.
  EXPECT_TRUE(sameVec(key.pos, Vec3d{double(0.01f * 10.0f), double(0.01f * 30.0f), double(0.01f * 20.0f)}));
  EXPECT_EQ(key.time, 0.0);
  // A static keyframe carries no turn of its own: the angle is 0 and the whole orientation is in
  // the model's matrix.
  EXPECT_TRUE(sameVec(key.axis, Vec3d{0, 0, 1}));
  EXPECT_EQ(key.angle, 0.0);
  // The columns are the host's first, third and second axes, each with y and z exchanged: (1, 2,
  // 3) gives the column 1, 3, 2, then (7, 8, 9) gives 7, 9, 8 and (4, 5, 6) gives 4, 6, 5.
  EXPECT_EQ(rotationOf(*model), (std::vector<double>{1, 7, 4, 3, 9, 6, 2, 8, 5}));
  EXPECT_TRUE(model->emission_scales.empty());
  EXPECT_TRUE(model->ies_profiles.empty());
}

TEST_F(ModelExportTest, ModelsPlacedInTurnShareARotationOnlyWhenItsEntriesAreTheSame) {
  // Copies placed one after the other; the fourth differs from the third only in the sign of a zero, which its
  // text shows.
  const Vector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  struct Case {
    Matrix ml;
    std::vector<double> entries;
    bool sharesTheOneBefore;
  };
  // The fifth case returns to the entries of the first two yet is expected to get a rotation of
  // its own, because only the model placed just before counts. Offsets differ between sharing
  // models, since the position is not part of the rotation.
  const Case cases[] = {
      {Matrix(Vector(0, 0, 0), x, y, z), {1, 0, 0, 0, 1, 0, 0, 0, 1}, false},
      {Matrix(Vector(5, 0, 0), x, y, z), {1, 0, 0, 0, 1, 0, 0, 0, 1}, true},
      {Matrix(Vector(9, 0, 0), Vector(2, 0, 0), y, z), {2, 0, 0, 0, 1, 0, 0, 0, 1}, false},
      {Matrix(Vector(9, 0, 0), Vector(2, -0.0f, 0), y, z), {2, 0, 0, 0, 1, 0, -0.0, 0, 1}, false},
      {Matrix(Vector(0, 0, 0), x, y, z), {1, 0, 0, 0, 1, 0, 0, 0, 1}, false},
      {Matrix(Vector(1, 1, 1), x, y, z), {1, 0, 0, 0, 1, 0, 0, 0, 1}, true},
  };
  const Zorvan::Rotation* before = nullptr;
  for (size_t i = 0; i < std::size(cases); ++i) {
    Zorvan::SceneNodeModel* model = exportModel(addObject(cases[i].ml));
    ASSERT_TRUE(model) << i;
    const std::vector<double> entries = rotationOf(*model);
    ASSERT_EQ(entries, cases[i].entries) << i;
    // The comparison above treats 0 and -0 as equal, so the signs need a check of their own. The
    // -0 in the first axis's y lands in entry 6.
    for (size_t e = 0; e < entries.size(); ++e)
      EXPECT_EQ(std::signbit(entries[e]), std::signbit(cases[i].entries[e])) << i << " entry " << e;
    EXPECT_EQ(model->rotation.get() == before, cases[i].sharesTheOneBefore) << i;
    // Comparing addresses is sound because the earlier model stays in the root and keeps its
    // rotation alive, so a new rotation cannot reuse that address.
    before = model->rotation.get();
  }
}

// A document at 24 frames per second in which the object moves from x = 0 at frame 0 to x = 300 at frame 3.
class MotionBlurTest : public ModelExportTest {
 protected:
  void SetUp() override {
    ModelExportTest::SetUp();
    doc()->SetFps(24);
    // 0.125 s at 24 frames per second is 3 frames, exactly the span between the object's two keys.
    context_->shutterTime = 0.125f;
    parent_ = BaseObject::Alloc(OBJECT_TYPE_1011146);
    doc()->InsertObject(parent_, nullptr, nullptr);
    object_ = addObject(Matrix(), parent_);
    object_->HostSetKey(BaseTime(0, 24), Matrix());
    object_->HostSetKey(BaseTime(3, 24), Matrix(Vector(300, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  }

  // The factor belongs to the tag, while the shutter time belongs to the context; a test has to
  // set both to positive values to get samples.
  void addMotionBlurTag(BaseObject* object, Real factor) {
    BaseTag* tag = BaseTag::Alloc(Tmotionblur);
    tag->GetDataInstance()->SetReal(MOTION_BLUR_FACTOR, factor);
    appendTag(object, tag);
  }

  BaseObject* parent_ = nullptr;
  BaseObject* object_ = nullptr;
};

TEST_F(MotionBlurTest, ShutterOfThreeFramesGivesFourKeyframes) {
  addMotionBlurTag(parent_, 1.0f);  // on the parent: it governs the object below
  Zorvan::SceneNodeModel* model = exportModel(object_);
  ASSERT_TRUE(model);
  ASSERT_EQ(model->keyframes.size(), 4u);
  // Three frames have four frame boundaries, and times are fractions of the shutter, not seconds:
  // frame 1 of 3 is at 1/3.
  const double times[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
  for (std::uint64_t i = 0; i < 4; ++i) {
    const Zorvan::KeyFrame& key = model->keyframes[i];
    EXPECT_EQ(key.time, times[i]) << i;
    // The object moves 100 units a frame, which the scale turns into 1, so sample i is at x = i.
    EXPECT_TRUE(sameVec(key.pos, Vec3d{double(Real(i)), 0, 0})) << i;
    // An unturned object: the host's axis (0, 0, 1), exchanged.
    EXPECT_TRUE(sameVec(key.axis, Vec3d{0, 1, 0})) << i;
    EXPECT_EQ(key.angle, 0.0) << i;
  }
  EXPECT_EQ(rotationOf(*model), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // The document is back at the exported frame.
  EXPECT_EQ(object_->GetMl(), Matrix());
}

TEST_F(MotionBlurTest, ShutterBelowHalfAFrameGivesTwoKeyframesOfTheFrame) {
  addMotionBlurTag(object_, 1.0f);
  // 0.24 frames rounds to none, but the object still gets a start and an end keyframe. Both hold
  // frame 0: a position interpolated at 0.24 frames would be x = 0.24 instead of 0.
  context_->shutterTime = 0.01f;  // 0.24 frames
  Zorvan::SceneNodeModel* model = exportModel(object_);
  ASSERT_TRUE(model);
  ASSERT_EQ(model->keyframes.size(), 2u);
  EXPECT_EQ(model->keyframes[1].time, 1.0);
  EXPECT_TRUE(sameVec(model->keyframes[1].pos, Vec3d{0, 0, 0}));
}

TEST_F(MotionBlurTest, NoPositiveShutterPlacesTheObjectStatically) {
  struct Case {
    Real shutter;
    Real factor;
  };
  // Each case makes just one of the two values zero or negative and leaves the other positive, so
  // the shutter and the factor are tested apart.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{-0.125f, 1.0f}, Case{0.125f, 0.0f}, Case{0.125f, -2.0f}}) {
    BaseTag* tag = object_->GetTag(Tmotionblur);
    if (!tag) addMotionBlurTag(object_, c.factor);
    // The tag from the first pass is reused, so the factor must be written again on each pass.
    object_->GetTag(Tmotionblur)->GetDataInstance()->SetReal(MOTION_BLUR_FACTOR, c.factor);
    context_->shutterTime = c.shutter;
    Zorvan::SceneNodeModel* model = exportModel(object_);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->keyframes.size(), 1u) << c.shutter << " " << c.factor;
    // The axis tells the two paths apart: a static keyframe has (0, 0, 1), whereas a sampled one
    // of this unturned object would have (0, 1, 0).
    EXPECT_EQ(model->keyframes[0].axis.z, 1.0) << c.shutter << " " << c.factor;
  }
}

TEST_F(MotionBlurTest, OffsetIsSubtractedFromEverySample) {
  addMotionBlurTag(object_, 1.0f);
  Zorvan::Vector<Zorvan::KeyFrame> keys;
  // The offset is in scaled units but in the host's axis order. At the last sample x is 3 - 0.5 =
  // 2.5, and the host's y of 0 - 0.25 comes out as the renderer's z.
  ASSERT_TRUE(sampleMotionBlurTransforms(keys, object_, Matrix(), *context_, Vector(0.5f, 0.25f, 0.0f)));
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_TRUE(sameVec(keys[3].pos, Vec3d{2.5, 0, -0.25}));
  BaseObject* untagged = addObject(Matrix());
  // Neither this object nor a parent has the tag: the call reports false and leaves the list as it
  // was, still holding the four keys from before.
  EXPECT_FALSE(sampleMotionBlurTransforms(keys, untagged, Matrix(), *context_, Vector()));
  EXPECT_EQ(keys.size(), 4u);
}

// An instance hands in its own placement of the object, here 1000 units further along z: the copy's samples
// follow the object's movement from there instead of coinciding with the object.
TEST_F(MotionBlurTest, InstancePlacementIsSampledInPlaceOfTheObjectsOwn) {
  addMotionBlurTag(parent_, 1.0f);
  const Matrix elsewhere = Matrix(Vector(0, 0, 1000), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1));
  Zorvan::Vector<std::uint32_t> uids;
  uids.push_back(3);
  ASSERT_TRUE(
      exportModelNode(exporter_, object_, 2, MODEL_KIND_OBJECT, nullptr, uids, elsewhere * object_->GetMg(), 0));
  auto* model = dynamic_cast<Zorvan::SceneNodeModel*>(exporter_.root->getChildren().back().get());
  ASSERT_TRUE(model);
  ASSERT_EQ(model->keyframes.size(), 4u);
  for (std::uint64_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(model->keyframes[i].pos.x, double(i), 1e-6) << i;
    EXPECT_NEAR(model->keyframes[i].pos.y, 10.0, 1e-6) << i;  // the host's z
    EXPECT_NEAR(model->keyframes[i].pos.z, 0.0, 1e-6) << i;
  }

  // The same for an instanced native sphere.
  BaseObject* sphere = BaseObject::Alloc(Osphere);
  // The sphere goes under the tagged parent, so it needs no tag of its own to be sampled.
  doc()->InsertObject(sphere, parent_, nullptr);
  sphere->HostSetKey(BaseTime(0, 24), Matrix());
  // This one moves along the host's y, so its 300 units are expected in the renderer's z, while
  // the instance's 1000 along the host's z gives 10 in y.
  sphere->HostSetKey(BaseTime(3, 24), Matrix(Vector(0, 300, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  ASSERT_TRUE(exportNativeSphere(exporter_, sphere, elsewhere * sphere->GetMg(), 0));
  auto* node = dynamic_cast<Zorvan::SceneNodeSphere*>(exporter_.root->getChildren().back().get());
  ASSERT_TRUE(node);
  ASSERT_EQ(node->keyframes.size(), 4u);
  EXPECT_NEAR(node->keyframes[3].pos.y, 10.0, 1e-6);
  EXPECT_NEAR(node->keyframes[3].pos.z, 3.0, 1e-6);

  // Turned a quarter about z and moved: the object's own placement times the instance's.
  const Matrix turned = Matrix(Vector(50, 0, 0), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1));
  // The order of the product matters. Frame 3's (300, 0, 0) is first turned to (0, 300, 0) and
  // then moved to (50, 300, 0), hence 0.5 and 3. The other order would give x = 3.5 and z = 0.
  Zorvan::Vector<Zorvan::KeyFrame> keys;
  ASSERT_TRUE(sampleMotionBlurTransforms(keys, object_, turned, *context_, Vector()));
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_NEAR(keys[3].pos.x, 0.5, 1e-6);
  EXPECT_NEAR(keys[3].pos.z, 3.0, 1e-6);  // x = 300 turned onto the host's y
}

TEST_F(MotionBlurTest, CameraUnderTheTagTakesSampledKeyframesInPlaceOfItsPlacement) {
  BaseObject* camera = BaseObject::Alloc(Ocamera);
  doc()->InsertObject(camera, parent_, nullptr);
  camera->HostSetKey(BaseTime(0, 24), Matrix());
  camera->HostSetKey(BaseTime(3, 24), Matrix(Vector(0, 0, 600), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  // fillCamera is not handed a camera, so this one is made the active view's scene camera
  // beforehand.
  doc()->GetActiveBaseDraw()->SetSceneCamera(camera);
  addMotionBlurTag(parent_, 1.0f);
  // A context of its own does not have the fixture's settings: the shutter must be set again, and
  // the scale is read back from it rather than assumed to be 0.01.
  ExportContext context(doc(), Filename((dir_ / "camera.zvs").c_str()), nullptr, 0, 640, 480, 0, 0, 0, 0);
  context.shutterTime = 0.125f;
  Reference<Zorvan::SceneNodeCamera> node(new Zorvan::SceneNodeCamera());
  Reference<Zorvan::SceneNodeRenderSettings> settings = Zorvan::SceneNodeRenderSettings::getDefaults();
  ASSERT_TRUE(fillCamera(node, settings, context));
  ASSERT_EQ(node->keyframes.size(), 4u);
  const double s = context.unitScale;
  EXPECT_EQ(node->keyframes[2].time, 2.0 / 3.0);
  EXPECT_NEAR(node->keyframes[2].pos.y, 400 * s, 1e-6);
  EXPECT_NEAR(node->keyframes[3].pos.y, 600 * s, 1e-6);
  // Orientation comes from the keyframes: up and forwards keep the node's own values.
  const Zorvan::SceneNodeCamera defaults;
  EXPECT_EQ(node->up.z, defaults.up.z);
  EXPECT_EQ(node->forwards.y, defaults.forwards.y);
}

TEST_F(ModelExportTest, LightGeometryTakesTheLightMaterialAndItsTagsEmission) {
  BaseObject* light = BaseObject::Alloc(Olight);
  doc()->InsertObject(light, nullptr, nullptr);
  BaseObject* geometry = addObject(Matrix());
  // An area light's geometry exported without its light object yields no model.
  EXPECT_EQ(exportModel(geometry, MODEL_KIND_AREA_LIGHT, nullptr), nullptr);

  // Without a light tag: a spot light gets the default IES profile, an area light nothing.
  Zorvan::SceneNodeModel* area = exportModel(geometry, MODEL_KIND_AREA_LIGHT, light);
  ASSERT_TRUE(area);
  ASSERT_EQ(area->material_uids.size(), 2u);
  // The uids 3 and 4 that exportModel passes are both replaced, and the number of entries stays
  // the same.
  EXPECT_EQ(area->material_uids[0], lightUid);
  EXPECT_EQ(area->material_uids[1], lightUid);
  EXPECT_TRUE(area->ies_profiles.empty());
  Zorvan::SceneNodeModel* spot = exportModel(geometry, MODEL_KIND_SPOT_LIGHT, light);
  ASSERT_TRUE(spot);
  ASSERT_EQ(spot->ies_profiles.size(), 1u);
  EXPECT_EQ(spot->ies_profiles[0]->path.toStdString(),
            toStdString(GeGetPluginPath() + Filename("presets") + Filename("default.ies")));
  EXPECT_EQ(spot->ies_profiles[0]->material_uid, lightUid);

  // A light tag with an emission scale and an IES profile of its own.
  BaseTag* tag = BaseTag::Alloc(ID_LIGHT_TAG);
  BaseContainer* settings = tag->GetDataInstance();
  settings->SetBool(LIGHTTAG_USE_EMISSION_SCALE, TRUE);
  settings->SetLong(LIGHTTAG_EMISSION_SCALE_MEASURE, LIGHTTAG_MEASURE_LUMINANCE);
  settings->SetReal(LIGHTTAG_EMISSION_SCALE_VALUE, 250.0f);
  settings->SetBool(LIGHTTAG_IES_PROFILE, TRUE);
  settings->SetFilename(LIGHTTAG_IES_FILE, Filename("/data/ies/narrow.ies"));
  // The tag goes on the light, not on the geometry that is exported, so the emission must be found
  // through the light argument.
  appendTag(light, tag);
  // The spot light still has one profile, so the tag's file replaces the default instead of
  // joining it. The area light, which had none, now gets one too.
  for (LONG kind : {MODEL_KIND_SPOT_LIGHT, MODEL_KIND_AREA_LIGHT}) {
    Zorvan::SceneNodeModel* model = exportModel(geometry, kind, light);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->emission_scales.size(), 1u) << kind;
    EXPECT_EQ(model->emission_scales[0]->measure, Zorvan::EmissionScale::LUMINANCE) << kind;
    EXPECT_EQ(model->emission_scales[0]->value, 250.0) << kind;
    EXPECT_EQ(model->emission_scales[0]->material_uid, lightUid) << kind;
    ASSERT_EQ(model->ies_profiles.size(), 1u) << kind;
    EXPECT_EQ(model->ies_profiles[0]->path.toStdString(), "/data/ies/narrow.ies") << kind;
  }
}

TEST_F(ModelExportTest, CustomMaterialsOfAnObjectGiveItsEmission) {
  BaseObject* object = addObject(Matrix());
  // The order of the calls below fixes the order of the texture tags, and the restrictions further
  // down address the lamp's and the shade's tags by index 1 and 2.
  auto customMaterial = [&](const char* name) {
    BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
    material->SetName(name);
    doc()->InsertMaterial(material);
    addTextureTag(object, material);
    return material;
  };
  BaseMaterial* unexported = customMaterial("Unexported");
  BaseMaterial* lamp = customMaterial("Lamp");
  BaseMaterial* shade = customMaterial("Shade");
  for (BaseMaterial* material : {lamp, shade, unexported}) {
    BaseContainer* settings = material->GetDataInstance();
    settings->SetBool(ZMAT_USE_EMISSION_SCALE, TRUE);
    settings->SetLong(ZMAT_EMISSION_SCALE_MEASURE, ZMAT_MEASURE_LUMINOUS_INTENSITY);
    settings->SetReal(ZMAT_EMISSION_SCALE_VALUE, 40.0f);
    settings->SetBool(ZMAT_IES_PROFILE, TRUE);
    settings->SetFilename(ZMAT_IES_FILE, Filename((dir_.path() + "/ies/lamp.ies").c_str()));
  }
  shade->GetDataInstance()->SetBool(ZMAT_USE_EMISSION_SCALE, FALSE);
  // The shade's profile switch stays on and only its file is emptied, so it is the empty name that
  // must suppress the profile.
  shade->GetDataInstance()->SetFilename(ZMAT_IES_FILE, Filename());
  // The lamp and the shade are restricted to selections that cover the cube, so the unrestricted tag before
  // them applies to no polygon.
  object->GetTag(Ttexture, 1)->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "Top");
  object->GetTag(Ttexture, 2)->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "Rest");
  addSelection(object, "Top", {0});
  addSelection(object, "Rest", {1, 2, 3, 4, 5});
  // A selection without polygons that no texture tag refers to; it must not change the result.
  addSelection(object, "Other", {});
  // Only these two materials get a node. Emission entries are expected to carry the node's uid, 30
  // for the lamp, not the 3 and 4 passed to the export.
  for (auto [material, uid] : {std::pair{lamp, 30u}, std::pair{shade, 31u}}) {
    Reference<Zorvan::SceneNode> node(new Zorvan::SceneNodeMaterial());
    node->setUID(uid);
    context_->materialNodes[material] = node;
  }

  Zorvan::SceneNodeModel* model = exportModel(object);
  ASSERT_TRUE(model);
  ASSERT_EQ(model->emission_scales.size(), 1u);
  EXPECT_EQ(model->emission_scales[0]->measure, Zorvan::EmissionScale::LUMINOUS_INTENSITY);
  EXPECT_EQ(model->emission_scales[0]->value, 40.0);
  EXPECT_EQ(model->emission_scales[0]->material_uid, 30u);
  // The lamp's IES file, relative to the scene's folder; the shade's empty file adds none.
  ASSERT_EQ(model->ies_profiles.size(), 1u);
  EXPECT_EQ(model->ies_profiles[0]->path.toStdString(), "../ies/lamp.ies");
  EXPECT_EQ(model->ies_profiles[0]->material_uid, 30u);
}

}  // namespace

/*
 * Tests the scene's model node from its defaults through binding to what its text, bounds,
 * dependency lists, clones and comparisons show afterwards. A shared fixture builds a small scene
 * under one root; a test stores uids or names on a model, calls bind to turn them into references
 * to nodes of that scene, and then looks at the fields, the written XML or a visitor's results.
 * The model has to be under a root before it is bound, since uids are looked up there. Expected
 * failures are compared as class name plus message, so an exception of the wrong class fails a
 * test just as a wrong text does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeParametricSurface.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// The value an unset uid holds: a new model's geometry_uid equals it, and shifting uids must leave
// it as it is.
constexpr uint32_t none = SceneNode::NO_UID;

// The failure's class and message, or the one marker for nothing thrown.
std::string failureOf(const std::function<void()>& action) {
  // Any exception of another class passes through to the test framework and fails the test there.
  try {
    action();
  } catch (const ZorvanException& e) {
    return "ZorvanException: " + e.what().toStdString();
  } catch (const SceneParserExcep& e) {
    return "SceneParserExcep: " + e.what().toStdString();
  }
  return testsupport::kNothingThrown;
}

Vector<uint32_t> uids(std::initializer_list<uint32_t> values) {
  Vector<uint32_t> list;
  for (const uint32_t value : values) list.push_back(value);
  return list;
}

// A finished mesh of one triangle per material index, using the given material names.
Reference<Mesh> meshWithMaterials(uint32_t numMaterials, std::initializer_list<const char*> names = {}) {
  Reference<Mesh> mesh(new Mesh());
  // All three corners lie in the plane x = 1, and the bounds test below works out its expected box
  // from exactly these positions.
  mesh->addVertex(Vec3f{1, 0, 0});
  mesh->addVertex(Vec3f{1, 1, 0});
  mesh->addVertex(Vec3f{1, 0, 1});
  const uint32_t corners[3] = {0, 1, 2};
  const uint32_t uvs[3] = {0, 0, 0};
  // Triangle i uses material index i, so two materials make the mesh reference two, the number
  // that binding compares with the model's list.
  for (uint32_t i = 0; i < numMaterials; ++i) mesh->addTriangle(corners, uvs, i);
  // The order of the names gives their index: with {"Wood", "Glass"}, Wood is 0 and Glass is 1.
  // Scales and profiles that name a material are resolved through this index.
  for (const char* name : names) mesh->addUsedMaterial(String(name));
  // Has to come last, after the triangles and names. The count of referenced materials is read
  // when a model is bound, and the mismatch message itself points to this call.
  mesh->endOfModel();
  return mesh;
}

// Pins the defaults that other tests build on, such as the name "Model", which turns up in a
// failure message further down, and the scale of 1.
TEST(ModelNodeTest, NewModel) {
  Reference<SceneNodeModel> model(new SceneNodeModel());
  EXPECT_EQ(model->getType(), 5);
  EXPECT_EQ(model->getName(), "Model");
  EXPECT_EQ(model->scale, 1.0);
  EXPECT_EQ(model->geometry_uid, none);
  EXPECT_TRUE(model->keyframes.empty());
  EXPECT_TRUE(model->materials.empty());
  EXPECT_TRUE(model->material_uids.empty());
  EXPECT_TRUE(model->emission_scales.empty());
  EXPECT_TRUE(model->ies_profiles.empty());
  EXPECT_EQ(model->getMaxLayerIndex(), 0u);
}

// A root holding a camera (1), a mesh node (2) whose mesh uses Wood and Glass over two material indices, a
// parametric surface (3), material nodes 21 and 22, and the model Chair (uid 9).
class ModelBindTest : public ::testing::Test {
 protected:
  // The camera, the mesh and the parametric surface are given no uid here, yet the tests address
  // them as 1, 2 and 3. That matches the order in which they are added, so a node put in before
  // them would break those numbers.
  void SetUp() override {
    root_->addChild(Reference<SceneNode>(new SceneNodeCamera()));
    mesh_->mesh = meshWithMaterials(2, {"Wood", "Glass"});
    root_->addChild(mesh_);
    root_->addChild(surface_);
    // These uids are set by hand and lie well above the first three, leaving 40 to 43 free for
    // tests that need a uid naming nothing.
    for (uint32_t uid : {21u, 22u}) {
      Reference<SceneNodeMaterial> material(new SceneNodeMaterial());
      material->setUID(uid);
      root_->addChild(material);
    }
    model_->setName(String("Chair"));
    model_->setUID(9);
    // A model without a rotation is refused when it is written, so the fixture supplies the
    // identity matrix.
    model_->rotation = Reference<Rotation>(new MatrixRotation());
    root_->addChild(model_);
  }

  Reference<SceneNodeRoot> root_{new SceneNodeRoot()};
  Reference<SceneNodeMesh> mesh_{new SceneNodeMesh()};
  Reference<SceneNodeParametricSurface> surface_{new SceneNodeParametricSurface()};
  Reference<SceneNodeModel> model_{new SceneNodeModel()};
};

// Stored material uids alone do not reach the text or the dependencies; only binding puts them
// there. The geometry uid is written and listed in both states.
TEST_F(ModelBindTest, UnboundModelWritesNoMaterialsAndBoundOneWritesItsNodes) {
  model_->setGeometryUID(2);
  model_->setMaterialUIDs(uids({21, 22}));
  const std::string head =
      "\t<model2>\n"
      "\t\t<uid>9</uid>\n"
      "\t\t<name>Chair</name>\n"
      "\t\t<geometry_uid>2</geometry_uid>\n"
      "\t\t<scale>1</scale>\n"
      "\t\t<rotation>\n"
      "\t\t\t<matrix>\n"
      "\t\t\t\t1 0 0 0 1 0 0 0 1 \n"
      "\t\t\t</matrix>\n"
      "\t\t</rotation>\n";
  EXPECT_EQ(model_->toXMLString(),
            "<model2>\n\t<uid>9</uid>\n\t<name>Chair</name>\n\t<geometry_uid>2</geometry_uid>\n"
            "\t<scale>1</scale>\n\t<rotation>\n\t\t<matrix>\n\t\t\t1 0 0 0 1 0 0 0 1 \n"
            "\t\t</matrix>\n\t</rotation>\n\t<materials>\n\t</materials>\n</model2>\n");
  // Only the geometry's uid is listed so far, although 21 and 22 are already stored.
  EXPECT_EQ(listOf(model_->getDependencyUIDs()), (std::vector<uint32_t>{2}));

  bind(*model_);
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { model_->writeXML(s, 1, WriteOptions()); }),
            head +
                "\t\t<materials>\n"
                "\t\t\t<material_uid>21</material_uid>\n"
                "\t\t\t<material_uid>22</material_uid>\n"
                "\t\t</materials>\n"
                "\t</model2>\n");
  EXPECT_EQ(listOf(model_->getDependencyUIDs()), (std::vector<uint32_t>{2, 21, 22}));
  // False even though the geometry is bound to this very node by now, so this call cannot be used
  // to ask whether a model uses a mesh.
  EXPECT_FALSE(model_->referencesNode(mesh_.get()));
}

// Fixes the order of the optional parts: the camera flag stands between scale and rotation, keys
// come before the materials, and profiles and emission scales follow them. Nothing is bound here,
// so the profile and the scale are written from their stored uids.
TEST_F(ModelBindTest, InvisibleToCameraKeyframesAndProfilesInTheirPlaces) {
  model_->setGeometryUID(3);
  model_->invisible_to_camera = true;
  model_->rotation = Reference<Rotation>(new AxisRotation(Vec3d{0, 0, 1}, 0.5));
  // Only the time is set. The expected text therefore also pins a key's defaults: position 0 0 0,
  // axis 0 0 1 and angle 0.
  KeyFrame key;
  key.time = 1;
  model_->keyframes.push_back(key);
  Reference<IESProfile> profile(new IESProfile());
  profile->path = String("/ies/spot.ies");
  profile->setMaterialUID(21);
  model_->ies_profiles.push_back(profile);
  Reference<EmissionScale> scale(new EmissionScale());
  scale->setMaterialUID(22);
  model_->emission_scales.push_back(scale);
  // The model writes its references as uids whatever the options say.
  WriteOptions byName;
  byName.referencesByUID = false;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { model_->writeXML(s, 0, byName); }),
            "<model2>\n"
            "\t<uid>9</uid>\n"
            "\t<name>Chair</name>\n"
            "\t<geometry_uid>3</geometry_uid>\n"
            "\t<scale>1</scale>\n"
            "\t<invisible_to_camera>true</invisible_to_camera>\n"
            "\t<rotation>\n"
            "\t\t<axis_rotation>\n"
            "\t\t\t<axis>0 0 1</axis>\n"
            "\t\t\t<angle>0.5</angle>\n"
            "\t\t</axis_rotation>\n"
            "\t</rotation>\n"
            "\t<keyframe>\n"
            "\t\t<time>1</time>\n"
            "\t\t<pos>0 0 0</pos>\n"
            "\t\t<rotation_quaternion>\n"
            "\t\t\t<axis>0 0 1</axis>\n"
            "\t\t\t<angle>0</angle>\n"
            "\t\t</rotation_quaternion>\n"
            "\t</keyframe>\n"
            "\t<materials>\n"
            "\t</materials>\n"
            "\t<ies_profile>\n"
            "\t\t<material_uid>21</material_uid>\n"
            "\t\t<path>/ies/spot.ies</path>\n"
            "\t</ies_profile>\n"
            "\t<emission_scale>\n"
            "\t\t<measure>luminous_flux</measure>\n"
            "\t\t<value>1</value>\n"
            "\t\t<material_uid>22</material_uid>\n"
            "\t</emission_scale>\n"
            "</model2>\n");
}

// Runs each case on a new model and compares the outcome of one bind. The messages also show the
// order of the steps: names are resolved before the number of materials is checked.
TEST_F(ModelBindTest, BindScenarios) {
  struct Case {
    const char* what;
    std::function<void(SceneNodeModel&)> build;
    std::string failure;
  };
  // Sets the name and leaves the uid unset, so binding has to find the material through the mesh's
  // list of names.
  auto scaleNamed = [](const char* name) {
    Reference<EmissionScale> scale(new EmissionScale());
    scale->material_name = String(name);
    return scale;
  };
  // Read from the node because no test gives the mesh a name, and the messages quote it.
  const std::string meshName = mesh_->getName().toStdString();
  const Case cases[] = {
      {"geometry names nothing", [](SceneNodeModel& m) { m.setGeometryUID(40); },
       "ZorvanException: While processing node 'Chair', UID 9:  Failed to find geometry for UID 40"},
      {"geometry names a camera", [](SceneNodeModel& m) { m.setGeometryUID(1); },
       "ZorvanException: Referenced node did not have type SceneNodeMesh or SceneNodeParametricSurface"},
      {"material uid names nothing",
       [](SceneNodeModel& m) {
         m.setGeometryUID(2);
         m.setMaterialUIDs(uids({21, 41}));
       },
       "ZorvanException: While processing node 'Chair', UID 9:  Failed to find material for UID 41"},
      {"material uid names the mesh",
       [](SceneNodeModel& m) {
         // Uid 2 does exist, so the lookup succeeds and the type check is what refuses it.
         m.setGeometryUID(2);
         m.setMaterialUIDs(uids({2, 21}));
       },
       "ZorvanException: Referenced node did not have type SceneNodeMaterial"},
      {"fewer materials than the mesh references",
       [](SceneNodeModel& m) {
         // One material for a mesh that references two is refused. The next case has three for two
         // and passes: the message speaks of a different number, but only too few is an error.
         m.setGeometryUID(2);
         m.setMaterialUIDs(uids({21}));
       },
       "ZorvanException: Model (UID 9, name 'Chair') has a different number of materials assigned than the "
       "geometry references.\nnum materials assigned: 1, geometry num materials referenced: 2.  SDK Users: make "
       "sure you call endOfModel() on ZorvanMesh objects"},
      {"more materials than the mesh references",
       [](SceneNodeModel& m) {
         m.setGeometryUID(2);
         m.setMaterialUIDs(uids({21, 22, 21}));
       },
       testsupport::kNothingThrown},
      {"emission scale by a name the mesh uses",
       [&](SceneNodeModel& m) {
         // Glass has index 1 on the mesh and the model has two materials, so the name leads to uid
         // 22.
         m.setGeometryUID(2);
         m.setMaterialUIDs(uids({21, 22}));
         m.emission_scales.push_back(scaleNamed("Glass"));
       },
       testsupport::kNothingThrown},
      {"emission scale by a name the mesh does not use",
       [&](SceneNodeModel& m) {
         m.setGeometryUID(2);
         m.setMaterialUIDs(uids({21, 22}));
         m.emission_scales.push_back(scaleNamed("Steel"));
       },
       "SceneParserExcep: Material 'Steel' is not defined on mesh " + meshName + "."},
      {"emission scale by name on a model without materials",
       [&](SceneNodeModel& m) {
         // With no materials against two referenced, the count check would refuse this model as
         // well. The expected message is the one about names, which shows that names are resolved
         // first.
         m.setGeometryUID(2);
         m.emission_scales.push_back(scaleNamed("Wood"));
       },
       "SceneParserExcep: No materials assigned to model Chair."},
      {"emission scale by a name beyond the model's materials",
       [&](SceneNodeModel& m) {
         // Index 1 needs at least two materials and the model has one. Here too the name step
         // reports before the count check gets its turn.
         m.setGeometryUID(2);
         m.setMaterialUIDs(uids({21}));
         m.emission_scales.push_back(scaleNamed("Glass"));
       },
       "SceneParserExcep: Material 'Glass' has index 1 on mesh " + meshName +
           ", but model Chair has only 1 materials assigned."},
      {"emission scale without material on a parametric surface",
       [&](SceneNodeModel& m) {
         m.setGeometryUID(3);
         m.emission_scales.push_back(scaleNamed(""));
       },
       "SceneParserExcep: Failed binding material to Emission scale in model Chair: Invalid UID."},
      {"IES profile without material on a parametric surface",
       [](SceneNodeModel& m) {
         // The profile has neither a uid nor a name, and on a parametric surface no name is looked
         // up, so its uid is still unset when the material is to be bound.
         m.setGeometryUID(3);
         m.ies_profiles.push_back(Reference<IESProfile>(new IESProfile()));
       },
       "SceneParserExcep: Failed binding material to IES profile in model Chair: Invalid UID."},
      {"IES profile by uid naming nothing",
       [](SceneNodeModel& m) {
         // An unset uid gives a SceneParserExcep, but a uid that is set and names nothing gives
         // the same ZorvanException as a missing material of the model itself.
         m.setGeometryUID(3);
         Reference<IESProfile> profile(new IESProfile());
         profile->setMaterialUID(43);
         m.ies_profiles.push_back(profile);
       },
       "ZorvanException: While processing node 'Chair', UID 9:  Failed to find material for UID 43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reference<SceneNodeModel> model(new SceneNodeModel());
    model->setName(String("Chair"));
    model->setUID(9);
    c.build(*model);
    // Binding looks uids up from the root, so the model has to be added first. It shares uid 9 and
    // the name with the fixture's model, which the expected messages quote.
    root_->addChild(model);
    // A non-fatal check, so that the model is removed from the shared root below even when the
    // comparison fails.
    EXPECT_EQ(failureOf([&] { bind(*model); }), c.failure);
    root_->removeChild(model);
  }
}

// Holding a geometry already does not excuse a model from having a root; the root is checked
// before anything else can make the bind succeed.
TEST_F(ModelBindTest, ModelOutsideAScene) {
  Reference<SceneNodeModel> loose(new SceneNodeModel());
  loose->setMesh(mesh_);  // already bound: the root is still required
  EXPECT_EQ(failureOf([&] { bind(*loose); }), "ZorvanException: While binding geometry: root node was NULL");
}

// Follows a name all the way: Glass is index 1 on the mesh, entry 1 of the model's material uids
// is 22, and node 22 is bound. Wood takes the same path through index 0 to 21. The uid found is
// stored in the record too, not just the reference.
TEST_F(ModelBindTest, EmissionScaleResolvedByNameIsBoundToItsNode) {
  model_->setGeometryUID(2);
  model_->setMaterialUIDs(uids({21, 22}));
  Reference<EmissionScale> scale(new EmissionScale());
  scale->material_name = String("Glass");
  model_->emission_scales.push_back(scale);
  Reference<IESProfile> profile(new IESProfile());
  profile->material_name = String("Wood");
  model_->ies_profiles.push_back(profile);
  bind(*model_);
  EXPECT_EQ(scale->material_uid, 22u);
  ASSERT_TRUE(scale->material.nonNull());
  EXPECT_EQ(scale->material->getUID(), 22u);
  EXPECT_EQ(profile->material_uid, 21u);
  EXPECT_EQ(profile->material->getUID(), 21u);
}

// The model has no materials at all, which a mesh with two referenced materials would refuse.
TEST_F(ModelBindTest, ParametricSurfaceSkipsTheNameStepAndTheCountCheck) {
  model_->setGeometryUID(3);
  EXPECT_EQ(failureOf([&] { bind(*model_); }), testsupport::kNothingThrown);
  EXPECT_EQ(model_->geometry.get(), surface_.get());
}

TEST_F(ModelBindTest, ASecondBindKeepsWhatTheFirstBound) {
  model_->setGeometryUID(2);
  model_->setMaterialUIDs(uids({21, 22}));
  bind(*model_);
  // None of these three uids names a node, so looking any of them up again would fail. The bind
  // passes because references that are already set are kept, which also means that changing a uid
  // after binding has no effect on what is bound.
  model_->setGeometryUID(40);
  model_->setMaterialUIDs(uids({41, 42}));
  EXPECT_EQ(failureOf([&] { bind(*model_); }), testsupport::kNothingThrown);
  EXPECT_EQ(model_->geometry.get(), mesh_.get());
  EXPECT_EQ(model_->materials[1]->getUID(), 22u);
}

// Adds 100 to the model's own uid, its geometry uid and its material uids, so 2, 3 and 5 become
// 102, 103 and 105. An unset uid stays unset instead of turning into a number that looks valid.
// The scale's uid stays at 5.
TEST(ModelNodeTest, UidOffsetLeavesEmissionScalesAlone) {
  Reference<SceneNodeModel> model(new SceneNodeModel());
  model->setUID(2);
  model->setGeometryUID(3);
  model->setMaterialUIDs(uids({5, none}));
  Reference<EmissionScale> scale(new EmissionScale());
  scale->setMaterialUID(5);
  model->emission_scales.push_back(scale);
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 100;
  model->doVisit(offset);
  EXPECT_EQ(model->getUID(), 102u);
  EXPECT_EQ(model->geometry_uid, 103u);
  EXPECT_EQ(listOf(model->material_uids), (std::vector<uint32_t>{105, none}));
  EXPECT_EQ(scale->material_uid, 5u);
}

// A model on a parametric surface adds nothing but a box at the origin, even though its geometry
// is bound.
TEST_F(ModelBindTest, BoundsOfSurfacesMeshesWithoutKeysAndRotatedMeshes) {
  model_->setGeometryUID(3);
  bind(*model_);
  // A visitor collects into its own bounds, so each check starts with a new one.
  NodeVisitor onSurface(VISIT_COMPUTE_BOUNDS);
  model_->doVisit(onSurface);
  EXPECT_EQ(onSurface.bounds.min, (Vec3f{0, 0, 0}));
  EXPECT_EQ(onSurface.bounds.max, (Vec3f{0, 0, 0}));

  Reference<SceneNodeModel> onMesh(new SceneNodeModel());
  // The axis has length 2 on purpose: the expected box is scaled only by the model's scale of 2,
  // so the length of the axis must not count.
  onMesh->rotation = Reference<Rotation>(new AxisRotation(Vec3d{0, 0, 2}, std::numbers::pi / 2));
  onMesh->scale = 2;
  // Sets the geometry directly. This model is never put under a root or bound, and computing
  // bounds does not need either.
  onMesh->setMesh(mesh_);
  NodeVisitor withoutKeys(VISIT_COMPUTE_BOUNDS);
  // Starting from the box 1 to 2 shows that the visit extends what is there: taking in the origin
  // pulls the minimum to 0 and leaves the maximum at 2.
  withoutKeys.bounds.min = Vec3f{1, 1, 1};
  withoutKeys.bounds.max = Vec3f{2, 2, 2};
  onMesh->doVisit(withoutKeys);
  EXPECT_EQ(withoutKeys.bounds.min, (Vec3f{0, 0, 0}));  // the path cannot be built: the origin counts
  EXPECT_EQ(withoutKeys.bounds.max, (Vec3f{2, 2, 2}));

  // The mesh spans (1, 0, 0) to (1, 1, 1); the base rows (0, -2, 0), (2, 0, 0), (0, 0, 2) take it to
  // (-2, 2, 0) .. (0, 2, 2).
  onMesh->keyframes.push_back(KeyFrame());
  NodeVisitor rotated(VISIT_COMPUTE_BOUNDS);
  onMesh->doVisit(rotated);
  // Corner by corner, (1, 0, 0) goes to (0, 2, 0), (1, 1, 0) to (-2, 2, 0) and (1, 0, 1) to (0, 2,
  // 2). The added key sits at the origin and moves nothing. The tolerance is there because pi / 2
  // is not exact in floating point.
  EXPECT_NEAR(rotated.bounds.min.x, -2, 1e-5);
  EXPECT_NEAR(rotated.bounds.min.y, 2, 1e-5);
  EXPECT_NEAR(rotated.bounds.min.z, 0, 1e-5);
  EXPECT_NEAR(rotated.bounds.max.x, 0, 1e-5);
  EXPECT_NEAR(rotated.bounds.max.y, 2, 1e-5);
  EXPECT_NEAR(rotated.bounds.max.z, 2, 1e-5);
}

// Covers the two places that read the rotation, writing and computing bounds, and expects the same
// refusal from both.
TEST_F(ModelBindTest, ModelWithoutRotationIsRefusedWhereItWouldBeRead) {
  model_->rotation.reset();
  model_->setGeometryUID(2);
  BufferOStream stream;
  const std::string refusal = "ZorvanException: While processing node 'Chair', UID 9:  rotation was NULL";
  EXPECT_EQ(failureOf([&] { model_->writeXML(stream, 0, WriteOptions()); }), refusal);
  // Nothing has been written when the refusal comes, so a caller's stream is not left with half an
  // element.
  EXPECT_EQ(stream.buffer().toStdString(), "");
  // The bounds are computed from the bound mesh and the key, so both are set here to get as far as
  // reading the rotation.
  model_->setMesh(mesh_);
  model_->keyframes.push_back(KeyFrame());
  NodeVisitor bounds(VISIT_COMPUTE_BOUNDS);
  EXPECT_EQ(failureOf([&] { model_->doVisit(bounds); }), refusal);
  const Reference<SceneNode> copy = model_->clone();  // copying a missing rotation is harmless
  EXPECT_TRUE(static_cast<SceneNodeModel*>(copy.get())->rotation.isNull());
}

// Gives each of the three sources one path of its own, so the gathered list shows both that each
// is reached and in which order: geometry, then profiles, then materials. Node 22 has no texture
// and adds nothing.
TEST_F(ModelBindTest, DependencyPassesReachGeometryProfilesAndMaterials) {
  Reference<DiffuseMaterial> textured(new DiffuseMaterial());
  Texture texture;
  texture.path = String("tex/oak.png");
  textured->textures.push_back(texture);
  // The cast relies on 21 being one of the material nodes added by the fixture.
  static_cast<SceneNodeMaterial*>(root_->findNodeByUID(21))->material = textured;
  mesh_->external_path = String("meshes/chair.zvmesh");
  model_->setGeometryUID(2);
  model_->setMaterialUIDs(uids({21, 22}));
  Reference<IESProfile> profile(new IESProfile());
  profile->path = String("ies/a.ies");
  profile->setMaterialUID(22);
  model_->ies_profiles.push_back(profile);
  bind(*model_);

  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  model_->doVisit(gather);
  std::vector<std::string> paths;
  for (const String& path : gather.dependencies) paths.push_back(path.toStdString());
  EXPECT_EQ(paths, (std::vector<std::string>{"meshes/chair.zvmesh", "ies/a.ies", "tex/oak.png"}));

  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  // Only the profile's path has an entry. The pass still completes, so visiting the model does not
  // ask for mappings of the mesh's or the texture's path.
  update.pathMap.set(String("ies/a.ies"), String("/abs/a.ies"));
  model_->doVisit(update);
  EXPECT_EQ(profile->path, "/abs/a.ies");
  // This visitor's map is empty. The failure quotes '/abs/a.ies' because the pass before has
  // already replaced the old path, and that new path is now the one looked up.
  NodeVisitor missing(VISIT_UPDATE_DEPENDENCIES);
  EXPECT_EQ(failureOf([&] { model_->doVisit(missing); }),
            "ZorvanException: While updating dependencies: Missing mapping for old path '/abs/a.ies'.");
}

// Geometry and material nodes are the same objects in both models, while the rotation, profiles
// and emission scales are new ones. Changing a record of the clone therefore leaves the original
// alone, but changing a shared node shows in both.
TEST_F(ModelBindTest, CloneSharesNodesButCopiesItsRecords) {
  model_->setGeometryUID(2);
  model_->setMaterialUIDs(uids({21, 22}));
  Reference<EmissionScale> scale(new EmissionScale());
  scale->setMaterialUID(22);
  model_->emission_scales.push_back(scale);
  Reference<IESProfile> profile(new IESProfile());
  profile->setMaterialUID(21);
  model_->ies_profiles.push_back(profile);
  model_->keyframes.push_back(KeyFrame());
  bind(*model_);

  const Reference<SceneNode> copy = model_->clone();
  auto* copied = static_cast<SceneNodeModel*>(copy.get());
  EXPECT_EQ(copied->getUID(), 9u);
  EXPECT_EQ(copied->getName(), "Chair");
  EXPECT_EQ(copied->geometry.get(), mesh_.get());
  ASSERT_EQ(copied->materials.size(), 2u);
  EXPECT_EQ(copied->materials[0].get(), model_->materials[0].get());
  EXPECT_NE(copied->rotation.get(), model_->rotation.get());
  EXPECT_EQ(copied->keyframes.size(), 1u);
  // Equal text at the same depth covers the fields that are not compared one by one here, such as
  // the key's values and the uids inside the records.
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { copied->writeXML(s, 1, WriteOptions()); }),
            testsupport::writtenText([&](OStream& s) { model_->writeXML(s, 1, WriteOptions()); }));
  EXPECT_NE(copied->ies_profiles[0].get(), profile.get());
  EXPECT_NE(copied->emission_scales[0].get(), scale.get());
  copied->emission_scales[0]->value = 99;
  EXPECT_EQ(scale->value, 1.0);
}

// The clone gets an extra key, another kind of rotation and a profile, and still counts as equal.
// A result of true therefore does not mean that the two models would be written alike.
TEST_F(ModelBindTest, EqualityIgnoresKeysRotationAndProfiles) {
  model_->setGeometryUID(2);
  model_->setMaterialUIDs(uids({21, 22}));
  bind(*model_);
  const Reference<SceneNode> copy = model_->clone();
  auto* copied = static_cast<SceneNodeModel*>(copy.get());
  copied->keyframes.push_back(KeyFrame());
  copied->rotation = Reference<Rotation>(new AxisRotation(Vec3d{1, 0, 0}, 1));
  copied->ies_profiles.push_back(Reference<IESProfile>(new IESProfile()));

  ::testing::internal::CaptureStdout();
  // Standard output is captured around these comparisons and then dropped, which keeps whatever
  // they print out of the test log.
  EXPECT_TRUE(model_->doIsEqual(*copied));
  copied->scale = 3;
  EXPECT_FALSE(model_->doIsEqual(*copied));
  // Puts the scale back, so that the next result can come only from the extra emission scale.
  copied->scale = 1;
  copied->emission_scales.push_back(Reference<EmissionScale>(new EmissionScale()));
  EXPECT_FALSE(model_->doIsEqual(*copied));
  ::testing::internal::GetCapturedStdout();
}

// The map offers replacements for both a material and the geometry, and only the material is
// exchanged. Entry 1 is the one that held uid 22.
TEST_F(ModelBindTest, RemappingReplacesBoundMaterialsOnly) {
  model_->setGeometryUID(2);
  model_->setMaterialUIDs(uids({21, 22}));
  bind(*model_);
  Reference<SceneNodeMaterial> replacement(new SceneNodeMaterial());
  replacement->setUID(22);
  SceneNode::UIDNodeMap map;
  map.set(22, replacement);
  map.set(2, Reference<SceneNode>(new SceneNodeMesh()));
  model_->remapReferences(map);
  EXPECT_EQ(model_->materials[1].get(), replacement.get());
  EXPECT_EQ(model_->geometry.get(), mesh_.get());
}

TEST(ModelNodeTest, SettersCopyTheirLists) {
  Reference<SceneNodeModel> model(new SceneNodeModel());
  Reference<SceneNodeMaterial> first(new SceneNodeMaterial());
  Reference<SceneNodeMaterial> second(new SceneNodeMaterial());
  Vector<Reference<SceneNodeMaterial>> nodes;
  nodes.push_back(first);
  model->setMaterials(nodes);
  // Passing the model's own list is the risky case: code that cleared the target before copying
  // would lose the only entry.
  model->setMaterials(model->materials);  // itself: nothing changes
  ASSERT_EQ(model->materials.size(), 1u);
  model->setMaterial(0, second);
  EXPECT_EQ(model->materials[0].get(), second.get());
  // With one material, 0 is the only valid index. The setter replaces an entry and never lengthens
  // the list.
  EXPECT_EQ(failureOf([&] { model->setMaterial(1, first); }),
            "ZorvanException: Material index 1 is beyond the materials of model 'Model'.");

  Vector<Reference<EmissionScale>> scales;
  scales.push_back(Reference<EmissionScale>(new EmissionScale()));
  model->setEmissionScales(scales);
  // The list is copied but its entries are references, so both lists point to the same scale
  // object.
  EXPECT_EQ(model->emission_scales[0].get(), scales[0].get());
}

// Every address a model asks for ahead of writing lies inside one of its own blocks, whatever its rotation's kind:
// a rotation of the smaller kind ends before a matrix would.
TEST(ModelNodeTest, TheBytesAskedForAheadLieInsideTheModelsOwnBlocks) {
  struct Case {
    const char* what;
    Reference<Rotation> rotation;
    // The size of the rotation's actual class, since the pointer's static type does not tell how
    // large the object behind it is. It is 0 when there is no rotation.
    size_t rotationBytes;
    bool keysAndMaterials;
  };
  const Case cases[] = {
      {"no rotation, empty lists", Reference<Rotation>(), 0, false},
      {"matrix", Reference<Rotation>(new MatrixRotation()), sizeof(MatrixRotation), true},
      {"axis", Reference<Rotation>(new AxisRotation(Vec3d{0, 0, 1}, 0.5)), sizeof(AxisRotation), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reference<SceneNodeModel> model(new SceneNodeModel());
    model->rotation = c.rotation;
    if (c.keysAndMaterials) {
      model->keyframes.push_back(KeyFrame());
      model->setMaterialUIDs(uids({7}));
      Vector<Reference<SceneNodeMaterial>> nodes;
      nodes.push_back(Reference<SceneNodeMaterial>(new SceneNodeMaterial()));
      model->setMaterials(nodes);
    }
    // Gives a half-open range of addresses as integers, because ordering pointers into unrelated
    // blocks with < has no specified result in C++. A null pointer with count 0 makes an empty
    // range that contains no address.
    const auto bytes = [](const void* first, size_t count) {
      return std::pair{reinterpret_cast<uintptr_t>(first), reinterpret_cast<uintptr_t>(first) + count};
    };
    const std::pair<uintptr_t, uintptr_t> blocks[] = {
        bytes(model->getName().data(), model->getName().size()),
        bytes(model->keyframes.data(), model->keyframes.size() * sizeof(KeyFrame)),
        bytes(model->rotation.get(), c.rotationBytes),
        bytes(model->materials.data(), model->materials.size() * sizeof(Reference<SceneNodeMaterial>)),
        bytes(model->material_uids.data(), model->material_uids.size() * sizeof(uint32_t)),
    };
    const SceneNodeModel::BlocksForWriting asked = model->blocksForWriting();
    // With no rotation and empty lists only the name is left to ask for. The full model asks for
    // seven addresses in five blocks, so some block is asked for more than once.
    EXPECT_EQ(asked.count, c.keysAndMaterials ? 7u : 1u);
    for (unsigned i = 0; i < asked.count; ++i) {
      const uintptr_t at = reinterpret_cast<uintptr_t>(asked.at[i]);
      bool inside = false;
      // The end is excluded: an address just past a block, such as one meant for a matrix entry
      // when the rotation is the smaller kind, counts as outside.
      for (const auto& [first, end] : blocks) inside = inside || (first <= at && at < end);
      EXPECT_TRUE(inside) << "address " << i << " lies outside the model's blocks";
    }
  }
}

}  // namespace
}  // namespace Zorvan

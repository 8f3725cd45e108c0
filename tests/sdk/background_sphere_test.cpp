/*
 * Builds background settings nodes and spheres in memory, runs the scene passes over them and
 * compares the resulting XML, uids, boxes and error messages. The background tests each make their
 * own node, while the sphere tests start from a small tree that is built afresh for each test. A
 * sphere refers to its material in two ways, by a stored uid and by a bound node, and much of the
 * sphere part is about which of the two counts. Binding turns the first into the second by
 * searching from the root, so the sphere must be in a tree before it is bound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// Prints as 4294967295, the largest uint32_t, which is how it turns up in the messages and XML
// below.
constexpr uint32_t none = SceneNode::NO_UID;

// With nothing attached, no empty material or scale element may be written, and the highest layer
// index is 0, not an error.
TEST(BackgroundSettingsTest, EmptyNodeWritesOnlyItsHead) {
  Reference<SceneNodeBackgroundSettings> background(new SceneNodeBackgroundSettings());
  background->setUID(2);
  EXPECT_EQ(background->getType(), 10);
  EXPECT_EQ(background->getMaxLayerIndex(), 0u);
  // The second argument is the indent depth: 1 puts one tab before the outer element and two
  // before its children.
  EXPECT_EQ(testsupport::nodeXml(*background, 1),
            "\t<background_settings>\n"
            "\t\t<uid>2</uid>\n"
            "\t\t<name>Background Settings</name>\n"
            "\t</background_settings>\n");
}

TEST(BackgroundSettingsTest, EmbeddedMaterialAndEmissionScale) {
  Reference<SceneNodeBackgroundSettings> background(new SceneNodeBackgroundSettings());
  background->setUID(2);
  Reference<DiffuseMaterial> sky(new DiffuseMaterial());
  sky->name = String("Sky");
  sky->backface_emit = true;
  // The material is held by the settings node itself and written out in full inside it, not as a
  // uid pointing at a material node.
  background->background_material = sky;
  // Shared by the three comparisons below. Adding or disabling the scale must leave this text
  // unchanged, and the scale goes between the head and this block.
  const std::string materialBlock =
      "\t\t<background_material>\n"
      "\t\t\t<material>\n"
      "\t\t\t\t<name>Sky</name>\n"
      "\t\t\t\t<diffuse>\n"
      "\t\t\t\t\t<random_triangle_colours>false</random_triangle_colours>\n"
      "\t\t\t\t\t<layer>0</layer>\n"
      "\t\t\t\t</diffuse>\n"
      "\t\t\t\t<backface_emit>true</backface_emit>\n"
      "\t\t\t</material>\n"
      "\t\t</background_material>\n";
  const std::string head = "\t<background_settings>\n\t\t<uid>2</uid>\n\t\t<name>Background Settings</name>\n";
  EXPECT_EQ(testsupport::nodeXml(*background, 1), head + materialBlock + "\t</background_settings>\n");

  // No material uid is set on the scale, so the "no uid" number is written for it instead of the
  // element being left out.
  Reference<EmissionScale> scale(new EmissionScale());
  scale->measure = EmissionScale::LUMINANCE;
  scale->value = 800;
  background->emission_scale = scale;
  EXPECT_EQ(testsupport::nodeXml(*background, 1), head +
                                                      "\t\t<emission_scale>\n"
                                                      "\t\t\t<measure>luminance</measure>\n"
                                                      "\t\t\t<value>800</value>\n"
                                                      "\t\t\t<material_uid>4294967295</material_uid>\n"
                                                      "\t\t</emission_scale>\n" +
                                                      materialBlock + "\t</background_settings>\n");
  // The scale object stays attached, but this measure makes the writer treat it as absent.
  scale->measure = EmissionScale::NO_EMISSION_SCALE;
  EXPECT_EQ(testsupport::nodeXml(*background, 1), head + materialBlock + "\t</background_settings>\n");
}

// The settings node has no layers of its own. It asks its material, and for a sun and sky material
// the larger of the two layers counts: max(0, 2) = 2.
TEST(BackgroundSettingsTest, LayersComeFromTheMaterialAndPassesReachIt) {
  Reference<SceneNodeBackgroundSettings> background(new SceneNodeBackgroundSettings());
  Reference<SunSkyMaterial> sunsky(new SunSkyMaterial());
  sunsky->sun_layer = 0;
  sunsky->sky_layer = 2;
  background->background_material = sunsky;
  EXPECT_EQ(background->getMaxLayerIndex(), 2u);

  Texture texture;
  texture.path = String("hdr/sky.exr");
  sunsky->textures.push_back(texture);
  // The kind given to the visitor decides what doVisit does. Here the visit passes from the node
  // to its material and collects the texture path just as it was set.
  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  background->doVisit(gather);
  ASSERT_EQ(gather.dependencies.size(), 1u);
  EXPECT_EQ(gather.dependencies[0], "hdr/sky.exr");

  background->setUID(1);
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  // Must be set before the visit, which adds it to the node's uid: 1 + 10 = 11.
  offset.uidOffset = 10;
  background->doVisit(offset);
  EXPECT_EQ(background->getUID(), 11u);
}

TEST(BackgroundSettingsTest, CloneAndEqualityPrintTheirNotesWithoutLineEnd) {
  Reference<SceneNodeBackgroundSettings> background(new SceneNodeBackgroundSettings());
  background->background_material = Reference<Material>(new DiffuseMaterial());
  background->setUID(3);
  ::testing::internal::CaptureStdout();
  // Both calls have to run while stdout is captured, in this order. Neither note ends its line, so
  // the expected text is the two joined together.
  const Reference<SceneNode> copy = background->clone();
  EXPECT_TRUE(background->doIsEqual(*copy));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "SceneNodeBackgroundSettings::clone() not yet implemented"
            "TODO: IMPLEMENT SceneNodeBackgroundSettings::doIsEqual()");
  EXPECT_EQ(copy->getUID(), 3u);
  // The uid is carried over to the copy, the material is not.
  EXPECT_TRUE(static_cast<SceneNodeBackgroundSettings*>(copy.get())->background_material.isNull());
}

TEST(BackgroundSettingsTest, TheRootFindsIt) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<SceneNodeBackgroundSettings> background(new SceneNodeBackgroundSettings());
  root->addChild(background);
  // Compares addresses: the root must hand back the very node that was added, not a copy.
  EXPECT_EQ(root->getBackgroundSettings().get(), background.get());
}

// A root holding a mesh node (uid 1), a material node (uid 2) and the sphere.
class SphereTest : public ::testing::Test {
 protected:
  // Runs before each test, on a new fixture object. addChild gives out uids in the order of the
  // calls, after the root's 0, and the tests use these numbers as literals, so a child added
  // earlier would shift them.
  void SetUp() override {
    root_->addChild(Reference<SceneNode>(new SceneNodeMesh()));
    root_->addChild(material_);
    // Differs from the default of 1.0, so the clone test can tell a copied radius from a fresh
    // one.
    sphere_->radius = 0.5;
    root_->addChild(sphere_);  // uid 3
  }

  Reference<SceneNodeRoot> root_{new SceneNodeRoot()};
  // Holds no material of its own until a test puts one in. For binding, the node alone is enough.
  Reference<SceneNodeMaterial> material_{new SceneNodeMaterial()};
  Reference<SceneNodeSphere> sphere_{new SceneNodeSphere()};
};

TEST_F(SphereTest, BindScenarios) {
  struct Case {
    const char* what;
    uint32_t uid;
    std::string message;
  };
  // The root and its three children take uids 0 to 3, so 7 finds nothing. A uid that finds a node
  // of another kind gives a different message from one that finds none.
  const Case cases[] = {
      {"material node present", 2, testsupport::kNothingThrown},
      {"uid names a mesh node", 1, "Referenced node did not have type SceneNodeMaterial"},
      {"uid absent", 7, "Failed to find material for UID 7"},
      {"no uid", none, "Failed to find material for UID 4294967295"},
      {"uid 0 finds the root", 0, "Referenced node did not have type SceneNodeMaterial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A sphere that already has a material is not looked up again. Without this reset the first
    // case's material would stay, and the later cases would throw nothing.
    sphere_->material.reset();
    sphere_->setMaterialUID(c.uid);
    EXPECT_EQ(messageOf([&] { bind(*sphere_); }), c.message);
  }
  // Never added to a tree, so it has no root to search from. That is reported before its uid plays
  // any part.
  Reference<SceneNodeSphere> loose(new SceneNodeSphere());
  EXPECT_EQ(messageOf([&] { bind(*loose); }), "While binding sphere material: root node was NULL");
}

TEST_F(SphereTest, BoundSphereIsNotLookedUpAgainAndWritesTheNodesUid) {
  sphere_->setMaterialUID(2);
  bind(*sphere_);
  // No node has uid 7, so a second lookup would throw. That nothing is thrown shows that bind
  // leaves a bound sphere alone.
  sphere_->setMaterialUID(7);
  EXPECT_EQ(messageOf([&] { bind(*sphere_); }), testsupport::kNothingThrown);
  // From now on the stored uid (7) and the bound node's uid (12) differ. Both the XML and the
  // dependency list must give 12, so a renumbered material is still referred to correctly.
  material_->setUID(12);
  // Only the position is set. The time, axis and angle in the expected XML are the defaults of a
  // key frame.
  KeyFrame key;
  key.pos = Vec3d{1, 2, 3};
  sphere_->keyframes.push_back(key);
  EXPECT_EQ(testsupport::nodeXml(*sphere_, 1, testsupport::referencesByName()),
            "\t<sphere>\n"
            "\t\t<uid>3</uid>\n"
            "\t\t<name>Sphere</name>\n"
            "\t\t<keyframe>\n"
            "\t\t\t<time>0</time>\n"
            "\t\t\t<pos>1 2 3</pos>\n"
            "\t\t\t<rotation_quaternion>\n"
            "\t\t\t\t<axis>0 0 1</axis>\n"
            "\t\t\t\t<angle>0</angle>\n"
            "\t\t\t</rotation_quaternion>\n"
            "\t\t</keyframe>\n"
            "\t\t<radius>0.5</radius>\n"
            "\t\t<material_uid>12</material_uid>\n"
            "\t</sphere>\n");
  EXPECT_TRUE(sphere_->referencesNode(material_.get()));
  // Being a child of the root does not count as a reference to it.
  EXPECT_FALSE(sphere_->referencesNode(root_.get()));
  EXPECT_EQ(listOf(sphere_->getDependencyUIDs()), (std::vector<uint32_t>{12}));
}

TEST_F(SphereTest, FreshSphereAndItsClone) {
  Reference<SceneNodeSphere> fresh(new SceneNodeSphere());
  EXPECT_EQ(fresh->getType(), 6);
  EXPECT_EQ(fresh->radius, 1.0);
  // Without a material the list is not empty: it holds the "no uid" value, which callers must
  // expect.
  EXPECT_EQ(listOf(fresh->getDependencyUIDs()), (std::vector<uint32_t>{none}));

  sphere_->setMaterialUID(2);
  bind(*sphere_);
  sphere_->keyframes.push_back(KeyFrame());
  const Reference<SceneNode> copy = sphere_->clone();
  auto* copied = static_cast<SceneNodeSphere*>(copy.get());
  // The copy has the material's uid but not the node, so it has to be bound before its material
  // can be used. It also has the same uid as the original, 3.
  EXPECT_TRUE(copied->material.isNull());
  EXPECT_EQ(copied->material_uid, 2u);
  EXPECT_EQ(copied->radius, 0.5);
  EXPECT_EQ(copied->keyframes.size(), 1u);
  EXPECT_EQ(copied->getUID(), 3u);
}

// A sphere's box is its key frame position plus and minus the radius: 10 - 0.5 = 9.5 to 10 + 0.5 =
// 10.5 in x, and -0.5 to 0.5 in y and z.
TEST_F(SphereTest, BoundsGrowTheVisitorsBoxOnly) {
  KeyFrame key;
  key.pos = Vec3d{10, 0, 0};
  sphere_->keyframes.push_back(key);

  NodeVisitor fresh(VISIT_COMPUTE_BOUNDS);
  sphere_->doVisit(fresh);
  EXPECT_FLOAT_EQ(fresh.bounds.min.x, 9.5f);
  EXPECT_FLOAT_EQ(fresh.bounds.max.x, 10.5f);
  EXPECT_FLOAT_EQ(fresh.bounds.min.y, -0.5f);
  EXPECT_FLOAT_EQ(fresh.bounds.max.z, 0.5f);

  // Starts with a box that already contains the sphere. The pass may only widen it, so both
  // corners stay as they are.
  NodeVisitor wide(VISIT_COMPUTE_BOUNDS);
  wide.bounds.min = Vec3f{-100, -100, -100};
  wide.bounds.max = Vec3f{100, 100, 100};
  sphere_->doVisit(wide);
  EXPECT_EQ(wide.bounds.min, (Vec3f{-100, -100, -100}));
  EXPECT_EQ(wide.bounds.max, (Vec3f{100, 100, 100}));

  // Without a key frame the sphere has no position. The pass throws before it touches the box,
  // whose minimum is still the infinity a new visitor starts with.
  sphere_->keyframes.clear();
  NodeVisitor unchanged(VISIT_COMPUTE_BOUNDS);
  EXPECT_EQ(messageOf([&] { sphere_->doVisit(unchanged); }), "Must be at least one frame.");
  EXPECT_EQ(unchanged.bounds.min.x, std::numeric_limits<float>::infinity());
}

TEST_F(SphereTest, DependencyPassReachesTheMaterialAndOffsetMovesBothUids) {
  Reference<DiffuseMaterial> textured(new DiffuseMaterial());
  Texture texture;
  texture.path = String("tex/ball.png");
  textured->textures.push_back(texture);
  material_->material = textured;
  // Sets the node directly, so no bind and no uid lookup are needed before the visit. The path is
  // then reached from the sphere through the material node to its material and texture.
  sphere_->setMaterial(material_);
  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  sphere_->doVisit(gather);
  ASSERT_EQ(gather.dependencies.size(), 1u);
  EXPECT_EQ(gather.dependencies[0], "tex/ball.png");

  // Makes the stored uid differ from the bound node's 2. The pass shifts the stored number, 5 +
  // 100 = 105, as well as the sphere's own, 3 + 100 = 103.
  sphere_->setMaterialUID(5);
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 100;
  sphere_->doVisit(offset);
  EXPECT_EQ(sphere_->getUID(), 103u);
  EXPECT_EQ(sphere_->material_uid, 105u);
}

TEST_F(SphereTest, RemappingReplacesTheBoundMaterial) {
  sphere_->setMaterial(material_);
  Reference<SceneNodeMaterial> replacement(new SceneNodeMaterial());
  replacement->setUID(2);
  SceneNode::UIDNodeMap map;
  // The key is the uid of the node bound now, the value the node to use instead. Both have uid 2
  // here, so only the comparison of addresses below can tell whether the swap took place.
  map.set(2, replacement);
  sphere_->remapReferences(map);
  EXPECT_EQ(sphere_->material.get(), replacement.get());
  ::testing::internal::CaptureStdout();
  // Capturing starts after the remapping, so only the output of this call is compared.
  EXPECT_TRUE(sphere_->doIsEqual(*sphere_));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "TODO: IMPLEMENT SceneNodeSphere::doIsEqual()\n");
}

}  // namespace
}  // namespace Zorvan

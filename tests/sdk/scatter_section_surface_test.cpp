/*
 * Checks scatter, parametric-surface and section-plane nodes: their names, starting values, XML
 * elements, cloning and equality, and how a scatter turns stored UIDs into references to other
 * nodes. The binding tests share a fixture whose root numbers its children from 1 in the order
 * they are added, so the UIDs in those tests are positions in SetUp. Binding fills the references
 * from the UIDs, and a filled reference is then kept, so a test that binds again must reset
 * whatever it wants looked up. Results are compared as nodes, as whole XML text or as the message
 * of the exception thrown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeParametricSurface.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeScatter.h"
#include "sdk/scene/SceneNodeSectionPlane.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// Marks a UID field that names no node. Shifting UIDs leaves it alone, and an unset geometry still
// reports it as a dependency.
constexpr uint32_t none = SceneNode::NO_UID;

// Cuts off as many characters as the prefix has without checking that they match, so callers test
// the prefix first. "Scatter 12" leaves "12" and gives 12; a rest that does not start with a
// number makes std::stoi throw.
int32_t numberIn(const String& name, const char* prefix) {
  return std::stoi(name.toStdString().substr(std::string(prefix).size()));
}

TEST(ScatterTest, NamesCountOnPerKindAndIndependently) {
  Reference<SceneNodeScatter> first(new SceneNodeScatter());
  Reference<SceneNodeParametricSurface> surface(new SceneNodeParametricSurface());
  Reference<SceneNodeScatter> second(new SceneNodeScatter());
  Reference<SceneNodeScatter> third(new SceneNodeScatter());
  Reference<SceneNodeParametricSurface> nextSurface(new SceneNodeParametricSurface());

  ASSERT_EQ(first->getName().toStdString().rfind("Scatter ", 0), 0u);
  // Taken from the first node instead of being fixed, since other tests in the same process may
  // have created scatters before. A counter shared with surfaces would give the second scatter n +
  // 2, not n + 1.
  const int32_t n = numberIn(first->getName(), "Scatter ");
  EXPECT_EQ(numberIn(second->getName(), "Scatter "), n + 1);
  EXPECT_EQ(numberIn(third->getName(), "Scatter "), n + 2);
  ASSERT_EQ(surface->getName().toStdString().rfind("ParametricSurface ", 0), 0u);
  EXPECT_EQ(numberIn(nextSurface->getName(), "ParametricSurface "),
            numberIn(surface->getName(), "ParametricSurface ") + 1);
}

TEST(ScatterTest, FreshScatterStartsAtZeroAndDependsOnItsUnsetGeometry) {
  Reference<SceneNodeScatter> scatter(new SceneNodeScatter());
  EXPECT_EQ(scatter->getType(), 13);
  EXPECT_EQ(scatter->density, 0.0);
  EXPECT_EQ(scatter->seed, 0);
  // The geometry's UID is listed even while unset, so users of this list must expect NO_UID in it.
  // The empty material list adds nothing.
  EXPECT_EQ(listOf(scatter->getDependencyUIDs()), (std::vector<uint32_t>{none}));

  Reference<SceneNodeParametricSurface> surface(new SceneNodeParametricSurface());
  EXPECT_EQ(surface->num_u, 0);
  EXPECT_EQ(surface->num_v, 0);
  EXPECT_EQ(surface->num_surfaces, 0);
}

// A root holding a mesh node (1), two material nodes (2, 3), a parametric surface (4) and the scatter (5).
class ScatterBindTest : public ::testing::Test {
 protected:
  // The order of the addChild calls fixes the UIDs used throughout, so a node inserted before the
  // scatter would break the tests. The target UID 9 names no child, yet binding succeeds: bind
  // resolves the geometry and the materials but not the target.
  void SetUp() override {
    root_->addChild(Reference<SceneNode>(new SceneNodeMesh()));
    root_->addChild(Reference<SceneNode>(new SceneNodeMaterial()));
    root_->addChild(Reference<SceneNode>(new SceneNodeMaterial()));
    root_->addChild(Reference<SceneNode>(new SceneNodeParametricSurface()));
    scatter_->setName(String("Grass"));
    scatter_->shader = String("def density() real: 1.0");
    scatter_->density = 2.5;
    scatter_->seed = 7;
    scatter_->geometry_uid = 1;
    scatter_->material_uids.push_back(2);
    scatter_->material_uids.push_back(3);
    scatter_->target_object_uid = 9;
    root_->addChild(scatter_);
  }

  // Only the material lines vary between tests. They must bring their own three tabs and line
  // ends, and an empty string gives an element with no entries.
  std::string expectedXML(const std::string& materialLines) const {
    return "\t<scatter>\n"
           "\t\t<uid>5</uid>\n"
           "\t\t<name>Grass</name>\n"
           "\t\t<shader>\n"
           "\t\t\t<shader>def density() real: 1.0</shader>\n"
           "\t\t</shader>\n"
           "\t\t<density>2.5</density>\n"
           "\t\t<seed>7</seed>\n"
           "\t\t<geometry_uid>1</geometry_uid>\n"
           "\t\t<materials>\n" +
           materialLines +
           "\t\t</materials>\n"
           "\t\t<target_object_uid>9</target_object_uid>\n"
           "\t</scatter>\n";
  }

  // Each test gets a new fixture object and so a new root, which is why the numbering starts again
  // at 1.
  Reference<SceneNodeRoot> root_{new SceneNodeRoot()};
  Reference<SceneNodeScatter> scatter_{new SceneNodeScatter()};
};

TEST_F(ScatterBindTest, MaterialsAreWrittenOnlyOnceBound) {
  // Both material UIDs are already stored, but the writer lists entries only once bind has filled
  // the bound list. The geometry UID needs no binding to be written.
  EXPECT_EQ(testsupport::nodeXml(*scatter_, 1), expectedXML(""));
  bind(*scatter_);
  EXPECT_EQ(testsupport::nodeXml(*scatter_, 1),
            expectedXML("\t\t\t<material_uid>2</material_uid>\n\t\t\t<material_uid>3</material_uid>\n"));
  // Geometry first, then the materials in order; the target's UID 9 is left out.
  EXPECT_EQ(listOf(scatter_->getDependencyUIDs()), (std::vector<uint32_t>{1, 2, 3}));
  // False although the geometry is bound, so this call cannot tell a caller that the scatter uses
  // its geometry.
  EXPECT_FALSE(scatter_->referencesNode(scatter_->geometry.get()));
}

TEST_F(ScatterBindTest, BindingFailures) {
  struct Case {
    const char* what;
    uint32_t geometryUID;
    uint32_t materialUID;
    std::string message;
  };
  // Geometry is bound before materials, so the first two cases never reach their material. The
  // last two name the surface, UID 4, which is accepted as geometry and lets the material fail.
  const Case cases[] = {
      {"geometry names a material", 2, 2,
       "Referenced node did not have type SceneNodeMeshor or SceneNodeParametricSurface"},
      {"geometry names nothing", 40, 2, "While processing node 'Grass', UID 5:  Failed to find geometry for UID 40"},
      {"material names nothing", 4, 41, "Failed to find material for UID 41"},
      {"material names the mesh", 4, 1, "Referenced node did not have type SceneNodeMaterial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // References from an earlier case would be kept and hide the new UIDs, so both are emptied
    // before each bind.
    scatter_->geometry.reset();
    scatter_->materials.clear();
    scatter_->geometry_uid = c.geometryUID;
    scatter_->material_uids.clear();
    scatter_->material_uids.push_back(c.materialUID);
    EXPECT_EQ(messageOf([&] { bind(*scatter_); }), c.message);
  }
  // The geometry bound before the failing material stays bound.
  EXPECT_EQ(scatter_->geometry->getType(), NODE_TYPE_PARAMETRIC_SURFACE);

  // Without a root there is nothing to search, and that is reported in place of the unset geometry
  // UID.
  Reference<SceneNodeScatter> loose(new SceneNodeScatter());
  EXPECT_EQ(messageOf([&] { bind(*loose); }), "While binding scatter geometry: root node was NULL");
}

TEST_F(ScatterBindTest, BoundPartsAreNotLookedUpAgain) {
  bind(*scatter_);
  // Neither 40 nor 41 names a node, so a fresh lookup would throw. A changed UID therefore has no
  // effect until the matching reference is reset.
  scatter_->geometry_uid = 40;
  scatter_->material_uids[0] = 41;
  EXPECT_EQ(messageOf([&] { bind(*scatter_); }), testsupport::kNothingThrown);
  EXPECT_EQ(scatter_->geometry->getUID(), 1u);
  EXPECT_EQ(scatter_->materials[0]->getUID(), 2u);
}

TEST_F(ScatterBindTest, AFailedMaterialIsBoundByTheNextPass) {
  scatter_->material_uids[1] = 41;
  EXPECT_EQ(messageOf([&] { bind(*scatter_); }), "Failed to find material for UID 41");
  // The failed bind leaves a place for the second material, so the element now lists both stored
  // UIDs, the unknown 41 included.
  EXPECT_EQ(testsupport::nodeXml(*scatter_, 1),
            expectedXML("\t\t\t<material_uid>2</material_uid>\n\t\t\t<material_uid>41</material_uid>\n"));
  // The first material is bound already and is kept; the next bind fills the empty second place
  // from the corrected UID.
  scatter_->material_uids[1] = 3;
  bind(*scatter_);
  EXPECT_EQ(scatter_->materials[1]->getUID(), 3u);
}

TEST(ScatterTest, UidOffsetMovesEveryUidButNone) {
  Reference<SceneNodeScatter> scatter(new SceneNodeScatter());
  scatter->setUID(5);
  scatter->geometry_uid = 7;
  scatter->material_uids.push_back(8);
  // Adding 10 to this entry would turn "no node" into a UID that might name one, so it has to come
  // through unchanged.
  scatter->material_uids.push_back(none);
  scatter->target_object_uid = 9;
  scatter->extra_uid = 3;
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 10;
  scatter->doVisit(offset);
  EXPECT_EQ(scatter->getUID(), 15u);
  EXPECT_EQ(scatter->geometry_uid, 17u);
  EXPECT_EQ(listOf(scatter->material_uids), (std::vector<uint32_t>{18, none}));
  EXPECT_EQ(scatter->target_object_uid, 19u);
  EXPECT_EQ(scatter->extra_uid, 13u);
}

TEST(SectionPlaneTest, DefaultPlaneAndItsElement) {
  Reference<SceneNodeSectionPlane> plane(new SceneNodeSectionPlane());
  plane->setUID(3);
  EXPECT_EQ(plane->getType(), 14);
  // A fresh plane has an empty name, unlike a scatter, which is numbered. The element has no entry
  // for the enabled flag.
  EXPECT_EQ(testsupport::nodeXml(*plane, 1),
            "\t<section_plane>\n"
            "\t\t<uid>3</uid>\n"
            "\t\t<name></name>\n"
            "\t\t<point>0 0 0</point>\n"
            "\t\t<normal>1 0 0</normal>\n"
            "\t\t<cull_geometry>true</cull_geometry>\n"
            "\t</section_plane>\n");
}

TEST(SectionPlaneTest, CloneAndEquality) {
  Reference<SceneNodeSectionPlane> plane(new SceneNodeSectionPlane());
  plane->setName(String("Cut"));
  plane->point = Vec3d{1, 2, 3};
  plane->enabled = false;
  plane->cull_geometry = false;
  const Reference<SceneNode> copy = plane->clone();
  // A borrowed pointer: the copy's reference owns the node and has to outlive it.
  auto* copied = static_cast<SceneNodeSectionPlane*>(copy.get());
  EXPECT_EQ(copied->getName(), "Cut");
  EXPECT_FALSE(copied->enabled);
  EXPECT_FALSE(copied->cull_geometry);
  EXPECT_TRUE(copied->point == plane->point);

  copied->enabled = true;  // enabled takes no part
  EXPECT_TRUE(plane->doIsEqual(*copied));
  copied->normal.z = 0.5;
  EXPECT_FALSE(plane->doIsEqual(*copied));
  // Put back before the next change, so that each failing comparison comes from a single
  // difference.
  copied->normal.z = 0.0;
  copied->cull_geometry = true;
  EXPECT_FALSE(plane->doIsEqual(*copied));

  Reference<SceneNodeCamera> camera(new SceneNodeCamera());
  // The same name as the plane, so the difference in type alone must make them unequal.
  camera->setName(String("Cut"));
  EXPECT_FALSE(plane->doIsEqual(*camera));
}

TEST(ParametricSurfaceTest, ElementLeavesOutTheSurfaceCount) {
  Reference<SceneNodeParametricSurface> surface(new SceneNodeParametricSurface());
  surface->setUID(6);
  surface->setName(String("Wave"));
  surface->shader = String("def eval(vec2 uv) vec3: vec3(uv.x, uv.y, 0.0)");
  surface->num_u = 32;
  surface->num_v = 16;
  // Set to a value other than its starting zero to show that the element leaves it out even then.
  surface->num_surfaces = 4;
  EXPECT_EQ(testsupport::nodeXml(*surface, 1),
            "\t<parametric_surface>\n"
            "\t\t<uid>6</uid>\n"
            "\t\t<name>Wave</name>\n"
            "\t\t<shader>\n"
            "\t\t\t<shader>def eval(vec2 uv) vec3: vec3(uv.x, uv.y, 0.0)</shader>\n"
            "\t\t</shader>\n"
            "\t\t<num_u>32</num_u>\n"
            "\t\t<num_v>16</num_v>\n"
            "\t</parametric_surface>\n");
}

TEST(ParametricSurfaceTest, UnsupportedOperationsPrintTheirNotes) {
  Reference<SceneNodeParametricSurface> surface(new SceneNodeParametricSurface());
  Reference<SceneNodeScatter> scatter(new SceneNodeScatter());
  ::testing::internal::CaptureStdout();
  // Cloning these two types gives a null reference, which callers have to check for. The clone
  // notes end without a line break, so the expected output runs together up to the first doIsEqual
  // note.
  EXPECT_TRUE(surface->clone().isNull());
  EXPECT_TRUE(scatter->clone().isNull());
  EXPECT_TRUE(surface->doIsEqual(*surface));
  EXPECT_TRUE(scatter->doIsEqual(*scatter));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "SceneNodeParametricSurface::clone() not yet implemented"
            "SceneNodeScatter::clone() not yet implemented"
            "TODO: IMPLEMENT SceneNodeParametricSurface::doIsEqual()\n"
            "TODO: IMPLEMENT SceneNodeScatter::doIsEqual()\n");

  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 4;
  surface->setUID(2);
  surface->doVisit(offset);
  EXPECT_EQ(surface->getUID(), 6u);
}

}  // namespace
}  // namespace Zorvan

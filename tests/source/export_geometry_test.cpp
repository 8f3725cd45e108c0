// Geometry nodes: mesh nodes shared between objects of equal geometry (and only those), models and exit-portal
// models, subdivision settings, native spheres and section planes.
#include "source/export/GeometryNodes.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostNodeDefaults.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/material/Material.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeSectionPlane.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialGroups.h"
#include "source/export/SceneExporter.h"
#include "source/object/ZorvanSectionPlaneObject.h"
#include "source/tag/MyExitPortalTag.h"
#include "source/tag/SubdivisionTag.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace geometrytest;

// Picks the root's direct children of the given type, in child order, so an index into the result
// follows the order of export. The cast is unchecked: Node has to be the class that goes with the
// type passed in. The pointers own nothing, so the caller keeps its reference to the root for as
// long as it uses them.
template <class Node>
std::vector<const Node*> nodesOf(const Zorvan::SceneNodeRoot& root, std::int32_t type) {
  std::vector<const Node*> out;
  for (const Reference<Zorvan::SceneNode>& node : root.getChildren())
    if (node->getType() == type) out.push_back(static_cast<const Node*>(node.get()));
  return out;
}

// Copies the uids into a standard vector so that a test can compare the whole list, its length
// included, with one literal.
std::vector<std::uint32_t> uidsOf(const Zorvan::SceneNodeModel& model) {
  return std::vector<std::uint32_t>(model.material_uids.begin(), model.material_uids.end());
}

// Googletest builds a new fixture for each test, so each starts with its own host and temporary
// folder, and with the three kept values at zero until exportScene fills them.
class GeometryTest : public testing::Test {
 protected:
  BaseDocument* doc() { return host_.document(); }

  // Walks the top-level objects to the last one and inserts behind it; in an empty document the
  // predecessor is null. The document thus keeps the order of the calls, which the tests rely on
  // when they match models[0] and models[1] to their objects.
  BaseObject* insert(BaseObject* object) {
    BaseObject* last = doc()->GetFirstObject();
    while (last && last->GetNext()) last = last->GetNext();
    doc()->InsertObject(object, nullptr, last);
    return object;
  }

  // Exports the document with the given no-merge flag; keeps what the tests compare with.
  Reference<Zorvan::SceneNodeRoot> exportScene(LONG noMerge = 0) {
    ExportContext context(doc(), Filename((dir_ / "geometry.zvs").c_str()), nullptr, 0, 320, 240, 0, noMerge, 0, 0);
    SceneExporter exporter;
    // The exporter works on this context by pointer. The context is declared first, so it is also
    // destroyed after the exporter.
    exporter.setContext(&context);
    Reference<Zorvan::SceneNodeRoot> root = exporter.buildScene();
    // Context and exporter end with this call, while the returned root lives on; what the tests
    // need from the two is therefore copied into members. Another export overwrites these values.
    defaultUid_ = context.defaultMaterialUid;
    unitScale_ = context.unitScale;
    instancesExported_ = exporter.instancesExported;
    return root;
  }

  // Declared first, so the host is set up before the other members and torn down after them.
  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_geometry"};
  std::uint32_t defaultUid_ = 0;
  Real unitScale_ = 0.0f;
  LONG instancesExported_ = 0;
};

TEST_F(GeometryTest, EqualGeometryIsExportedOnce) {
  insert(makeCube("A"));
  // Only the name and the placement differ from A. Neither counts as geometry, so the second cube
  // has to reuse the first one's mesh.
  insert(makeCube("B"))->SetMl(at(100, 0, 0));
  Reference<Zorvan::SceneNodeRoot> root = exportScene();
  const auto meshes = nodesOf<Zorvan::SceneNodeMesh>(*root, Zorvan::NODE_TYPE_MESH);
  const auto models = nodesOf<Zorvan::SceneNodeModel>(*root, Zorvan::NODE_TYPE_MODEL);
  ASSERT_EQ(meshes.size(), 1u);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0]->geometry_uid, meshes[0]->getUID());
  EXPECT_EQ(models[1]->geometry_uid, meshes[0]->getUID());
  // Two models on one mesh make one reuse; the object that brought the mesh in is not counted.
  EXPECT_EQ(instancesExported_, 1);
  // The mesh node comes just before the first model.
  EXPECT_EQ(models[0]->getUID(), meshes[0]->getUID() + 1);
}

TEST_F(GeometryTest, EqualPointsWithOtherSelectionsGetTheirOwnMesh) {
  // Both cubes have equal points, polygons and selection names. Only the selected polygons differ,
  // {0, 1} against {0, 2}, so a comparison that stopped at points or tag names would wrongly share
  // the mesh.
  addSelection(insert(makeCube("A")), "S", {0, 1});
  addSelection(insert(makeCube("B")), "S", {0, 2});
  Reference<Zorvan::SceneNodeRoot> root = exportScene();
  const auto meshes = nodesOf<Zorvan::SceneNodeMesh>(*root, Zorvan::NODE_TYPE_MESH);
  const auto models = nodesOf<Zorvan::SceneNodeModel>(*root, Zorvan::NODE_TYPE_MODEL);
  ASSERT_EQ(meshes.size(), 2u);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_NE(models[0]->geometry_uid, models[1]->geometry_uid);
  EXPECT_EQ(instancesExported_, 0);
  // Each mesh's polygons keep their own object's slots.
  EXPECT_EQ(meshes[0]->mesh->quads[1].material_index, 0u);
  EXPECT_EQ(meshes[1]->mesh->quads[1].material_index, 0u);
  EXPECT_EQ(meshes[1]->mesh->quads[2].material_index, 1u);
}

// The quick render exports the live document from a thread, so an object may be rebuilt between two exports of
// it (itself, then through an instance): the second export must not take the mesh of what the object was, nor
// read the arrays the rebuild gave back (AddressSanitizer watches those); an object equal to what it was still
// shares that mesh.
TEST_F(GeometryTest, AnObjectRebuiltBetweenTwoExportsOfItGetsAMeshOfWhatItIsNow) {
  // Largest coordinate of any vertex on any axis, never below the starting 0. The test only
  // compares the results of two meshes with each other, so the scale they were exported at does
  // not matter.
  const auto farthest = [](const Zorvan::Mesh& mesh) {
    float largest = 0.0f;
    for (const Vec3f& v : mesh.verts) largest = std::max({largest, v.x, v.y, v.z});
    return largest;
  };
  // Each case holds a label for failure messages, the change made between the two exports, the
  // quad count expected afterwards, and whether the new mesh must reach farther out than the old
  // one.
  const struct {
    const char* how;
    std::function<void(PolygonObject&)> rebuild;
    std::uint64_t quads;
    bool pointMoved;
  } cases[] = {
      {"arrays replaced",
       [](PolygonObject& object) {
         // Goes from 8 points and 6 polygons to 4 points and a single polygon, hence the expected
         // quad count of 1. The polygon is written anew so that it names only points 0 to 3, which
         // still exist.
         object.Resize(4, 1);
         object.GetPolygons()[0] = CPolygon{0, 1, 2, 3};
       },
       1, false},
      {"points moved in place",
       [](PolygonObject& object) {
         // Point 6 goes from (1, 1, 1) to (2, 2, 2) in the same array, so neither the counts nor a
         // new allocation give the change away. The message is what reports the edit. The mesh
         // keeps its 6 quads but reaches farther.
         object.GetPoints()[6] = Vector(2, 2, 2);
         object.Message(MSG_UPDATE);
       },
       6, true},
  };
  for (const auto& c : cases) {
    // Cubes of the earlier case stay in the document, but they do no harm: the meshes are exported
    // by direct calls on these two objects, not by walking the document.
    auto* rebuilt = static_cast<PolygonObject*>(insert(makeCube("A")));
    BaseObject* unchanged = insert(makeCube("B"));
    // A new context and exporter for each case, so that no mesh shared in the previous case can be
    // found again and the node counts start from nothing.
    ExportContext context(doc(), Filename((dir_ / "geometry.zvs").c_str()), nullptr, 0, 320, 240, 0, 0, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    // buildScene is not called here, so the test supplies the root that the mesh nodes are added
    // to and later read from.
    exporter.root = new Zorvan::SceneNodeRoot();
    MaterialSlots slots;
    slots.materialNodes = &context.materialNodes;

    // The order of the calls is the test: the first export makes a mesh that can be shared, the
    // rebuild makes it outdated for this object, and the second export must notice that.
    const std::uint32_t first = exportSharedMesh(exporter, rebuilt, 0, slots);
    c.rebuild(*rebuilt);
    const std::uint32_t second = exportSharedMesh(exporter, rebuilt, 0, slots);
    EXPECT_NE(second, first) << c.how;
    // The other cube still equals what the rebuilt one used to be, so the first mesh has to remain
    // available after the rebuild.
    EXPECT_EQ(exportSharedMesh(exporter, unchanged, 0, slots), first) << c.how;
    // With no further change the same object must find its second mesh again instead of adding a
    // third.
    EXPECT_EQ(exportSharedMesh(exporter, rebuilt, 0, slots), second) << c.how;

    const auto meshes = nodesOf<Zorvan::SceneNodeMesh>(*exporter.root, Zorvan::NODE_TYPE_MESH);
    // Four exports, two meshes: the first and third share one, the second and fourth the other.
    ASSERT_EQ(meshes.size(), 2u) << c.how;
    EXPECT_EQ(meshes[1]->getUID(), second) << c.how;
    EXPECT_EQ(meshes[1]->mesh->quads.size(), c.quads) << c.how;
    // The first node must still describe the whole cube, so the rebuild may not reach into a mesh
    // already exported.
    EXPECT_EQ(meshes[0]->mesh->quads.size(), 6u) << c.how;
    // Compares two truth values: the new mesh must reach farther exactly when the case moved a
    // point, and must not when only the arrays were replaced.
    EXPECT_EQ(farthest(*meshes[1]->mesh) > farthest(*meshes[0]->mesh), c.pointMoved) << c.how;
  }
}

TEST_F(GeometryTest, ObjectWithoutPolygonsAddsNothing) {
  // Three points but no polygon: there is something to read, yet no surface to make a mesh or
  // model of.
  insert(PolygonObject::Alloc(3, 0));
  Reference<Zorvan::SceneNodeRoot> root = exportScene();
  // The count is that of the whole scene, so a change to the nodes an export adds without any
  // geometry needs a new number here as well.
  EXPECT_EQ(root->getChildren().size(), 7u);
}

TEST_F(GeometryTest, ExitPortalsShareOneMaterialAndDisabledOnesGetNoModel) {
  auto portal = [&](const char* name, Bool enabled, const Matrix& ml) {
    BaseObject* object = insert(makeQuad(name, ml));
    // The selection covers the quad's only polygon. Even so, the model must list a single material
    // uid, that of the portal, as checked below.
    addSelection(object, "S", {0});
    BaseTag* tag = BaseTag::Alloc(ID_EXIT_PORTAL_TAG);
    tag->GetDataInstance()->SetBool(EXITPORTALTAG_ENABLED, enabled);
    appendTag(object, tag);
  };
  portal("window", TRUE, at(0, 0, 0));
  portal("door", TRUE, at(5, 0, 0));
  BaseObject* disabled = insert(makeCube("disabled"));
  // Nothing sets the enabled flag on this tag, so the cube counts as disabled through the tag's
  // own initial settings. A change of that default would change this test.
  BaseTag* off = BaseTag::Alloc(ID_EXIT_PORTAL_TAG);
  appendTag(disabled, off);

  Reference<Zorvan::SceneNodeRoot> root = exportScene();
  const auto materials = nodesOf<Zorvan::SceneNodeMaterial>(*root, Zorvan::NODE_TYPE_MATERIAL);
  const auto models = nodesOf<Zorvan::SceneNodeModel>(*root, Zorvan::NODE_TYPE_MODEL);
  const auto meshes = nodesOf<Zorvan::SceneNodeMesh>(*root, Zorvan::NODE_TYPE_MESH);
  // Two enabled portals add just one material, which comes last, at index 2; a material for each
  // portal would make the count 4.
  ASSERT_EQ(materials.size(), 3u);
  EXPECT_EQ(materials[2]->getName(), Zorvan::String("Exit Portal"));
  EXPECT_EQ(materials[2]->material->getType(), Zorvan::MATERIAL_TYPE_EXIT_PORTAL);
  ASSERT_EQ(models.size(), 2u);
  const std::uint32_t portalUid = materials[2]->getUID();
  EXPECT_EQ(uidsOf(*models[0]), (std::vector<std::uint32_t>{portalUid}));
  EXPECT_EQ(uidsOf(*models[1]), (std::vector<std::uint32_t>{portalUid}));
  // The portal material comes just before the first portal model; the disabled portal leaves its mesh.
  EXPECT_EQ(models[0]->getUID(), portalUid + 1);
  // The two quads differ only in placement and share one mesh; the disabled cube's mesh is the
  // second.
  EXPECT_EQ(meshes.size(), 2u);
  EXPECT_EQ(models[1]->keyframes.size(), 1u);
}

TEST_F(GeometryTest, MeshNodeTakesSmoothingMergingAndSubdivision) {
  // Carries no tags, so the p expectations below describe a mesh node's values when nothing sets
  // them.
  insert(makeQuad("plain"));
  BaseObject* smooth = insert(makeCube("smooth"));
  appendTag(smooth, BaseTag::Alloc(Tphong));
  BaseTag* subdivision = BaseTag::Alloc(ID_SUBDIVISION_TAG);
  BaseContainer* settings = subdivision->GetDataInstance();
  // The values differ from the plain mesh's, such as 3 against 0 and 2.5 against 4. The fractions
  // are exact in binary, so they pass from single to double precision unchanged and can be
  // compared for equality.
  settings->SetLong(SUBDIVTAG_MAX_SUBDIVISIONS, 3);
  settings->SetReal(SUBDIVTAG_PIXEL_THRESHOLD, 2.5f);
  settings->SetReal(SUBDIVTAG_CURVATURE_THRESHOLD, 0.125f);
  settings->SetReal(SUBDIVTAG_DISPLACEMENT_ERROR, 0.5f);
  settings->SetBool(SUBDIVTAG_SMOOTHING, TRUE);
  settings->SetBool(SUBDIVTAG_VIEW_DEPENDENT, FALSE);
  appendTag(smooth, subdivision);

  // Exports the same document twice. The flag is the opposite of the node's field: 0 gives
  // merging, 1 switches it off; the other settings must come out the same both times.
  for (LONG noMerge : {0, 1}) {
    Reference<Zorvan::SceneNodeRoot> root = exportScene(noMerge);
    const auto meshes = nodesOf<Zorvan::SceneNodeMesh>(*root, Zorvan::NODE_TYPE_MESH);
    ASSERT_EQ(meshes.size(), 2u);
    const Zorvan::SceneNodeMesh& p = *meshes[0];
    EXPECT_FALSE(p.normal_smoothing);
    EXPECT_EQ(p.merge_vertices_with_same_pos_and_normal, noMerge == 0);
    EXPECT_EQ(p.max_num_subdivisions, 0);
    EXPECT_EQ(p.subdivide_pixel_threshold, 4.0);
    EXPECT_TRUE(p.view_dependent_subdivision);
    EXPECT_TRUE(p.subdivision_smoothing);
    const Zorvan::SceneNodeMesh& s = *meshes[1];
    EXPECT_TRUE(s.normal_smoothing);
    EXPECT_EQ(s.max_num_subdivisions, 3);
    EXPECT_EQ(s.subdivide_pixel_threshold, 2.5);
    EXPECT_EQ(s.subdivide_curvature_threshold, 0.125);
    EXPECT_EQ(s.displacement_error_threshold, 0.5);
    EXPECT_TRUE(s.subdivision_smoothing);
    EXPECT_FALSE(s.view_dependent_subdivision);
  }
}

TEST_F(GeometryTest, NativeSphereTakesScaledRadiusAndItsPlace) {
  BaseObject* sphere = insert(BaseObject::Alloc(Osphere));
  // The axes are a quarter turn about x with length 2 each, so the scale is uniform despite the
  // turn and the sphere can stay a native one.
  sphere->SetMl(Matrix(Vector(100, 200, 300), Vector(2, 0, 0), Vector(0, 0, 2), Vector(0, -2, 0)));
  Reference<Zorvan::SceneNodeRoot> root = exportScene();
  const auto spheres = nodesOf<Zorvan::SceneNodeSphere>(*root, Zorvan::NODE_TYPE_SPHERE);
  ASSERT_EQ(spheres.size(), 1u);
  const Zorvan::SceneNodeSphere& s = *spheres[0];
  // The host's default radius of 100 times the unit scale times the axis length 2. The product is
  // formed in single precision and widened only then, so that exact equality can hold.
  EXPECT_EQ(s.radius, double(100.0f * unitScale_ * 2.0f));
  ASSERT_EQ(s.keyframes.size(), 1u);
  EXPECT_EQ(s.keyframes[0].pos.x, double(100.0f * unitScale_));
  // Host y and z change places: (100, 200, 300) arrives as (100, 300, 200), times the unit scale.
  EXPECT_EQ(s.keyframes[0].pos.y, double(300.0f * unitScale_));
  EXPECT_EQ(s.keyframes[0].pos.z, double(200.0f * unitScale_));
  // The axis lies along y although the object is turned about x, so the object's turn is not
  // carried into the keyframe's axis.
  EXPECT_EQ(s.keyframes[0].axis.y, 1.0);
  EXPECT_EQ(s.keyframes[0].time, 0.0);
  EXPECT_EQ(s.material_uid, defaultUid_);
}

TEST_F(GeometryTest, NativeSphereTest) {
  SceneExporter exporter;
  ExportContext context(doc(), Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 320, 240, 0, 0, 0, 0);
  exporter.setContext(&context);
  // Never inserted into the document, so the test still owns it and frees it at the end.
  BaseObject* sphere = BaseObject::Alloc(Osphere);
  struct Case {
    const char* what;
    Matrix m;
    std::function<void()> change;
    bool native;
  };
  const Matrix uniform(Vector(), Vector(2, 0, 0), Vector(0, 2, 0), Vector(0, 0, 2));
  // The first case is the accepted baseline, and each later one departs from it in a single
  // respect. A refusal therefore points to that one condition.
  const Case cases[] = {
      {"uniform", uniform, [] {}, true},
      {"hemisphere", uniform, [&] { sphere->GetDataInstance()->SetLong(SPHERE_TYPE, 5); }, false},
      {"not perfect", uniform, [&] { sphere->GetDataInstance()->SetBool(SPHERE_PERFECT, FALSE); }, false},
      {"axes 1, 1, 2", Matrix(Vector(), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 2)), [] {}, false},
      {"GPU", uniform, [&] { context.gpu = 1; }, false},
  };
  for (const Case& c : cases) {
    // The cases change the same sphere and context, so both are put back before the next change is
    // applied. Without this, the hemisphere setting would linger and make the later cases fail for
    // the wrong reason.
    sphere->SetData(HostObjectDefaults(Osphere), FALSE);
    context.gpu = 0;
    c.change();
    EXPECT_EQ(canExportNativeSphere(exporter, sphere, c.m), c.native) << c.what;
  }
  Real length = 0.0f;
  // Besides the verdict, the common axis length comes back through the last argument: 2 for axes
  // of length 2.
  EXPECT_TRUE(hasUniformScale(exporter, uniform, length));
  EXPECT_EQ(length, 2.0f);
  BaseObject::Free(sphere);
}

TEST_F(GeometryTest, SectionPlaneCutsAcrossItsZAxis) {
  auto plane = [&](const Matrix& ml, LONG cull) {
    BaseObject* object = insert(BaseObject::Alloc(ID_ZORVAN_SECTION_PLANE));
    object->SetMl(ml);
    object->GetDataInstance()->SetBool(ZORVAN_SECTIONPLANE_CULL_GEOMETRY, cull);
  };
  // Unturned, so the host z axis (0, 0, 1) becomes the normal (0, 1, 0), and the position (100,
  // 200, 300) becomes (100, 300, 200) times the unit scale.
  plane(at(100, 200, 300), TRUE);
  // Turned a quarter about x: its z axis points along -y (host), -z in renderer axes.
  plane(Matrix(Vector(), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0)), FALSE);
  Reference<Zorvan::SceneNodeRoot> root = exportScene();
  const auto planes = nodesOf<Zorvan::SceneNodeSectionPlane>(*root, Zorvan::NODE_TYPE_SECTION_PLANE);
  ASSERT_EQ(planes.size(), 2u);
  EXPECT_EQ(planes[0]->point.x, double(unitScale_ * 100.0f));
  EXPECT_EQ(planes[0]->point.y, double(unitScale_ * 300.0f));
  EXPECT_EQ(planes[0]->point.z, double(unitScale_ * 200.0f));
  EXPECT_EQ(planes[0]->normal.x, 0.0);
  EXPECT_EQ(planes[0]->normal.y, 1.0);
  EXPECT_EQ(planes[0]->normal.z, 0.0);
  EXPECT_TRUE(planes[0]->cull_geometry);
  // The test never sets this, so a new section plane object counts as enabled.
  EXPECT_TRUE(planes[0]->enabled);
  EXPECT_EQ(planes[1]->normal.x, 0.0);
  EXPECT_EQ(planes[1]->normal.y, 0.0);
  EXPECT_EQ(planes[1]->normal.z, -1.0);
  EXPECT_FALSE(planes[1]->cull_geometry);
}

}  // namespace

/*
 * Checks how the test host models views, objects, layers, caches and links. Each test builds nodes
 * with Alloc, puts them into the harness's document and reads the state back through the ordinary
 * API, using the Host calls where the real application would act. One rule recurs: a scene camera,
 * layer or link that refers to a freed node reads as null. Drawing is checked through the log of
 * calls that the view records.
 */
#include "c4d.h"
#include "olight.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class HostViewportTest : public ::testing::Test {
 protected:
  HostHarness host;
  BaseDocument* doc() { return host.document(); }
};

TEST_F(HostViewportTest, EveryDocumentHasAViewWithItsSceneCamera) {
  BaseDraw* bd = doc()->GetActiveBaseDraw();
  ASSERT_NE(bd, nullptr);
  EXPECT_EQ(bd->GetDocument(), doc());
  EXPECT_EQ(bd->GetSceneCamera(doc()), nullptr);

  BaseObject* camera = BaseObject::Alloc(Ocamera);
  doc()->InsertObject(camera, nullptr, nullptr);
  bd->SetSceneCamera(camera);
  // The view was given the camera after it entered the document; the lookup is made against that
  // document each time.
  EXPECT_EQ(bd->GetSceneCamera(doc()), camera);
  // A camera taken out of the document is no longer the scene camera; a freed one neither.
  camera->Remove();
  EXPECT_EQ(bd->GetSceneCamera(doc()), nullptr);
  // Puts the camera back, so that the next check is about freeing a camera that is inside the
  // document.
  doc()->InsertObject(camera, nullptr, nullptr);
  BaseObject::Free(camera);
  EXPECT_EQ(bd->GetSceneCamera(doc()), nullptr);
}

TEST_F(HostViewportTest, FramesAsTheHostSetsThem) {
  BaseDraw* bd = doc()->GetActiveBaseDraw();
  // Starting at -1 makes a GetFrame that writes nothing fail, because 0 is one of the expected
  // values.
  LONG l = -1, t = -1, r = -1, b = -1;
  bd->GetFrame(&l, &t, &r, &b);
  EXPECT_EQ(std::vector<LONG>({l, t, r, b}), std::vector<LONG>({0, 0, 639, 479}));
  bd->HostSetFrame(10, 20, 810, 620);
  bd->HostSetSafeFrame(120, 500, SAFEFRAME_HEIGHT);
  bd->GetFrame(&l, &t, &r, &b);
  EXPECT_EQ(std::vector<LONG>({l, t, r, b}), std::vector<LONG>({10, 20, 810, 620}));
  LONG from = 0, to = 0, orientation = 0;
  bd->GetSafeFrame(&from, &to, &orientation);
  // The literal 2 also pins the value of SAFEFRAME_HEIGHT.
  EXPECT_EQ(std::vector<LONG>({from, to, orientation}), std::vector<LONG>({120, 500, 2}));
}

TEST_F(HostViewportTest, DrawingCallsAreRecorded) {
  BaseDraw* bd = doc()->GetActiveBaseDraw();
  BaseObject* op = BaseObject::Alloc(Opolygon);
  doc()->InsertObject(op, nullptr, nullptr);
  BaseDrawHelp bh(bd, doc());
  // The first vector is the offset, the other three are the axes, so this only moves by (1, 2, 3).
  const Matrix placed(Vector(1, 2, 3), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1));

  bd->HostBeginDraw();
  bd->SetDrawParam(7, GeData(LONG(20)));
  bd->SetPen(Vector(1, 0, 0));
  bd->Line2D(Vector(1, 2, 0), Vector(3, 4, 0));
  bd->SetTransparency(-200);
  Vector quad[4] = {Vector(-1, -1, 0), Vector(-1, 1, 0), Vector(1, 1, 0), Vector(1, -1, 0)};
  Vector white[4] = {Vector(1), Vector(1), Vector(1), Vector(1)};
  bd->Polygon3D(quad, white, TRUE);
  // The same array of four corners is passed, but FALSE asks for a triangle and only the first
  // three may be recorded.
  bd->Polygon3D(quad, nullptr, FALSE);
  bd->Line3D(Vector(0, 0, 0), Vector(0, 0, 5));
  // Setting the matrix adds no record of its own. It shows up in the record of the polygon object
  // drawn below.
  bh.SetMg(placed);
  bd->SetPen(bh.GetObjectColor(op));
  EXPECT_EQ(bd->DrawPolygonObject(&bh, op, DRAW_HOST_POLYGON_OBJECT), TRUE);

  const std::vector<DrawRecord>& log = bd->HostDrawLog();
  // Nine calls were made on the view, counting both pens and both polygons. A wrong size stops the
  // test here, before the indices up to 8 are used.
  ASSERT_EQ(log.size(), 9u);
  std::vector<DrawCall> calls;
  for (const DrawRecord& r : log) calls.push_back(r.call);
  EXPECT_THAT(calls, ::testing::ElementsAre(DrawCall::DrawParam, DrawCall::Pen, DrawCall::Line2D,
                                            DrawCall::Transparency, DrawCall::Polygon3D, DrawCall::Polygon3D,
                                            DrawCall::Line3D, DrawCall::Pen, DrawCall::PolygonObject));
  EXPECT_EQ(log[0].value, 7);
  EXPECT_EQ(log[0].data, GeData(LONG(20)));
  // A draw parameter is stored in the view's container as well as being logged.
  EXPECT_EQ(bd->GetDataInstance()->GetLong(7), 20);
  // A record keeps the pen in force when it was made; the later SetPen does not change it.
  EXPECT_EQ(log[2].pen, Vector(1, 0, 0));
  EXPECT_THAT(log[2].points, ::testing::ElementsAre(Vector(1, 2, 0), Vector(3, 4, 0)));
  EXPECT_EQ(log[3].value, -200);
  // A quadrangle takes four corners and their colours, a triangle three, here without colours.
  EXPECT_THAT(log[4].points,
              ::testing::ElementsAre(Vector(-1, -1, 0), Vector(-1, 1, 0), Vector(1, 1, 0), Vector(1, -1, 0)));
  EXPECT_EQ(log[4].colours.size(), 4u);
  EXPECT_THAT(log[5].points, ::testing::ElementsAre(Vector(-1, -1, 0), Vector(-1, 1, 0), Vector(1, 1, 0)));
  EXPECT_TRUE(log[5].colours.empty());
  EXPECT_EQ(log[8].object, op);
  EXPECT_EQ(log[8].value, DRAW_HOST_POLYGON_OBJECT);
  EXPECT_EQ(log[8].matrix, placed);

  bd->HostClearDrawLog();
  EXPECT_TRUE(bd->HostDrawLog().empty());
  bd->HostBeginDraw();
  bd->Line3D(Vector(), Vector(1, 0, 0));
  // Beginning a new pass resets the pen to black, so the colours set in the first pass do not
  // carry over.
  EXPECT_EQ(bd->HostDrawLog()[0].pen, Vector());
}

TEST_F(HostViewportTest, ObjectModesLayersAndSwitch) {
  BaseObject* op = BaseObject::Alloc(Olight);
  doc()->InsertObject(op, nullptr, nullptr);
  EXPECT_EQ(op->GetRenderMode(), MODE_UNDEF);
  EXPECT_EQ(op->GetEditorMode(), MODE_UNDEF);
  EXPECT_TRUE(op->GetEnabled());
  EXPECT_EQ(op->GetLayerObject(doc()), nullptr);

  LayerObject* layer = LayerObject::Alloc();
  EXPECT_TRUE(layer->GetRender());
  op->SetLayerObject(layer);
  EXPECT_EQ(op->GetLayerObject(doc()), nullptr);  // a layer outside the document does not count
  // The object already refers to the layer, so inserting the layer is enough to make the lookup
  // succeed; it is not set again.
  doc()->InsertLayer(layer);
  EXPECT_EQ(doc()->GetFirstLayer(), layer);
  EXPECT_EQ(op->GetLayerObject(doc()), layer);
  layer->SetRender(FALSE);
  EXPECT_FALSE(op->GetLayerObject(doc())->GetRender());

  op->SetRenderMode(MODE_OFF);
  op->SetEditorMode(MODE_ON);
  op->SetEnabled(FALSE);
  // The copy is never put into the document. Its layer is still found, because what counts is that
  // the layer itself is in there.
  auto* copy = static_cast<BaseObject*>(op->GetClone(0, nullptr));
  EXPECT_EQ(copy->GetRenderMode(), MODE_OFF);
  EXPECT_EQ(copy->GetEditorMode(), MODE_ON);
  EXPECT_FALSE(copy->GetEnabled());
  EXPECT_EQ(copy->GetLayerObject(doc()), layer);
  BaseObject::Free(copy);
  // Freed while op still refers to it, to show that the reference turns to null and does not
  // dangle.
  LayerObject::Free(layer);
  EXPECT_EQ(op->GetLayerObject(doc()), nullptr);
}

TEST_F(HostViewportTest, LightsAndCamerasCarryTheHostsParameters) {
  BaseObject* light = BaseObject::Alloc(Olight);
  BaseObject* camera = BaseObject::Alloc(Ocamera);
  BaseObject* sphere = BaseObject::Alloc(Osphere);
  GeData d;
  ASSERT_TRUE(light->GetParameter(DescID(LIGHT_TYPE), d));
  EXPECT_EQ(d.GetLong(), LIGHT_TYPE_OMNI);
  EXPECT_EQ(light->GetDataInstance()->GetVector(LIGHT_COLOR), Vector(1));
  EXPECT_EQ(light->GetDataInstance()->GetReal(LIGHT_BRIGHTNESS), 1.0f);
  ASSERT_TRUE(camera->GetParameter(DescID(CAMERA_FOV), d));
  // The angle is 2 * atan(18 / 36) = 0.9272952 radians, with 18 being half the film's width.
  EXPECT_NEAR(d.GetReal(), 0.9272952f, 1e-6);  // 36 mm film behind a 36 mm lens
  ASSERT_TRUE(camera->GetParameter(DescID(CAMERA_PROJECTION), d));
  EXPECT_EQ(d.GetLong(), 0);
  ASSERT_TRUE(sphere->GetParameter(DescID(SPHERE_PERFECT), d));
  EXPECT_EQ(d.GetLong(), 1);
  EXPECT_EQ(sphere->GetDataInstance()->GetReal(SPHERE_RADIUS), 100.0f);
  EXPECT_EQ(ToUtf8(light->GetName()), "Light");
  // The sphere's bounding box comes from its geometry.
  EXPECT_EQ(sphere->GetRad(), Vector(100));
  // The loop variable is a copy, so light, camera and sphere keep their old addresses and must not
  // be used after this.
  for (BaseObject* op : {light, camera, sphere}) BaseObject::Free(op);
  BaseTag* blur = BaseTag::Alloc(Tmotionblur);
  EXPECT_EQ(blur->GetDataInstance()->GetReal(MOTION_BLUR_FACTOR), 1.0f);
  BaseTag::Free(blur);
}

constexpr LONG ID_BOX_GENERATOR = 1990101;
// Written by BoxGenerator::GetVirtualObjects. It is a global because the test holds no pointer to
// the plug-in instance that the host creates.
LONG gLastHierarchyFlags = 0;

// An object plug-in that reports a fixed size and generates a small plane.
class BoxGenerator : public ObjectData {
 public:
  static NodeData* Alloc() { return new BoxGenerator; }
  void GetDimension(PluginObject*, Vector* mp, Vector* rad) override {
    *mp = Vector(1, 2, 3);
    *rad = Vector(4, 5, 6);
  }
  // Hands back a newly allocated plane on each call; the test finds it again as the generator's
  // cache.
  BaseObject* GetVirtualObjects(PluginObject*, HierarchyHelp* hh) override {
    gLastHierarchyFlags = hh->GetFlags();
    return BaseObject::Alloc(Oplane);
  }
};

TEST_F(HostViewportTest, BoundsAndCachesOfObjects) {
  PluginRecord r;
  r.kind = PluginKind::Object;
  r.id = ID_BOX_GENERATOR;
  r.name = "Box generator";
  r.allocator = BoxGenerator::Alloc;
  // Registration has to come before BaseObject::Alloc is asked for this id.
  ASSERT_TRUE(HostRegisterPlugin(r));

  PolygonObject* poly = PolygonObject::Alloc(2, 0);
  poly->GetPoints()[0] = Vector(-1, 0, 2);
  poly->GetPoints()[1] = Vector(3, 4, 6);
  // The centre is the middle of the two points and the radius half their distance, per axis: x
  // runs from -1 to 3, giving 1 and 2, and z from 2 to 6, giving 4 and 2.
  EXPECT_EQ(poly->GetMp(), Vector(1, 2, 4));
  EXPECT_EQ(poly->GetRad(), Vector(2, 2, 2));

  BaseObject* generator = BaseObject::Alloc(ID_BOX_GENERATOR);
  BaseObject* sphere = BaseObject::Alloc(Osphere);
  BaseObject* group = BaseObject::Alloc(OBJECT_TYPE_1011146);
  doc()->InsertObject(group, nullptr, nullptr);
  generator->InsertUnder(group);
  doc()->InsertObject(sphere, nullptr, nullptr);
  doc()->InsertObject(poly, nullptr, nullptr);
  EXPECT_EQ(generator->GetMp(), Vector(1, 2, 3));
  EXPECT_EQ(generator->GetRad(), Vector(4, 5, 6));
  // The group has no geometry and no cache yet. The generator below it has a size, which does not
  // count towards its parent.
  EXPECT_EQ(group->GetRad(), Vector());

  // One call builds the caches of the whole tree, including the generator nested under the group.
  // The polygon object gets none, as it already is geometry.
  HostBuildCaches(doc(), HIERARCHY_EDITOR);
  EXPECT_EQ(gLastHierarchyFlags, HIERARCHY_EDITOR);
  BaseObject* sphereCache = sphere->GetCache();
  ASSERT_NE(dynamic_cast<PolygonObject*>(sphereCache), nullptr);
  EXPECT_EQ(sphereCache->GetCacheParent(), sphere);
  ASSERT_NE(generator->GetCache(), nullptr);
  EXPECT_EQ(generator->GetCache()->GetType(), Oplane);
  EXPECT_EQ(poly->GetCache(), nullptr);
  // Without a size of its own, a generator measures its cache.
  group->HostSetCache(BaseObject::Alloc(Ocube));
  EXPECT_EQ(group->GetRad(), Vector(100));

  // A deformed copy hangs below the object like a cache and is placed by it.
  sphere->SetMl(Matrix(Vector(0, 10, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  // A clone is used because sphereCache itself stays in place as the sphere's ordinary cache.
  auto* deformed = static_cast<BaseObject*>(sphereCache->GetClone(0, nullptr));
  sphere->HostSetDeformCache(deformed);
  EXPECT_EQ(sphere->GetDeformCache(), deformed);
  EXPECT_EQ(deformed->GetCacheParent(), sphere);
  // The copy has no offset of its own; the 10 comes from the sphere it hangs below.
  EXPECT_EQ(deformed->GetMg().off, Vector(0, 10, 0));
  sphere->HostSetDeformCache(nullptr);
  EXPECT_EQ(sphere->GetDeformCache(), nullptr);
}

TEST_F(HostViewportTest, LinksFollowAReplacedNodeAndForgetAFreedOne) {
  BaseObject* a = BaseObject::Alloc(Ocube);
  BaseObject* b = BaseObject::Alloc(Osphere);
  doc()->InsertObject(a, nullptr, nullptr);
  doc()->InsertObject(b, nullptr, nullptr);
  BaseLink* link = BaseLink::Alloc();
  link->SetLink(a);
  EXPECT_EQ(link->GetLink(doc()), a);
  // The second argument filters by type: the link leads to a cube, so asking for a sphere gives
  // null.
  EXPECT_EQ(link->GetLink(doc(), Osphere), nullptr);
  // After the swap, b stands in for a, and links made to a lead to b without being set again.
  b->HostSwapIdentity(a);
  EXPECT_EQ(link->GetLink(doc()), b);
  BaseObject::Free(b);
  EXPECT_EQ(link->GetLink(doc()), nullptr);
  // The link is already empty, so this only shows that a null document is accepted.
  EXPECT_EQ(link->GetLink(nullptr), nullptr);
  BaseLink::Free(link);
  // Free takes the pointer by reference and clears it.
  EXPECT_EQ(link, nullptr);
}

}  // namespace

// The instance object: its settings after Init, its description, its size, the copy it generates for the
// editor, and the linked hierarchy drawn into the view as boxes, as polygon edges or by the host.
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseObject.h"
#include "platform/host/CacheBuilder.h"
#include "platform/host/HierarchyHelp.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "source/PluginIds.h"
#include "source/object/ZorvanInstanceObject.h"
#include "tests/source/TagTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const Matrix kAt(const Vector& offset) { return Matrix(offset, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)); }

std::string text(const Vector& v) {
  return tagtest::realText(v.x) + " " + tagtest::realText(v.y) + " " + tagtest::realText(v.z);
}

// A line as "a - b" with its two ends in a fixed order, so that sets of edges compare whatever the drawing order.
std::string edge(const Vector& a, const Vector& b) {
  std::string ta = text(a), tb = text(b);
  return ta < tb ? ta + " - " + tb : tb + " - " + ta;
}

class InstanceObjectTest : public tagtest::TagPluginTest {
 protected:
  InstanceObjectTest() {
    EXPECT_TRUE(registerZorvanInstanceObject());
    bd_ = doc()->GetActiveBaseDraw();
  }

  BaseObject* instance(BaseObject* link, LONG display = ZORVAN_INSTANCE_DISPLAY_BOX, BaseObject* parent = nullptr) {
    BaseObject* op = BaseObject::Alloc(ID_ZORVAN_INSTANCE_OBJECT);
    doc()->InsertObject(op, parent, nullptr);
    op->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, link);
    op->GetDataInstance()->SetLong(ZORVAN_INSTANCE_DISPLAY, display);
    return op;
  }

  // A polygon object with the two points (-1, -2, -3) and (1, 2, 3) and a quadrangle and a triangle over four
  // points, placed at the given offset.
  PolygonObject* polygon(const Vector& at, BaseObject* parent = nullptr) {
    PolygonObject* p = PolygonObject::Alloc(4, 2);
    p->GetPoints()[0] = Vector(-1, -2, -3);
    p->GetPoints()[1] = Vector(1, -2, -3);
    p->GetPoints()[2] = Vector(1, 2, 3);
    p->GetPoints()[3] = Vector(-1, 2, 3);
    p->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
    p->GetPolygons()[1] = CPolygon{0, 1, 2, 2};
    p->SetMl(kAt(at));
    doc()->InsertObject(p, parent, nullptr);
    return p;
  }

  LONG draw(BaseObject* op, LONG pass = DRAWPASS_OBJECT) {
    BaseDrawHelp bh(bd_, doc());
    bd_->HostClearDrawLog();
    bd_->HostBeginDraw();
    return static_cast<ObjectData*>(op->GetNodeData())->Draw(static_cast<PluginObject*>(op), pass, bd_, &bh);
  }

  // The drawn 3-D lines as a set of edges.
  std::set<std::string> lines() const {
    std::set<std::string> out;
    for (const DrawRecord& r : bd_->HostDrawLog())
      if (r.call == DrawCall::Line3D) out.insert(edge(r.points[0], r.points[1]));
    return out;
  }
  size_t count(DrawCall call) const {
    const auto& log = bd_->HostDrawLog();
    return size_t(std::count_if(log.begin(), log.end(), [call](const DrawRecord& r) { return r.call == call; }));
  }

  // The twelve edges of the box centre +- half.
  static std::set<std::string> box(const Vector& centre, const Vector& half) {
    std::set<std::string> out;
    for (int i = 0; i < 8; ++i) {
      for (int axis = 1; axis < 8; axis <<= 1) {
        if (i & axis) continue;
        int j = i | axis;
        auto corner = [&](int k) {
          return centre + Vector(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
        };
        out.insert(edge(corner(i), corner(j)));
      }
    }
    return out;
  }

  BaseDraw* bd_ = nullptr;
};

TEST_F(InstanceObjectTest, InitDescriptionAndRegistration) {
  BaseObject* op = instance(nullptr);
  op->GetDataInstance()->RemoveData(ZORVAN_INSTANCE_LINK);
  op->GetDataInstance()->RemoveData(ZORVAN_INSTANCE_DISPLAY);
  BaseObject* fresh = BaseObject::Alloc(ID_ZORVAN_INSTANCE_OBJECT);
  EXPECT_THAT(tagtest::containerLines(fresh->GetData()), ElementsAre("10011 long 10014"));
  BaseObject::Free(fresh);

  Description d = describe(op);
  const BaseContainer* display = d.GetParameterI(DescID(ZORVAN_INSTANCE_DISPLAY));
  ASSERT_NE(display, nullptr);
  BaseContainer cycle = display->GetContainer(DESC_CYCLE);
  EXPECT_EQ(cycle.GetEntryCount(), 3);
  EXPECT_EQ(ToUtf8(cycle.GetString(ZORVAN_INSTANCE_DISPLAY_WIRE)), "Wireframe");
  EXPECT_NE(d.GetParameterI(DescID(ZORVAN_INSTANCE_LINK)), nullptr);
  EXPECT_TRUE(op->Message(4242));

  std::vector<std::string> lines;
  for (const PluginRecord& r : host_.registrations()) lines.push_back(HostHarness::describeRegistration(r));
  EXPECT_THAT(lines, ElementsAre("object 1022273 \"Zorvan Instance\" info 536870916 icon \"instance.tif\" "
                                 "description \"Ozorvaninstance\""));
}

TEST_F(InstanceObjectTest, SizeIsTheLinkedObjectsOrNone) {
  PolygonObject* target = polygon(Vector(500, 0, 0));
  BaseObject* linked = instance(target);
  EXPECT_EQ(linked->GetMp(), Vector(0, 0, 0));
  EXPECT_EQ(linked->GetRad(), Vector(1, 2, 3));

  BaseObject* unlinked = instance(nullptr);
  EXPECT_EQ(unlinked->GetMp(), Vector(0, 0, 0));
  EXPECT_EQ(unlinked->GetRad(), Vector(50, 50, 50));

  BaseObject* self = instance(nullptr);
  self->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, self);
  EXPECT_EQ(self->GetRad(), Vector());

  BaseObject* parent = BaseObject::Alloc(OBJECT_TYPE_1011146);
  doc()->InsertObject(parent, nullptr, nullptr);
  polygon(Vector(), parent);
  BaseObject* inside = instance(parent, ZORVAN_INSTANCE_DISPLAY_BOX, parent);
  EXPECT_EQ(inside->GetMp(), Vector());
  EXPECT_EQ(inside->GetRad(), Vector());

  // Two instances linking each other have no size rather than asking each other forever.
  BaseObject* a = instance(nullptr);
  BaseObject* b = instance(a);
  a->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, b);
  EXPECT_EQ(a->GetRad(), Vector());
  EXPECT_EQ(b->GetRad(), Vector());
}

TEST_F(InstanceObjectTest, BoxesAreDrawnAtTheInstancesPlace) {
  PolygonObject* target = polygon(Vector(500, 0, 0));
  BaseObject* op = instance(target, ZORVAN_INSTANCE_DISPLAY_BOX);
  op->SetMl(kAt(Vector(10, 20, 30)));
  EXPECT_EQ(draw(op), TRUE);
  EXPECT_EQ(lines(), box(Vector(10, 20, 30), Vector(1, 2, 3)));
  EXPECT_EQ(count(DrawCall::Line3D), 12u);
  // The pen is the host's colour for the object, set before its lines.
  ASSERT_FALSE(bd_->HostDrawLog().empty());
  EXPECT_EQ(bd_->HostDrawLog()[0].call, DrawCall::Pen);
  EXPECT_EQ(bd_->HostDrawLog()[0].pen, Vector(0.5f));
}

TEST_F(InstanceObjectTest, EdgesDrawThreeLinesPerTriangleAndFourPerQuadrangle) {
  PolygonObject* target = polygon(Vector(500, 0, 0));
  BaseObject* op = instance(target, ZORVAN_INSTANCE_DISPLAY_WIRE);
  op->SetMl(kAt(Vector(10, 0, 0)));
  draw(op);
  EXPECT_EQ(count(DrawCall::Line3D), 7u);
  EXPECT_EQ(lines(), std::set<std::string>(
                         {edge(Vector(9, -2, -3), Vector(11, -2, -3)), edge(Vector(11, -2, -3), Vector(11, 2, 3)),
                          edge(Vector(11, 2, 3), Vector(9, 2, 3)), edge(Vector(9, 2, 3), Vector(9, -2, -3)),
                          edge(Vector(11, 2, 3), Vector(9, -2, -3))}));

  // A polygon naming a point the object lacks is left out.
  target->GetPolygons()[1] = CPolygon{0, 1, 7, 7};
  draw(op);
  EXPECT_EQ(count(DrawCall::Line3D), 4u);
}

TEST_F(InstanceObjectTest, HostDrawsTheObjectWithTheInstancesMatrix) {
  PolygonObject* target = polygon(Vector(500, 0, 0));
  BaseObject* op = instance(target, ZORVAN_INSTANCE_DISPLAY_OBJECT);
  op->SetMl(kAt(Vector(1, 2, 3)));
  draw(op);
  ASSERT_EQ(count(DrawCall::PolygonObject), 1u);
  const DrawRecord& r = bd_->HostDrawLog().back();
  EXPECT_EQ(r.object, target);
  EXPECT_EQ(r.value, DRAW_HOST_POLYGON_OBJECT);
  EXPECT_EQ(r.matrix, kAt(Vector(1, 2, 3)));
}

TEST_F(InstanceObjectTest, EditorVisibilityOfTheLinkedHierarchy) {
  // The linked group is hidden; its child of mode "as parent" is hidden with it, its child of mode "on" shows.
  BaseObject* group = BaseObject::Alloc(OBJECT_TYPE_1011146);
  doc()->InsertObject(group, nullptr, nullptr);
  group->SetEditorMode(MODE_OFF);
  group->SetMl(kAt(Vector(1000, 0, 0)));
  PolygonObject* shown = polygon(Vector(100, 0, 0), group);
  PolygonObject* hidden = polygon(Vector(200, 0, 0), group);
  shown->SetEditorMode(MODE_ON);
  hidden->SetEditorMode(MODE_UNDEF);
  BaseObject* op = instance(group, ZORVAN_INSTANCE_DISPLAY_BOX);
  draw(op);
  // Only the child shown, at the instance's place plus its own offset.
  EXPECT_EQ(lines(), box(Vector(100, 0, 0), Vector(1, 2, 3)));
  EXPECT_EQ(count(DrawCall::Pen), 2u);

  // A linked polygon object hidden itself draws nothing.
  PolygonObject* alone = polygon(Vector());
  alone->SetEditorMode(MODE_OFF);
  BaseObject* other = instance(alone);
  draw(other);
  EXPECT_EQ(count(DrawCall::Line3D), 0u);
}

TEST_F(InstanceObjectTest, GeneratorsAreDrawnThroughTheirCaches) {
  BaseObject* sphere = BaseObject::Alloc(Osphere);
  doc()->InsertObject(sphere, nullptr, nullptr);
  BaseObject* op = instance(sphere, ZORVAN_INSTANCE_DISPLAY_OBJECT);
  HostBuildCaches(doc());
  ASSERT_NE(sphere->GetCache(), nullptr);
  draw(op);
  ASSERT_EQ(count(DrawCall::PolygonObject), 1u);
  EXPECT_EQ(bd_->HostDrawLog().back().object, sphere->GetCache());
}

TEST_F(InstanceObjectTest, DeformedObjectsAreDrawnAsDeformed) {
  // The deformed copy replaces the object in the drawing, placed where the object is.
  BaseObject* group = BaseObject::Alloc(OBJECT_TYPE_1011146);
  doc()->InsertObject(group, nullptr, nullptr);
  PolygonObject* target = polygon(Vector(0, 0, 50), group);
  PolygonObject* deformed = PolygonObject::Alloc(2, 0);
  deformed->GetPoints()[0] = Vector(-4, -4, -4);
  deformed->GetPoints()[1] = Vector(4, 4, 4);
  deformed->SetMl(kAt(Vector(999, 0, 0)));
  target->HostSetDeformCache(deformed);
  BaseObject* op = instance(group, ZORVAN_INSTANCE_DISPLAY_BOX);
  draw(op);
  EXPECT_EQ(lines(), box(Vector(0, 0, 50), Vector(4, 4, 4)));
}

TEST_F(InstanceObjectTest, NestedInstancesAreFollowedUnlessTheyLeadBack) {
  PolygonObject* target = polygon(Vector(500, 0, 0));
  BaseObject* inner = instance(target);
  inner->SetMl(kAt(Vector(0, 100, 0)));
  BaseObject* outer = instance(inner);
  outer->SetMl(kAt(Vector(10, 0, 0)));
  draw(outer);
  // The inner instance is the root: its own placement gives way to the outer one's.
  EXPECT_EQ(lines(), box(Vector(10, 0, 0), Vector(1, 2, 3)));

  // An instance inside its linked group, linking that group, is not followed again.
  BaseObject* group = BaseObject::Alloc(OBJECT_TYPE_1011146);
  doc()->InsertObject(group, nullptr, nullptr);
  polygon(Vector(), group);
  instance(group, ZORVAN_INSTANCE_DISPLAY_BOX, group);
  BaseObject* viewer = instance(group);
  draw(viewer);
  EXPECT_EQ(count(DrawCall::Line3D), 12u);

  // Two instances linking each other are drawn once each way, not forever.
  BaseObject* a = instance(nullptr);
  BaseObject* b = instance(a);
  a->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, b);
  EXPECT_EQ(draw(a), TRUE);
  EXPECT_EQ(draw(b), TRUE);
  EXPECT_THAT(bd_->HostDrawLog(), IsEmpty());
}

TEST_F(InstanceObjectTest, NothingIsDrawnWithoutALinkWhenOffOrInAnotherPass) {
  PolygonObject* target = polygon(Vector());
  BaseObject* op = instance(target);
  EXPECT_EQ(draw(op, 1), TRUE);
  EXPECT_THAT(bd_->HostDrawLog(), IsEmpty());
  op->SetEnabled(FALSE);
  draw(op);
  EXPECT_THAT(bd_->HostDrawLog(), IsEmpty());
  op->SetEnabled(TRUE);
  op->SetBit(BIT_0X200);
  draw(op);
  EXPECT_THAT(bd_->HostDrawLog(), IsEmpty());
  op->DelBit(BIT_0X200);
  target->SetBit(BIT_0X200);
  draw(op);
  EXPECT_EQ(count(DrawCall::Line3D), 0u);
  EXPECT_EQ(count(DrawCall::Pen), 1u);
  EXPECT_EQ(draw(instance(nullptr)), TRUE);
  EXPECT_THAT(bd_->HostDrawLog(), IsEmpty());
}

TEST_F(InstanceObjectTest, EditorGetsACopyOfTheLinkedObjectAtTheOrigin) {
  PolygonObject* target = polygon(Vector(500, 0, 0));
  target->SetName("Target");
  BaseObject* op = instance(target);
  ZorvanInstanceObject* data = static_cast<ZorvanInstanceObject*>(op->GetNodeData());

  HierarchyHelp editor(doc(), HIERARCHY_EDITOR);
  BaseObject* copy = data->GetVirtualObjects(static_cast<PluginObject*>(op), &editor);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, target);
  EXPECT_EQ(copy->GetType(), Opolygon);
  EXPECT_EQ(ToUtf8(copy->GetName()), "Target");
  EXPECT_EQ(copy->GetMl(), Matrix());
  EXPECT_EQ(copy->GetRad(), Vector(1, 2, 3));
  BaseObject::Free(copy);

  HierarchyHelp render(doc(), HIERARCHY_RENDER | HIERARCHY_EDITOR);
  EXPECT_EQ(data->GetVirtualObjects(static_cast<PluginObject*>(op), &render), nullptr);
  HierarchyHelp neither(doc(), 0);
  EXPECT_EQ(data->GetVirtualObjects(static_cast<PluginObject*>(op), &neither), nullptr);
  op->SetEnabled(FALSE);
  EXPECT_EQ(data->GetVirtualObjects(static_cast<PluginObject*>(op), &editor), nullptr);
  op->SetEnabled(TRUE);
  op->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, nullptr);
  EXPECT_EQ(data->GetVirtualObjects(static_cast<PluginObject*>(op), &editor), nullptr);
}

}  // namespace

// The section-plane object: its settings after Init, its description and registration, and the square it
// draws in its own plane.
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HierarchyHelp.h"
#include "source/PluginIds.h"
#include "source/object/ZorvanSectionPlaneObject.h"
#include "tests/source/TagTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture registers the plug-in before it asks Alloc for an object of the same id, and puts
// that object into the test document. Each test gets a fixture of its own, so settings, matrix and
// registrations start afresh.
class SectionPlaneTest : public tagtest::TagPluginTest {
 protected:
  SectionPlaneTest() {
    EXPECT_TRUE(registerZorvanSectionPlaneObject());
    plane_ = BaseObject::Alloc(ID_ZORVAN_SECTION_PLANE);
    doc()->InsertObject(plane_, nullptr, nullptr);
  }

  BaseObject* plane_ = nullptr;
};

TEST_F(SectionPlaneTest, InitDescriptionAndRegistration) {
  // The whole container is compared, so after Init it holds one entry, id 10016 with the long
  // value 1. A further setting with a default makes this check fail.
  EXPECT_THAT(tagtest::containerLines(plane_->GetData()), ElementsAre("10016 long 1"));
  Description d = describe(plane_);
  ASSERT_NE(d.GetParameterI(DescID(ZORVAN_SECTIONPLANE_CULL_GEOMETRY)), nullptr);
  EXPECT_EQ(ToUtf8(d.GetParameterI(DescID(ZORVAN_SECTIONPLANE_CULL_GEOMETRY))->GetString(DESC_NAME)), "Cull Geometry");
  std::vector<std::string> lines;
  for (const PluginRecord& r : host_.registrations()) lines.push_back(HostHarness::describeRegistration(r));
  // The fixture registers this one class, so the list has one line and a second registration would
  // show.
  EXPECT_THAT(lines, ElementsAre("object 1028908 \"Zorvan Section Plane\" info 0 icon \"instance.tif\" description "
                                 "\"Ozorvansectionplane\""));
}

TEST_F(SectionPlaneTest, DrawsOneWhiteSquareInItsPlane) {
  // The first vector is the offset, the other three are the axes, so a local point (x, y, 0) lands
  // at (5 - 2y, 6 + 2x, 7).
  const Matrix placed(Vector(5, 6, 7), Vector(0, 2, 0), Vector(-2, 0, 0), Vector(0, 0, 2));
  plane_->SetMl(placed);
  BaseDraw* bd = host_.document()->GetActiveBaseDraw();
  BaseDrawHelp bh(bd, doc());
  bd->HostBeginDraw();
  EXPECT_EQ(static_cast<ObjectData*>(plane_->GetNodeData())
                ->Draw(static_cast<PluginObject*>(plane_), DRAWPASS_OBJECT, bd, &bh),
            TRUE);

  // The square of side 2000 about the object's origin, in world coordinates: the object's x axis is the world's
  // y, its y axis the world's -x, both scaled by 2.
  const std::vector<DrawRecord>& log = bd->HostDrawLog();
  // Transparency has to be set before the polygon it applies to. The first corner, local (-1000,
  // -1000, 0), gives 5 + 2000 = 2005 and 6 - 2000 = -1994.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].call, DrawCall::Transparency);
  EXPECT_EQ(log[0].value, -200);
  EXPECT_EQ(log[1].call, DrawCall::Polygon3D);
  EXPECT_THAT(log[1].points, ElementsAre(Vector(2005, -1994, 7), Vector(-1995, -1994, 7), Vector(-1995, 2006, 7),
                                         Vector(2005, 2006, 7)));
  EXPECT_THAT(log[1].colours, ElementsAre(Vector(1), Vector(1), Vector(1), Vector(1)));

  // The log is emptied first, so what the first Draw recorded cannot count here. In a pass other
  // than DRAWPASS_OBJECT, Draw still returns TRUE but records nothing.
  bd->HostClearDrawLog();
  EXPECT_EQ(static_cast<ObjectData*>(plane_->GetNodeData())->Draw(static_cast<PluginObject*>(plane_), 2, bd, &bh),
            TRUE);
  EXPECT_THAT(bd->HostDrawLog(), IsEmpty());
}

TEST_F(SectionPlaneTest, HasNoSizeAndGeneratesNothing) {
  // Radius and centre stay zero although Draw paints a square, so the drawn size must not be taken
  // for the object's bounds.
  EXPECT_EQ(plane_->GetRad(), Vector());
  EXPECT_EQ(plane_->GetMp(), Vector());
  HierarchyHelp editor(doc(), HIERARCHY_EDITOR);
  EXPECT_EQ(
      static_cast<ObjectData*>(plane_->GetNodeData())->GetVirtualObjects(static_cast<PluginObject*>(plane_), &editor),
      nullptr);
  EXPECT_TRUE(plane_->Message(1));
}

}  // namespace

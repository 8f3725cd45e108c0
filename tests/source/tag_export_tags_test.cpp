// The compositing, exit-portal, subdivision and animation tags: their settings after Init, their descriptions,
// the subdivision tag's enabling of the pixel threshold, and their registrations.
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/Registration.h"
#include "source/PluginIds.h"
#include "source/tag/AnimationTag.h"
#include "source/tag/MyExitPortalTag.h"
#include "source/tag/SubdivisionTag.h"
#include "source/tag/ZorvanCompositingTag.h"
#include "tests/source/TagTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The lines keep the order in which the host lists its registrations, which is not the order of
// ids: the animation tag, 1022560, is registered last and is expected after 1029978. Sorting by id
// here would make back() pick another tag in the animation test.
std::vector<std::string> registrationLines(const HostHarness& host) {
  std::vector<std::string> lines;
  for (const PluginRecord& r : host.registrations()) lines.push_back(HostHarness::describeRegistration(r));
  return lines;
}

class ExportTagsTest : public tagtest::TagPluginTest {
 protected:
  // The tag types are registered before a test calls MakeTag for them, and the order of the three
  // calls is the one RegisteredWithTheirResources expects. The checks are EXPECT because
  // GoogleTest's ASSERT macros return from the enclosing function and cannot be used in a
  // constructor.
  ExportTagsTest() {
    EXPECT_TRUE(registerMyExitPortalTag());
    EXPECT_TRUE(registerSubdivisionTag());
    EXPECT_TRUE(registerZorvanCompositingTag());
    polygon_ = BaseObject::Alloc(Opolygon);
    doc()->InsertObject(polygon_, nullptr, nullptr);
  }

  // Set and inserted into the document by the constructor; the tests hang their tags on it and do
  // not free it.
  BaseObject* polygon_ = nullptr;
};

TEST_F(ExportTagsTest, InitWritesTheDefaults) {
  // The animation tag is registered here only to make one; the plug-in's start never registers it.
  ASSERT_TRUE(
      RegisterTagPlugin(ID_ANIMATION_TAG, "Animation", 1, AnimationTag::Alloc, "TAnimationTag", "animationtag.tif", 0));

  // An expected line reads id, type, value: "1503 real 0.1" is a real stored under 1503. Whole
  // vectors are compared, so an extra or missing entry fails just as a wrong value does.
  struct Case {
    LONG type;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {ID_COMPOSITING_TAG, {"1100 long 0"}},
      {ID_EXIT_PORTAL_TAG, {"1100 long 1"}},
      {ID_SUBDIVISION_TAG, {"1501 long 3", "1503 real 0.1", "1506 real 0"}},
      {ID_ANIMATION_TAG, {"70001 long 0", "70002 long 0"}},
  };
  for (const Case& c : cases) {
    BaseTag* tag = polygon_->MakeTag(c.type);
    // A null tag has to end the test here, because the next lines dereference it.
    ASSERT_NE(tag, nullptr) << c.type;
    EXPECT_EQ(tagtest::containerLines(tag->GetData()), c.lines) << c.type;
    // Execute is called directly instead of through a scene evaluation; it has to return OK even
    // with null as its fourth argument.
    EXPECT_EQ(static_cast<TagData*>(tag->GetNodeData())
                  ->Execute(static_cast<PluginTag*>(tag), doc(), polygon_, nullptr, 0, 0),
              EXECUTION_RESULT_OK);
    // Their descriptions come from the resource as it stands.
    Description d = describe(tag);
    EXPECT_FALSE(d.HostElements().empty()) << c.type;
    EXPECT_THAT(tagtest::hiddenElements(d), IsEmpty()) << c.type;
  }
}

// Init writes three entries for this tag, and these settings are not among them. The test fixes
// what a reader of the container gets for an absent id: zero for a real, false for a bool.
TEST_F(ExportTagsTest, SubdivisionReadsItsUnsetSettingsAsOffAndZero) {
  BaseTag* tag = polygon_->MakeTag(ID_SUBDIVISION_TAG);
  const BaseContainer* data = tag->GetDataInstance();
  EXPECT_EQ(data->GetReal(SUBDIVTAG_PIXEL_THRESHOLD), 0.0f);
  EXPECT_FALSE(data->GetBool(SUBDIVTAG_SMOOTHING));
  EXPECT_FALSE(data->GetBool(SUBDIVTAG_VIEW_DEPENDENT));
}

TEST_F(ExportTagsTest, PixelThresholdIsEditableOnlyWhenViewDependent) {
  BaseTag* tag = polygon_->MakeTag(ID_SUBDIVISION_TAG);
  auto* data = static_cast<SubdivisionTag*>(tag->GetNodeData());
  GeData unused;
  EXPECT_FALSE(data->GetDEnabling(tag, DescID(SUBDIVTAG_PIXEL_THRESHOLD), unused, 0, nullptr));
  tag->GetDataInstance()->SetBool(SUBDIVTAG_VIEW_DEPENDENT, TRUE);
  EXPECT_TRUE(data->GetDEnabling(tag, DescID(SUBDIVTAG_PIXEL_THRESHOLD), unused, 0, nullptr));
  for (LONG id : {SUBDIVTAG_MAX_SUBDIVISIONS, SUBDIVTAG_CURVATURE_THRESHOLD, SUBDIVTAG_SMOOTHING,
                  SUBDIVTAG_VIEW_DEPENDENT, SUBDIVTAG_DISPLACEMENT_ERROR}) {
    // The switch was turned on above, so it goes off again here: the other settings have to stay
    // editable in the very state that disables the pixel threshold.
    tag->GetDataInstance()->SetBool(SUBDIVTAG_VIEW_DEPENDENT, FALSE);
    EXPECT_TRUE(data->GetDEnabling(tag, DescID(id), unused, 0, nullptr)) << id;
  }
  // The loop has just shown this id to be enabled for a real tag, so the refusal comes from the
  // null node.
  EXPECT_FALSE(data->GetDEnabling(nullptr, DescID(SUBDIVTAG_MAX_SUBDIVISIONS), unused, 0, nullptr));
}

TEST_F(ExportTagsTest, DescriptionThatCannotBeLoadedFails) {
  BaseTag* tag = polygon_->MakeTag(ID_EXIT_PORTAL_TAG);
  // The record is copied, changed and registered again under the same id. The tag already exists
  // by then, so the failure arises when its description is loaded, not when it is made.
  PluginRecord record = *HostState::get().findPlugin(ID_EXIT_PORTAL_TAG);
  record.description = "NoSuchDescription";
  HostState::get().registerPlugin(record);
  Description d;
  LONG flags = 0;
  EXPECT_FALSE(tag->GetNodeData()->GetDDescription(tag, &d, flags));
  EXPECT_FALSE(tag->GetNodeData()->GetDDescription(tag, nullptr, flags));
  // Neither failed call may leave a mark in the caller's flags.
  EXPECT_EQ(flags, 0);
}

TEST_F(ExportTagsTest, RegisteredWithTheirResources) {
  EXPECT_THAT(registrationLines(host_),
              ElementsAre("tag 1021223 \"Zorvan Exit Portal\" info 1 icon \"ExitPortal.tif\" description "
                          "\"TMyExitPortal\"",
                          "tag 1022667 \"Zorvan Subdivision\" info 1 icon \"subdivtag.tif\" description "
                          "\"tSubdivision\"",
                          "tag 1029978 \"Zorvan Compositing\" info 1 icon \"animationtag.tif\" description "
                          "\"TZorvanCompositing\""));
}

TEST_F(ExportTagsTest, AnimationTagHasItsNameWhenRegistered) {
  // The plug-in's start never registers it, but its registration finds its name in the string table.
  EXPECT_TRUE(registerAnimationTag());
  EXPECT_EQ(registrationLines(host_).back(),
            "tag 1022560 \"Zorvan Animation\" info 1 icon \"animationtag.tif\" description \"TAnimationTag\"");
}

// A plain TEST with its own harness, because the fixture above registers tags in its constructor.
// An empty name counts as success: the four functions return true and the host's list stays empty.
TEST(ExportTagsRegistrationTest, EmptyNamesRegisterNothing) {
  HostHarness host;
  gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
  // No string table loaded: every name is empty, the animation tag's included.
  for (bool (*registerTag)() :
       {registerMyExitPortalTag, registerSubdivisionTag, registerZorvanCompositingTag, registerAnimationTag})
    EXPECT_TRUE(registerTag());
  EXPECT_THAT(registrationLines(host), IsEmpty());
  // The path is a global that outlives this test, so it is emptied again for those that follow.
  gPluginPath = Filename();
}

}  // namespace

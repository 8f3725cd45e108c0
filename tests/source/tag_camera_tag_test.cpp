// The camera tag: its settings after Init, the parameters its description shows for each choice, the list of
// camera response functions, the enabling of the obstacle map's file, the render-region frame drawn into the
// view, and its registration with the menu separator.
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/RenderData.h"
#include "source/PluginIds.h"
#include "source/export/CameraResponseFunctions.h"
#include "source/tag/CameraTag.h"
#include "source/tag/CameraTagIds.h"
#include "tests/source/TagTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Checks the camera tag from its initial settings to what it draws. Most tests hang a new tag on a
// camera, change the tag's container and then call describe(), the enabling query or Draw, which
// work from that container. Describing is more than a query: it also settles the chosen response
// function and consumes a picked file, so tests read the container again afterwards. The draw
// tests compare the view's log of calls, and the last tests cover freeing and registration.
class CameraTagTest : public tagtest::TagPluginTest {
 protected:
  CameraTagTest() { EXPECT_TRUE(registerCameraTag()); }

  // A camera in the document carrying a new camera tag.
  BaseTag* cameraWithTag() {
    camera_ = BaseObject::Alloc(Ocamera);
    doc()->InsertObject(camera_, nullptr, nullptr);
    return camera_->MakeTag(ID_CAMERA_TAG);
  }

  // Points to the camera of the latest cameraWithTag() call; earlier cameras stay in the document.
  BaseObject* camera_ = nullptr;
};

TEST_F(CameraTagTest, InitWritesTheDefaultsInOrder) {
  BaseTag* tag = cameraWithTag();
  ASSERT_NE(tag, nullptr);
  // Each line is identifier, type and value, in the order of the container. Moving a write inside
  // Init fails this test even if the values stay the same.
  EXPECT_THAT(
      tagtest::containerLines(tag->GetData()),
      ElementsAre("1917 long 1908", "1925 long 1", "1926 real 500", "1927 real 16", "1996 long 0", "1942 real 400",
                  "1943 real 0", "1945 long 1947", "1949 real 3", "1950 real 1", "1952 real 10", "1960 long 2",
                  "1961 long 0", "1994 long 0", "1963 long 1964", "1967 long 6", "1968 real 0.4", "1969 real 3",
                  "1970 real 0.2", "1977 long 1975", "1978 long 1974", "1962 long 1982", "2000 long 0", "1984 real 0.2",
                  "1985 real 0.6", "1986 real 0", "1987 real 1", "1999 real 1.6", "1988 long 0", "1989 long 0",
                  "1991 long 0", "1990 long 150", "1992 long 150", "2001 long 1"));
}

TEST_F(CameraTagTest, DescriptionShowsWhatTheChoicesUse) {
  struct Case {
    const char* what;
    // Applied on top of the initial settings, so a case names just what it changes.
    std::vector<std::pair<LONG, LONG>> settings;
    // The full list of hidden elements in description order. Against the defaults, tone mapping
    // 1948 hides 1951 instead of 1941, aperture shape 1965 reveals 1972 and shape 1966 reveals
    // 1973, while the render region reveals 1993.
    std::vector<LONG> hidden;
  };
  // 1996 is hidden by the resource itself and stays so.
  const Case cases[] = {
      {"defaults", {}, {1996, 1941, 1984, 1985, 1972, 1973, 1993}},
      {"camera tone mapping", {{CAMERATAG_TONEMAPPING, 1948}}, {1996, 1951, 1984, 1985, 1972, 1973, 1993}},
      {"linear tone mapping", {{CAMERATAG_TONEMAPPING, 1946}}, {1996, 1950, 1952, 1941, 1984, 1985, 1972, 1973, 1993}},
      {"unknown tone mapping keeps the resource's",
       {{CAMERATAG_TONEMAPPING, 4242}},
       {1996, 1984, 1985, 1972, 1973, 1993}},
      {"generated aperture", {{CAMERATAG_APERTURE_SHAPE, 1965}}, {1996, 1941, 1984, 1985, 1973, 1993}},
      {"image aperture", {{CAMERATAG_APERTURE_SHAPE, 1966}}, {1996, 1941, 1984, 1985, 1972, 1993}},
      {"unknown aperture keeps the resource's", {{CAMERATAG_APERTURE_SHAPE, 7}}, {1996, 1941, 1984, 1985, 1993}},
      {"Mitchell-Netravali splat, Gaussian downsize",
       {{CAMERATAG_SPLAT_FILTER, 1974}, {CAMERATAG_DOWNSIZE_FILTER, 1976}},
       {1996, 1941, 1986, 1987, 1999, 1972, 1973, 1993}},
      {"radial splat, sharp downsize",
       {{CAMERATAG_SPLAT_FILTER, 1998}, {CAMERATAG_DOWNSIZE_FILTER, 1975}},
       {1996, 1941, 1984, 1985, 1986, 1987, 1999, 1972, 1973, 1993}},
      {"render region on", {{CAMERATAG_RENDER_REGION, 1}}, {1996, 1941, 1984, 1985, 1972, 1973}},
  };
  for (const Case& c : cases) {
    // A new tag for each case, so that no setting carries over to the next.
    BaseTag* tag = cameraWithTag();
    for (auto [id, value] : c.settings) tag->GetDataInstance()->SetLong(id, value);
    EXPECT_EQ(tagtest::hiddenElements(describe(tag)), c.hidden) << c.what;
  }
}

TEST_F(CameraTagTest, ResponseFunctionsAreTheChoicesUnderTheirGroup) {
  BaseTag* tag = cameraWithTag();
  Description d = describe(tag);
  const BaseContainer* element = d.GetParameterI(DescID(CAMERATAG_CRF));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(ToUtf8(element->GetString(DESC_NAME)), "Response Function");
  BaseContainer cycle = element->GetContainer(DESC_CYCLE);
  // The choices have the identifiers 0 to 57, equal to their place in the name table, so the
  // stored number can index the table directly.
  ASSERT_EQ(cycle.GetEntryCount(), 58);
  for (LONG i = 0; i < 58; ++i) {
    EXPECT_EQ(cycle.GetIndexId(i), i);
    EXPECT_EQ(ToUtf8(cycle.GetString(i)), CAMERA_RESPONSE_FUNCTIONS[i]);
  }
  EXPECT_EQ(ToUtf8(cycle.GetString(1)), "Advantix-200CD.txt");
  // The table closes with an empty name after the last choice; it is not offered in the list.
  EXPECT_EQ(std::string(CAMERA_RESPONSE_FUNCTIONS[58]), "");
  // The group is read from the list of elements, since the container checked above doesn't hold
  // it.
  for (const DescriptionElement& e : d.HostElements()) {
    if (e.id[0].id == CAMERATAG_CRF) {
      EXPECT_EQ(e.group[0].id, CAMERATAG_CRF_GROUP);
    }
  }
  // Describing the tag leaves a valid selection as it was.
  EXPECT_EQ(tag->GetDataInstance()->GetLong(CAMERATAG_CRF), 1);
}

TEST_F(CameraTagTest, PickedResponseFileSelectsItsNameAndIsForgotten) {
  struct Case {
    const char* what;
    LONG stored;
    const char* picked;  // null: none picked
    // What the container must hold after the description. Only the file name counts, in any case
    // of letters: a path ending in PORTRA-800cd.TXT selects 57. A stored number outside 0 to 57,
    // such as 58 or -1, becomes 0, while an unknown or empty file name leaves 12 in place.
    LONG selected;
  };
  const Case cases[] = {
      {"exact name", 1, "Portra-800CD.txt", 57},
      {"a path, letters in another case", 3, "/data/camera_response_functions/PORTRA-800cd.TXT", 57},
      {"first entry", 30, "advantix-100cd.txt", 0},
      {"a file outside the list keeps the selection", 12, "/elsewhere/my-curve.txt", 12},
      {"an empty pick keeps the selection", 12, "", 12},
      {"beyond the list", 58, nullptr, 0},
      {"negative", -1, nullptr, 0},
      {"last", 57, nullptr, 57},
  };
  for (const Case& c : cases) {
    BaseTag* tag = cameraWithTag();
    BaseContainer* data = tag->GetDataInstance();
    data->SetLong(CAMERATAG_CRF, c.stored);
    if (c.picked) data->SetFilename(CAMERATAG_CRF_FILE, Filename(c.picked));
    // Called for its effect on the container; the description itself is not used.
    describe(tag);
    EXPECT_EQ(data->GetLong(CAMERATAG_CRF), c.selected) << c.what;
    // The picked file must leave the container. If it stayed, the next description would select it
    // again over a choice made by hand since.
    EXPECT_EQ(data->GetDataPointer(CAMERATAG_CRF_FILE), nullptr) << c.what;
  }
}

TEST_F(CameraTagTest, DescriptionWithoutTheResponseElementIsLeftAlone) {
  BaseTag* tag = cameraWithTag();
  // Both values would change in a normal description: 99 lies beyond the list and would become 0,
  // and the file name would select 57.
  tag->GetDataInstance()->SetLong(CAMERATAG_CRF, 99);
  tag->GetDataInstance()->SetFilename(CAMERATAG_CRF_FILE, Filename("Portra-800CD.txt"));
  // A description that lacks the element: the choice and the picked file stay untouched.
  Description empty;
  LONG flags = 0;
  auto* data = static_cast<CameraTag*>(tag->GetNodeData());
  // Works on a copy of the tag's record and registers it again with another tag's resource, so the
  // same node data meets a description without the response element.
  PluginRecord record = *HostState::get().findPlugin(ID_CAMERA_TAG);
  record.description = "TMyExitPortal";
  HostState::get().registerPlugin(record);
  // A missing element is no failure: the description still counts as loaded.
  EXPECT_TRUE(data->GetDDescription(tag, &empty, flags));
  EXPECT_EQ(tag->GetDataInstance()->GetLong(CAMERATAG_CRF), 99);
  EXPECT_NE(tag->GetDataInstance()->GetDataPointer(CAMERATAG_CRF_FILE), nullptr);
  EXPECT_EQ(flags, DESCFLAGS_DESC_LOADED);

  // A missing resource fails the description.
  record.description = "NoSuchDescription";
  HostState::get().registerPlugin(record);
  Description none;
  // A resource that can't be loaded must be reported to the host, unlike the missing element
  // above.
  EXPECT_FALSE(data->GetDDescription(tag, &none, flags));
}

TEST_F(CameraTagTest, ObstacleMapFileIsEditableOnlyWithTheMap) {
  BaseTag* tag = cameraWithTag();
  auto* data = static_cast<CameraTag*>(tag->GetNodeData());
  GeData unused;
  // The obstacle map is off in a new tag, so its file starts out locked.
  EXPECT_FALSE(data->GetDEnabling(tag, DescID(CAMERATAG_OBSTACLE_MAP_FILE), unused, 0, nullptr));
  tag->GetDataInstance()->SetBool(CAMERATAG_OBSTACLE_MAP, TRUE);
  EXPECT_TRUE(data->GetDEnabling(tag, DescID(CAMERATAG_OBSTACLE_MAP_FILE), unused, 0, nullptr));
  tag->GetDataInstance()->SetBool(CAMERATAG_OBSTACLE_MAP, FALSE);
  // The map is off again, yet the aperture image stays editable: the switch governs the obstacle
  // file alone.
  EXPECT_TRUE(data->GetDEnabling(tag, DescID(CAMERATAG_APERTURE_IMAGE_FILE), unused, 0, nullptr));
  // Without a node the answer is no, even for a parameter that was editable a line earlier.
  EXPECT_FALSE(data->GetDEnabling(nullptr, DescID(CAMERATAG_APERTURE_IMAGE_FILE), unused, 0, nullptr));

  // Parameters read and written through the host are the container's.
  GeData speed;
  ASSERT_TRUE(tag->GetParameter(DescID(CAMERATAG_SHUTTER_SPEED), speed));
  EXPECT_EQ(speed.GetReal(), 500.0f);
  ASSERT_TRUE(tag->SetParameter(DescID(CAMERATAG_F_NUMBER), GeData(Real(2.8f))));
  EXPECT_EQ(tag->GetDataInstance()->GetReal(CAMERATAG_F_NUMBER), 2.8f);
  // A message the tag doesn't know is answered with true.
  EXPECT_TRUE(tag->Message(12345));
  EXPECT_EQ(data->Execute(static_cast<PluginTag*>(tag), doc(), camera_, nullptr, 0, 0), EXECUTION_RESULT_OK);
}

class CameraTagDrawTest : public CameraTagTest {
 protected:
  CameraTagDrawTest() {
    // The image size comes from the document's render data. 800 x 400 is twice the view set below,
    // so image pixels and view pixels can't be confused in the results.
    RenderData* rd = RenderData::Alloc();
    rd->GetDataInstance()->SetLong(RDATA_XRES, 800);
    rd->GetDataInstance()->SetLong(RDATA_YRES, 400);
    doc()->InsertRenderData(rd);
    tag_ = cameraWithTag();
    BaseContainer* data = tag_->GetDataInstance();
    data->SetBool(CAMERATAG_RENDER_REGION, TRUE);
    data->SetLong(CAMERATAG_REGION_X1, 100);
    data->SetLong(CAMERATAG_REGION_Y1, 50);
    data->SetLong(CAMERATAG_REGION_X2, 300);
    data->SetLong(CAMERATAG_REGION_Y2, 250);
    bd_ = doc()->GetActiveBaseDraw();
    // The frame is drawn only in a view that looks through the tag's own camera.
    bd_->SetSceneCamera(camera_);
    bd_->HostSetFrame(0, 0, 400, 200);
    // Empties the log, so that it holds nothing from the set-up.
    bd_->HostClearDrawLog();
  }

  // A null op stands for the tag's camera, the one object the frame is drawn for.
  Bool draw(BaseObject* op = nullptr) {
    BaseDrawHelp bh(bd_, doc());
    bd_->HostBeginDraw();
    return static_cast<CameraTag*>(tag_->GetNodeData())
        ->Draw(static_cast<PluginTag*>(tag_), op ? op : camera_, bd_, &bh);
  }

  // The four lines of the frame, or a note of what else was drawn.
  std::vector<std::string> frame() {
    // Keeps the order of the calls. A call of another kind becomes its own line instead of being
    // skipped, so unexpected drawing fails the comparison.
    std::vector<std::string> out;
    for (const DrawRecord& r : bd_->HostDrawLog()) {
      if (r.call == DrawCall::Pen) {
        out.push_back("pen " + tagtest::realText(r.pen.x) + " " + tagtest::realText(r.pen.y) + " " +
                      tagtest::realText(r.pen.z));
      } else if (r.call == DrawCall::DrawParam) {
        out.push_back("setting " + std::to_string(r.value) + " = " + std::to_string(r.data.GetLong()));
      } else if (r.call == DrawCall::Line2D) {
        out.push_back(tagtest::realText(r.points[0].x) + "," + tagtest::realText(r.points[0].y) + " - " +
                      tagtest::realText(r.points[1].x) + "," + tagtest::realText(r.points[1].y));
      } else {
        out.push_back("other call");
      }
    }
    return out;
  }

  BaseTag* tag_ = nullptr;
  BaseDraw* bd_ = nullptr;
};

TEST_F(CameraTagDrawTest, RegionFrameFollowsTheSafeFrame) {
  struct Case {
    const char* what;
    LONG from, to, orientation;
    // With the safe frame 400 pixels wide for 800 image pixels the scale is 0.5. The left edge is
    // 100 + 1 + 100 * 0.5 = 151 and the top is 50 * 0.5 = 25. For the height the start and the
    // extra pixel go to y instead: 20 + 1 + 25 = 46, with x at 50. Without a safe frame the
    // region's numbers are used unscaled.
    std::vector<std::string> lines;
  };
  // Image 800 x 400 in a view 400 x 200 pixels; region (100, 50) - (300, 250).
  const Case cases[] = {
      {"safe frame across the width from 100 to 500",
       100,
       500,
       SAFEFRAME_WIDTH,
       {"151,25 - 251,25", "151,125 - 251,125", "151,25 - 151,125", "251,25 - 251,125"}},
      {"safe frame across the height from 20 to 220",
       20,
       220,
       SAFEFRAME_HEIGHT,
       {"50,46 - 150,46", "50,146 - 150,146", "50,46 - 50,146", "150,46 - 150,146"}},
      {"no safe frame: image pixels",
       0,
       0,
       0,
       {"100,50 - 300,50", "100,250 - 300,250", "100,50 - 100,250", "300,50 - 300,250"}},
  };
  for (const Case& c : cases) {
    bd_->HostSetSafeFrame(c.from, c.to, c.orientation);
    // Otherwise the lines of the previous case would still stand in the log.
    bd_->HostClearDrawLog();
    EXPECT_TRUE(draw()) << c.what;
    // The pen colour and the draw setting come before the four lines, and the comparison includes
    // that order.
    std::vector<std::string> expected = {"pen 1 0 0", "setting 1 = 20"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(frame(), expected) << c.what;
  }
}

TEST_F(CameraTagDrawTest, MissingCornersDrawAtTheirReadDefaults) {
  BaseContainer* data = tag_->GetDataInstance();
  // With the entries gone, x reads as 10 and y as 20, so both corners coincide and the four lines
  // shrink to points that are still drawn. These differ from the values Init writes.
  for (LONG id : {CAMERATAG_REGION_X1, CAMERATAG_REGION_X2, CAMERATAG_REGION_Y1, CAMERATAG_REGION_Y2})
    data->RemoveData(id);
  bd_->HostSetSafeFrame(0, 0, 0);
  EXPECT_TRUE(draw());
  EXPECT_THAT(frame(), ElementsAre("pen 1 0 0", "setting 1 = 20", "10,20 - 10,20", "10,20 - 10,20", "10,20 - 10,20",
                                   "10,20 - 10,20"));
}

TEST_F(CameraTagDrawTest, NothingIsDrawnWithoutARegionOrForAnotherObject) {
  tag_->GetDataInstance()->SetBool(CAMERATAG_RENDER_REGION, FALSE);
  // Nothing to draw counts as success, unlike the failures in the next test.
  EXPECT_TRUE(draw());
  // Switched on again, so that the other object is the one remaining reason to draw nothing.
  tag_->GetDataInstance()->SetBool(CAMERATAG_RENDER_REGION, TRUE);
  BaseObject* cube = BaseObject::Alloc(Ocube);
  doc()->InsertObject(cube, nullptr, nullptr);
  EXPECT_TRUE(draw(cube));
  // A camera the view does not look through.
  bd_->SetSceneCamera(nullptr);
  EXPECT_TRUE(draw());
  // One look at the log covers the three draws above, since nothing clears it in between.
  EXPECT_TRUE(bd_->HostDrawLog().empty());
}

TEST_F(CameraTagDrawTest, NoRenderDataOrNoDocumentIsAFailure) {
  RenderData* rd = doc()->GetFirstRenderData();
  // Taken out of the document, the render data belongs to the test, which frees it below.
  rd->Remove();
  EXPECT_FALSE(draw());
  RenderData::Free(rd);
  // This tag is in no document and its region was not switched on, yet Draw fails. The document is
  // therefore checked before the region switch.
  BaseTag* loose = BaseTag::Alloc(ID_CAMERA_TAG);
  BaseDrawHelp bh(bd_, doc());
  EXPECT_FALSE(static_cast<CameraTag*>(loose->GetNodeData())->Draw(static_cast<PluginTag*>(loose), camera_, bd_, &bh));
  BaseTag::Free(loose);
  EXPECT_TRUE(bd_->HostDrawLog().empty());
}

TEST_F(CameraTagDrawTest, FocusPlaneIsAQuadAtTheFocusDistance) {
  const Matrix camera(Vector(1, 2, 3), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1));
  // A 90 degree field of view at distance 5 is 10 wide; aspect 2 makes it 5 high.
  CameraTag::drawFocusPlane(bd_, 5.0f, 1.5707964f, 2.0f, camera);
  const std::vector<DrawRecord>& log = bd_->HostDrawLog();
  // One draw setting and one quad. The setting is number 1 again, but with 150 where the region
  // frame uses 20.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].value, 1);
  EXPECT_EQ(log[0].data.GetLong(), 150);
  ASSERT_EQ(log[1].points.size(), 4u);
  // The plane's centre is the camera position moved 5 along its z axis, (1, 2, 8). Half the width
  // is 5 and half the height 2.5, which gives x from -4 to 6 and y from -0.5 to 4.5.
  const Vector expected[4] = {Vector(-4, -0.5f, 8), Vector(-4, 4.5f, 8), Vector(6, 4.5f, 8), Vector(6, -0.5f, 8)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(log[1].points[i].x, expected[i].x, 1e-5) << i;
    EXPECT_NEAR(log[1].points[i].y, expected[i].y, 1e-5) << i;
    EXPECT_NEAR(log[1].points[i].z, expected[i].z, 1e-5) << i;
    EXPECT_EQ(log[1].colours[i], Vector(0.29412f, 0.0f, 0.5098f));
  }
}

TEST_F(CameraTagTest, FreeingTheTagResetsTheCamerasScale) {
  BaseTag* tag = cameraWithTag();
  // The axes have the lengths 2, 3 and 0.5 and are turned against the world, so the check tells a
  // reset of the scale from a reset of the whole matrix.
  camera_->SetMl(Matrix(Vector(7, 8, 9), Vector(2, 0, 0), Vector(0, 0, 3), Vector(0, -0.5f, 0)));
  // Called while the tag still hangs on the camera, because the tag is all Free gets to reach it.
  static_cast<CameraTag*>(tag->GetNodeData())->Free(tag);
  // Position and directions stay; only the lengths become 1, so (0, -0.5, 0) turns into (0, -1, 0)
  // and keeps its sign.
  EXPECT_EQ(camera_->GetMl(), Matrix(Vector(7, 8, 9), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0)));

  // On any other object the tag leaves it alone.
  BaseObject* cube = BaseObject::Alloc(Ocube);
  doc()->InsertObject(cube, nullptr, nullptr);
  const Matrix scaled(Vector(), Vector(2, 0, 0), Vector(0, 2, 0), Vector(0, 0, 2));
  cube->SetMl(scaled);
  BaseTag* other = cube->MakeTag(ID_CAMERA_TAG);
  static_cast<CameraTag*>(other->GetNodeData())->Free(other);
  EXPECT_EQ(cube->GetMl(), scaled);
}

TEST_F(CameraTagTest, RegistrationAndTheMenuSeparator) {
  ASSERT_TRUE(registerMenuSeparatorCommand());
  std::vector<std::string> lines;
  // Lists everything the host holds: the tag from the fixture's constructor, then the separator. A
  // further registration would fail the comparison.
  for (const PluginRecord& r : host_.registrations()) lines.push_back(HostHarness::describeRegistration(r));
  EXPECT_THAT(lines, ElementsAre("tag 1022083 \"Zorvan Camera Tag\" info 1 icon \"CameraTag.tif\" description "
                                 "\"TCameraTag\"",
                                 "command 1022283 \"#$3 --\" info 0 help \"\""));
}

TEST(CameraTagRegistrationTest, AnEmptyNameRegistersNothing) {
  // A bare host without the fixture: resource.Init() is not called, so the tag has no name to
  // register under.
  HostHarness host;
  gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
  // Reports success although nothing is registered, so the return value alone doesn't prove that
  // the tag exists.
  EXPECT_TRUE(registerCameraTag());
  EXPECT_TRUE(host.registrations().empty());
  // The path is a global that outlives this host, so it is cleared for the tests that follow.
  gPluginPath = Filename();
}

}  // namespace

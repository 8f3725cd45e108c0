// The render-settings video post: the parameters a new one holds, its description for the choices the user
// makes, the GPU device choice, the enabling of its parameters, the effects of switching the GPU on and of
// linking a background material, and the marking of that material.
#include "platform/host/BaseMaterial.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostState.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/RenderData.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"
#include "source/object/ZorvanMessageData.h"
#include "source/object/ZorvanRenderSettings.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/TagTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// The device list and the edition flag are globals that the plug-in reads, so the fixture puts
// them back after each test. Tests make posts with newVideoPost, change their containers, and then
// ask for the description or the enabling.
class RenderSettingsTest : public tagtest::TagPluginTest {
 protected:
  RenderSettingsTest() {
    // Taken before a test can call setDevices, so the destructor can restore the list that was
    // there.
    savedDevices_ = gGpuDevices;
    EXPECT_TRUE(registerZorvanRenderSettings());
  }
  ~RenderSettingsTest() override {
    gGpuDevices = savedDevices_;
    // Reset to 0, not to a saved value, so a test that switched the edition on cannot affect the
    // next one.
    gIsRtEdition = 0;
    // Set only if newVideoPost did not get as far as handing the post over. After that the render
    // data owns it, and freeing it here would free it twice.
    if (videoPost_) PluginVideoPost::Free(videoPost_);
  }

  // A new video post in the document's render data, as the user adds one.
  PluginVideoPost* newVideoPost() {
    // The member holds the post until it is inserted, so the destructor can still free it if
    // something fails in between.
    videoPost_ = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
    EXPECT_NE(videoPost_, nullptr);
    RenderData* rd = doc()->GetActiveRenderData();
    // The first call may find no active render data and makes one. Later calls in the same test
    // reuse it, so the loops below add several posts to the same render data.
    if (!rd) {
      rd = RenderData::Alloc();
      doc()->InsertRenderData(rd);
      doc()->SetActiveRenderData(rd);
    }
    rd->InsertVideoPost(videoPost_);
    // The pointer is copied first because the member is cleared before returning.
    PluginVideoPost* vp = videoPost_;
    videoPost_ = nullptr;  // the document owns it now
    return vp;
  }

  // Replaces the global list instead of adding to it, so the indices in a test count from the
  // first device given here.
  static void setDevices(std::initializer_list<GpuDeviceInfo> devices) {
    gGpuDevices = Zorvan::Vector<GpuDeviceInfo>();
    for (const GpuDeviceInfo& device : devices) gGpuDevices.push_back(device);
  }

  // Asks the node data directly, with an empty value and no item description, so a test steers the
  // answer through the post's container.
  static Bool enabled(PluginVideoPost* vp, LONG id) {
    return vp->GetNodeData()->GetDEnabling(vp, DescID(DescLevel(id)), GeData(), 0, nullptr);
  }

 private:
  Zorvan::Vector<GpuDeviceInfo> savedDevices_;
  PluginVideoPost* videoPost_ = nullptr;
};

TEST_F(RenderSettingsTest, RegistersAsVideoPostWithItsDescription) {
  // The fixture's constructor has already registered the plug-in, so the record only has to be
  // looked up.
  auto rec = HostState::get().findPlugin(ID_ZORVAN_RENDER_SETTINGS);
  ASSERT_TRUE(rec.has_value());
  EXPECT_EQ(rec->kind, PluginKind::VideoPost);
  EXPECT_EQ(ToUtf8(rec->name), "Zorvan Renderer");
  EXPECT_EQ(rec->info, 8);
  EXPECT_EQ(ToUtf8(rec->description), "ozorvanrendersettings");
  EXPECT_EQ(rec->diskLevel, 0);
  EXPECT_EQ(rec->priority, 100);
}

TEST_F(RenderSettingsTest, InitWritesEveryParameterWithItsDefault) {
  // Must come before the post is made, since the defaults are written then; the count comes back
  // as the 6 expected for parameter 1357.
  HostState::get().setProcessorCount(6);
  PluginVideoPost* vp = newVideoPost();
  const BaseContainer& bc = *vp->GetDataInstance();
  // The order of the entries does not matter, but the set must match exactly: a default that is
  // added, dropped or changed in Init needs the same change in this list.
  EXPECT_THAT(tagtest::containerLines(bc), UnorderedElementsAreArray({
                                               "1303 real 2.4",
                                               "1330 long 10000",
                                               "1331 long 1000",
                                               "1332 real -1",
                                               "1333 long 1",
                                               "1334 long 1336",
                                               "1340 real 1",
                                               "1350 real 0.4",
                                               "1351 real 0.01",
                                               "1352 long 1",
                                               "1353 real 60",
                                               "1354 real 300",
                                               "1355 long 0",
                                               "1356 long 0",
                                               "1357 long 6",
                                               "1358 long 1",
                                               "1359 long 0",
                                               "1361 long 0",
                                               "1362 long 800",
                                               "1368 long 1379",
                                               "1381 long 0",
                                               "1382 real -1",
                                               "1383 long 1",
                                               "1386 long 1389",
                                               "1392 long 0",
                                               "1393 filename \"\"",
                                               "1394 long 0",
                                               "1397 long 0",
                                               "1398 long 0",
                                               "1399 long 1",
                                               "1400 long 0",
                                               "1402 long 0",
                                               "1403 long 7100",
                                               "1408 long 0",
                                               "1410 string \"Layer 1\"",
                                               "1411 string \"Layer 2\"",
                                               "1412 string \"Layer 3\"",
                                               "1413 string \"Layer 4\"",
                                               "1414 string \"Layer 5\"",
                                               "1415 string \"Layer 6\"",
                                               "1416 string \"Layer 7\"",
                                               "1417 string \"Layer 8\"",
                                               "1418 string \"Layer 9\"",
                                               "1419 string \"Layer 10\"",
                                               "1420 long 0",
                                               "1424 vector 0.71 0.62 0.53",
                                               "1426 long 0",
                                               "1428 long 0",
                                               "1429 long 0",
                                               "1430 long 1",
                                               "1431 long 1",
                                               "1433 long 0",
                                               "1434 long 1",
                                               "1435 long 0",
                                               "1436 long -1",
                                               "1437 long 1",
                                           }));
  // Neither links nor the output settings are written.
  for (LONG id : {ZORVAN_RS_SUN_DIRECTION_OBJECT, ZORVAN_RS_BACKGROUND_MATERIAL, ZORVAN_RS_SET_OUTPUT_PATH,
                  ZORVAN_RS_OUTPUT_FILE, ZORVAN_RS_OUTPUT_NEXT_TO_SCENE})
    EXPECT_EQ(bc.GetDataPointer(id), nullptr) << id;
  // The GPU device goes in through the boolean setter and comes back as the index -1; the periods are reals
  // that the export reads as whole seconds.
  EXPECT_EQ(bc.GetBool(ZORVAN_RS_GPU_DEVICE), -1);
  EXPECT_EQ(bc.GetLong(ZORVAN_RS_DISPLAY_PERIOD), 60);
  EXPECT_EQ(bc.GetLong(ZORVAN_RS_IMAGE_SAVE_PERIOD), 300);
}

TEST_F(RenderSettingsTest, SceneUnitFollowsTheHostUnit) {
  // Preferences 1 to 4 map to 1386 plus the preference, so 3 gives 1389. Values outside that
  // range, here 0 and 7, fall back to the custom unit 1391.
  const std::pair<LONG, LONG> cases[] = {{1, 1387}, {2, 1388}, {3, 1389}, {4, 1390}, {0, 1391}, {7, 1391}};
  for (auto [preference, unit] : cases) {
    // The preference is set before the post is made because the unit is chosen at that moment;
    // each case therefore needs a new post.
    host_.worldPreferences().SetLong(WPREF_UNITS_BASIC, preference);
    PluginVideoPost* vp = newVideoPost();
    EXPECT_EQ(vp->GetDataInstance()->GetLong(ZORVAN_RS_SCENE_UNIT), unit) << preference;
    // The scale stays 1 in each case, including those that end up with the custom unit.
    EXPECT_EQ(vp->GetDataInstance()->GetReal(ZORVAN_RS_CUSTOM_UNIT_SCALE), 1.0f);
  }
}

// Each case gives the complete set of hidden ids. Environment 1364 takes 1367 off the default set,
// 1365 takes 1366 off, and the unknown value 5 takes off both. The custom unit reveals 1340, the
// thread setting reveals 1357, and the RT edition hides 1355, 1356, 1401 and 1409 as well.
TEST_F(RenderSettingsTest, DescriptionShowsWhatTheChoicesUse) {
  struct Case {
    const char* what;
    std::vector<std::pair<LONG, LONG>> settings;
    bool rtEdition;
    std::vector<LONG> hidden;
  };
  // 1359, 1399 and 1400 are hidden by the resource itself; 1433 always.
  const Case cases[] = {
      {"defaults", {}, false, {1359, 1367, 1366, 1340, 1433, 1399, 1400, 1357}},
      {"sun and sky", {{ZORVAN_RS_ENVIRONMENT, 1364}}, false, {1359, 1366, 1340, 1433, 1399, 1400, 1357}},
      {"background material", {{ZORVAN_RS_ENVIRONMENT, 1365}}, false, {1359, 1367, 1340, 1433, 1399, 1400, 1357}},
      {"unknown environment", {{ZORVAN_RS_ENVIRONMENT, 5}}, false, {1359, 1340, 1433, 1399, 1400, 1357}},
      {"custom unit, own thread count",
       {{ZORVAN_RS_SCENE_UNIT, 1391}, {ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, 0}},
       false,
       {1359, 1367, 1366, 1433, 1399, 1400}},
      {"RT edition", {}, true, {1359, 1355, 1356, 1367, 1366, 1340, 1433, 1399, 1400, 1401, 1409, 1357}},
  };
  for (const Case& c : cases) {
    PluginVideoPost* vp = newVideoPost();
    // Written straight into the container, so what SetParameter does besides storing a value plays
    // no part here.
    for (auto [id, value] : c.settings) vp->GetDataInstance()->SetLong(id, value);
    // Written in each round, also as 0, and before describe, which is where the flag takes effect.
    // The post itself is made earlier, so the RT case still starts from the ordinary defaults.
    gIsRtEdition = c.rtEdition ? 1 : 0;
    Description d = describe(vp);
    std::vector<LONG> hidden = tagtest::hiddenElements(d);
    EXPECT_THAT(hidden, UnorderedElementsAreArray(c.hidden)) << c.what;
  }
}

TEST_F(RenderSettingsTest, GpuDeviceChoiceListsTheDevicesAndKeepsAValidIndex) {
  // The second member selects the suffix of the label: 1 reads as CUDA and 2 as OpenCL in the
  // cycle expected below.
  setDevices({{Zorvan::String("A"), 1}, {Zorvan::String("B"), 2}});
  // Pairs of stored and kept index. With two devices, 2 is one past the end and -1 is the value
  // Init leaves, so both become 0, while 1 and 0 are valid and stay.
  const std::pair<LONG, LONG> stored[] = {{2, 0}, {-1, 0}, {1, 1}, {0, 0}};
  for (auto [index, kept] : stored) {
    PluginVideoPost* vp = newVideoPost();
    vp->GetDataInstance()->SetBool(ZORVAN_RS_GPU_DEVICE, index);
    // Building the description also corrects the stored index, so the container has to be read
    // after this call.
    Description d = describe(vp);
    EXPECT_EQ(vp->GetDataInstance()->GetLong(ZORVAN_RS_GPU_DEVICE), kept) << index;

    const auto& elements = d.HostElements();
    // The raw element list is searched because the test also checks the group and data type, which
    // the settings container alone would not give.
    auto it = std::find_if(elements.begin(), elements.end(),
                           [](const DescriptionElement& e) { return e.id[0].id == ZORVAN_RS_GPU_DEVICE; });
    // Stops the test here, since the lines below dereference the iterator.
    ASSERT_NE(it, elements.end());
    EXPECT_EQ(it->group[0].id, DESC_VIDEOPOST_GROUP);
    EXPECT_EQ(it->id[0].dtype, DTYPE_LONG);
    EXPECT_EQ(ToUtf8(it->settings.GetString(DESC_NAME)), "GPU Device");
    const BaseContainer cycle = it->settings.GetContainer(DESC_CYCLE);
    // The entry ids are positions in the device list, so the stored index picks its entry
    // directly.
    EXPECT_THAT(tagtest::containerLines(cycle), ElementsAre("0 string \"A CUDA\"", "1 string \"B OpenCL\""));
  }
}

TEST_F(RenderSettingsTest, WithoutDevicesTheChoiceIsEmptyAndTheIndexZero) {
  // The list is emptied explicitly, as the machine running the test may have devices of its own.
  setDevices({});
  PluginVideoPost* vp = newVideoPost();
  Description d = describe(vp);
  // The -1 from Init becomes 0 even though there is no device that 0 could name.
  EXPECT_EQ(vp->GetDataInstance()->GetLong(ZORVAN_RS_GPU_DEVICE), 0);
  const BaseContainer* element = d.GetParameterI(DescID(DescLevel(ZORVAN_RS_GPU_DEVICE)));
  // The element must exist without devices too; only its choices are missing.
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetContainer(DESC_CYCLE).GetEntryCount(), 0);
}

TEST_F(RenderSettingsTest, EnablingFollowsTheSwitches) {
  // The settings are laid over the defaults of a new post, so an empty list asks about the
  // defaults themselves.
  struct Case {
    LONG id;
    std::vector<std::pair<LONG, LONG>> settings;
    bool enabled;
  };
  // The Metropolis values are enabled for render modes 1337 and 1338, but not for 1335 or the
  // default. A file parameter needs its own switch on and its "next to" switch off.
  // ZORVAN_RS_OUTPUT_NEXT_TO_SCENE needs both the output path and scene saving switched on, yet
  // when set it disables the output file even while scene saving is off.
  const Case cases[] = {
      {ZORVAN_RS_TURBIDITY, {}, false},  // captured-simulation sky is on by default
      {ZORVAN_RS_EXTRA_ATMOSPHERIC, {{ZORVAN_RS_CAPTURED_SIMULATION_SKY, 0}}, true},
      {ZORVAN_RS_LARGE_MUTATION_PROB, {}, false},  // bidirectional by default
      {ZORVAN_RS_MAX_CHANGE, {{ZORVAN_RS_RENDER_MODE, 1337}}, true},
      {ZORVAN_RS_MAX_NUM_CONSEC_REJECTIONS, {{ZORVAN_RS_RENDER_MODE, 1338}}, true},
      {ZORVAN_RS_MAX_CHANGE, {{ZORVAN_RS_RENDER_MODE, 1335}}, false},
      {ZORVAN_RS_RENDER_MODE, {}, true},
      {ZORVAN_RS_RENDER_MODE, {{ZORVAN_RS_GPU, 1}}, false},
      {ZORVAN_RS_DISABLED_1361, {}, false},
      {ZORVAN_RS_SCENE_FILE, {}, false},
      {ZORVAN_RS_SCENE_FILE, {{ZORVAN_RS_SAVE_SCENE, 1}}, true},
      {ZORVAN_RS_SCENE_FILE, {{ZORVAN_RS_SAVE_SCENE, 1}, {ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT, 1}}, false},
      {ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT, {}, false},
      {ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT, {{ZORVAN_RS_SAVE_SCENE, 1}}, true},
      {ZORVAN_RS_OUTPUT_FILE, {}, false},
      {ZORVAN_RS_OUTPUT_FILE, {{ZORVAN_RS_SET_OUTPUT_PATH, 1}}, true},
      {ZORVAN_RS_OUTPUT_FILE, {{ZORVAN_RS_SET_OUTPUT_PATH, 1}, {ZORVAN_RS_OUTPUT_NEXT_TO_SCENE, 1}}, false},
      {ZORVAN_RS_OUTPUT_NEXT_TO_SCENE, {{ZORVAN_RS_SET_OUTPUT_PATH, 1}}, false},
      {ZORVAN_RS_OUTPUT_NEXT_TO_SCENE, {{ZORVAN_RS_SET_OUTPUT_PATH, 1}, {ZORVAN_RS_SAVE_SCENE, 1}}, true},
      {ZORVAN_RS_CLAY_COLOUR, {}, false},
      {ZORVAN_RS_CLAY_COLOUR, {{ZORVAN_RS_CLAY_RENDER, 1}}, true},
      {ZORVAN_RS_GPU_DEVICE, {}, false},
      {ZORVAN_RS_GPU_DEVICE, {{ZORVAN_RS_GPU, 1}}, true},
      {ZORVAN_RS_HALT_TIME, {}, true},
  };
  for (const Case& c : cases) {
    PluginVideoPost* vp = newVideoPost();
    // Storing ZORVAN_RS_GPU this way does not change the render mode, as SetParameter would, so
    // the cases test the enabling rule alone.
    for (auto [id, value] : c.settings) vp->GetDataInstance()->SetLong(id, value);
    EXPECT_EQ(enabled(vp, c.id), c.enabled ? TRUE : FALSE) << c.id;
  }
  // With no render mode stored the Metropolis values count as editable.
  PluginVideoPost* vp = newVideoPost();
  // Removing the entry differs from storing a mode: the rule then finds no value at all.
  vp->GetDataInstance()->RemoveData(ZORVAN_RS_RENDER_MODE);
  EXPECT_TRUE(enabled(vp, ZORVAN_RS_LARGE_MUTATION_PROB));
  // Without a node the answer is FALSE, even for the halt time, which the table above expects to
  // be enabled.
  EXPECT_FALSE(vp->GetNodeData()->GetDEnabling(nullptr, DescID(DescLevel(ZORVAN_RS_HALT_TIME)), GeData(), 0, nullptr));
}

TEST_F(RenderSettingsTest, SwitchingTheGpuOnSelectsPathTracing) {
  PluginVideoPost* vp = newVideoPost();
  // Goes through SetParameter, not the container, because the change of render mode is a reaction
  // to the parameter being set.
  ASSERT_TRUE(vp->SetParameter(DescID(DescLevel(ZORVAN_RS_GPU)), GeData(LONG(1))));
  // A new post starts in bidirectional mode, so this value can only come from the switch.
  EXPECT_EQ(vp->GetDataInstance()->GetLong(ZORVAN_RS_RENDER_MODE), ZORVAN_RS_RENDER_MODE_PATH_TRACING);
  EXPECT_EQ(vp->GetDataInstance()->GetBool(ZORVAN_RS_GPU), TRUE);
  EXPECT_FALSE(enabled(vp, ZORVAN_RS_RENDER_MODE));

  ASSERT_TRUE(vp->SetParameter(DescID(DescLevel(ZORVAN_RS_GPU)), GeData(LONG(0))));
  // Switching the GPU off does not bring the earlier mode back; it only makes the mode editable
  // again.
  EXPECT_EQ(vp->GetDataInstance()->GetLong(ZORVAN_RS_RENDER_MODE), ZORVAN_RS_RENDER_MODE_PATH_TRACING);
  EXPECT_TRUE(enabled(vp, ZORVAN_RS_RENDER_MODE));
}

TEST_F(RenderSettingsTest, BackgroundMaterialWithoutEmissionDrawsTheWarning) {
  // The fixture registers the render settings only. The custom material must be registered before
  // it can be allocated, and the message plug-in before a warning can become a dialog.
  ASSERT_TRUE(registerCustomZorvanMaterial());
  ASSERT_TRUE(registerZorvanMessageData());
  BaseMaterial* standard = BaseMaterial::Alloc(Mmaterial);
  BaseMaterial* emitting = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  BaseMaterial* dark = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  // Emission is switched on in this one alone; dark keeps what its Init gave it.
  emitting->GetDataInstance()->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  for (BaseMaterial* m : {standard, emitting, dark}) doc()->InsertMaterial(m);
  PluginVideoPost* vp = newVideoPost();

  // The host's standard material draws the warning as well, so having emission on in a custom
  // material is the one case here that stays quiet.
  const std::pair<BaseMaterial*, bool> cases[] = {{standard, true}, {emitting, false}, {dark, true}};
  // A running total, because the harness keeps the dialogs of earlier rounds: the expected counts
  // are 1, 1 and 2.
  size_t warnings = 0;
  for (auto [material, warned] : cases) {
    ASSERT_TRUE(vp->SetParameter(DescID(DescLevel(ZORVAN_RS_BACKGROUND_MATERIAL)), GeData(material)));
    // The link is kept either way.
    EXPECT_EQ(vp->GetDataInstance()->GetMaterialLink(ZORVAN_RS_BACKGROUND_MATERIAL, doc()), material);
    // The warning is shown only once the host's events are pumped, so the dialogs are counted
    // after this.
    host_.pumpEvents();
    if (warned) ++warnings;
    EXPECT_EQ(host_.messageDialogs().size(), warnings);
  }
  const std::string warning = "Warning:\nBackground materials must have emission enabled.";
  // One warning for standard and one for dark, with the same text.
  EXPECT_THAT(host_.messageDialogs(), ElementsAre(warning, warning));
}

TEST_F(RenderSettingsTest, MarkMessageMarksTheBackgroundMaterialOnlyWithoutData) {
  BaseMaterial* background = BaseMaterial::Alloc(Mmaterial);
  doc()->InsertMaterial(background);
  // Starts with another bit set, so the test can tell adding the mark from overwriting the bits: 1
  // | 4 is 5, while a plain assignment would leave 4.
  background->SetAllBits(1);
  PluginVideoPost* vp = newVideoPost();
  // Linked through the container, so the emission check that SetParameter brings with it does not
  // run.
  vp->GetDataInstance()->SetLink(ZORVAN_RS_BACKGROUND_MATERIAL, background);

  int data = 0;
  // With data attached the message is still answered with TRUE, but the material's bits must stay
  // at 1.
  EXPECT_TRUE(vp->Message(MSG_MARK_MATERIALS, &data));
  EXPECT_EQ(background->GetAllBits(), 1);
  EXPECT_TRUE(vp->Message(MSG_MARK_MATERIALS, nullptr));
  EXPECT_EQ(background->GetAllBits(), 1 | 4);

  // Without a background material the message is answered all the same.
  vp->GetDataInstance()->RemoveData(ZORVAN_RS_BACKGROUND_MATERIAL);
  EXPECT_TRUE(vp->Message(MSG_MARK_MATERIALS, nullptr));
}

}  // namespace

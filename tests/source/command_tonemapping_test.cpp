// The tonemapping command and its dialog on a render started the way the in-host render starts one: the values
// the dialog shows after its initialisation, what each user action writes into the render's nodes, the light-layer
// rows, the RT edition and the refresh for a new render. Renders run through the real renderer binding on the
// stand-in library in the plug-in's folder.
#include "platform/host/CommandData.h"
#include "platform/host/GeDialog.h"
#include "platform/host/HostState.h"
#include "sdk/render/TestScene.h"
#include "sdk/render/ZorvanContext.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/command/LightLayerColour.h"
#include "source/command/TonemappingCommand.h"
#include "source/command/TonemappingDialogIds.h"
#include "tests/source/ActiveRenderSupport.h"
#include "tests/source/TagTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The response-function names, in their order.
const char* const kResponseFunctions =
    "Advantix-100CD.txt Advantix-200CD.txt Advantix-400CD.txt agfachrome-ctpecisa-200CD.txt "
    "agfachrome-ctprecisa-100CD.txt agfachrome-rsx2-050CD.txt agfachrome-rsx2-100CD.txt agfachrome-rsx2-200CD.txt "
    "agfacolor-futura-100CD.txt agfacolor-futura-200CD.txt agfacolor-futura-400CD.txt agfacolor-futuraII-100CD.txt "
    "agfacolor-futuraII-200CD.txt agfacolor-futuraII-400C.txt agfacolor-hdc-100-plusCD.txt "
    "agfacolor-hdc-200-plusCD.txt agfacolor-hdc-400-plusCD.txt agfacolor-optimaII-100CD.txt "
    "agfacolor-optimaII-200CD.txt agfacolor-ultra-050-CD.txt agfacolor-vista-100CD.txt agfacolor-vista-200CD.txt "
    "agfacolor-vista-400CD.txt agfacolor-vista-800CD.txt agfapan-apx-025CD.txt agfapan-apx-100CD.txt "
    "agfapan-apx-400-sCD.txt agfapan-apx-400CD.txt dscs315.txt dscs315_2.txt dscs315_3.txt dscs315_4.txt "
    "dscs315_5.txt dscs315_6.txt Ektachrome-100-plusCD.txt Ektachrome-100CD.txt Ektachrome-320TCD.txt "
    "Ektachrome-400XCD.txt Ektachrome-64CD.txt Ektachrome-64TCD.txt Ektachrome-E100SCD.txt F125CD.txt F250CD.txt "
    "F400CD.txt FCICD.txt FP2900Z.txt Gold-100CD.txt Gold-200CD.txt Kodachrome-200CD.txt Kodachrome-25.txt "
    "Kodachrome-64CD.txt Max-Zoom-800CD.txt Portra-100TCD.txt Portra-160NCCD.txt Portra-160VCCD.txt "
    "Portra-400NCCD.txt Portra-400VCCD.txt Portra-800CD.txt";

// Narrowing to Real before formatting hides noise from double arithmetic: a layer weight such as
// 1.00000001 becomes the single-precision 1 and prints as "1". Exact doubles are compared
// elsewhere in the tests without this helper.
std::string realText(double v) { return tagtest::realText(Real(v)); }

// Fixture that shares the plug-in's globals with the code under test: the active render, the SDK
// context and the edition switch. Tests start a render with startRender, open the dialog with
// openDialog, act on it through its Host calls, and read both sides back as text, so that one
// comparison covers a whole group of values.
class TonemappingTest : public tagtest::TagPluginTest {
 protected:
  // The command has to be registered before openDialog can run it. The context is given an
  // application-data folder inside the temporary folder, which already exists here because members
  // are built before the constructor's body runs.
  TonemappingTest() {
    EXPECT_TRUE(registerTonemappingCommand());
    plugintest::initialiseSdkContext(pluginFolder(), folder_ / "appdata");
  }
  // Puts the globals back for the next test in this process. The active render goes first, under
  // its mutex, and then the context; the edition switch returns to 0 because one test sets it to
  // 1.
  ~TonemappingTest() override {
    {
      // The inner block ends the lock before the context is reset.
      Zorvan::Lock lock(gActiveRenderMutex);
      gActiveRender.reset();
    }
    gZorvanContext.reset();
    gIsRtEdition = 0;
  }

  // A render as the in-host render starts one, on the test scene with these light layers and the tone mapping
  // and white point given; the active render then holds it and asks open dialogs to refresh.
  static Reference<Zorvan::SceneNodeRoot> startRender(const std::vector<std::string>& layers,
                                                      void (*tonemapping)(Zorvan::SceneNodeTonemapping&) = nullptr,
                                                      std::optional<std::pair<double, double>> whitePoint = {}) {
    // The nodes are completely filled in before startActiveRender publishes the root, so a dialog
    // never sees a half-prepared scene. A caller that passes no tone mapping function and no white
    // point keeps what the test scene brings along.
    Reference<Zorvan::SceneNodeRoot> root = Zorvan::buildTestScene(32, 24);
    Zorvan::Vector<Reference<Zorvan::LayerSetting>> settings;
    // Each layer starts with weights of 1, 1, 1 and a gain of 1. Later checks rely on this
    // baseline to tell a layer the dialog has written from one it left alone.
    for (const std::string& name : layers)
      settings.push_back(Reference<Zorvan::LayerSetting>(new Zorvan::LayerSetting(name, Vec3d{1.0, 1.0, 1.0}, 1.0)));
    root->getRenderSettings()->setLayerSettings(settings);
    if (whitePoint) root->getRenderSettings()->setWhitePoint(whitePoint->first, whitePoint->second);
    if (tonemapping) tonemapping(*root->getTonemapping());
    plugintest::startActiveRender(root);
    return root;
  }

  // The dialog as the command opens it.
  GeDialog& openDialog() {
    // The window is looked up under the command's own id. The host keeps the dialog object across
    // a close, as the first test shows by getting the same address back, so tests hold a reference
    // and don't free it.
    EXPECT_TRUE(host_.runCommand(ID_TONEMAPPING_COMMAND));
    GeDialog* dialog = host_.openWindow(ID_TONEMAPPING_COMMAND);
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }

  // The value gadgets as "id value", in the order the dialog fills them.
  static std::vector<std::string> gadgetValues(const GeDialog& dialog) {
    std::vector<std::string> lines;
    // Tests index into the result, so this order matters: entry 0 is the tone mapping type and
    // entry 1 the scale.
    for (LONG id : {IDC_TONEMAP_TYPE, IDC_TONEMAP_SCALE, IDC_TONEMAP_PRE_SCALE, IDC_TONEMAP_POST_SCALE,
                    IDC_TONEMAP_BURN, IDC_TONEMAP_CRF, IDC_TONEMAP_FILM_ISO, IDC_TONEMAP_EV_ADJUST,
                    IDC_TONEMAP_WHITE_POINT_X, IDC_TONEMAP_WHITE_POINT_Y, IDC_TONEMAP_WHITE_BALANCE}) {
      const DialogGadget* g = dialog.HostGadget(id);
      // A missing gadget becomes a line of its own, so a failed comparison names the id instead of
      // stopping at a null pointer.
      if (!g) {
        lines.push_back(std::to_string(id) + " missing");
        continue;
      }
      // The gadget's stored type decides the format. A real prints in short form, as in "6013
      // 2.5", and the others print as whole numbers, as in "6007 6012", where 6012 is the entry
      // chosen in gadget 6007.
      const bool real = g->value.GetType() == DA_REAL;
      lines.push_back(std::to_string(id) + " " +
                      (real ? tagtest::realText(g->value.GetReal()) : std::to_string(g->value.GetLong())));
    }
    return lines;
  }

  // The light-layer rows as "title: enabled colour brightness/maximum".
  static std::vector<std::string> layerRows(const GeDialog& dialog) {
    std::vector<std::string> rows;
    // The number of rows isn't stored anywhere the test can read, so the loop probes ids upwards:
    // row i uses the three base ids plus i. The first index that lacks one of its three gadgets
    // ends the list, which gives an empty result when there are no layers.
    for (LONG i = 0;; ++i) {
      const DialogGadget* row = dialog.HostGadget(IDC_TONEMAP_LAYER_ROW_BASE + i);
      const DialogGadget* check = dialog.HostGadget(IDC_TONEMAP_LAYER_ENABLED_BASE + i);
      const DialogGadget* colour = dialog.HostGadget(IDC_TONEMAP_LAYER_VALUE_BASE + i);
      if (!row || !check || !colour) break;
      // Colour and brightness are separate parts of one gadget. White at brightness 2 with a limit
      // of 5 therefore reads "1 1 1 2/5", not "2 2 2".
      const Vector c = colour->value.GetVector();
      rows.push_back(ToUtf8(row->text) + ": " + (check->value.GetLong() ? "on " : "off ") + realText(c.x) + " " +
                     realText(c.y) + " " + realText(c.z) + " " + realText(colour->brightness) + "/" +
                     realText(colour->maxBrightness));
    }
    return rows;
  }

  // The active render's nodes as text, and their flags.
  static std::string tonemappingNode() {
    // The mutex is held while the text is built, so the fields belong to one state of the node.
    // Because std::to_string writes six decimals, the single-precision 2.3 appears as 2.300000;
    // exact equality needs a separate check.
    Zorvan::Lock lock(gActiveRenderMutex);
    const Reference<Zorvan::SceneNodeTonemapping> t = gActiveRender.sceneRoot->getTonemapping();
    return "kind " + std::to_string(t->tonemapping_type) + " scale " + std::to_string(t->scale) + " pre " +
           std::to_string(t->pre_scale) + " post " + std::to_string(t->post_scale) + " burn " +
           std::to_string(t->burn) + " iso " + std::to_string(t->film_iso) + " ev " + std::to_string(t->ev_adjust) +
           " crf " + t->response_function_path.toStdString() + " flags " + std::to_string(t->getFlags());
  }

  // Zeroing the flags of both nodes before an action means that a flag of 1 afterwards was set by
  // that action and isn't left over from an earlier one.
  static void clearFlags() {
    Zorvan::Lock lock(gActiveRenderMutex);
    gActiveRender.sceneRoot->getTonemapping()->setFlags(0);
    gActiveRender.sceneRoot->getRenderSettings()->setFlags(0);
  }

  testsupport::TemporaryFolder folder_{"zv_tonemapping"};
  testsupport::ScopedEnv log_{"ZORVAN_STANDIN_LOG", std::nullopt};
  testsupport::ScopedEnv fail_{"ZORVAN_STANDIN_FAIL", std::nullopt};
  testsupport::ScopedEnv threads_{"ZORVAN_STANDIN_THREADS", std::nullopt};
};

// No render is started here, so the enabled state and the opening of the dialog are shown not to
// depend on one.
TEST_F(TonemappingTest, CommandIsRegisteredAlwaysEnabledAndOpensTheDialogNextToTheHost) {
  auto rec = HostState::get().findPlugin(ID_TONEMAPPING_COMMAND);
  // An assertion and not an expectation, because the next statement dereferences the record.
  ASSERT_TRUE(rec.has_value());
  EXPECT_EQ(HostHarness::describeRegistration(*rec),
            "command 1023599 \"Zorvan Tonemapping\" info 536870912 icon \"tonemapping.tif\" help \"Zorvan "
            "Interactive Tonemapping Dialog\"");
  EXPECT_EQ(host_.commandState(ID_TONEMAPPING_COMMAND), CMD_ENABLED);

  GeDialog& dialog = openDialog();
  EXPECT_TRUE(dialog.HostAsync());
  EXPECT_EQ(dialog.HostDefaultWidth(), 500);
  EXPECT_EQ(dialog.HostDefaultHeight(), 100);
  EXPECT_EQ(ToUtf8(dialog.HostTitle()), "Zorvan Tonemapping");
  // The user may always close it; the host's layout puts it back.
  EXPECT_TRUE(dialog.HostRequestClose());
  EXPECT_EQ(host_.openWindow(ID_TONEMAPPING_COMMAND), nullptr);
  EXPECT_TRUE(host_.restoreCommandLayout(ID_TONEMAPPING_COMMAND));
  // Comparing addresses shows that restoring the layout reopens the existing dialog and doesn't
  // create a second one.
  ASSERT_EQ(host_.openWindow(ID_TONEMAPPING_COMMAND), &dialog);
  EXPECT_EQ(dialog.HostSubId(), 0);
}

// With no scene to read, the values come from the dialog itself. They differ from an untouched
// node's: pre-scale and EV start at 4 here, while the render tests below show 1 and 0 for them.
TEST_F(TonemappingTest, WithoutARenderTheDialogShowsTheDefaultsAndChangesGoNowhere) {
  GeDialog& dialog = openDialog();
  EXPECT_THAT(gadgetValues(dialog), ElementsAre("6007 6008", "6013 1", "6009 4", "6010 1", "6011 6", "6015 0",
                                                "6016 200", "6017 4", "6032 0.333", "6033 0.333", "6019 0"));
  // Child i is function i.
  std::string names;
  // The chosen child id serves as an index into the function list, so the ids must run from 0
  // without gaps and in the list's order. File names contain no blanks, which makes the joined
  // string unambiguous.
  const auto& children = dialog.HostGadget(IDC_TONEMAP_CRF)->children;
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i].first, LONG(i));
    names += (i ? " " : "") + ToUtf8(children[i].second);
  }
  EXPECT_EQ(names, kResponseFunctions);
  EXPECT_TRUE(layerRows(dialog).empty());
  // The list that holds the rows exists even when there are no rows to put in it.
  EXPECT_NE(dialog.HostGadget(IDC_TONEMAP_LAYER_LIST), nullptr);

  // Every gadget may be used; nothing else changes.
  EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_TYPE, GeData(LONG(IDC_TONEMAP_LINEAR))));
  EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_SCALE, GeData(Real(2.0f))));
  EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_CRF, GeData(LONG(3))));
  // Choosing a preset fills both white point gadgets, here with 0.34546 and 0.35834, even though
  // there is no render to write to.
  EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_WHITE_BALANCE, GeData(LONG(6021))));
  EXPECT_THAT(gadgetValues(dialog), ElementsAre("6007 6012", "6013 2", "6009 4", "6010 1", "6011 6", "6015 3",
                                                "6016 200", "6017 4", "6032 0.34546", "6033 0.35834", "6019 6021"));
  // The actions must neither create a scene nor print anything on the console.
  Zorvan::Lock lock(gActiveRenderMutex);
  EXPECT_FALSE(gActiveRender.sceneRoot);
  EXPECT_TRUE(host_.console().empty());
}

// Each case starts its own render and compares the freshly opened dialog with it. The cases cover
// the three kinds and three spellings of the function's path.
TEST_F(TonemappingTest, DialogShowsTheRunningRendersNodes) {
  struct Case {
    const char* what;
    void (*tonemapping)(Zorvan::SceneNodeTonemapping&);
    std::vector<std::string> gadgets;
  };
  const std::vector<Case> cases = {
      {"camera response",
       [](Zorvan::SceneNodeTonemapping& t) {
         t.tonemapping_type = Zorvan::TONEMAPPING_CAMERA;
         t.scale = 2.5;
         t.pre_scale = 0.1;  // not a single-precision number: shown as the nearest one
         t.post_scale = 3.0;
         t.burn = 7.0;
         t.film_iso = 400.0;
         t.ev_adjust = -1.5;
         // Backslashes are accepted as separators, and the folder is dropped to find the name:
         // Gold-200CD.txt is at index 47 of the list, counted from 0.
         t.response_function_path = "data\\camera_response_functions\\Gold-200CD.txt";
       },
       {"6007 6014", "6013 2.5", "6009 0.1", "6010 3", "6011 7", "6015 47", "6016 400", "6017 -1.5", "6032 0.3",
        "6033 0.31", "6019 0"}},
      {"linear, a path in other case",
       [](Zorvan::SceneNodeTonemapping& t) {
         t.tonemapping_type = Zorvan::TONEMAPPING_LINEAR;
         // Neither folder nor file name has the list's capitals, yet the path is matched to
         // Advantix-100CD.txt at index 0.
         t.response_function_path = "DATA/CAMERA_RESPONSE_FUNCTIONS/advantix-100cd.txt";
       },
       {"6007 6012", "6013 1", "6009 1", "6010 1", "6011 6", "6015 0", "6016 200", "6017 0", "6032 0.3", "6033 0.31",
        "6019 0"}},
      {"Reinhard, a name without its folder",
       [](Zorvan::SceneNodeTonemapping& t) {
         t.tonemapping_type = Zorvan::TONEMAPPING_REINHARD;
         // A bare file name is enough to find the function, here at index 13.
         t.response_function_path = "agfacolor-futuraII-400C.txt";
       },
       {"6007 6008", "6013 1", "6009 1", "6010 1", "6011 6", "6015 13", "6016 200", "6017 0", "6032 0.3", "6033 0.31",
        "6019 0"}},
  };
  for (const Case& c : cases) {
    startRender({"Sun", "Lamp"}, c.tonemapping, std::make_pair(0.3, 0.31));
    GeDialog& dialog = openDialog();
    EXPECT_THAT(gadgetValues(dialog), ElementsAreArray(c.gadgets)) << c.what;
    // The rows take their names and order from the render's layers and start switched on, white,
    // at brightness 1.
    EXPECT_THAT(layerRows(dialog), ElementsAre("Sun: on 1 1 1 1/5", "Lamp: on 1 1 1 1/5")) << c.what;
    // Closing makes the next case open the dialog again, so its values come from initialisation
    // and not from a refresh of an open dialog.
    dialog.Close();
  }
}

// The dialog first shows a valid kind and function; the node is then changed behind its back and
// the dialog initialised again. What it can't translate must keep the earlier choice: camera
// (6014) and function 57.
TEST_F(TonemappingTest, UnknownKindAndUnknownPathLeaveTheirGadgetsAlone) {
  startRender({}, [](Zorvan::SceneNodeTonemapping& t) {
    t.tonemapping_type = Zorvan::TONEMAPPING_CAMERA;
    t.response_function_path = "data/camera_response_functions/Portra-800CD.txt";
  });
  GeDialog& dialog = openDialog();
  {
    // The block gives the mutex back before InitValues reads the render again.
    Zorvan::Lock lock(gActiveRenderMutex);
    const Reference<Zorvan::SceneNodeTonemapping> t = gActiveRender.sceneRoot->getTonemapping();
    t->tonemapping_type = 999;
    t->response_function_path = "data/camera_response_functions/Portra-900CD.txt";
    // No settings node: the white point shows its default.
    gActiveRender.sceneRoot->removeChild(gActiveRender.sceneRoot->getRenderSettings().get());
  }
  EXPECT_TRUE(dialog.InitValues());
  EXPECT_THAT(gadgetValues(dialog), ElementsAre("6007 6014", "6013 1", "6009 1", "6010 1", "6011 6", "6015 57",
                                                "6016 200", "6017 0", "6032 0.333", "6033 0.333", "6019 0"));
}

// The steps build on one another, so each expected text carries the results of the earlier ones;
// reordering them changes what must be expected. A burn of 0.5 is raised to the lower limit of
// 1.001, and that value then stays through the remaining steps.
TEST_F(TonemappingTest, EachChangeIsWrittenIntoTheRendersNodesAndMarksThem) {
  startRender({"Sun"});
  GeDialog& dialog = openDialog();
  struct Step {
    const char* what;
    std::function<void(GeDialog&)> act;
    std::string tonemapping;
  };
  const std::vector<Step> steps = {
      {"linear", [](GeDialog& d) { d.HostEnter(IDC_TONEMAP_TYPE, GeData(LONG(IDC_TONEMAP_LINEAR))); },
       "kind 1000 scale 1.000000 pre 1.000000 post 1.000000 burn 6.000000 iso 200.000000 ev 0.000000 crf "
       "data/camera_response_functions/dscs315.txt flags 1"},
      {"scale typed as 2.3", [](GeDialog& d) { d.HostEnter(IDC_TONEMAP_SCALE, GeData(Real(2.3f))); },
       "kind 1000 scale 2.300000 pre 1.000000 post 1.000000 burn 6.000000 iso 200.000000 ev 0.000000 crf "
       "data/camera_response_functions/dscs315.txt flags 1"},
      {"burn below its range", [](GeDialog& d) { d.HostEnter(IDC_TONEMAP_BURN, GeData(Real(0.5f))); },
       "kind 1000 scale 2.300000 pre 1.000000 post 1.000000 burn 1.001000 iso 200.000000 ev 0.000000 crf "
       "data/camera_response_functions/dscs315.txt flags 1"},
      {"camera, the last function",
       [](GeDialog& d) {
         // This step makes two changes, and the single comparison after it sees their combined
         // result.
         d.HostEnter(IDC_TONEMAP_TYPE, GeData(LONG(IDC_TONEMAP_CAMERA)));
         d.HostEnter(IDC_TONEMAP_CRF, GeData(LONG(57)));
       },
       "kind 1002 scale 2.300000 pre 1.000000 post 1.000000 burn 1.001000 iso 200.000000 ev 0.000000 crf "
       "data/camera_response_functions/Portra-800CD.txt flags 1"},
      {"a function value past the list",
       [](GeDialog& d) {
         // SetLong stores a value that the list doesn't offer and HostPress then reports it as a
         // user action. The last valid index is 57, so 58 must leave the path from the step before
         // in place, while the node is still marked.
         d.SetLong(IDC_TONEMAP_CRF, 58);
         d.HostPress(IDC_TONEMAP_CRF);
       },
       "kind 1002 scale 2.300000 pre 1.000000 post 1.000000 burn 1.001000 iso 200.000000 ev 0.000000 crf "
       "data/camera_response_functions/Portra-800CD.txt flags 1"},
      {"film ISO and EV",
       [](GeDialog& d) {
         d.HostEnter(IDC_TONEMAP_FILM_ISO, GeData(Real(800.0f)));
         d.HostEnter(IDC_TONEMAP_EV_ADJUST, GeData(Real(-2.5f)));
       },
       "kind 1002 scale 2.300000 pre 1.000000 post 1.000000 burn 1.001000 iso 800.000000 ev -2.500000 crf "
       "data/camera_response_functions/Portra-800CD.txt flags 1"},
  };
  for (const Step& step : steps) {
    clearFlags();
    step.act(dialog);
    EXPECT_EQ(tonemappingNode(), step.tonemapping) << step.what;
  }
  // The stored doubles are the gadgets' floats, widened.
  Zorvan::Lock lock(gActiveRenderMutex);
  // The six decimals compared above can't tell 2.3 from the single-precision 2.3f, which widens to
  // about 2.29999995. Comparing the doubles exactly can.
  EXPECT_EQ(gActiveRender.sceneRoot->getTonemapping()->scale, double(2.3f));
  EXPECT_EQ(gActiveRender.sceneRoot->getTonemapping()->burn, double(1.001f));
}

// Presets and typed coordinates affect each other. A preset writes both coordinates; typing one
// coordinate leaves the other as it was and sets the preset back to 0.
TEST_F(TonemappingTest, WhitePointFollowsPresetsAndTypedValues) {
  startRender({});
  GeDialog& dialog = openDialog();
  struct Step {
    const char* what;
    std::function<void(GeDialog&)> act;
    Real x, y;
    LONG preset;
  };
  // The steps run on one dialog, so values carry over. After preset 6025, typing x as 0.3 keeps
  // that preset's y of 0.4071. After preset 6031, a y of 0.9 is cut to the upper limit of 0.46,
  // and x stays at 0.38042.
  const std::vector<Step> steps = {
      {"preset A", [](GeDialog& d) { d.HostEnter(IDC_TONEMAP_WHITE_BALANCE, GeData(LONG(6025))); }, 0.44712f, 0.4071f,
       6025},
      {"x typed", [](GeDialog& d) { d.HostEnter(IDC_TONEMAP_WHITE_POINT_X, GeData(Real(0.3f))); }, 0.3f, 0.4071f, 0},
      {"preset F11", [](GeDialog& d) { d.HostEnter(IDC_TONEMAP_WHITE_BALANCE, GeData(LONG(6031))); }, 0.38042f,
       0.37674f, 6031},
      {"y typed beyond its range", [](GeDialog& d) { d.HostEnter(IDC_TONEMAP_WHITE_POINT_Y, GeData(Real(0.9f))); },
       0.38042f, 0.46f, 0},
      {"a preset value that is no preset",
       [](GeDialog& d) {
         // 7 is set past the list's own choices. The white point then falls back to 0.31234 and
         // 0.3289, and the gadget keeps the 7.
         d.SetLong(IDC_TONEMAP_WHITE_BALANCE, 7);
         d.HostPress(IDC_TONEMAP_WHITE_BALANCE);
       },
       0.31234f, 0.3289f, 7},
  };
  for (const Step& step : steps) {
    clearFlags();
    step.act(dialog);
    // These starting values match no step's expected result, so a gadget that can't be read shows
    // up as a failure.
    Real x = 0.0f, y = 0.0f;
    LONG preset = -1;
    dialog.GetReal(IDC_TONEMAP_WHITE_POINT_X, x);
    dialog.GetReal(IDC_TONEMAP_WHITE_POINT_Y, y);
    dialog.GetLong(IDC_TONEMAP_WHITE_BALANCE, preset);
    EXPECT_EQ(x, step.x) << step.what;
    EXPECT_EQ(y, step.y) << step.what;
    EXPECT_EQ(preset, step.preset) << step.what;
    // The lock lasts until the end of this pass. It is taken after the action and released before
    // the next clearFlags, which locks the same mutex.
    Zorvan::Lock lock(gActiveRenderMutex);
    const Reference<Zorvan::SceneNodeRenderSettings> settings = gActiveRender.sceneRoot->getRenderSettings();
    EXPECT_EQ(settings->whitePoint->x, double(step.x)) << step.what;
    EXPECT_EQ(settings->whitePoint->y, double(step.y)) << step.what;
    // A white point change marks the tone mapping node as well as the settings node, although its
    // value is stored in the settings.
    EXPECT_EQ(settings->getFlags(), 1) << step.what;
    EXPECT_EQ(gActiveRender.sceneRoot->getTonemapping()->getFlags(), 1) << step.what;
  }
}

// The colour weights of the layers after the dialog applied its rows, as "name x y z".
std::vector<std::string> layerWeights() {
  // Copies the values into text under the mutex, in the order of the settings' layer list, which
  // is also the order of the dialog's rows.
  std::vector<std::string> lines;
  Zorvan::Lock lock(gActiveRenderMutex);
  for (const Reference<Zorvan::LayerSetting>& layer : gActiveRender.sceneRoot->getRenderSettings()->layerSettings)
    lines.push_back(layer->name.toStdString() + " " + realText(layer->xyz.x) + " " + realText(layer->xyz.y) + " " +
                    realText(layer->xyz.z) + " gain " + realText(layer->gain));
  return lines;
}

// Each row takes a different path: pressed without a change, switched off, and given a new
// brightness.
TEST_F(TonemappingTest, LightLayerRowsSetTheLayersColourWeights) {
  startRender({"Sun", "Lamp", "Window"});
  GeDialog& dialog = openDialog();
  EXPECT_TRUE(dialog.HostPress(IDC_TONEMAP_LAYER_ENABLED_BASE + 0) == TRUE);  // still on: white at 1
  // Switching a layer off writes weights of 0 but leaves the row's colour and brightness alone, so
  // the row can still show white at 1 while the render gets nothing from that layer.
  EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_LAYER_ENABLED_BASE + 1, GeData(LONG(0))));
  // White gives weights of 1, which the brightness multiplies: 1 times 2 is 2 in all three
  // components.
  EXPECT_TRUE(dialog.HostEnterColor(IDC_TONEMAP_LAYER_VALUE_BASE + 2, Vector(1.0f), 2.0f));
  // White is one in every component to within single precision; the gain is never touched.
  EXPECT_THAT(layerWeights(), ElementsAre("Sun 1 1 1 gain 1", "Lamp 0 0 0 gain 1", "Window 2 2 2 gain 1"));
  EXPECT_THAT(layerRows(dialog), ElementsAre("Sun: on 1 1 1 1/5", "Lamp: off 1 1 1 1/5", "Window: on 1 1 1 2/5"));
}

// Tests the conversion by itself, without dialog or render, which is why it doesn't use the
// fixture. For red, x is 1.2047844 times 0.4124564, or 0.4969210. Brightness scales the result in
// proportion, so black at 3 and white at 0 both give zero.
TEST(LightLayerColourTest, ColoursBecomeWeightsOfTheirXyz) {
  struct Case {
    Vector colour;
    Real brightness;
    Vec3d xyz;
  };
  // Worked out from the sRGB (D65) matrix and the white weights 1.2047844, 0.9483006 and 0.9088428: a pure
  // primary at gamma 2.2 keeps its white weight, so red gives 1.2047844 times the matrix's first column and blue 0.9088428 times its last.
  const Case cases[] = {
      {Vector(1.0f), 1.0f, {1.0, 1.0, 1.0}},
      {Vector(1.0f), 2.0f, {2.0, 2.0, 2.0}},
      {Vector(0.0f), 3.0f, {0.0, 0.0, 0.0}},
      {Vector(1.0f, 0.0f, 0.0f), 1.0f, {0.4969210, 0.2562250, 0.0232932}},
      {Vector(0.0f, 0.0f, 1.0f), 1.0f, {0.1639893, 0.0655957, 0.8636770}},
      {Vector(1.0f), 0.0f, {0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    const Vec3d xyz = lightLayerXyz(c.colour, c.brightness);
    // The expected numbers are rounded to seven decimals and the inputs are single precision, so
    // the comparison allows a small difference.
    EXPECT_NEAR(xyz.x, c.xyz.x, 2e-6) << c.colour.x << " " << c.colour.z << " " << c.brightness;
    EXPECT_NEAR(xyz.y, c.xyz.y, 2e-6) << c.colour.x << " " << c.colour.z << " " << c.brightness;
    EXPECT_NEAR(xyz.z, c.xyz.z, 2e-6) << c.colour.x << " " << c.colour.z << " " << c.brightness;
  }
}

TEST_F(TonemappingTest, RtEditionHasNoLayerRowsAndLeavesTheLayersAlone) {
  // The switch must be set before the dialog opens, since it decides whether the layout gets layer
  // rows. The fixture's destructor resets it.
  gIsRtEdition = 1;
  startRender({"Sun"});
  GeDialog& dialog = openDialog();
  const DialogGadget* group = dialog.HostGadget(IDC_TONEMAP_LAYERS_GROUP);
  ASSERT_NE(group, nullptr);
  // A gadget names its parent by position in the dialog's gadget array, so the group's pointer is
  // turned into its index there. The loop then shows that no gadget has the group as its parent.
  const LONG groupIndex = LONG(group - dialog.HostGadgets().data());
  for (const DialogGadget& g : dialog.HostGadgets()) EXPECT_NE(g.parent, groupIndex) << DescribeGadget(g);
  // A white point change makes the dialog write to the render, and that write must still reach the
  // settings while the layer weights stay at their starting values.
  EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_WHITE_POINT_X, GeData(Real(0.4f))));
  EXPECT_THAT(layerWeights(), ElementsAre("Sun 1 1 1 gain 1"));
  Zorvan::Lock lock(gActiveRenderMutex);
  EXPECT_EQ(gActiveRender.sceneRoot->getRenderSettings()->whitePoint->x, double(0.4f));
}

// A new render only leaves a request for a refresh; the open dialog carries it out when it next
// handles a message. The test covers both halves: nothing changes before the message, and
// everything follows the new render after it.
TEST_F(TonemappingTest, OpenDialogFollowsANewRenderAtItsNextMessage) {
  startRender({"Sun"});
  GeDialog& dialog = openDialog();
  // The first message after the open takes the pending refresh of the render it already shows.
  dialog.HostMessage(BaseContainer(1));
  EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_SCALE, GeData(Real(3.0f))));
  EXPECT_TRUE(dialog.HostEnter(IDC_TONEMAP_LAYER_ENABLED_BASE, GeData(LONG(0))));
  // Without a new render, messages leave the user's values.
  dialog.HostMessage(BaseContainer(1));
  EXPECT_EQ(gadgetValues(dialog)[1], "6013 3");
  EXPECT_THAT(layerRows(dialog), ElementsAre("Sun: off 1 1 1 1/5"));

  startRender({"Key", "Fill"}, [](Zorvan::SceneNodeTonemapping& t) {
    t.tonemapping_type = Zorvan::TONEMAPPING_LINEAR;
    t.scale = 0.5;
  });
  // The new render's scale is already 0.5, but the dialog still shows the user's 3 because no
  // message has arrived.
  EXPECT_EQ(gadgetValues(dialog)[1], "6013 3");
  dialog.HostMessage(BaseContainer(1));
  EXPECT_EQ(gadgetValues(dialog)[0], "6007 6012");
  EXPECT_EQ(gadgetValues(dialog)[1], "6013 0.5");
  // The rows are built anew for the new layers, so the switched-off state of the old first row
  // doesn't carry over to "Key".
  EXPECT_THAT(layerRows(dialog), ElementsAre("Key: on 1 1 1 1/5", "Fill: on 1 1 1 1/5"));
  // The layer group was laid out three times: at the open, at the first message and at the message
  // after the new render. The message in between had no pending refresh and adds nothing.
  EXPECT_THAT(dialog.HostLayoutChanges(),
              ElementsAre(IDC_TONEMAP_LAYERS_GROUP, IDC_TONEMAP_LAYERS_GROUP, IDC_TONEMAP_LAYERS_GROUP));
  Zorvan::Lock lock(gActiveRenderMutex);
  // The refresh clears the request; otherwise later messages would overwrite the user's values
  // again.
  EXPECT_EQ(gActiveRender.dialogRefreshPending, 0);
}

}  // namespace

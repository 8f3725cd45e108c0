// The settings dialog: its gadgets from the dialog resource with their initial values, the renderer's location
// found, asked for or refused, the browse button and the close button.
#include "platform/host/GeModalDialog.h"
#include "source/HostStringConversion.h"
#include "source/RendererLocation.h"
#include "source/command/SettingsDialog.h"
#include "tests/source/TagTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using testsupport::TemporaryFolder;

// The tests compare this id in decimal, as the probe writes message ids with std::to_string.
constexpr LONG kActionMessage = 0x62414354;  // 'bACT'

// The dialog as the host holds it, with the messages its own handler received.
class ProbedSettingsDialog : public SettingsDialog {
 public:
  LONG Message(const BaseContainer& msg, BaseContainer& result) override {
    // Recorded before the base handler runs, so the result count describes the container as it was
    // passed in, not what the handler adds to it.
    messages.push_back(std::to_string(msg.GetId()) + " entries " + std::to_string(msg.GetEntryCount()) +
                       " result entries " + std::to_string(result.GetEntryCount()));
    return SettingsDialog::Message(msg, result);
  }
  std::vector<std::string> messages;
};

// A gadget's value as "id value", with "[min max step]" for integers and "[min max step format]" for reals.
std::string gadgetLine(const DialogGadget& g) {
  const std::string id = std::to_string(g.id) + " ";
  switch (g.value.GetType()) {
    case DA_LONG:
      // An integer without limits prints only its value, as in "1720 1" below.
      if (!g.ranged) return id + std::to_string(g.value.GetLong());
      // The limits are converted to LONG so that they print without decimals, as in "1668 1670
      // [-2147483647 2147483647 1]".
      return id + std::to_string(g.value.GetLong()) + " [" + std::to_string(LONG(g.minimum)) + " " +
             std::to_string(LONG(g.maximum)) + " " + std::to_string(LONG(g.step)) + "]";
    case DA_REAL:
      // The display format comes last: "1715 2 [0 50 1 2]" is gadget 1715 with value 2, range 0 to
      // 50, step 1 and format 2.
      return id + tagtest::realText(g.value.GetReal()) + " [" + tagtest::realText(Real(g.minimum)) + " " +
             tagtest::realText(Real(g.maximum)) + " " + tagtest::realText(Real(g.step)) + " " +
             std::to_string(g.format) + "]";
    default:
      // Any other type is read as a string and quoted, so an empty text still shows up as a pair
      // of quotes.
      return id + "\"" + ToUtf8(g.value.GetString()) + "\"";
  }
}

class SettingsDialogTest : public tagtest::TagPluginTest {
 protected:
  // Members are initialised in declaration order, so work_ has to stay declared above xdg_, whose
  // value is a path inside that folder.
  SettingsDialogTest() : xdg_("XDG_DATA_HOME", work_ / "home") {}

  // A renderer install folder holding the application.
  std::string renderer(const std::string& name) {
    const std::string folder = work_ / name;
    // An empty directory named Zorvan.app is enough to make the folder count as an install. The
    // folder returned is its parent, while the dialog shows the path with /Zorvan.app appended.
    std::filesystem::create_directories(folder + "/Zorvan.app");
    return folder;
  }

  // Opens the dialog; the script plays the user.
  Bool open(ProbedSettingsDialog& dialog, HostState::DialogScript script) {
    // The script has to be queued before Open, which returns only after the script has played and
    // the dialog has closed.
    host_.scriptDialog(std::move(script));
    return dialog.Open();
  }

  static std::string shownPath(const GeDialog& d) {
    String path;
    d.GetString(IDC_SETTINGS_RENDERER_DIR, path);
    return ToUtf8(path);
  }

  TemporaryFolder work_{"zv_settings_dialog"};
  plugintest::ScopedEnv xdg_;
};

TEST_F(SettingsDialogTest, ShowsTheResourceGadgetsWithTheirValuesAndTheStoredRenderer) {
  const std::string folder = renderer("Zorvan");
  // Stored before the dialog opens, so no folder question comes up and the single logged dialog at
  // the end is the settings dialog itself.
  saveRendererDirectory(toHostString(folder));
  ProbedSettingsDialog dialog;
  std::vector<std::string> values;
  const Bool result = open(dialog, [&](GeDialog& d) {
    // Only gadgets that hold a value are listed, in the order the dialog holds them, which is why
    // 1721 comes before 1720 in the expected lines.
    for (const DialogGadget& g : d.HostGadgets())
      if (g.kind == GadgetKind::EditNumber || g.kind == GadgetKind::CheckBox || g.kind == GadgetKind::EditText)
        values.push_back(gadgetLine(g));
  });
  EXPECT_FALSE(result);  // closed by the window, not by the dialog
  EXPECT_THAT(values, ElementsAre("1682 \"" + folder + "/Zorvan.app\"",
                                  "1668 1670 [-2147483647 2147483647 1]",  //
                                  "1683 1685 [-2147483647 2147483647 1]",  //
                                  "1715 2 [0 50 1 2]",                     // shown as an integer
                                  "1717 0 [-9e+18 9e+18 1 1]",             //
                                  "1719 0.1 [-9e+18 9e+18 1 1]",           //
                                  "1721 1722 [-2147483647 2147483647 1]",  //
                                  "1720 1"));
  for (LONG button : {IDC_SETTINGS_BROWSE, IDC_SETTINGS_CLOSE})
    EXPECT_EQ(dialog.HostGadget(button)->kind, GadgetKind::Button) << button;
  // Nothing was asked.
  EXPECT_EQ(host_.dialogs().size(), 1u);
}

TEST_F(SettingsDialogTest, AsksForTheRendererOnceWhenItIsNotKnown) {
  const std::string folder = renderer("Picked");
  // Answers are used in the order they are queued. This folder is never created, so the first pick
  // is refused and the second question gets the valid one.
  host_.answerPath(work_ / "no renderer here");
  host_.answerPath(folder);
  ProbedSettingsDialog dialog;
  std::string shown;
  open(dialog, [&](GeDialog& d) { shown = shownPath(d); });
  EXPECT_EQ(shown, folder + "/Zorvan.app");
  // The folder without the application was refused and the question asked again; the pick is stored.
  ASSERT_EQ(host_.dialogs().size(), 3u);
  // The log is in opening order: two folder questions, then the settings dialog, which makes three
  // entries.
  EXPECT_EQ(ToUtf8(host_.dialogs()[0].title), "Please choose the Zorvan directory.");
  EXPECT_EQ(host_.dialogs()[1].kind, DialogKind::Folder);
  Filename stored;
  ASSERT_TRUE(findRendererDirectory(stored, false, false));
  // What is stored is the install folder itself, without the /Zorvan.app that the text field
  // shows.
  EXPECT_EQ(toStdString(stored), folder);
}

TEST_F(SettingsDialogTest, DoesNotOpenWhenTheUserCancelsTheQuestion) {
  host_.answerCancel();
  ProbedSettingsDialog dialog;
  // Stays false only if the script is never played, which shows that the cancelled question
  // stopped the dialog before it opened.
  bool played = false;
  EXPECT_FALSE(open(dialog, [&](GeDialog&) { played = true; }));
  EXPECT_FALSE(played);
  EXPECT_FALSE(dialog.IsOpen());
  ASSERT_EQ(host_.dialogs().size(), 1u);
  EXPECT_EQ(host_.dialogs()[0].kind, DialogKind::Folder);
}

TEST_F(SettingsDialogTest, BrowseStoresThePickShowsItAndSendsTheAction) {
  saveRendererDirectory(toHostString(renderer("First")));
  const std::string second = renderer("Second");
  // One answer for each press of the browse button: the first picks the second folder, the next
  // cancels.
  host_.answerPath(second);
  host_.answerCancel();
  ProbedSettingsDialog dialog;
  std::vector<std::string> shown;
  open(dialog, [&](GeDialog& d) {
    EXPECT_TRUE(d.HostPress(IDC_SETTINGS_BROWSE));
    // Read while the dialog is still open, right after each press, so the two entries show the
    // field after the pick and after the cancel.
    shown.push_back(shownPath(d));
    // A cancelled pick keeps the stored renderer.
    EXPECT_TRUE(d.HostPress(IDC_SETTINGS_BROWSE));
    shown.push_back(shownPath(d));
  });
  EXPECT_THAT(shown, ElementsAre(second + "/Zorvan.app", second + "/Zorvan.app"));
  // Both presses send the action message, so a cancelled pick is reported just like a successful
  // one.
  EXPECT_THAT(dialog.messages, ElementsAre(std::to_string(kActionMessage) + " entries 0 result entries 0",
                                           std::to_string(kActionMessage) + " entries 0 result entries 0"));
}

TEST_F(SettingsDialogTest, CloseButtonEndsTheDialogWithAFalseResult) {
  saveRendererDirectory(toHostString(renderer("Zorvan")));
  ProbedSettingsDialog dialog;
  // Both flags start at the opposite of the expected value, so the test fails if the script never
  // runs.
  bool openAfterOtherGadgets = false;
  bool openAfterClose = true;
  const Bool result = open(dialog, [&](GeDialog& d) {
    // Every other gadget's command answers true and keeps the dialog open.
    EXPECT_TRUE(d.HostEnter(IDC_SETTINGS_COUNT, GeData(Real(7))));
    EXPECT_TRUE(d.HostPress(IDC_SETTINGS_SWITCH));
    openAfterOtherGadgets = d.IsOpen();
    EXPECT_TRUE(d.HostPress(IDC_SETTINGS_CLOSE));
    // Read inside the script: the press itself closes the dialog, before the script returns.
    openAfterClose = d.IsOpen();
  });
  EXPECT_TRUE(openAfterOtherGadgets);
  EXPECT_FALSE(openAfterClose);
  EXPECT_FALSE(result);
  EXPECT_FALSE(dialog.GetResult());
}

TEST(SettingsDialogResourceTest, WithoutItsDialogResourceTheDialogDoesNotOpen) {
  TemporaryFolder plugin("zv_settings_no_resource");
  // An existing but empty resource folder, so only the dialog's description is absent.
  std::filesystem::create_directories(plugin / "res");
  HostHarness host;
  gPluginPath = Filename(toHostString(plugin.path()));
  // Init comes after the plug-in path is set, since the resources belong to that folder.
  resource.Init();
  SettingsDialog dialog;
  EXPECT_FALSE(dialog.Open());
  EXPECT_TRUE(host.dialogs().empty());
  // The resource object and the path are globals that outlive this test, so both are put back for
  // the tests that follow.
  resource.Free();
  gPluginPath = Filename();
}

}  // namespace

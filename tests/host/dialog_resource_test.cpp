/*
 * Writes a symbols header, dialog resources and their strings to a temporary folder, then has the
 * host lay out dialogs from them. An id passed to LoadDialogResource is turned into its name
 * through the header's enum, and the name leads to a .res file under dialogs and a .str file under
 * strings_us/dialogs. The layout helper opens such a dialog and returns one line per gadget plus
 * the title, or "not loaded". Tests with a faulty resource also compare the console line, which
 * gives file, line number and reason.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// A dialog laid out from the resource with its id, in a res folder of the test's own.
class ResourceDialog : public GeDialog {
 public:
  explicit ResourceDialog(LONG id) : id_(id) {}
  // The result is both kept and returned: a failed load makes CreateLayout fail, and the test can
  // still ask for it after Open.
  Bool CreateLayout() override { return loaded = LoadDialogResource(id_, nullptr, 0); }

  Bool loaded = FALSE;

 private:
  LONG id_;
};

class DialogResourceTest : public testing::Test {
 protected:
  // The body runs after host_ and res_ are built, so the folder is added to the state of this
  // test's own host.
  DialogResourceTest() {
    HostState::get().addResourceFolder(Filename(res_.path().c_str()));
    // Names without a number follow the one before, as in C: IDD_PROBE is 501, IDC_TYPE to
    // IDC_NUMBER are 11 to 16, IDC_TEXT is 31. The tests open 501 and expect these numbers in the
    // gadget lines, so inserting a name shifts them.
    res_.write("c4d_symbols.h", R"(enum {
  IDD_OTHER = 500,
  IDD_PROBE,
  IDD_BROKEN = 600,
  IDS_TITLE = 10000, IDS_VALUES, IDS_LINEAR, IDS_REINHARD, IDS_FIRST, IDS_LABEL, IDS_ON, IDS_GO,
  IDC_VALUES = 10, IDC_TYPE, IDC_LINEAR, IDC_REINHARD, IDC_PRESET, IDC_LABEL, IDC_NUMBER, IDC_ON = 18,
  IDC_AREA = 22, IDC_GO = 30, IDC_TEXT,
  _DUMMY_ELEMENT_
};
)");
    writeResource("IDD_OTHER", "DIALOG IDD_OTHER { BUTTON IDC_GO { NAME IDS_GO; } }", "IDS_GO \"Other\";");
  }

  // May be called again for the same name: existing folders are no error, and the new text takes
  // the place of the old one, which the loops over cases rely on.
  void writeResource(const std::string& name, const std::string& text, const std::string& strings) {
    std::filesystem::create_directories(std::filesystem::path(res_.path()) / "dialogs");
    std::filesystem::create_directories(std::filesystem::path(res_.path()) / "strings_us" / "dialogs");
    res_.write("dialogs/" + name + ".res", text);
    res_.write("strings_us/dialogs/" + name + ".str", "DIALOGSTRINGS " + name + " {\n" + strings + "\n}\n");
  }

  std::vector<std::string> layout(LONG id) {
    ResourceDialog dialog(id);
    std::vector<std::string> lines;
    // The script runs inside Open, while the gadgets exist, so the captured lines are complete
    // when Open returns. It adds a title line every time it runs; a result of "not loaded" alone
    // therefore also shows that the dialog never got as far as its script.
    host_.scriptDialog([&](GeDialog& d) {
      for (const DialogGadget& g : d.HostGadgets()) lines.push_back(DescribeGadget(g));
      lines.push_back("title \"" + ToUtf8(d.HostTitle()) + "\"");
    });
    dialog.Open(FALSE, 0);
    if (!dialog.loaded) lines.push_back("not loaded");
    return lines;
  }

  HostHarness host_;
  testsupport::TemporaryFolder res_{"zv_dialog_res"};
};

const char* const kProbeStrings = R"(IDS_TITLE "Probe Window"; IDS_VALUES "Values"; IDS_LINEAR "Linear";
IDS_REINHARD "Reinhard"; IDS_FIRST "First"; IDS_LABEL "Label"; IDS_ON "On"; IDS_GO "Go";)";

const char* const kProbe = R"(// every kind once
DIALOG IDD_PROBE {
  NAME IDS_TITLE;
  GROUP IDC_VALUES {
    NAME IDS_VALUES; SCALE_H; FIT_H; SCALE_V; FIT_V; COLUMNS 2; ROWS 1;
    BORDERSTYLE BORDER_GROUP_IN; BORDERSIZE 4, 4, 2, 2;
    RADIOGROUP IDC_TYPE { ALIGN_LEFT; COLUMNS 3; CHILDS { IDC_LINEAR, IDS_LINEAR; IDC_REINHARD, IDS_REINHARD; } }
    COMBOBOX IDC_PRESET { SIZE 80, 0; CHILDS { IDC_LINEAR, IDS_FIRST; } }
    STATICTEXT IDC_LABEL { NAME IDS_LABEL; BORDERSTYLE BORDER_NONE; }
    EDITNUMBERARROWS IDC_NUMBER { SIZE 70, 10; }
    CHECKBOX IDC_ON { NAME IDS_ON; SCALE_V; ALIGN_TOP; }
    GROUP {
      USERAREA IDC_AREA { SIZE 150, 100; }
    }
  }
  BUTTON IDC_GO { NAME IDS_GO; }
  EDITTEXT IDC_TEXT { }
  SEPARATOR { SIZE 5, 0; }
}
)";

TEST_F(DialogResourceTest, EveryGadgetKindIsLaidOutInItsGroup) {
  writeResource("IDD_PROBE", kProbe, kProbeStrings);
  // The number after id and name holds the alignment bits: the checkbox has 5, ALIGN_TOP (1) with
  // SCALE_V (4), and the outer group has 63 from its four scale and fit words. A gadget written
  // without an id gets 0, so the user area names its parent by list position, "in 6".
  EXPECT_THAT(
      layout(501),
      ElementsAre("group 10 \"Values\" 63 0 0 columns 2 rows 1 group flags 0 border 5 space 4 4 2 2",
                  "radiogroup 11 \"\" 8 0 0 columns 3 rows 0 child 12 \"Linear\" child 13 \"Reinhard\" in 0",
                  "combobox 14 \"\" 0 80 0 child 12 \"First\" in 0", "statictext 15 \"Label\" 0 0 0 border 0 in 0",
                  "editnumber 16 \"\" 0 70 10 in 0", "checkbox 18 \"On\" 5 0 0 in 0",
                  "group 0 \"\" 0 0 0 columns 0 rows 0 group flags 0 border 0 space 0 0 0 0 in 0",
                  "userarea 22 \"\" 0 150 100 in 6", "button 30 \"Go\" 0 0 0", "edittext 31 \"\" 0 0 0 edit flags 0",
                  "separator 0 \"\" 0 5 0", "title \"Probe Window\""));
  EXPECT_TRUE(host_.console().empty());
}

TEST_F(DialogResourceTest, CentringWordsAndTheStandardButtonGroupAreRead) {
  // This dialog has no NAME, hence the empty title at the end of the list.
  writeResource("IDD_PROBE", R"(DIALOG IDD_PROBE {
  GROUP { CENTER_H; CENTER_V; COLUMNS 1;
    STATICTEXT IDC_LABEL { NAME IDS_LABEL; CENTER_H; ALIGN_TOP; }
  }
  DLGGROUP { OK; }
}
)",
                kProbeStrings);
  // Centred adds no bit to a gadget's flags; the button group shows OK and answers to its id, 1.
  EXPECT_THAT(layout(501), ElementsAre("group 0 \"\" 0 0 0 columns 1 rows 0 group flags 0 border 0 space 0 0 0 0",
                                       "statictext 15 \"Label\" 1 0 0 border 0 in 0",
                                       "buttongroup 1 \"\" 0 0 0 buttons 1", "title \"\""));
  EXPECT_TRUE(host_.console().empty());

  // A button group holds only buttons that it knows.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"DLGGROUP { HELP; }", "IDD_PROBE.res:1: unknown setting HELP of DLGGROUP"},
      {"DLGGROUP { SCALE_H; }", "IDD_PROBE.res:1: unknown setting SCALE_H of DLGGROUP"},
      {"DLGGROUP { OK 1; }", "IDD_PROBE.res:1: unknown setting OK of DLGGROUP"},
      {"DLGGROUP { OK; BUTTON IDC_GO { } }", "IDD_PROBE.res:1: DLGGROUP cannot hold BUTTON"},
      {"BUTTON IDC_GO { NAME IDS_GO; OK; }", "IDD_PROBE.res:1: unknown setting OK of BUTTON"},
  };
  for (const auto& [gadget, message] : cases) {
    SCOPED_TRACE(message);
    writeResource("IDD_PROBE", "DIALOG IDD_PROBE { " + gadget + " }", kProbeStrings);
    EXPECT_THAT(layout(501), ElementsAre("not loaded"));
    EXPECT_NE(host_.console().back().find(message), std::string::npos) << host_.console().back();
  }
}

TEST_F(DialogResourceTest, BrokenOrMissingResourcesLayOutNothingAndSayWhere) {
  // Changes the first occurrence in a copy and leaves the probe as it is. The text to replace must
  // occur: otherwise find gives npos and replace throws std::out_of_range.
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const std::string probe = kProbe;
  // What is changed, and the console line.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {replace(probe, "DIALOG IDD_PROBE", "DIALOG IDD_OTHER"), "IDD_PROBE.res:2: DIALOG IDD_PROBE expected"},
      {replace(probe, "    }\n  }\n", "    }\n"), "IDD_PROBE.res:19: the block DIALOG is not closed"},
      {replace(probe, "CHECKBOX", "SLIDER"), "IDD_PROBE.res:11: unknown gadget SLIDER"},
      {replace(probe, "IDC_LABEL {", "IDC_LABLE {"), "IDD_PROBE.res:9: no header defines IDC_LABLE"},
      {replace(probe, "NAME IDS_ON", "NAME IDS_OFF"), "IDD_PROBE.res:11: no header defines IDS_OFF"},
      {replace(probe, "SIZE 70, 10", "SIZE 70"), "IDD_PROBE.res:10: SIZE takes 2 numbers"},
      {replace(probe, "SIZE 70, 10", "SIZE 70, 1e40"), "IDD_PROBE.res:10: SIZE takes whole numbers"},
      {replace(probe, "SIZE 70, 10", "SIZE 70, 1.5"), "IDD_PROBE.res:10: SIZE takes whole numbers"},
      {replace(probe, "SIZE 70, 10", "SIZE 70,"), "IDD_PROBE.res:10: a value expected after ','"},
      {replace(probe, "EDITTEXT IDC_TEXT { }", "EDITTEXT IDC_TEXT { NAME IDS_GO; }"),
       "IDD_PROBE.res:17: unknown setting NAME of EDITTEXT"},
      {replace(probe, "BORDER_NONE", "BORDER_FANCY"), "IDD_PROBE.res:9: BORDERSTYLE takes BORDER_NONE or"},
      {replace(probe, "SIZE 150, 100;", "SIZE 150, 100; BUTTON { }"), "IDD_PROBE.res:13: USERAREA cannot hold BUTTON"},
      {replace(probe, "NAME IDS_GO;", "NAME IDS_GO"), "IDD_PROBE.res:16: ';' expected after NAME"},
      {replace(probe, "NAME IDS_TITLE;", "NAME \"Title;"), "IDD_PROBE.res:3: a string is not closed on its line"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    writeResource("IDD_PROBE", text, kProbeStrings);
    // Taken before the layout to show that a broken resource adds exactly one console line, so
    // reading stops at the first fault.
    const size_t lines = host_.console().size();
    EXPECT_THAT(layout(501), ElementsAre("not loaded"));
    ASSERT_EQ(host_.console().size(), lines + 1);
    EXPECT_NE(host_.console().back().find(message), std::string::npos) << host_.console().back();
  }
  // A text the dialog's strings lack.
  writeResource("IDD_PROBE", kProbe, "IDS_TITLE \"Probe Window\";");
  EXPECT_THAT(layout(501), ElementsAre("not loaded"));
  EXPECT_NE(host_.console().back().find("IDD_PROBE.res:5: no string for IDS_VALUES"), std::string::npos)
      << host_.console().back();
  // An id whose name has no resource file, and a folder in the resource's place.
  EXPECT_THAT(layout(600), ElementsAre("not loaded"));
  // Now the path exists but is no regular file, so a mere check for existence would not be enough
  // to refuse it.
  std::filesystem::create_directories(std::filesystem::path(res_.path()) / "dialogs/IDD_BROKEN.res");
  EXPECT_THAT(layout(600), ElementsAre("not loaded"));
}

}  // namespace

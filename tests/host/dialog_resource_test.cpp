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
  Bool CreateLayout() override { return loaded = LoadDialogResource(id_, nullptr, 0); }

  Bool loaded = FALSE;

 private:
  LONG id_;
};

class DialogResourceTest : public testing::Test {
 protected:
  DialogResourceTest() { HostState::get().addResourceFolder(Filename(res_.path().c_str())); }

  void writeResource(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(res_ / "dialogs");
    res_.write("dialogs/" + name, text);
  }

  std::vector<std::string> layout(LONG id) {
    ResourceDialog dialog(id);
    std::vector<std::string> lines;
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

TEST_F(DialogResourceTest, EveryGadgetKindIsLaidOutInItsGroup) {
  writeResource("IDD_OTHER.dlg", "dialog 500\nbutton 1 \"Other\"\n");
  writeResource("IDD_PROBE.dlg", R"(# every kind once
dialog 501 "Probe Window"
group 10 "Values" flags 0x3f columns 2 rows 1 groupflags 4 border 5 space 4 4 2 2
  radio 11 flags 8 columns 3
    child 12 "Linear"
    child 13 "Reinhard"
  end
  combo 14 width 80
    child 0 "First"
  end
  static 15 "Label" border 1
  editnumber 16 width 70 height 10
  color 17 flags 0x39
  checkbox 18 "On"
end
scroll 20 flags 0x3f scrollflags 4
  group 21 columns 1
    userarea 22 width 150 height 100
  end
end
button 30 "Go"
edittext 31
separator width 5
)");
  EXPECT_THAT(
      layout(501),
      ElementsAre("group 10 \"Values\" 63 0 0 columns 2 rows 1 group flags 4 border 5 space 4 4 2 2",
                  "radiogroup 11 \"\" 8 0 0 columns 3 rows 0 child 12 \"Linear\" child 13 \"Reinhard\" in 0",
                  "combobox 14 \"\" 0 80 0 child 0 \"First\" in 0", "statictext 15 \"Label\" 0 0 0 border 1 in 0",
                  "editnumber 16 \"\" 0 70 10 in 0", "colorfield 17 \"\" 57 0 0 in 0", "checkbox 18 \"On\" 0 0 0 in 0",
                  "scrollgroup 20 \"\" 63 0 0 scroll flags 4",
                  "group 21 \"\" 0 0 0 columns 1 rows 0 group flags 0 border 0 space 0 0 0 0 in 7",
                  "userarea 22 \"\" 0 150 100 in 8", "button 30 \"Go\" 0 0 0", "edittext 31 \"\" 0 0 0 edit flags 0",
                  "separator 0 \"\" 0 5 0", "title \"Probe Window\""));
}

TEST_F(DialogResourceTest, BrokenOrMissingResourcesLayOutNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"unknown id", "dialog 502\nbutton 1 \"Go\"\n"},
      {"group left open", "dialog 600\ngroup 1\nbutton 2 \"Go\"\n"},
      {"end without group", "dialog 600\nbutton 2 \"Go\"\nend\n"},
      {"child outside a choice", "dialog 600\nchild 1 \"x\"\n"},
      {"gadget inside a choice", "dialog 600\ncombo 1\nbutton 2 \"Go\"\nend\n"},
      {"unknown kind", "dialog 600\nslider 1\n"},
      {"bad number", "dialog 600\nbutton 1x \"Go\"\n"},
      {"key without its values", "dialog 600\ngroup 1 space 4 4\nend\n"},
      {"open quote", "dialog 600\nbutton 1 \"Go\n"},
      {"no dialog line", "button 1 \"Go\"\n"},
  };
  for (const auto& [name, text] : cases) {
    writeResource("IDD_BROKEN.dlg", text);
    EXPECT_THAT(layout(600), ElementsAre("not loaded")) << name;
  }
  // A folder with the resource's name is no resource.
  std::filesystem::create_directories(res_ / "dialogs/IDD_FOLDER.dlg");
  EXPECT_THAT(layout(600), ElementsAre("not loaded"));
}

}  // namespace

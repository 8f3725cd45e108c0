// Modal dialogs with a result: Open answers what the dialog closed itself with.
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gtest/gtest.h>

namespace {

// Closes itself with TRUE on button 20 and with FALSE on button 21.
class ResultDialog : public GeModalDialog {
 public:
  Bool CreateLayout() override {
    AddButton(20, 0, 0, 0, "OK");
    AddButton(21, 0, 0, 0, "Cancel");
    return TRUE;
  }
  Bool InitValues() override { return initOk; }
  Bool Command(LONG id, const BaseContainer&) override {
    if (id == 20) Close(TRUE);
    if (id == 21) Close(FALSE);
    return TRUE;
  }
  Bool initOk = TRUE;
};

TEST(ModalDialogTest, ResultIsWhatTheDialogClosedItselfWith) {
  HostHarness host;
  struct Case {
    LONG pressed;
    Bool result;
  } cases[] = {{20, TRUE}, {21, FALSE}, {0, FALSE}};  // 0: the window's close request
  for (const Case& c : cases) {
    ResultDialog dialog;
    host.scriptDialog([&](GeDialog& d) {
      if (c.pressed) d.HostPress(c.pressed);
    });
    EXPECT_EQ(dialog.Open(), c.result) << c.pressed;
    EXPECT_EQ(dialog.GetResult(), c.result) << c.pressed;
    EXPECT_FALSE(dialog.IsOpen());
  }
}

TEST(ModalDialogTest, DialogThatFailsItsInitialValuesKeepsNoEarlierResult) {
  HostHarness host;
  ResultDialog dialog;
  host.scriptDialog([](GeDialog& d) { d.HostPress(20); });
  EXPECT_TRUE(dialog.Open());
  dialog.initOk = FALSE;
  EXPECT_FALSE(dialog.Open());
  EXPECT_FALSE(dialog.GetResult());
}

}  // namespace

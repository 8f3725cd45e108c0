/*
 * Runs modal dialogs to their end inside Open(FALSE, ...): the layout and the initial values are
 * made, a script given beforehand plays the user, and the host then moves its clock from tick to
 * tick until the dialog agrees to close. ProbeDialog logs its callbacks, so the order of commands,
 * keys, timer ticks and the final destroy can be compared after Open has returned.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// A dialog that logs what the host asks of it; it declines to close while busy and counts down its timer.
class ProbeDialog : public GeDialog {
 public:
  Bool CreateLayout() override {
    SetTitle("Probe");
    GroupBegin(10, 0x38, 2, 0, "Group", 0x4000);
    GroupBorder(1);
    GroupBorderSpace(3, 4, 5, 6);
    AddCheckbox(11, 8, 200, 10, "Check");
    AddEditNumberArrows(12, 8, 100, 10);
    GroupEnd();
    AddButton(13, 0, 150, 20, "Go");
    return TRUE;
  }
  Bool InitValues() override {
    SetLong(12, 5, 1, 10, 1);
    return initOk;
  }
  Bool Command(LONG id, const BaseContainer&) override {
    log.push_back("command " + std::to_string(id));
    // The button starts work that lasts three ticks of 250 ms; until busy is back to 0 the dialog
    // cannot be closed.
    if (id == 13) {
      busy = 3;
      SetTimer(250);
    }
    return TRUE;
  }
  // TRUE means "do not close", the reverse of what the name may suggest.
  Bool AskClose() override { return busy > 0 ? TRUE : FALSE; }
  void Timer(const BaseContainer&) override {
    log.push_back("timer at " + std::to_string(GeGetTimer()));
    // An interval of 0 stops the timer; this is also the tick after which AskClose no longer
    // objects.
    if (--busy == 0) SetTimer(0);
  }
  LONG Message(const BaseContainer& msg, BaseContainer& result) override {
    if (msg.GetId() == MSG_INPUT) log.push_back("key " + ToUtf8(msg.GetString(BFM_INPUT_ASC)));
    return GeDialog::Message(msg, result);
  }
  void DestroyWindow() override { log.push_back("destroy"); }

  std::vector<std::string> log;
  int busy = 0;
  Bool initOk = TRUE;
};

TEST(HostDialogTest, LayoutIsRecordedGadgetByGadget) {
  HostHarness host;
  ProbeDialog dialog;
  std::vector<std::string> lines;
  host.scriptDialog([&](GeDialog& d) {
    for (const DialogGadget& g : d.HostGadgets()) lines.push_back(DescribeGadget(g));
  });
  ASSERT_TRUE(dialog.Open(FALSE, 0));
  // The flags are printed in decimal: 0x38 appears as 56 and 0x4000 as 16384.
  EXPECT_THAT(lines, ElementsAre("group 10 \"Group\" 56 0 0 columns 2 rows 0 group flags 16384 border 1 space 3 4 5 6",
                                 "checkbox 11 \"Check\" 8 200 10 in 0", "editnumber 12 \"\" 8 100 10 in 0",
                                 "button 13 \"Go\" 0 150 20"));
  ASSERT_EQ(host.dialogs().size(), 1u);
  EXPECT_EQ(host.dialogs()[0].kind, DialogKind::Window);
  EXPECT_EQ(ToUtf8(host.dialogs()[0].title), "Probe");
  EXPECT_TRUE(host.dialogs()[0].answered);
}

TEST(HostDialogTest, ScriptPlaysTheUserAndTheHostWaitsForTheTimer) {
  HostHarness host;
  host.setTimer(1000);
  ProbeDialog dialog;
  host.scriptDialog([&](GeDialog& d) {
    EXPECT_TRUE(d.HostEnter(12, GeData(LONG(99))));  // held to the range 1 to 10
    LONG v = 0;
    EXPECT_TRUE(d.GetLong(12, v));
    EXPECT_EQ(v, 10);
    EXPECT_TRUE(d.HostPress(13));
    EXPECT_FALSE(d.HostRequestClose());  // busy
    d.HostKey("x");
    EXPECT_TRUE(d.IsOpen());
    d.Enable(13, FALSE);
    EXPECT_FALSE(d.HostPress(13));
    EXPECT_FALSE(d.HostPress(99));
  });
  ASSERT_TRUE(dialog.Open(FALSE, 0));
  EXPECT_FALSE(dialog.IsOpen());
  // The script runs entirely at time 1000, so the key comes before any tick. The ticks then follow
  // at 1250, 1500 and 1750, when busy reaches 0 and the window is destroyed. The presses on the
  // disabled button and on the unknown id 99 left no command.
  EXPECT_THAT(dialog.log, ElementsAre("command 12", "command 13", "key x", "timer at 1250", "timer at 1500",
                                      "timer at 1750", "destroy"));
}

TEST(HostDialogTest, UnscriptedModalDialogClosesAtOnceAndFailedInitDoesNotOpen) {
  HostHarness host;
  ProbeDialog dialog;
  EXPECT_TRUE(dialog.Open(FALSE, 0));
  EXPECT_THAT(dialog.log, ElementsAre("destroy"));
  EXPECT_FALSE(host.dialogs()[0].answered);

  ProbeDialog failing;
  failing.initOk = FALSE;
  EXPECT_FALSE(failing.Open(FALSE, 0));
  EXPECT_FALSE(failing.IsOpen());
  // The count is still 1: a dialog whose InitValues fails is not recorded at all.
  EXPECT_EQ(host.dialogs().size(), 1u);
}

TEST(HostDialogTest, ValuesNeedAValueGadget) {
  HostHarness host;
  ProbeDialog dialog;
  host.scriptDialog([](GeDialog& d) {
    // Any value other than 0 is stored as TRUE, so 7 reads back as 1.
    EXPECT_TRUE(d.SetBool(11, 7));
    Bool on = FALSE;
    EXPECT_TRUE(d.GetBool(11, on));
    EXPECT_EQ(on, TRUE);
    EXPECT_FALSE(d.SetString(13, "button"));
    String s;
    EXPECT_FALSE(d.GetString(42, s));
  });
  EXPECT_TRUE(dialog.Open(FALSE, 0));
}

}  // namespace

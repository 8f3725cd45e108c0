/*
 * Opens a GeDialog subclass as a non-modal window on a fresh HostHarness, plays the user through
 * the Host calls, and checks the gadget values, the recorded gadget list and the life of the
 * window. ChoiceDialog builds its gadgets in CreateLayout, gives two of them ranges in InitValues
 * and appends its callbacks to a log that the tests compare whole, in order. An entry the host
 * accepts arrives as Command; one it refuses, or a value set by the plug-in itself, leaves no
 * trace there.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Choices, colours, ranged reals and a group of rows rebuilt at run time; logs its commands and messages.
class ChoiceDialog : public GeDialog {
 public:
  Bool CreateLayout() override {
    AddRadioGroup(1, 0, 2);
    AddChild(1, 10, "Ten");
    AddChild(1, 20, "Twenty");
    AddComboBox(2, 0);
    AddChild(2, 0, "Zero");
    AddChild(2, 1, "One");
    AddColorField(3, 0);
    AddEditNumberArrows(4, 0, 70, 0);
    GroupBegin(5, 0, 1, 0, "", 0);
    // The scroll group lies inside group 5, so flushing 5 removes it too and rebuildRows has to
    // open it again before adding rows.
    ScrollGroupBegin(6, 0, 4);
    GroupEnd();
    GroupEnd();
    AddButton(7, 0, 0, 0, "After");
    return TRUE;
  }
  Bool InitValues() override {
    // Two ranges are given: 0 to 10 with steps of 0.1, and 0 to 1000 as the last pair.
    SetReal(4, 1.0f, 0.0f, 10.0f, 0.1f, FORMAT_REAL, 0.0f, 1000.0f);
    SetColorField(3, Vector(1.0f), 1.0f, 5.0f, 0);
    return TRUE;
  }
  Bool Command(LONG id, const BaseContainer&) override {
    log.push_back("command " + std::to_string(id));
    return TRUE;
  }
  Bool CoreMessage(LONG id, const BaseContainer&) override {
    log.push_back("core " + std::to_string(id));
    return TRUE;
  }
  LONG Message(const BaseContainer& msg, BaseContainer& result) override {
    log.push_back("message " + std::to_string(msg.GetId()));
    return GeDialog::Message(msg, result);
  }
  void DestroyWindow() override { log.push_back("destroy"); }

  // Rows inside the scroll group, as the plug-in rebuilds them.
  void rebuildRows(LONG count) {
    // The ASSERT macros return from this function only, so a failure here marks the test as failed
    // but does not stop the caller.
    ASSERT_TRUE(LayoutFlushGroup(5));
    ScrollGroupBegin(6, 0, 4);
    for (LONG i = 0; i < count; ++i) {
      // Row groups count from 100 and their checkboxes from 200, so the ids stay distinct for up
      // to 100 rows.
      GroupBegin(100 + i, 0, 1, 0, "Row", 0);
      AddCheckbox(200 + i, 0, 0, 0, "Enabled");
      GroupEnd();
    }
    ASSERT_TRUE(LayoutChanged(5));
  }

  std::vector<std::string> log;
};

std::vector<std::string> describe(const GeDialog& d) {
  std::vector<std::string> lines;
  for (const DialogGadget& g : d.HostGadgets()) lines.push_back(DescribeGadget(g));
  return lines;
}

TEST(DialogGadgetsTest, ChoicesTakeOnlyTheirChildrenAndChildrenCanBeReplaced) {
  HostHarness host;
  ChoiceDialog dialog;
  ASSERT_TRUE(dialog.Open(TRUE, 77));
  EXPECT_TRUE(dialog.HostEnter(1, GeData(LONG(20))));
  EXPECT_FALSE(dialog.HostEnter(1, GeData(LONG(30))));
  EXPECT_FALSE(dialog.HostEnter(2, GeData(LONG(2))));
  // Both start at values the gadgets do not hold, so the checks below prove that GetLong wrote
  // them.
  LONG radio = 0, combo = -1;
  EXPECT_TRUE(dialog.GetLong(1, radio));
  EXPECT_TRUE(dialog.GetLong(2, combo));
  EXPECT_EQ(radio, 20);
  EXPECT_EQ(combo, 0);
  // The plug-in may set any value; the user can only pick a child.
  EXPECT_TRUE(dialog.SetLong(2, 9));
  EXPECT_TRUE(dialog.FreeChilds(2));
  EXPECT_TRUE(dialog.AddChild(2, 5, "Five"));
  EXPECT_EQ(DescribeGadget(*dialog.HostGadget(2)), "combobox 2 \"\" 0 0 0 child 5 \"Five\"");
  EXPECT_FALSE(dialog.AddChild(4, 1, "not a choice"));
  // Two refused entries and the SetLong call added nothing; only the accepted 20 did.
  EXPECT_THAT(dialog.log, ElementsAre("command 1"));
}

TEST(DialogGadgetsTest, ColourFieldsAndRealsHoldWhatTheUserEntersToTheirRanges) {
  HostHarness host;
  ChoiceDialog dialog;
  ASSERT_TRUE(dialog.Open(TRUE, 77));
  Vector color;
  Real brightness = 0.0f;
  ASSERT_TRUE(dialog.GetColorField(3, color, brightness));
  EXPECT_EQ(color, Vector(1.0f));
  EXPECT_EQ(brightness, 1.0f);
  // Colour components are held to 0 to 1, so 2 becomes 1 and -1 becomes 0; the brightness 7 stops
  // at the maximum 5 from InitValues.
  EXPECT_TRUE(dialog.HostEnterColor(3, Vector(0.5f, 2.0f, -1.0f), 7.0f));
  ASSERT_TRUE(dialog.GetColorField(3, color, brightness));
  EXPECT_EQ(color, Vector(0.5f, 1.0f, 0.0f));
  EXPECT_EQ(brightness, 5.0f);
  EXPECT_FALSE(dialog.GetColorField(4, color, brightness));

  // The second range, not the first, holds what is typed.
  Real value = 0.0f;
  EXPECT_TRUE(dialog.HostEnter(4, GeData(Real(50.0f))));
  EXPECT_TRUE(dialog.GetReal(4, value));
  EXPECT_EQ(value, 50.0f);
  EXPECT_TRUE(dialog.HostEnter(4, GeData(Real(5000.0f))));
  EXPECT_TRUE(dialog.GetReal(4, value));
  EXPECT_EQ(value, 1000.0f);
  EXPECT_THAT(dialog.log, ElementsAre("command 3", "command 4", "command 4"));
}

TEST(DialogGadgetsTest, FlushedGroupIsRebuiltInPlace) {
  HostHarness host;
  ChoiceDialog dialog;
  ASSERT_TRUE(dialog.Open(TRUE, 77));
  dialog.rebuildRows(2);
  // Fewer rows than before: ids 101 and 201 must be gone, which shows that the flush emptied the
  // group.
  dialog.rebuildRows(1);
  // The number after "in" is the parent's position in this list, not its id. Rebuilt gadgets go to
  // the end of the list, so button 7 now stands before the scroll group, whose "in 4" still names
  // group 5.
  EXPECT_THAT(describe(dialog),
              ElementsAre("radiogroup 1 \"\" 0 0 0 columns 2 rows 0 child 10 \"Ten\" child 20 \"Twenty\"",
                          "combobox 2 \"\" 0 0 0 child 0 \"Zero\" child 1 \"One\"", "colorfield 3 \"\" 0 0 0",
                          "editnumber 4 \"\" 0 70 0",
                          "group 5 \"\" 0 0 0 columns 1 rows 0 group flags 0 border 0 space 0 0 0 0",
                          "button 7 \"After\" 0 0 0", "scrollgroup 6 \"\" 0 0 0 scroll flags 4 in 4",
                          "group 100 \"Row\" 0 0 0 columns 1 rows 0 group flags 0 border 0 space 0 0 0 0 in 6",
                          "checkbox 200 \"Enabled\" 0 0 0 in 7"));
  EXPECT_THAT(dialog.HostLayoutChanges(), ElementsAre(5, 5));
  // Only groups can be flushed or changed.
  EXPECT_FALSE(dialog.LayoutFlushGroup(7));
  EXPECT_FALSE(dialog.LayoutChanged(99));
}

TEST(DialogGadgetsTest, NonModalWindowStaysOpenUntilClosedAndGetsMessages) {
  HostHarness host;
  ChoiceDialog dialog;
  ASSERT_TRUE(dialog.Open(TRUE, 77, -1, -1, 500, 100, 3));
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_TRUE(dialog.HostAsync());
  EXPECT_EQ(dialog.HostSubId(), 3);
  EXPECT_EQ(dialog.HostDefaultWidth(), 500);
  EXPECT_EQ(dialog.HostDefaultHeight(), 100);
  EXPECT_EQ(host.openWindow(77), &dialog);
  EXPECT_EQ(host.openWindow(78), nullptr);
  EXPECT_TRUE(dialog.Open(TRUE, 77));  // already open: brought to the front, nothing laid out anew
  EXPECT_EQ(host.dialogs().size(), 1u);
  host.coreMessage(604);
  dialog.HostMessage(BaseContainer(42));
  EXPECT_TRUE(dialog.HostRequestClose());
  EXPECT_EQ(host.openWindow(77), nullptr);
  host.coreMessage(604);  // closed windows get nothing
  EXPECT_THAT(dialog.log, ElementsAre("core 604", "message 42", "destroy"));

  // The host's layout reopens it; without the layout data nothing opens.
  EXPECT_FALSE(dialog.RestoreLayout(77, 0, nullptr));
  // A pointer that is not null is enough for the window to open, even though it leads to a single
  // zero byte.
  char layoutData = 0;
  EXPECT_TRUE(dialog.RestoreLayout(77, 0, &layoutData));
  EXPECT_EQ(host.openWindow(77), &dialog);
  // The list counts openings: one for the first Open, none for the repeated one, one for
  // RestoreLayout.
  EXPECT_EQ(host.dialogs().size(), 2u);
}

TEST(DialogGadgetsTest, WindowDestroyedWhileOpenIsForgotten) {
  HostHarness host;
  {
    ChoiceDialog dialog;
    ASSERT_TRUE(dialog.Open(TRUE, 77));
  }
  // The dialog's lifetime ended with the block while its window was open. Had the host kept the
  // pointer, the core message below would go to a dead object.
  EXPECT_EQ(host.openWindow(77), nullptr);
  host.coreMessage(604);
}

}  // namespace

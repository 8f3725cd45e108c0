/*
 * Opens a dialog holding one user area on the test host and checks which callbacks reach the area
 * and which pixels land in its canvas. The area and its dialog write to one shared log, so a test
 * can compare the order of events across both. Opening the dialog attaches, initialises, sizes and
 * draws the area; from then on the tests drive it through the host calls for resizing, timers,
 * core messages and closing.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Draws its bitmap (2 x 1: red, blue) at the top left on grey, logs what the host asks.
class ProbeArea : public GeUserArea {
 public:
  ProbeArea() {
    picture = BaseBitmap::Alloc();
    picture->Init(2, 1);
    picture->SetPixel(0, 0, 255, 0, 0);
    picture->SetPixel(1, 0, 0, 0, 255);
  }
  ~ProbeArea() override { BaseBitmap::Free(picture); }

  Bool Init() override { return log.push_back("init"), TRUE; }
  Bool GetMinSize(LONG& w, LONG& h) override {
    w = 4;
    h = 3;
    return TRUE;
  }
  void Sized(LONG w, LONG h) override { log.push_back("sized " + std::to_string(w) + "x" + std::to_string(h)); }
  void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer&) override {
    log.push_back("draw " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                  std::to_string(y2));
    // Grey goes down first over the whole requested region, then the bitmap over its first two
    // pixels. The pen of 0.5 reads back as 128 per channel.
    DrawSetPen(Vector(0.5f));
    DrawRectangle(x1, y1, x2, y2);
    DrawBitmap(picture, 0, 0, 2, 1, 0, 0, 2, 1, 0);
  }
  Bool CoreMessage(LONG id, const BaseContainer&) override { return log.push_back("core " + std::to_string(id)), TRUE; }
  void Timer(const BaseContainer&) override { log.push_back("timer at " + std::to_string(GeGetTimer())); }
  LONG Message(const BaseContainer& msg, BaseContainer& result) override {
    // Only the destroy message is logged, which keeps the exact log comparisons free of other
    // traffic. Every message still goes on to the base class.
    if (msg.GetId() == BFM_DESTROY) log.push_back("destroy message");
    return GeUserArea::Message(msg, result);
  }

  BaseBitmap* picture;
  std::vector<std::string> log;
};

class AreaDialog : public GeDialog {
 public:
  Bool CreateLayout() override {
    AddUserArea(1, 0, 0, 2);
    AddButton(2, 0, 0, 0, "Button");
    // Gadget 2 is a button, so the attachment has to fail and leave the area free for gadget 1.
    EXPECT_FALSE(AttachUserArea(area, 2));
    return AttachUserArea(area, 1, 4);
  }
  void DestroyWindow() override { area.log.push_back("dialog destroyed"); }

  ProbeArea area;
};

std::string pixel(const BaseBitmap& b, LONG x, LONG y) {
  LONG r = 0, g = 0, bl = 0;
  b.GetPixel(x, y, &r, &g, &bl);
  return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(bl);
}

TEST(UserAreaTest, AreaIsSizedAndDrawnIntoItsCanvas) {
  HostHarness host;
  AreaDialog dialog;
  ASSERT_TRUE(dialog.Open(TRUE, 1));
  ProbeArea& area = dialog.area;
  EXPECT_EQ(dialog.HostUserArea(1), &area);
  EXPECT_EQ(area.GetDialog(), &dialog);
  // The larger of the gadget's size and the area's minimum.
  EXPECT_EQ(area.GetWidth(), 4);
  // The gadget asks for 0 x 2 and the area for 4 x 3: max(0, 4) = 4 and max(2, 3) = 3.
  EXPECT_EQ(area.GetHeight(), 3);
  ASSERT_NE(area.HostCanvas(), nullptr);
  const BaseBitmap& canvas = *area.HostCanvas();
  EXPECT_EQ(pixel(canvas, 0, 0), "255,0,0");
  EXPECT_EQ(pixel(canvas, 1, 0), "0,0,255");
  EXPECT_EQ(pixel(canvas, 3, 2), "128,128,128");

  // Draw coordinates are inclusive, so a 6 x 5 area is drawn from 0 0 to 5 4. Opening gave the
  // first redraw and this resize gives the second.
  area.HostResize(6, 5);
  EXPECT_EQ(pixel(*area.HostCanvas(), 5, 4), "128,128,128");
  EXPECT_EQ(area.HostRedraws(), 2);
  EXPECT_THAT(area.log, ElementsAre("init", "sized 4x3", "draw 0 0 3 2", "sized 6x5", "draw 0 0 5 4"));
}

TEST(UserAreaTest, TimerRunsOnTheHostClockAndClosingSendsTheDestroyMessage) {
  HostHarness host;
  host.setTimer(1000);
  AreaDialog dialog;
  ASSERT_TRUE(dialog.Open(TRUE, 1));
  ProbeArea& area = dialog.area;
  // Drops the entries from opening, so the comparison at the end covers only what follows.
  area.log.clear();
  EXPECT_FALSE(area.HostFireTimer());  // no timer set
  area.SetTimer(100);
  // Each firing moves the host clock on by the interval: 1000 to 1100, then 1200.
  EXPECT_TRUE(area.HostFireTimer());
  EXPECT_TRUE(area.HostFireTimer());
  host.coreMessage(604);
  EXPECT_TRUE(dialog.HostRequestClose());
  EXPECT_EQ(area.GetDialog(), nullptr);
  EXPECT_FALSE(area.HostFireTimer());
  area.Redraw();  // detached: draws nothing
  EXPECT_THAT(area.log,
              ElementsAre("timer at 1100", "timer at 1200", "core 604", "destroy message", "dialog destroyed"));
}

}  // namespace

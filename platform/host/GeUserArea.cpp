/*
 * Connects a plug-in's drawing code to a canvas bitmap. HostAttach ties the area to a dialog,
 * HostResize makes the canvas, and Redraw calls DrawMsg, whose drawing calls write pixels into it.
 * Without a canvas the drawing calls do nothing, and without a dialog neither Redraw nor the timer
 * runs.
 */
#include "platform/host/GeUserArea.h"

#include "platform/host/BaseBitmap.h"
#include "platform/host/GeDialog.h"
#include "platform/host/HostState.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps first, then rounds: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
LONG component(Real c) { return LONG(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

GeUserArea::~GeUserArea() {
  // The dialog holds a plain pointer to the area and must drop it before the area is gone.
  if (dialog_) dialog_->HostForgetUserArea(this);
  BaseBitmap::Free(canvas_);
}

void GeUserArea::Redraw(Bool /*threaded*/) {
  if (!dialog_) return;
  ++redraws_;
  // The corners are inclusive: a 100 by 50 area is drawn from 0, 0 to 99, 49.
  DrawMsg(0, 0, width_ - 1, height_ - 1, BaseContainer(BFM_DRAW));
}

void GeUserArea::GetInterfaceColor(LONG colorId, LONG& r, LONG& g, LONG& b) const {
  const Vector c = HostState::get().interfaceColor(colorId);
  r = LONG(c.x);
  g = LONG(c.y);
  b = LONG(c.z);
}

void GeUserArea::DrawSetPen(const Vector& color) { pen_ = color; }

void GeUserArea::DrawRectangle(LONG x1, LONG y1, LONG x2, LONG y2) {
  if (!canvas_) return;
  const LONG r = component(pen_.x), g = component(pen_.y), b = component(pen_.z);
  for (LONG y = std::max(y1, LONG(0)); y <= std::min(y2, height_ - 1); ++y)
    for (LONG x = std::max(x1, LONG(0)); x <= std::min(x2, width_ - 1); ++x) canvas_->SetPixel(x, y, r, g, b);
}

void GeUserArea::DrawBitmap(const BaseBitmap* bitmap, LONG wx, LONG wy, LONG ww, LONG wh, LONG x, LONG y, LONG w,
                            LONG h, LONG /*mode*/) {
  if (!canvas_ || !bitmap || ww <= 0 || wh <= 0 || w <= 0 || h <= 0) return;
  for (LONG dy = 0; dy < wh; ++dy) {
    for (LONG dx = 0; dx < ww; ++dx) {
      // Scales by integer division, in long long so that the product cannot overflow: 2 source
      // pixels across 4 give columns 0, 0, 1, 1.
      const LONG sx = x + LONG(static_cast<long long>(dx) * w / ww);
      const LONG sy = y + LONG(static_cast<long long>(dy) * h / wh);
      LONG r = 0, g = 0, b = 0;
      bitmap->GetPixel(sx, sy, &r, &g, &b);
      canvas_->SetPixel(wx + dx, wy + dy, r, g, b);
    }
  }
}

Bool GeUserArea::HostAttach(GeDialog* dialog, LONG id) {
  // Set before Init so that Init can already use GetDialog; the area stays attached even if Init
  // fails.
  dialog_ = dialog;
  id_ = id;
  initialised_ = Init() != FALSE;
  return initialised_ ? TRUE : FALSE;
}

void GeUserArea::HostDetach() {
  dialog_ = nullptr;
  timer_ = 0;
}

void GeUserArea::HostResize(LONG w, LONG h) {
  width_ = std::max(w, LONG(0));
  height_ = std::max(h, LONG(0));
  BaseBitmap::Free(canvas_);
  if (width_ > 0 && height_ > 0) {
    canvas_ = BaseBitmap::Alloc();
    if (canvas_->Init(width_, height_) != IMAGE_OK) BaseBitmap::Free(canvas_);
  }
  // Sized comes before Redraw so that the plug-in can adapt its layout before it draws.
  Sized(width_, height_);
  Redraw();
}

Bool GeUserArea::HostFireTimer() {
  if (!dialog_ || timer_ <= 0) return FALSE;
  // The clock moves first, so Timer sees the time at which it is due.
  HostState::get().advanceTimer(timer_);
  Timer(BaseContainer(0));
  return TRUE;
}

LONG GeUserArea::HostMessage(const BaseContainer& msg) {
  BaseContainer result;
  return Message(msg, result);
}

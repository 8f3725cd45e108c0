// A user area: a gadget of a dialog that the plug-in draws itself. Headless, it draws into a canvas bitmap of
// its size that the harness reads. The host side sizes it, delivers core messages, fires its timer on the host
// clock and sends it the destroy message when its dialog closes.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/Vector.h"

class BaseBitmap;
class GeDialog;

// The message a user area gets when its dialog window goes away.
constexpr LONG BFM_DESTROY = 0x64737479;  // 'dsty'
// The message Redraw sends to DrawMsg.
constexpr LONG BFM_DRAW = 0x62647277;  // 'bdrw'

class GeUserArea {
 public:
  GeUserArea() = default;
  GeUserArea(const GeUserArea&) = delete;
  GeUserArea& operator=(const GeUserArea&) = delete;
  virtual ~GeUserArea();

  virtual Bool Init() { return TRUE; }
  virtual Bool InitValues() { return TRUE; }
  // The smallest size the area wants; FALSE leaves the host's choice.
  virtual Bool GetMinSize(LONG& /*w*/, LONG& /*h*/) { return FALSE; }
  virtual void Sized(LONG /*w*/, LONG /*h*/) {}
  // Draws the rectangle x1, y1 to x2, y2 (inclusive) of the area; the host's default draws nothing.
  virtual void DrawMsg(LONG /*x1*/, LONG /*y1*/, LONG /*x2*/, LONG /*y2*/, const BaseContainer& /*msg*/) {}
  virtual Bool InputEvent(const BaseContainer& /*msg*/) { return FALSE; }
  virtual Bool CoreMessage(LONG /*id*/, const BaseContainer& /*msg*/) { return TRUE; }
  virtual void Timer(const BaseContainer& /*msg*/) {}
  virtual LONG Message(const BaseContainer& /*msg*/, BaseContainer& /*result*/) { return TRUE; }

  LONG GetWidth() const { return width_; }
  LONG GetHeight() const { return height_; }
  // Draws the whole area at once (DrawMsg with the area's rectangle).
  void Redraw(Bool threaded = FALSE);
  // The timer fires every ms milliseconds of the host clock; 0 stops it.
  void SetTimer(LONG ms) { timer_ = ms > 0 ? ms : 0; }
  GeDialog* GetDialog() const { return dialog_; }
  // Drawing goes to an off-screen buffer shown when DrawMsg returns; the stand-in's canvas is one anyway.
  void OffScreenOn() { offScreen_ = true; }
  // The RGB values, 0 to 255, of one of the host's interface colours (HostState::interfaceColor).
  void GetInterfaceColor(LONG colorId, LONG& r, LONG& g, LONG& b) const;

  // Drawing, inside DrawMsg: the pen colour (components 0 to 1), a filled rectangle in it, and a bitmap's
  // source rectangle (x, y, w, h) drawn into the destination rectangle (wx, wy, ww, wh), scaled by nearest
  // pixels. Everything is clipped to the area.
  void DrawSetPen(const Vector& color);
  void DrawRectangle(LONG x1, LONG y1, LONG x2, LONG y2);
  void DrawBitmap(const BaseBitmap* bitmap, LONG wx, LONG wy, LONG ww, LONG wh, LONG x, LONG y, LONG w, LONG h,
                  LONG mode);

  // Host side.
  // Attaches the area to a dialog (the dialog's AttachUserArea), then Init.
  Bool HostAttach(GeDialog* dialog, LONG id);
  void HostDetach();
  LONG HostId() const { return id_; }
  // What the area shows: its size, black before the first drawing.
  const BaseBitmap* HostCanvas() const { return canvas_; }
  LONG HostRedraws() const { return redraws_; }
  LONG HostTimer() const { return timer_; }
  // Whether the area switched to off-screen drawing, and whether its last Init succeeded.
  bool HostOffScreen() const { return offScreen_; }
  bool HostInitialised() const { return initialised_; }
  // Gives the area a new size (its canvas is cleared), tells it (Sized) and redraws it.
  void HostResize(LONG w, LONG h);
  // Advances the host clock by the timer's interval and fires it; FALSE without a timer or dialog.
  Bool HostFireTimer();
  // A message from the host (the destroy message, for one); its answer.
  LONG HostMessage(const BaseContainer& msg);

 private:
  GeDialog* dialog_ = nullptr;
  LONG id_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
  LONG timer_ = 0;
  LONG redraws_ = 0;
  Vector pen_;
  bool offScreen_ = false;
  bool initialised_ = false;
  BaseBitmap* canvas_ = nullptr;
};

// The custom GUI "TARVIL_HEADER_GUI", registered as "My String GUI": a string element of a description that asks
// for it shows the plug-in's header picture (res/tarvilHeader.tif) blended over a colour band instead of its text.
// The string value is kept and handed back to the host, never shown.
#pragma once

#include "c4d.h"
#include "source/GuardedDialog.h"

// Draws the header: the band in the host's interface colours, with the picture's top rows blended over it by the
// picture's alpha.
class HeaderUserArea : public GeUserArea {
 public:
  ~HeaderUserArea() override;

  // Makes the (empty) bitmap that Init loads the picture into.
  void allocateHeader();

  Bool Init() override;
  Bool GetMinSize(LONG& w, LONG& h) override;
  void Sized(LONG w, LONG h) override;
  void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& msg) override;

 private:
  LONG width = 0;
  LONG height = 0;
  BaseBitmap* header = nullptr;
};

// The dialog the host makes for each use of the GUI: one user area showing the header.
class HeaderCustomGui : public CustomGuiDialog {
 public:
  HeaderCustomGui(const BaseContainer& settings, CustomGuiData* plugin);

  // Makes the user area's picture bitmap.
  void allocateHeader() { userArea.allocateHeader(); }

  Bool CreateLayout() override;
  Bool InitValues() override;
  Bool Command(LONG id, const BaseContainer& msg) override;
  void DestroyWindow() override;
  Bool SetData(const TriStateData& value) override;
  TriStateData GetData() override;
  void Redraw() override;

 private:
  GuardedUserArea<HeaderUserArea> userArea{"the header GUI"};
  String value;
};

class HeaderCustomGuiData : public CustomGuiData {
 public:
  LONG GetId() override;
  void* Alloc(const BaseContainer& settings) override;
  void Free(void* handle, void* gui) override;
  const CHAR* GetResourceSym() override;
  LONG GetResourceDataType(LONG*& table) override;
};

// Installs the GUI's library and registers the custom GUI; false when the host refuses either.
bool registerHeaderCustomGui();

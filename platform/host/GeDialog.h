// A host dialog window, headless: the plug-in lays out its gadgets in CreateLayout (by calls, or from a dialog
// resource of its res folder, see DialogResource.cpp) and reads and sets their values; the host side (driven by
// the harness) presses buttons, edits gadgets as the user would, sends keys, messages and close requests, and
// fires the dialog's timer on the host clock. User areas (GeUserArea) attached to the dialog draw into canvas
// bitmaps.
//
// A modal Open lays the dialog out, runs InitValues and then the next dialog script queued with the host
// (HostState::queueDialogScript), which plays the user. Once the script has returned, the host goes on like a
// user who waits for the dialog to finish: it fires the timer while one is set and otherwise asks the dialog
// to close, until it has closed.
//
// A non-modal (async) Open, or a restore from the host's layout, lays the dialog out, runs InitValues and
// returns; the window stays open, reachable through HostState::openWindow, until it is closed.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/Vector.h"

#include <string>
#include <utility>
#include <vector>

class GeUserArea;

// The host's input message as the dialog's Message receives it: the device and the characters typed.
constexpr LONG MSG_INPUT = 0x6249504E;           // 'bIPN'
constexpr LONG INPUT_DEVICE = 0x69706476;        // 'ipdv'
constexpr LONG BFM_INPUT_KEYBOARD = 0x6B657962;  // 'keyb'
constexpr LONG BFM_INPUT_ASC = 0x6B617363;       // 'kasc'

// The standard button group's OK button, also the id its press reaches Command with.
constexpr LONG DLG_OK = 1;
// Ranges of number gadgets that the plug-in does not limit.
constexpr LONG MAXLONG = 2147483647;
// A group border style flag: the border shows the group's title.
constexpr LONG BORDER_WITH_TITLE = 0x10000000;
// The number formats of SetReal: a plain real number, or the value rounded to an integer.
constexpr LONG FORMAT_REAL = 1;
constexpr LONG FORMAT_LONG = 2;

enum class GadgetKind {
  Group,
  CheckBox,
  EditText,
  Button,
  StaticText,
  EditNumber,
  Separator,
  ButtonGroup,
  RadioGroup,
  ComboBox,
  ColorField,
  ScrollGroup,
  UserArea
};

// One gadget as laid out, with its current value.
struct DialogGadget {
  GadgetKind kind = GadgetKind::Group;
  LONG id = 0;
  LONG flags = 0;
  LONG width = 0;
  LONG height = 0;
  String text;
  // Index of the enclosing group in the gadget list, -1 at the top.
  LONG parent = -1;
  // Groups and radio groups: columns, rows, group flags, border style and spacing (left, top, right, bottom).
  // Scroll groups: the scroll flags. Static texts: the border style. Edit texts: the edit flags. Button
  // groups: the buttons.
  LONG columns = 0;
  LONG rows = 0;
  LONG groupFlags = 0;
  LONG borderStyle = 0;
  LONG borderSpace[4] = {0, 0, 0, 0};
  LONG editFlags = 0;
  LONG scrollFlags = 0;
  // Value gadgets: the value and, for numbers, the range and step the plug-in gave. Radio groups and combo
  // boxes hold the id of the chosen child; colour fields hold the colour.
  GeData value;
  double minimum = 0.0;
  double maximum = 0.0;
  double step = 0.0;
  bool ranged = false;
  // Reals: the format and the second range, which holds what the user types when one is given.
  LONG format = 0;
  double minimum2 = 0.0;
  double maximum2 = 0.0;
  bool ranged2 = false;
  // Radio groups and combo boxes: the children (id and name) in order.
  std::vector<std::pair<LONG, String>> children;
  // Colour fields.
  Real brightness = 1.0f;
  Real maxBrightness = 1.0f;
  LONG colorFlags = 0;
  // User areas: the attached area (not owned).
  GeUserArea* userArea = nullptr;
  bool enabled = true;
};

class GeDialog {
 public:
  GeDialog() = default;
  GeDialog(const GeDialog&) = delete;
  GeDialog& operator=(const GeDialog&) = delete;
  virtual ~GeDialog();

  virtual Bool CreateLayout() { return TRUE; }
  virtual Bool InitValues() { return TRUE; }
  virtual Bool CoreMessage(LONG /*id*/, const BaseContainer& /*msg*/) { return TRUE; }
  virtual Bool Command(LONG /*id*/, const BaseContainer& /*msg*/) { return TRUE; }
  // TRUE declines the close.
  virtual Bool AskClose() { return FALSE; }
  virtual void Timer(const BaseContainer& /*msg*/) {}
  virtual void DestroyWindow() {}
  // The host's default handling of a message; TRUE.
  virtual LONG Message(const BaseContainer& msg, BaseContainer& result);

  // Opens the dialog (modal unless async; see above). FALSE when its layout or initial values fail, or when
  // it is already open and modal; an open non-modal window stays as it is (the host brings it to the front). The position and size are recorded and not used otherwise.
  Bool Open(Bool async, LONG pluginId, LONG x = -1, LONG y = -1, LONG w = 0, LONG h = 0, LONG subId = 0);
  // Reopens the dialog where the host's layout had it, non-modally; FALSE without the host's layout data.
  Bool RestoreLayout(LONG pluginId, LONG subId, void* secret);
  // Closes an open dialog (DestroyWindow runs).
  Bool Close();
  Bool IsOpen() const { return open_ ? TRUE : FALSE; }

  void SetTitle(const String& title) { title_ = title; }
  // The timer fires every ms milliseconds of the host clock; 0 stops it.
  void SetTimer(LONG ms) { timer_ = ms > 0 ? ms : 0; }

  // Layout. Gadgets go into the innermost open group; GroupBorder and GroupBorderSpace set the innermost
  // open group's border.
  Bool GroupBegin(LONG id, LONG flags, LONG columns, LONG rows, const String& title, LONG groupFlags);
  Bool GroupEnd();
  Bool GroupBorder(LONG style);
  Bool GroupBorderSpace(LONG left, LONG top, LONG right, LONG bottom);
  Bool AddCheckbox(LONG id, LONG flags, LONG w, LONG h, const String& name);
  Bool AddEditText(LONG id, LONG flags, LONG w, LONG h, LONG editFlags = 0);
  Bool AddButton(LONG id, LONG flags, LONG w, LONG h, const String& name);
  Bool AddStaticText(LONG id, LONG flags, LONG w, LONG h, const String& name, LONG borderStyle);
  Bool AddEditNumberArrows(LONG id, LONG flags, LONG w, LONG h);
  // A horizontal line w pixels wide that fills the width of its column (flags 24).
  Bool AddSeparatorH(LONG w);
  Bool AddDlgGroup(LONG buttons);
  // Radio groups and combo boxes get their entries as children.
  Bool AddRadioGroup(LONG id, LONG flags, LONG columns = 1, LONG rows = 0);
  Bool AddComboBox(LONG id, LONG flags, LONG w = 0, LONG h = 0);
  Bool AddChild(LONG id, LONG childId, const String& name);
  Bool FreeChilds(LONG id);
  Bool AddColorField(LONG id, LONG flags, LONG w = 0, LONG h = 0);
  // A scroll group is a group: GroupEnd closes it.
  Bool ScrollGroupBegin(LONG id, LONG flags, LONG scrollFlags, LONG w = 0, LONG h = 0);
  Bool AddUserArea(LONG id, LONG flags, LONG w = 0, LONG h = 0);
  // Attaches a user area to the user-area gadget with the id (then its Init runs); FALSE without that gadget.
  Bool AttachUserArea(GeUserArea& area, LONG id, LONG userAreaFlags = 0);
  // Lays out the dialog resource with the id from the plug-in's res folders into the innermost open group;
  // FALSE when no resource has the id or it cannot be read (nothing is laid out then).
  Bool LoadDialogResource(LONG id, BaseContainer* override, LONG flags);
  // Rebuilding a group while the dialog is open: LayoutFlushGroup removes everything inside the group (or
  // scroll group) and makes it the open group for the gadgets added next; LayoutChanged ends the rebuild and
  // lets the host lay the group out anew. FALSE for an id that is no group.
  Bool LayoutFlushGroup(LONG id);
  Bool LayoutChanged(LONG id);

  // Gadget values and states by id (the first gadget with the id); FALSE for an unknown id.
  Bool Enable(LONG id, Bool on);
  Bool SetLong(LONG id, LONG value, LONG min = -MAXLONG, LONG max = MAXLONG, LONG step = 1);
  Bool SetReal(LONG id, Real value, Real min, Real max, Real step, LONG format = FORMAT_REAL, Real min2 = 0.0f,
               Real max2 = 0.0f);
  Bool SetBool(LONG id, Bool value);
  Bool SetString(LONG id, const String& value);
  Bool GetLong(LONG id, LONG& value) const;
  Bool GetReal(LONG id, Real& value) const;
  Bool GetBool(LONG id, Bool& value) const;
  Bool GetString(LONG id, String& value) const;
  Bool SetColorField(LONG id, const Vector& color, Real brightness, Real maxBrightness, LONG flags);
  Bool GetColorField(LONG id, Vector& color, Real& brightness) const;

  // Host side.
  // A separator of a dialog resource, with the layout flags its words give.
  Bool HostAddSeparator(LONG w, LONG flags);
  const String& HostTitle() const { return title_; }
  LONG HostTimer() const { return timer_; }
  const std::vector<DialogGadget>& HostGadgets() const { return gadgets_; }
  const DialogGadget* HostGadget(LONG id) const;
  // A press of a button, check box or OK: Command with the id. FALSE for an unknown or disabled gadget,
  // otherwise what Command answered.
  Bool HostPress(LONG id);
  // The user edits a gadget (a number is held to its range; a radio group or combo box takes only the id of
  // one of its children), then Command runs as for a press.
  Bool HostEnter(LONG id, const GeData& value);
  // The user picks a colour (components held to 0 to 1) and brightness (held to 0 to the maximum).
  Bool HostEnterColor(LONG id, const Vector& color, Real brightness);
  // The window's close request: closes when AskClose does not decline. TRUE when the dialog closed.
  Bool HostRequestClose();
  // Typed characters, as an input message to Message; its answer.
  LONG HostKey(const String& characters);
  // Any message to Message; its answer.
  LONG HostMessage(const BaseContainer& msg);
  // A core message, to the dialog and then to each attached user area.
  void HostCoreMessage(LONG id, const BaseContainer& msg);
  // How the window was opened.
  bool HostAsync() const { return async_; }
  LONG HostPluginId() const { return pluginId_; }
  LONG HostSubId() const { return subId_; }
  LONG HostDefaultWidth() const { return defaultWidth_; }
  LONG HostDefaultHeight() const { return defaultHeight_; }
  // The groups LayoutChanged was called for, in order.
  const std::vector<LONG>& HostLayoutChanges() const { return layoutChanges_; }
  // The user area attached to the gadget with the id, null when none is.
  GeUserArea* HostUserArea(LONG id) const;
  // A user area going away before the dialog.
  void HostForgetUserArea(const GeUserArea* area);
  // Advances the host clock by the timer's interval and fires it; FALSE when the dialog is closed or has no
  // timer.
  Bool HostFireTimer();
  // Lays the dialog out as a part of a host window (a custom GUI in the attribute manager) and runs its initial
  // values: open, without a window of its own and without a script. FALSE when it is open already or its layout
  // or initial values fail.
  Bool HostEmbed();

 private:
  DialogGadget* find(LONG id);
  const DialogGadget* find(LONG id) const;
  // The gadget with the id when it holds a value.
  DialogGadget* valueGadget(LONG id);
  const DialogGadget* valueGadget(LONG id) const;
  Bool setNumber(LONG id, const GeData& value, double min, double max, double step);
  Bool add(const DialogGadget& gadget);
  Bool beginGroup(const DialogGadget& gadget);
  // Forgets the earlier layout, runs CreateLayout and sizes the user areas; the dialog is open when it succeeded.
  Bool layOut(bool async, LONG pluginId, LONG subId, LONG w, LONG h);
  void finishModal();
  void detachUserAreas(bool destroyMessage);
  void sizeUserAreas();

  String title_;
  LONG timer_ = 0;
  bool open_ = false;
  bool async_ = false;
  LONG pluginId_ = 0;
  LONG subId_ = 0;
  LONG defaultWidth_ = 0;
  LONG defaultHeight_ = 0;
  std::vector<LONG> layoutChanges_;
  std::vector<DialogGadget> gadgets_;
  std::vector<LONG> openGroups_;
};

// One gadget as a line of text: kind, id, text in quotes, flags, width and height, and what the kind adds.
std::string DescribeGadget(const DialogGadget& gadget);

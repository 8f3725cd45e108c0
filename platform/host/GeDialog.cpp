#include "platform/host/GeDialog.h"

#include "platform/host/C4DThread.h"
#include "platform/host/HostPath.h"
#include "platform/host/HostState.h"

#include <algorithm>

namespace {

// A plug-in whose dialog never finishes would otherwise keep the waiting user in the modal loop for ever.
constexpr long kMaxWaitSteps = 20'000'000;

const char* kindName(GadgetKind kind) {
  switch (kind) {
    case GadgetKind::Group:
      return "group";
    case GadgetKind::CheckBox:
      return "checkbox";
    case GadgetKind::EditText:
      return "edittext";
    case GadgetKind::Button:
      return "button";
    case GadgetKind::StaticText:
      return "statictext";
    case GadgetKind::EditNumber:
      return "editnumber";
    case GadgetKind::Separator:
      return "separator";
    case GadgetKind::ButtonGroup:
      return "buttongroup";
  }
  return "?";
}

bool holdsValue(GadgetKind kind) {
  return kind == GadgetKind::CheckBox || kind == GadgetKind::EditText || kind == GadgetKind::EditNumber ||
         kind == GadgetKind::StaticText;
}

}  // namespace

LONG GeDialog::Message(const BaseContainer& /*msg*/, BaseContainer& /*result*/) { return TRUE; }

Bool GeDialog::Open(Bool async, LONG /*pluginId*/, LONG /*x*/, LONG /*y*/, LONG /*w*/, LONG /*h*/, LONG /*subId*/) {
  if (open_) return FALSE;
  gadgets_.clear();
  openGroups_.clear();
  timer_ = 0;
  if (!CreateLayout()) return FALSE;
  open_ = true;
  {
    // Threads the dialog starts wait until the user's script has run, so that what the script does "while the
    // thread runs" happens while it surely does.
    struct ThreadHold {
      ThreadHold() { HostHoldThreads(true); }
      ~ThreadHold() { HostHoldThreads(false); }
    } hold;
    if (!InitValues()) {
      Close();
      return FALSE;
    }
    auto script = async ? HostState::DialogScript() : HostState::get().takeDialogScript();
    HostState::get().recordWindow(title_, bool(script));
    if (!async && script) script(*this);
  }
  if (async) return TRUE;
  finishModal();
  return TRUE;
}

void GeDialog::finishModal() {
  for (long step = 0; open_ && step < kMaxWaitSteps; ++step) {
    if (timer_ > 0) {
      // The dialog usually waits for a thread of its own: the waiting user's next tick comes once no plug-in
      // thread runs any more, so the ticks a dialog sees do not depend on how fast the thread is.
      HostWaitForThreads();
      HostFireTimer();
    } else if (!HostRequestClose()) {
      break;
    }
  }
  if (open_) Close();
}

Bool GeDialog::Close() {
  if (!open_) return FALSE;
  open_ = false;
  timer_ = 0;
  DestroyWindow();
  return TRUE;
}

Bool GeDialog::add(const DialogGadget& gadget) {
  gadgets_.push_back(gadget);
  gadgets_.back().parent = openGroups_.empty() ? -1 : openGroups_.back();
  return TRUE;
}

namespace {

DialogGadget gadget(GadgetKind kind, LONG id, LONG flags, LONG w, LONG h, const String& text = String()) {
  DialogGadget g;
  g.kind = kind;
  g.id = id;
  g.flags = flags;
  g.width = w;
  g.height = h;
  g.text = text;
  return g;
}

}  // namespace

Bool GeDialog::GroupBegin(LONG id, LONG flags, LONG columns, LONG rows, const String& title, LONG groupFlags) {
  DialogGadget g = gadget(GadgetKind::Group, id, flags, 0, 0, title);
  g.columns = columns;
  g.rows = rows;
  g.groupFlags = groupFlags;
  add(g);
  openGroups_.push_back(LONG(gadgets_.size()) - 1);
  return TRUE;
}

Bool GeDialog::GroupEnd() {
  if (openGroups_.empty()) return FALSE;
  openGroups_.pop_back();
  return TRUE;
}

Bool GeDialog::GroupBorder(LONG style) {
  if (openGroups_.empty()) return FALSE;
  gadgets_[size_t(openGroups_.back())].borderStyle = style;
  return TRUE;
}

Bool GeDialog::GroupBorderSpace(LONG left, LONG top, LONG right, LONG bottom) {
  if (openGroups_.empty()) return FALSE;
  LONG* space = gadgets_[size_t(openGroups_.back())].borderSpace;
  space[0] = left;
  space[1] = top;
  space[2] = right;
  space[3] = bottom;
  return TRUE;
}

Bool GeDialog::AddCheckbox(LONG id, LONG flags, LONG w, LONG h, const String& name) {
  DialogGadget g = gadget(GadgetKind::CheckBox, id, flags, w, h, name);
  g.value = GeData(LONG(0));
  return add(g);
}

Bool GeDialog::AddEditText(LONG id, LONG flags, LONG w, LONG h, LONG editFlags) {
  DialogGadget g = gadget(GadgetKind::EditText, id, flags, w, h);
  g.editFlags = editFlags;
  g.value = GeData(String());
  return add(g);
}

Bool GeDialog::AddButton(LONG id, LONG flags, LONG w, LONG h, const String& name) {
  return add(gadget(GadgetKind::Button, id, flags, w, h, name));
}

Bool GeDialog::AddStaticText(LONG id, LONG flags, LONG w, LONG h, const String& name, LONG borderStyle) {
  DialogGadget g = gadget(GadgetKind::StaticText, id, flags, w, h, name);
  g.borderStyle = borderStyle;
  g.value = GeData(name);
  return add(g);
}

Bool GeDialog::AddEditNumberArrows(LONG id, LONG flags, LONG w, LONG h) {
  DialogGadget g = gadget(GadgetKind::EditNumber, id, flags, w, h);
  g.value = GeData(LONG(0));
  return add(g);
}

Bool GeDialog::AddSeparatorH(LONG w, LONG flags) { return add(gadget(GadgetKind::Separator, 0, flags, w, 0)); }

Bool GeDialog::AddDlgGroup(LONG buttons) {
  DialogGadget g = gadget(GadgetKind::ButtonGroup, DLG_OK, 0, 0, 0);
  g.columns = buttons;
  return add(g);
}

DialogGadget* GeDialog::find(LONG id) {
  auto it = std::find_if(gadgets_.begin(), gadgets_.end(), [id](const DialogGadget& g) { return g.id == id; });
  return it == gadgets_.end() ? nullptr : &*it;
}

const DialogGadget* GeDialog::find(LONG id) const { return const_cast<GeDialog*>(this)->find(id); }

const DialogGadget* GeDialog::HostGadget(LONG id) const { return find(id); }

Bool GeDialog::Enable(LONG id, Bool on) {
  DialogGadget* g = find(id);
  if (!g) return FALSE;
  g->enabled = on != FALSE;
  return TRUE;
}

DialogGadget* GeDialog::valueGadget(LONG id) {
  DialogGadget* g = find(id);
  return g && holdsValue(g->kind) ? g : nullptr;
}

const DialogGadget* GeDialog::valueGadget(LONG id) const { return const_cast<GeDialog*>(this)->valueGadget(id); }

Bool GeDialog::setNumber(LONG id, const GeData& value, double min, double max, double step) {
  DialogGadget* g = valueGadget(id);
  if (!g) return FALSE;
  g->value = value;
  g->minimum = min;
  g->maximum = max;
  g->step = step;
  g->ranged = true;
  return TRUE;
}

Bool GeDialog::SetLong(LONG id, LONG value, LONG min, LONG max, LONG step) {
  return setNumber(id, GeData(value), min, max, step);
}

Bool GeDialog::SetReal(LONG id, Real value, Real min, Real max, Real step) {
  return setNumber(id, GeData(value), min, max, step);
}

Bool GeDialog::SetBool(LONG id, Bool value) {
  DialogGadget* g = valueGadget(id);
  if (!g) return FALSE;
  g->value = GeData(LONG(value != FALSE));
  return TRUE;
}

Bool GeDialog::SetString(LONG id, const String& value) {
  DialogGadget* g = valueGadget(id);
  if (!g) return FALSE;
  g->value = GeData(value);
  if (g->kind == GadgetKind::StaticText) g->text = value;
  return TRUE;
}

Bool GeDialog::GetLong(LONG id, LONG& value) const {
  const DialogGadget* g = valueGadget(id);
  if (g) value = g->value.GetLong();
  return g ? TRUE : FALSE;
}

Bool GeDialog::GetReal(LONG id, Real& value) const {
  const DialogGadget* g = valueGadget(id);
  if (g) value = g->value.GetReal();
  return g ? TRUE : FALSE;
}

Bool GeDialog::GetBool(LONG id, Bool& value) const {
  const DialogGadget* g = valueGadget(id);
  if (g) value = g->value.GetLong() != 0 ? TRUE : FALSE;
  return g ? TRUE : FALSE;
}

Bool GeDialog::GetString(LONG id, String& value) const {
  const DialogGadget* g = valueGadget(id);
  if (g) value = g->value.GetString();
  return g ? TRUE : FALSE;
}

Bool GeDialog::HostPress(LONG id) {
  const DialogGadget* g = find(id);
  if (!open_ || !g || !g->enabled) return FALSE;
  BaseContainer msg(id);
  return Command(id, msg);
}

Bool GeDialog::HostEnter(LONG id, const GeData& value) {
  DialogGadget* g = valueGadget(id);
  if (!open_ || !g || !g->enabled) return FALSE;
  GeData entered = value;
  if (g->kind == GadgetKind::EditNumber && g->ranged) {
    const double v = std::clamp(double(value.GetLReal()), g->minimum, g->maximum);
    entered = value.GetType() == DTYPE_LONG ? GeData(LONG(v)) : GeData(Real(v));
  }
  g->value = entered;
  return HostPress(id);
}

Bool GeDialog::HostRequestClose() {
  if (!open_) return TRUE;
  if (AskClose()) return FALSE;
  Close();
  return TRUE;
}

LONG GeDialog::HostKey(const String& characters) {
  BaseContainer msg(HOST_MSG_INPUT);
  msg.SetLong(HOST_INPUT_DEVICE, HOST_INPUT_DEVICE_KEYBOARD);
  msg.SetString(HOST_INPUT_CHARACTERS, characters);
  BaseContainer result;
  return Message(msg, result);
}

Bool GeDialog::HostFireTimer() {
  if (!open_ || timer_ <= 0) return FALSE;
  HostState::get().advanceTimer(timer_);
  Timer(BaseContainer(0));
  return TRUE;
}

std::string DescribeGadget(const DialogGadget& g) {
  std::string line = std::string(kindName(g.kind)) + " " + std::to_string(g.id) + " \"" + HostUtf8(g.text) + "\" " +
                     std::to_string(g.flags) + " " + std::to_string(g.width) + " " + std::to_string(g.height);
  switch (g.kind) {
    case GadgetKind::Group:
      line += " columns " + std::to_string(g.columns) + " rows " + std::to_string(g.rows) + " group flags " +
              std::to_string(g.groupFlags) + " border " + std::to_string(g.borderStyle) + " space " +
              std::to_string(g.borderSpace[0]) + " " + std::to_string(g.borderSpace[1]) + " " +
              std::to_string(g.borderSpace[2]) + " " + std::to_string(g.borderSpace[3]);
      break;
    case GadgetKind::StaticText:
      line += " border " + std::to_string(g.borderStyle);
      break;
    case GadgetKind::EditText:
      line += " edit flags " + std::to_string(g.editFlags);
      break;
    case GadgetKind::ButtonGroup:
      line += " buttons " + std::to_string(g.columns);
      break;
    default:
      break;
  }
  if (g.parent >= 0) line += " in " + std::to_string(g.parent);
  return line;
}

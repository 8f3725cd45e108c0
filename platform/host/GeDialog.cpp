#include "platform/host/GeDialog.h"

#include "platform/host/C4DThread.h"
#include "platform/host/GeUserArea.h"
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
    case GadgetKind::RadioGroup:
      return "radiogroup";
    case GadgetKind::ComboBox:
      return "combobox";
    case GadgetKind::ColorField:
      return "colorfield";
    case GadgetKind::ScrollGroup:
      return "scrollgroup";
    case GadgetKind::UserArea:
      return "userarea";
  }
  return "?";
}

bool holdsValue(GadgetKind kind) {
  return kind == GadgetKind::CheckBox || kind == GadgetKind::EditText || kind == GadgetKind::EditNumber ||
         kind == GadgetKind::StaticText || kind == GadgetKind::RadioGroup || kind == GadgetKind::ComboBox;
}

bool isGroup(GadgetKind kind) { return kind == GadgetKind::Group || kind == GadgetKind::ScrollGroup; }

bool hasChildren(GadgetKind kind) { return kind == GadgetKind::RadioGroup || kind == GadgetKind::ComboBox; }

}  // namespace

GeDialog::~GeDialog() {
  detachUserAreas(false);
  HostState::get().forgetWindow(this);
}

LONG GeDialog::Message(const BaseContainer& /*msg*/, BaseContainer& /*result*/) { return TRUE; }

Bool GeDialog::layOut(bool async, LONG pluginId, LONG subId, LONG w, LONG h) {
  detachUserAreas(false);
  gadgets_.clear();
  openGroups_.clear();
  layoutChanges_.clear();
  timer_ = 0;
  async_ = async;
  pluginId_ = pluginId;
  subId_ = subId;
  defaultWidth_ = w;
  defaultHeight_ = h;
  if (!CreateLayout()) {
    detachUserAreas(false);
    return FALSE;
  }
  openGroups_.clear();
  open_ = true;
  sizeUserAreas();
  return TRUE;
}

Bool GeDialog::HostEmbed() {
  if (open_ || !layOut(false, 0, 0, 0, 0)) return FALSE;
  if (InitValues()) return TRUE;
  Close();
  return FALSE;
}

Bool GeDialog::Open(Bool async, LONG pluginId, LONG /*x*/, LONG /*y*/, LONG w, LONG h, LONG subId) {
  // An open window is brought to the front; a modal dialog cannot be opened twice.
  if (open_) return async ? TRUE : FALSE;
  if (!layOut(async != FALSE, pluginId, subId, w, h)) return FALSE;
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
  if (async) {
    HostState::get().openWindow(this);
    return TRUE;
  }
  finishModal();
  return TRUE;
}

Bool GeDialog::RestoreLayout(LONG pluginId, LONG subId, void* secret) {
  if (!secret) return FALSE;
  return Open(TRUE, pluginId, -1, -1, 0, 0, subId);
}

void GeDialog::sizeUserAreas() {
  for (DialogGadget& g : gadgets_) {
    if (!g.userArea) continue;
    LONG w = 0, h = 0;
    if (!g.userArea->GetMinSize(w, h)) w = h = 0;
    g.userArea->InitValues();
    g.userArea->HostResize(std::max(g.width, w), std::max(g.height, h));
  }
}

void GeDialog::detachUserAreas(bool destroyMessage) {
  for (DialogGadget& g : gadgets_) {
    if (!g.userArea) continue;
    GeUserArea* area = g.userArea;
    if (destroyMessage) area->HostMessage(BaseContainer(BFM_DESTROY));
    g.userArea = nullptr;
    area->HostDetach();
  }
}

void GeDialog::HostForgetUserArea(const GeUserArea* area) {
  for (DialogGadget& g : gadgets_)
    if (g.userArea == area) g.userArea = nullptr;
}

GeUserArea* GeDialog::HostUserArea(LONG id) const {
  const DialogGadget* g = find(id);
  return g ? g->userArea : nullptr;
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
  detachUserAreas(true);
  HostState::get().forgetWindow(this);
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

Bool GeDialog::beginGroup(const DialogGadget& g) {
  add(g);
  openGroups_.push_back(LONG(gadgets_.size()) - 1);
  return TRUE;
}

Bool GeDialog::GroupBegin(LONG id, LONG flags, LONG columns, LONG rows, const String& title, LONG groupFlags) {
  DialogGadget g = gadget(GadgetKind::Group, id, flags, 0, 0, title);
  g.columns = columns;
  g.rows = rows;
  g.groupFlags = groupFlags;
  return beginGroup(g);
}

Bool GeDialog::ScrollGroupBegin(LONG id, LONG flags, LONG scrollFlags, LONG w, LONG h) {
  DialogGadget g = gadget(GadgetKind::ScrollGroup, id, flags, w, h);
  g.scrollFlags = scrollFlags;
  return beginGroup(g);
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

Bool GeDialog::AddSeparatorH(LONG w) { return HostAddSeparator(w, 24); }

Bool GeDialog::HostAddSeparator(LONG w, LONG flags) { return add(gadget(GadgetKind::Separator, 0, flags, w, 0)); }

Bool GeDialog::AddDlgGroup(LONG buttons) {
  DialogGadget g = gadget(GadgetKind::ButtonGroup, DLG_OK, 0, 0, 0);
  g.columns = buttons;
  return add(g);
}

Bool GeDialog::AddRadioGroup(LONG id, LONG flags, LONG columns, LONG rows) {
  DialogGadget g = gadget(GadgetKind::RadioGroup, id, flags, 0, 0);
  g.columns = columns;
  g.rows = rows;
  g.value = GeData(LONG(0));
  return add(g);
}

Bool GeDialog::AddComboBox(LONG id, LONG flags, LONG w, LONG h) {
  DialogGadget g = gadget(GadgetKind::ComboBox, id, flags, w, h);
  g.value = GeData(LONG(0));
  return add(g);
}

Bool GeDialog::AddChild(LONG id, LONG childId, const String& name) {
  DialogGadget* g = find(id);
  if (!g || !hasChildren(g->kind)) return FALSE;
  g->children.emplace_back(childId, name);
  return TRUE;
}

Bool GeDialog::FreeChilds(LONG id) {
  DialogGadget* g = find(id);
  if (!g || !hasChildren(g->kind)) return FALSE;
  g->children.clear();
  return TRUE;
}

Bool GeDialog::AddColorField(LONG id, LONG flags, LONG w, LONG h) {
  DialogGadget g = gadget(GadgetKind::ColorField, id, flags, w, h);
  g.value = GeData(Vector());
  return add(g);
}

Bool GeDialog::AddUserArea(LONG id, LONG flags, LONG w, LONG h) {
  return add(gadget(GadgetKind::UserArea, id, flags, w, h));
}

Bool GeDialog::AttachUserArea(GeUserArea& area, LONG id, LONG /*userAreaFlags*/) {
  DialogGadget* g = find(id);
  if (!g || g->kind != GadgetKind::UserArea) return FALSE;
  if (g->userArea && g->userArea != &area) g->userArea->HostDetach();
  g->userArea = &area;
  return area.HostAttach(this, id);
}

Bool GeDialog::LayoutFlushGroup(LONG id) {
  DialogGadget* target = find(id);
  if (!target || !isGroup(target->kind)) return FALSE;
  const LONG group = LONG(target - gadgets_.data());
  // Parents come before their children, so one pass in order finds every gadget inside the group.
  std::vector<bool> inside(gadgets_.size(), false);
  for (size_t i = 0; i < gadgets_.size(); ++i) {
    const LONG parent = gadgets_[i].parent;
    inside[i] = parent >= 0 && (parent == group || inside[size_t(parent)]);
  }
  std::vector<LONG> moved(gadgets_.size(), -1);
  std::vector<DialogGadget> kept;
  for (size_t i = 0; i < gadgets_.size(); ++i) {
    if (inside[i]) {
      if (gadgets_[i].userArea) gadgets_[i].userArea->HostDetach();
      continue;
    }
    moved[i] = LONG(kept.size());
    kept.push_back(gadgets_[i]);
  }
  for (DialogGadget& g : kept)
    if (g.parent >= 0) g.parent = moved[size_t(g.parent)];
  gadgets_ = std::move(kept);
  openGroups_.assign(1, moved[size_t(group)]);
  return TRUE;
}

Bool GeDialog::LayoutChanged(LONG id) {
  const DialogGadget* g = find(id);
  if (!g || !isGroup(g->kind)) return FALSE;
  openGroups_.clear();
  layoutChanges_.push_back(id);
  return TRUE;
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

Bool GeDialog::SetReal(LONG id, Real value, Real min, Real max, Real step, LONG format, Real min2, Real max2) {
  if (!setNumber(id, GeData(value), min, max, step)) return FALSE;
  DialogGadget* g = valueGadget(id);
  g->format = format;
  g->minimum2 = min2;
  g->maximum2 = max2;
  g->ranged2 = min2 != 0.0f || max2 != 0.0f;
  return TRUE;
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

Bool GeDialog::SetColorField(LONG id, const Vector& color, Real brightness, Real maxBrightness, LONG flags) {
  DialogGadget* g = find(id);
  if (!g || g->kind != GadgetKind::ColorField) return FALSE;
  g->value = GeData(color);
  g->brightness = brightness;
  g->maxBrightness = maxBrightness;
  g->colorFlags = flags;
  return TRUE;
}

Bool GeDialog::GetColorField(LONG id, Vector& color, Real& brightness) const {
  const DialogGadget* g = find(id);
  if (!g || g->kind != GadgetKind::ColorField) return FALSE;
  color = g->value.GetVector();
  brightness = g->brightness;
  return TRUE;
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
    const double v = g->ranged2 ? std::clamp(double(value.GetLReal()), g->minimum2, g->maximum2)
                                : std::clamp(double(value.GetLReal()), g->minimum, g->maximum);
    entered = value.GetType() == DA_LONG ? GeData(LONG(v)) : GeData(Real(v));
  }
  if (hasChildren(g->kind)) {
    const LONG chosen = value.GetLong();
    if (std::none_of(g->children.begin(), g->children.end(), [&](const auto& c) { return c.first == chosen; }))
      return FALSE;
    entered = GeData(chosen);
  }
  g->value = entered;
  return HostPress(id);
}

Bool GeDialog::HostEnterColor(LONG id, const Vector& color, Real brightness) {
  DialogGadget* g = find(id);
  if (!open_ || !g || g->kind != GadgetKind::ColorField || !g->enabled) return FALSE;
  g->value =
      GeData(Vector(std::clamp(color.x, 0.0f, 1.0f), std::clamp(color.y, 0.0f, 1.0f), std::clamp(color.z, 0.0f, 1.0f)));
  g->brightness = std::clamp(brightness, 0.0f, g->maxBrightness);
  return HostPress(id);
}

Bool GeDialog::HostRequestClose() {
  if (!open_) return TRUE;
  if (AskClose()) return FALSE;
  Close();
  return TRUE;
}

LONG GeDialog::HostKey(const String& characters) {
  BaseContainer msg(MSG_INPUT);
  msg.SetLong(INPUT_DEVICE, BFM_INPUT_KEYBOARD);
  msg.SetString(BFM_INPUT_ASC, characters);
  BaseContainer result;
  return Message(msg, result);
}

LONG GeDialog::HostMessage(const BaseContainer& msg) {
  BaseContainer result;
  return Message(msg, result);
}

void GeDialog::HostCoreMessage(LONG id, const BaseContainer& msg) {
  CoreMessage(id, msg);
  std::vector<GeUserArea*> areas;
  for (const DialogGadget& g : gadgets_)
    if (g.userArea) areas.push_back(g.userArea);
  for (GeUserArea* area : areas) area->CoreMessage(id, msg);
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
  auto childList = [&g] {
    std::string list;
    for (const auto& [id, name] : g.children) list += " child " + std::to_string(id) + " \"" + HostUtf8(name) + "\"";
    return list;
  };
  switch (g.kind) {
    case GadgetKind::RadioGroup:
      line += " columns " + std::to_string(g.columns) + " rows " + std::to_string(g.rows) + childList();
      break;
    case GadgetKind::ComboBox:
      line += childList();
      break;
    case GadgetKind::ScrollGroup:
      line += " scroll flags " + std::to_string(g.scrollFlags);
      break;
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

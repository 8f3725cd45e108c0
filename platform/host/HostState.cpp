/*
 * Holds the simulated host's memory and plays its part when plug-in code calls in. Sources are set
 * and answers or scripts queued beforehand; plug-in calls use those up and append to records,
 * which are read back as copies. Posted events wait until pumpEvents delivers them. One recursive
 * mutex guards the state, so a method can call another that locks, while console echoes, event
 * receivers and window messages run after the method has released it.
 */
#include "platform/host/HostState.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/CommandData.h"
#include "platform/host/CustomGuiData.h"
#include "platform/host/GeDialog.h"
#include "platform/host/HostIds.h"
#include "platform/host/ImageFile.h"
#include "platform/host/Menus.h"
#include "platform/host/MessageData.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace {

// The commands share one entry id, so they are inserted one after another; setting them would keep
// a single one.
BaseContainer subMenu(const CHAR* title, std::initializer_list<const CHAR*> commands) {
  BaseContainer bc;
  bc.InsData(MENU_ENTRY_TITLE, String(title));
  for (const CHAR* c : commands) bc.InsData(MENU_ENTRY_COMMAND, String(c));
  return bc;
}

// The host's own menus that plug-ins extend. The material manager's first menu holds a nested "new"
// menu (entry id 1); the picture viewer holds the RAM player's menu among its top-level menus.
std::vector<std::pair<String, BaseContainer>> hostMenus() {
  BaseContainer material;
  BaseContainer file = subMenu("IDS_MATERIAL_MENU_FILE", {});
  file.InsData(MENU_ENTRY_SUBMENU, subMenu("IDS_MATERIAL_MENU_NEW", {"CMD_NEW_MATERIAL", "CMD_NEW_SHADER"}));
  file.InsData(MENU_ENTRY_COMMAND, String("CMD_LOAD_MATERIALS"));
  file.InsData(MENU_ENTRY_COMMAND, String("CMD_SAVE_MATERIAL"));
  material.InsData(MENU_ENTRY_SUBMENU, file);
  material.InsData(MENU_ENTRY_SUBMENU, subMenu("IDS_MATERIAL_MENU_EDIT", {"CMD_COPY", "CMD_PASTE"}));

  BaseContainer pv;
  pv.InsData(MENU_ENTRY_SUBMENU, subMenu("IDS_PV_M_FILE", {"CMD_PV_OPEN", "CMD_PV_SAVE"}));
  pv.InsData(MENU_ENTRY_SUBMENU, subMenu("IDS_PV_M_EDIT", {"CMD_PV_COPY"}));
  pv.InsData(MENU_ENTRY_SUBMENU, subMenu("IDS_PV_M_RAMPLAYER", {"CMD_PV_PLAY", "CMD_PV_STOP"}));
  pv.InsData(MENU_ENTRY_SUBMENU, subMenu("IDS_PV_M_VIEW", {"CMD_PV_ZOOM_IN", "CMD_PV_ZOOM_OUT"}));

  BaseContainer main;
  main.InsData(MENU_ENTRY_SUBMENU, subMenu("IDS_EDITOR_FILE", {"CMD_NEW_DOCUMENT", "CMD_OPEN_DOCUMENT"}));
  main.InsData(MENU_ENTRY_SUBMENU, subMenu("IDS_EDITOR_PLUGINS", {}));

  return {{String("M_EDITOR"), main}, {String("M_MATERIAL_MANAGER"), material}, {String("M_PV"), pv}};
}

}  // namespace

HostState& HostState::get() {
  // Never destroyed: plug-in threads and static destructors may still reach the host during exit.
  static HostState* state = new HostState;
  return *state;
}

// Runs inside the initialisation of the static in get(), so nothing reached from here may call
// get(): re-entering that initialisation on the same thread is undefined behaviour.
HostState::HostState() { buildDefaults(); }

// Shared by the constructor and reset(). It takes no lock and overwrites activeDocument_ without
// freeing it, so reset() holds the mutex and frees the old document first.
void HostState::buildDefaults() {
  activeDocument_ = BaseDocument::Alloc();
  // With a step of 0 the fixed clock stands still at 0 until sleep, advanceTimer or setTimer moves
  // it.
  timer_ = 0;
  timerStep_ = 0;
  systemClock_ = false;
  date_ = tagDateTime{2011, 1, 7, 9, 5, 3};
  dateAvailable_ = true;
  versionType_ = 1;
  processorCount_ = 8;
  world_ = BaseContainer();
  world_.SetLong(WPREF_UNITS_BASIC, 3);
  // A grey background (1000) and a blue accent (1007).
  interfaceColors_ = {{1000, Vector(153, 153, 153)}, {1007, Vector(64, 96, 160)}};
  menus_ = hostMenus();
}

// The host owns the three instances in each record. Copies handed out by findPlugin and
// registrations hold the same pointers, which dangle after this. The caller holds the mutex.
void HostState::releasePlugins() {
  for (PluginRecord& rec : plugins_) {
    delete rec.command;
    delete rec.message;
    delete rec.customGui;
  }
  plugins_.clear();
}

// The mutex is recursive, so destructors that call back into the host on this thread do not block.
// Other threads wait until the fresh state is complete.
void HostState::reset() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Documents first: their plug-in nodes call into plug-in code, whose registrations go next.
  BaseDocument::Free(activeDocument_);
  releasePlugins();
  console_.clear();
  messageDialogs_.clear();
  statusTexts_.clear();
  statusBars_.clear();
  dialogs_.clear();
  answers_.clear();
  dialogScripts_.clear();
  windows_.clear();
  events_.clear();
  eventAddCount_ = 0;
  generatedUvwPolygons_ = 0;
  randomValues_.clear();
  libraries_.clear();
  refusedLibraries_.clear();
  previewScenes_.clear();
  refusedPreviewScenes_.clear();
  resourceFolders_.clear();
  language_ = "us";
  buildDefaults();
}

// Takes ownership of the record's instances whatever the result: those of a refused record are
// deleted here, so the caller must not delete them again. A record that names no icon passes the
// icon check.
Bool HostState::registerPlugin(const PluginRecord& record) {
  bool iconOk = !record.icon.Content() || IsLoadableImageFile(record.resFolder + Filename(record.icon));
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!iconOk) {
    delete record.command;
    delete record.message;
    delete record.customGui;
    return FALSE;
  }
  // An id stays unique and keeps its place in the list. The old instances are deleted before the
  // new record is copied in, so the two records must not share one.
  auto same = std::find_if(plugins_.begin(), plugins_.end(), [&](const PluginRecord& r) { return r.id == record.id; });
  if (same != plugins_.end()) {
    // Registering an id again replaces the earlier registration in place.
    delete same->command;
    delete same->message;
    delete same->customGui;
    *same = record;
  } else {
    plugins_.push_back(record);
  }
  if (record.resFolder.Content()) addResourceFolder(record.resFolder);
  return TRUE;
}

std::optional<PluginRecord> HostState::findPlugin(LONG id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const PluginRecord& r : plugins_)
    if (r.id == id) return r;
  return std::nullopt;
}

std::vector<PluginRecord> HostState::registrations() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return plugins_;
}

BaseDocument* HostState::activeDocument() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return activeDocument_;
}

// Takes ownership of doc. Null is ignored, and so is the document that is already active, which
// would otherwise be freed and then kept.
void HostState::setActiveDocument(BaseDocument* doc) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!doc || doc == activeDocument_) return;
  BaseDocument::Free(activeDocument_);
  activeDocument_ = doc;
}

void HostState::print(const String& text) {
  std::function<void(const String&)> echo;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    console_.push_back(text);
    // A copy, so that echoConsole can replace the stored function while this one is running.
    echo = consoleEcho_;
  }
  // Outside the lock: the echo may wait for its reader, and the plug-in's other threads go on meanwhile.
  if (echo) echo(text);
}

void HostState::echoConsole(std::function<void(const String&)> echo) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  consoleEcho_ = std::move(echo);
}

void HostState::messageDialog(const String& text) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  messageDialogs_.push_back(text);
}

// Questions and file dialogs draw on one answer queue, each taking the front entry whatever its
// kind. With one Yes queued, the first question returns TRUE; a second finds the queue empty, is
// recorded as unanswered and returns FALSE.
Bool HostState::questionDialog(const String& text) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  bool answered = !answers_.empty();
  DialogAnswer a = answered ? answers_.front() : DialogAnswer{};
  if (answered) answers_.pop_front();
  dialogs_.push_back({DialogKind::Question, text, answered});
  return a.kind == DialogAnswer::Kind::Yes ? TRUE : FALSE;
}

// An answer of another kind is used up as well and counts as a cancel; answer is written only when
// the entry taken is a path.
Bool HostState::answerFileDialog(LONG /*type*/, LONG flags, const String& title, String& answer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  bool answered = !answers_.empty();
  DialogAnswer a = answered ? answers_.front() : DialogAnswer{};
  if (answered) answers_.pop_front();
  dialogs_.push_back({flags == GE_DIRECTORY ? DialogKind::Folder : DialogKind::File, title, answered});
  if (a.kind != DialogAnswer::Kind::Path) return FALSE;
  answer = a.path;
  return TRUE;
}

void HostState::statusText(const String& text) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  statusTexts_.push_back(text);
}

void HostState::statusBar(LONG percent) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  statusBars_.push_back(percent);
}

void HostState::postEvent(const PostedEvent& event) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  events_.push_back(event);
}

void HostState::eventAdd() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++eventAddCount_;
}

std::vector<String> HostState::console() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return console_;
}

std::vector<String> HostState::messageDialogs() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return messageDialogs_;
}

std::vector<String> HostState::statusTexts() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return statusTexts_;
}

std::vector<LONG> HostState::statusBars() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return statusBars_;
}

std::vector<DialogRecord> HostState::dialogs() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return dialogs_;
}

LONG HostState::eventAddCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return eventAddCount_;
}

void HostState::countGeneratedUvwPolygons(LONG polygons) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  generatedUvwPolygons_ += polygons;
}

int64_t HostState::generatedUvwPolygons() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return generatedUvwPolygons_;
}

void HostState::queueDialogAnswer(const DialogAnswer& answer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  answers_.push_back(answer);
}

void HostState::queueDialogScript(DialogScript script) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  dialogScripts_.push_back(std::move(script));
}

// Scripts are used up in the order queued. With none left the result is an empty function, which
// the caller must test for, as calling one throws.
HostState::DialogScript HostState::takeDialogScript() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (dialogScripts_.empty()) return DialogScript();
  DialogScript script = std::move(dialogScripts_.front());
  dialogScripts_.pop_front();
  return script;
}

void HostState::recordWindow(const String& title, bool scripted) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  dialogs_.push_back({DialogKind::Window, title, scripted});
}

// Removing the dialog first keeps it in the list once and moves it to the end: with A and B open,
// opening A again gives B, A.
void HostState::openWindow(GeDialog* dialog) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  forgetWindow(dialog);
  windows_.push_back(dialog);
}

// Does nothing for a dialog that is not listed. The list holds plain pointers, so a dialog must be
// taken out before it is destroyed.
void HostState::forgetWindow(const GeDialog* dialog) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::erase(windows_, dialog);
}

std::vector<GeDialog*> HostState::openWindows() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return windows_;
}

GeDialog* HostState::openWindow(LONG pluginId) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->HostPluginId() == pluginId) return *it;
  return nullptr;
}

// This method does not hold the mutex while a dialog handles the message, so the dialog may open
// or close windows. With A, B and C open and A closing B, C still gets the message; a window
// opened meanwhile does not.
void HostState::broadcastCoreMessage(LONG id, const BaseContainer& msg) {
  // The windows open now get it, each while it is still open: a window the message closes gets no more.
  for (GeDialog* dialog : openWindows()) {
    const std::vector<GeDialog*> still = openWindows();
    if (std::find(still.begin(), still.end(), dialog) != still.end()) dialog->HostCoreMessage(id, msg);
  }
}

// Each event goes to the receivers in registration order before the next one starts. The count
// includes events nobody received, so two events without a message plug-in return 2.
LONG HostState::pumpEvents() {
  std::vector<PostedEvent> events;
  std::vector<MessageData*> receivers;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    events.swap(events_);
    // The receivers are plain pointers kept past the lock, so their registrations must last until
    // delivery ends.
    for (const PluginRecord& r : plugins_)
      if (r.kind == PluginKind::Message && r.message) receivers.push_back(r.message);
  }
  // Delivered without the lock: receivers print, open dialogs and may post again (for the next pump).
  for (const PostedEvent& e : events) {
    BaseContainer msg(e.id);
    msg.SetVoid(BFM_CORE_PAR1, reinterpret_cast<void*>(e.p1));
    msg.SetVoid(BFM_CORE_PAR2, reinterpret_cast<void*>(e.p2));
    for (MessageData* m : receivers) m->CoreMessage(e.id, msg);
  }
  return LONG(events.size());
}

// On the system clock the mask keeps the value between 0 and 2147483647, so it starts again at 0
// after about 24.9 days. The fixed clock returns its value before adding the step: setTimer(100,
// 5) gives 100, 105, 110.
LONG HostState::timer() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (systemClock_)
    return LONG(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count() &
        0x7FFFFFFF);
  LONG now = timer_;
  timer_ += timerStep_;
  return now;
}

void HostState::advanceTimer(LONG ms) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  timer_ += ms;
}

// After setTimer(100, 5), sleep(50) makes the next reading 150, and a negative ms counts as 0. The
// real sleep comes after the lock is released, or other threads would be shut out of the host
// meanwhile.
void HostState::sleep(LONG ms) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!systemClock_) {
      timer_ += ms > 0 ? ms : 0;
      std::this_thread::yield();
      return;
    }
  }
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void HostState::useSystemClock() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  systemClock_ = true;
}

void HostState::setTimer(LONG ms, LONG stepPerRead) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  timer_ = ms;
  timerStep_ = stepPerRead;
  systemClock_ = false;
}

// False means the list has run out, and value is left as it was.
bool HostState::nextScriptedRandom(Real& value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (randomValues_.empty()) return false;
  value = randomValues_.front();
  randomValues_.pop_front();
  return true;
}

void HostState::setScriptedRandom(const std::vector<Real>& values) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  randomValues_.assign(values.begin(), values.end());
}

Bool HostState::dateTime(tagDateTime& out) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!dateAvailable_) return FALSE;
  out = date_;
  return TRUE;
}

void HostState::setDateTime(const tagDateTime& t, bool available) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  date_ = t;
  dateAvailable_ = available;
}

LONG HostState::versionType() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return versionType_;
}

void HostState::setVersionType(LONG flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  versionType_ = flags;
}

LONG HostState::processorCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return processorCount_;
}

void HostState::setProcessorCount(LONG count) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  processorCount_ = count;
}

BaseContainer HostState::worldContainer() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return world_;
}

// The pointer leads into menus_, so edits change the host's own menu, and it holds until reset
// rebuilds the list. The lock covers the search, not later edits.
BaseContainer* HostState::menu(const String& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& [menuName, bc] : menus_)
    if (menuName == name) return &bc;
  return nullptr;
}

// Looks at the direct submenus of each menu and returns the first whose title matches:
// IDS_PV_M_RAMPLAYER is found in M_PV, but IDS_MATERIAL_MENU_NEW lies one level deeper and is not.
// Changing the returned entry changes the menu in place.
GeData* HostState::searchPluginMenu(const String& identifier) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& entry : menus_) {
    BaseContainer& top = entry.second;
    for (LONG i = 0; i < top.GetEntryCount(); ++i) {
      GeData* d = top.GetIndexData(i);
      const BaseContainer* sub = d ? d->GetContainer() : nullptr;
      if (sub && sub->GetString(MENU_ENTRY_TITLE) == identifier) return d;
    }
  }
  return nullptr;
}

// Installing an id again drops the earlier entry and puts the new one at the end. The table is
// kept as a pointer and not freed here, so it must outlive its entry.
Bool HostState::installLibrary(const InstalledLibrary& lib) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (refusedLibraries_.count(lib.id) || !lib.table || lib.size <= 0) return FALSE;
  std::erase_if(libraries_, [&](const InstalledLibrary& l) { return l.id == lib.id; });
  libraries_.push_back(lib);
  return TRUE;
}

void HostState::refuseLibrary(LONG id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  refusedLibraries_.insert(id);
}

std::vector<InstalledLibrary> HostState::libraries() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return libraries_;
}

// The file name is compared without its folder, so one refusal covers that name in any folder. It
// applies to scenes added after the refusal.
Bool HostState::addPreviewScene(const PreviewScene& scene) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const String& refused : refusedPreviewScenes_)
    if (scene.file.GetFileString() == refused) return FALSE;
  previewScenes_.push_back(scene);
  return TRUE;
}

void HostState::refusePreviewScene(const String& fileName) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  refusedPreviewScenes_.push_back(fileName);
}

std::vector<PreviewScene> HostState::previewScenes() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return previewScenes_;
}

// A folder added again keeps its first place, so the list follows the order of first registration.
void HostState::addResourceFolder(const Filename& folder) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (std::find(resourceFolders_.begin(), resourceFolders_.end(), folder) == resourceFolders_.end())
    resourceFolders_.push_back(folder);
}

std::vector<Filename> HostState::resourceFolders() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return resourceFolders_;
}

String HostState::language() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return language_;
}

void HostState::setLanguage(const String& language) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  language_ = language;
}

Vector HostState::interfaceColor(LONG id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = interfaceColors_.find(id);
  return it == interfaceColors_.end() ? Vector() : it->second;
}

// Adds an unknown id or overwrites a known one; reset goes back to the two default colours.
void HostState::setInterfaceColor(LONG id, const Vector& rgb) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  interfaceColors_[id] = rgb;
}

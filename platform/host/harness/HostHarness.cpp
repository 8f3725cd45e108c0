/*
 * Takes a plug-in module through its life by calling its exported c4d_main with action codes, and
 * uses the process-wide HostState for the clock, dialog answers, registrations and recorded
 * output. startPlugin performs the start-up steps in the order they need. Objects in the host
 * state may run code of the module, so unload ends the plug-in, resets the state and only then
 * closes the library. As the state is shared, creating a second harness would wipe what the first
 * one set up.
 */
#include "platform/host/harness/HostHarness.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/CommandData.h"
#include "platform/host/DocumentRendering.h"
#include "platform/host/HostPath.h"
#include "platform/host/NodeData.h"
#include "platform/host/harness/DocumentBitmapRender.h"

#include <algorithm>
#include <ctime>
#include <dlfcn.h>
#include <filesystem>

namespace {

std::vector<std::string> utf8Lines(const std::vector<String>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const String& s : lines) out.push_back(ToUtf8(s));
  return out;
}

std::string findModule(const std::string& folder) {
  std::vector<std::string> candidates;
  std::error_code ec;
  // With the error code given, a folder that cannot be read yields no entries instead of an
  // exception, and the result is an empty string.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && entry.path().extension() == ".so") candidates.push_back(entry.path().string());
  }
  // Directory iteration has no fixed order; sorting makes the choice repeatable, so a.so wins over
  // b.so.
  std::sort(candidates.begin(), candidates.end());
  return candidates.empty() ? std::string() : candidates.front();
}

}  // namespace

std::string ToUtf8(const String& text) { return HostUtf8(text); }

HostHarness::HostHarness() {
  HostState::get().reset();
  HostSetDocumentRenderer(renderDocumentIntoBitmap);
}

HostHarness::~HostHarness() {
  // Unloading comes first, while an echo that was set is still in place for what the plug-in
  // prints as it ends.
  unload();
  HostState::get().echoConsole(nullptr);
  HostSetDocumentRenderer(nullptr);
}

bool HostHarness::load(const std::string& pluginFolder) {
  unload();
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(pluginFolder, ec);
  std::string module = ec ? std::string() : findModule(folder.string());
  if (module.empty()) {
    error_ = "No plug-in module (*.so) in '" + pluginFolder + "'.";
    return false;
  }
  // RTLD_NOW resolves the module's undefined symbols at once, so a missing one fails here with a
  // message and not in some later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
  // afterwards.
  module_ = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) {
    // Reading dlerror also clears it, so it is called once and kept; it can be null, which must
    // not be appended to a string.
    const char* why = ::dlerror();
    error_ = "Failed to load '" + module + "': " + (why ? why : "unknown error");
    return false;
  }
  main_ = reinterpret_cast<C4DMainFunction>(::dlsym(module_, "c4d_main"));
  if (!main_) {
    error_ = "The module '" + module + "' does not export c4d_main.";
    ::dlclose(module_);
    module_ = nullptr;
    return false;
  }
  // As given, made absolute: a ".." stays for the system to resolve, "link/.." being the parent of the link's target.
  folder_ = folder.string();
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  return true;
}

LONG HostHarness::init(LONG version) {
  if (!main_) return -1;
  table_.version = version;
  // The table and the folder text are members, so the pointers handed over outlast this call;
  // unload clears the text only after closing the module.
  LONG rc = main_(HOST_ACTION_INIT, &table_, const_cast<char*>(folder_.c_str()), nullptr);
  // Only the answer 1 counts as accepted; after any other, end() does not send action 3.
  if (rc == 1) initialised_ = true;
  return rc;
}

LONG HostHarness::start() { return main_ ? main_(HOST_ACTION_START, nullptr, nullptr, nullptr) : -1; }

LONG HostHarness::message(LONG id, void* data) {
  // The id itself travels in the pointer argument, widened through intptr_t; the receiver must
  // cast it back and not dereference it.
  return main_ ? main_(HOST_ACTION_MESSAGE, reinterpret_cast<void*>(std::intptr_t(id)), data, nullptr) : -1;
}

LONG HostHarness::end() {
  if (!main_ || !initialised_) return -1;
  // Cleared before the call, so an explicit end() followed by unload() sends action 3 only once.
  initialised_ = false;
  return main_(HOST_ACTION_END, nullptr, nullptr, nullptr);
}

bool HostHarness::startPlugin(const std::string& pluginFolder) {
  if (!load(pluginFolder)) return false;
  LONG rc = init();
  if (rc != 1) {
    error_ = "The plug-in refused the host (action 1 returned " + std::to_string(rc) + ").";
    return false;
  }
  // The resource comes first: registrations load their names from the string table.
  message(C4DPL_INIT_SYS);
  rc = start();
  // The module stays loaded and initialised after this failure, so a later unload still sends it
  // action 3.
  if (rc != 1) {
    error_ = "The plug-in failed to start (action 2 returned " + std::to_string(rc) + ").";
    return false;
  }
  message(PLUGIN_MESSAGE_BUILD_MENU);
  return true;
}

void HostHarness::unload() {
  // Must run while main_ is set; it does nothing for a module that was never initialised.
  end();
  // Plug-in nodes and instances run module code when freed, so they go before the module does.
  HostState::get().reset();
  if (module_) ::dlclose(module_);
  module_ = nullptr;
  main_ = nullptr;
  folder_.clear();
}

// The list is a copy that survives unload, but the plug-in pointers in its records must not be
// used after that, since their code goes with the module.
std::vector<PluginRecord> HostHarness::registrations() const { return HostState::get().registrations(); }

// Icon and description are left out when empty, while a command shows its help even when that is
// empty.
std::string HostHarness::describeRegistration(const PluginRecord& r) {
  std::string line = std::string(PluginKindName(r.kind)) + " " + std::to_string(r.id) + " \"" + ToUtf8(r.name) + "\"";
  line += " info " + std::to_string(r.info);
  if (r.icon.Content()) line += " icon \"" + ToUtf8(r.icon) + "\"";
  if (r.description.Content()) line += " description \"" + ToUtf8(r.description) + "\"";
  if (r.kind == PluginKind::Command) line += " help \"" + ToUtf8(r.help) + "\"";
  if (r.kind == PluginKind::VideoPost) line += " priority " + std::to_string(r.priority);
  return line;
}

Bool HostHarness::runCommand(LONG id, BaseDocument* doc) {
  auto rec = HostState::get().findPlugin(id);
  if (!rec || rec->kind != PluginKind::Command || !rec->command) return FALSE;
  return rec->command->Execute(doc ? doc : document());
}

LONG HostHarness::commandState(LONG id, BaseDocument* doc) {
  auto rec = HostState::get().findPlugin(id);
  if (!rec || rec->kind != PluginKind::Command || !rec->command) return 0;
  return rec->command->GetState(doc ? doc : document());
}

Bool HostHarness::restoreCommandLayout(LONG id) {
  auto rec = HostState::get().findPlugin(id);
  if (!rec || rec->kind != PluginKind::Command || !rec->command) return FALSE;
  // The host hands over its layout data, which the plug-in passes on untouched.
  static char layoutData = 0;
  // Static storage keeps this address valid even if the command holds on to it after the call.
  return rec->command->RestoreLayout(&layoutData);
}

GeDialog* HostHarness::openWindow(LONG pluginId) { return HostState::get().openWindow(pluginId); }

void HostHarness::coreMessage(LONG id) { HostState::get().broadcastCoreMessage(id, BaseContainer(id)); }

LONG HostHarness::pumpEvents() { return HostState::get().pumpEvents(); }

bool HostHarness::describe(BaseList2D* node, Description& out) {
  if (!node) return false;
  out = Description();
  LONG flags = 0;
  NodeData* data = node->GetNodeData();
  // A node without plug-in data skips this question and goes on to the registered description.
  // When the plug-in answers FALSE, out has already lost its former contents.
  if (data && !data->GetDDescription(node, &out, flags)) return false;
  // Like the host, load the registered description when the plug-in has not put anything there itself.
  if (!(flags & DESCFLAGS_DESC_LOADED) && out.HostElements().empty()) out.LoadDescription(node->GetType());
  return true;
}

BaseDocument* HostHarness::document() { return HostState::get().activeDocument(); }

void HostHarness::setTimer(LONG ms, LONG stepPerRead) { HostState::get().setTimer(ms, stepPerRead); }

void HostHarness::echoConsole(std::function<void(const std::string&)> echo) {
  // An empty echo is passed on as an empty function. Wrapped in the lambda it would look callable
  // and throw std::bad_function_call at the first console line.
  HostState::get().echoConsole(echo ? [echo = std::move(echo)](const String& text) { echo(ToUtf8(text)); }
                                    : std::function<void(const String&)>());
}

void HostHarness::useSystemClockAndDate() {
  HostState::get().useSystemClock();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the local time cannot be worked out, the date is set as missing, just as setDateTimeMissing
  // does.
  if (!localtime_r(&now, &local)) {
    HostState::get().setDateTime(tagDateTime{}, false);
    return;
  }
  // The C library counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0 becomes
  // year 2000, month 1.
  HostState::get().setDateTime(
      tagDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec},
      true);
}

void HostHarness::setRandomValues(const std::vector<Real>& values) { HostState::get().setScriptedRandom(values); }

void HostHarness::setDateTime(const tagDateTime& t) { HostState::get().setDateTime(t, true); }

void HostHarness::setDateTimeMissing() { HostState::get().setDateTime(tagDateTime{}, false); }

void HostHarness::setVersionType(LONG flags) { HostState::get().setVersionType(flags); }

BaseContainer& HostHarness::worldPreferences() { return *HostState::get().worldContainerInstance(); }

void HostHarness::answerPath(const std::string& path) {
  HostState::get().queueDialogAnswer({DialogAnswer::Kind::Path, String(path.c_str())});
}

void HostHarness::answerYes() { HostState::get().queueDialogAnswer({DialogAnswer::Kind::Yes, String()}); }

void HostHarness::answerNo() { HostState::get().queueDialogAnswer({DialogAnswer::Kind::No, String()}); }

void HostHarness::answerCancel() { HostState::get().queueDialogAnswer({DialogAnswer::Kind::Cancel, String()}); }

void HostHarness::scriptDialog(HostState::DialogScript script) {
  // Scripts wait in the host state, so they must be queued before the plug-in opens the modal
  // dialog they play.
  HostState::get().queueDialogScript(std::move(script));
}

// Converted afresh at each call; a list taken earlier does not grow when the plug-in prints more.
std::vector<std::string> HostHarness::console() const { return utf8Lines(HostState::get().console()); }

std::vector<std::string> HostHarness::messageDialogs() const { return utf8Lines(HostState::get().messageDialogs()); }

std::vector<std::string> HostHarness::statusTexts() const { return utf8Lines(HostState::get().statusTexts()); }

std::vector<DialogRecord> HostHarness::dialogs() const { return HostState::get().dialogs(); }

// Everything the host stand-in remembers between calls: registrations, documents, menus, libraries, the
// console and dialog records, posted events, and the clock, random and date sources. One per process,
// shared by the harness and the plug-in module (both link the same host library); reset() gives a fresh
// host so that no state leaks from one test into the next.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/PluginRecord.h"
#include "platform/host/Vector.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class BaseDocument;
struct C4DLibrary;
class GeDialog;

// A local date and time as the host reports it.
struct tagDateTime {
  LONG lYear = 2000;
  LONG lMonth = 1;
  LONG lDay = 1;
  LONG lHour = 0;
  LONG lMinute = 0;
  LONG lSecond = 0;
};

// Window: a dialog window the plug-in opened (its title; answered when a script played the user).
enum class DialogKind { File, Folder, Question, Window };

// One scripted answer to a dialog: a chosen path, yes or no, or a cancel.
struct DialogAnswer {
  enum class Kind { Path, Yes, No, Cancel } kind = Kind::Cancel;
  String path;
};

// One dialog the plug-in opened, with the answer it got.
struct DialogRecord {
  DialogKind kind;
  String title;
  bool answered;  // false when the script had no answer left (taken as a cancel)
};

struct PostedEvent {
  LONG id;
  std::uintptr_t p1;
  std::uintptr_t p2;
};

struct InstalledLibrary {
  LONG id;
  C4DLibrary* table;
  LONG version;
  LONG size;
};

struct PreviewScene {
  Filename file;
  LONG pluginId;
  String name;
};

class HostState {
 public:
  static HostState& get();

  // A fresh host: frees the documents and the registered plug-in instances, forgets every record and
  // restores the default sources, menus and preferences. Plug-in data and instances are freed here, so
  // a module must still be loaded when this runs.
  void reset();

  // Registrations, in order.
  Bool registerPlugin(const PluginRecord& record);
  std::optional<PluginRecord> findPlugin(LONG id) const;
  std::vector<PluginRecord> registrations() const;

  // Documents.
  BaseDocument* activeDocument();
  void setActiveDocument(BaseDocument* doc);

  // Console, dialogs, status line and events.
  void print(const String& text);
  // Hands each console line to echo as the plug-in prints it (from the thread that prints it), as a host shows
  // its console while the plug-in works; none by default, and a reset keeps it.
  void echoConsole(std::function<void(const String&)> echo);
  void messageDialog(const String& text);
  Bool questionDialog(const String& text);
  Bool answerFileDialog(LONG type, LONG flags, const String& title, String& answer);
  void statusText(const String& text);
  void statusBar(LONG percent);
  void postEvent(const PostedEvent& event);
  void eventAdd();
  std::vector<String> console() const;
  std::vector<String> messageDialogs() const;
  std::vector<String> statusTexts() const;
  std::vector<LONG> statusBars() const;
  std::vector<DialogRecord> dialogs() const;
  LONG eventAddCount() const;
  void queueDialogAnswer(const DialogAnswer& answer);
  // Scripts that play the user of the plug-in's modal dialog windows, one per window opened, in order.
  using DialogScript = std::function<void(GeDialog&)>;
  void queueDialogScript(DialogScript script);
  DialogScript takeDialogScript();
  void recordWindow(const String& title, bool scripted);
  // Non-modal dialog windows while they are open, in the order they opened.
  void openWindow(GeDialog* dialog);
  void forgetWindow(const GeDialog* dialog);
  std::vector<GeDialog*> openWindows() const;
  // The open window of a plug-in id (the last opened), null when none is open.
  GeDialog* openWindow(LONG pluginId) const;
  // Sends a core message to every open window and its user areas, as the host does after a change.
  void broadcastCoreMessage(LONG id, const BaseContainer& msg);
  // Delivers the events posted so far to every registered message plug-in; returns how many.
  LONG pumpEvents();

  // Clock, random source and date.
  LONG timer();
  // A fixed value (advanced by stepPerRead on every read), as tests want it; setTimer ends the system clock.
  void setTimer(LONG ms, LONG stepPerRead);
  void advanceTimer(LONG ms);
  // GeSleep: a real sleep on the system clock, else the fixed clock advanced by ms.
  void sleep(LONG ms);
  // The milliseconds of the system's steady clock since the machine started (in 31 bits), as a real host reads
  // them.
  void useSystemClock();
  bool nextScriptedRandom(Real& value);
  void setScriptedRandom(const std::vector<Real>& values);
  Bool dateTime(tagDateTime& out) const;
  void setDateTime(const tagDateTime& t, bool available);

  // The work of the host's UVW generation (GenerateUVW): polygons given coordinates, over every call so far.
  void countGeneratedUvwPolygons(LONG polygons);
  int64_t generatedUvwPolygons() const;

  // Host information.
  LONG versionType() const;
  void setVersionType(LONG flags);
  // The number of processors the host reports (8 unless a test sets another).
  LONG processorCount() const;
  void setProcessorCount(LONG count);
  BaseContainer worldContainer() const;
  // The host's interface colours by id, as RGB values 0 to 255; black for an id the host does not know.
  Vector interfaceColor(LONG id) const;
  void setInterfaceColor(LONG id, const Vector& rgb);
  BaseContainer* worldContainerInstance() { return &world_; }

  // Menus.
  BaseContainer* menu(const String& name);
  GeData* searchPluginMenu(const String& identifier);

  // Libraries and material-preview scenes.
  Bool installLibrary(const InstalledLibrary& lib);
  void refuseLibrary(LONG id);
  std::vector<InstalledLibrary> libraries() const;
  Bool addPreviewScene(const PreviewScene& scene);
  void refusePreviewScene(const String& fileName);
  std::vector<PreviewScene> previewScenes() const;

  // Plug-in res folders, where descriptions are looked up by name.
  void addResourceFolder(const Filename& folder);
  std::vector<Filename> resourceFolders() const;
  // The host's language: the suffix of the string folders it reads first ("us", "de", ...).
  String language() const;
  void setLanguage(const String& language);

 private:
  HostState();
  void buildDefaults();
  void releasePlugins();

  mutable std::recursive_mutex mutex_;
  std::vector<PluginRecord> plugins_;
  BaseDocument* activeDocument_ = nullptr;
  std::vector<String> console_;
  std::function<void(const String&)> consoleEcho_;
  std::vector<String> messageDialogs_;
  std::vector<String> statusTexts_;
  std::vector<LONG> statusBars_;
  std::vector<DialogRecord> dialogs_;
  std::deque<DialogAnswer> answers_;
  std::deque<DialogScript> dialogScripts_;
  std::vector<GeDialog*> windows_;
  std::vector<PostedEvent> events_;
  LONG eventAddCount_ = 0;
  int64_t generatedUvwPolygons_ = 0;
  LONG timer_ = 0;
  LONG timerStep_ = 0;
  bool systemClock_ = false;
  std::deque<Real> randomValues_;
  tagDateTime date_;
  bool dateAvailable_ = true;
  LONG versionType_ = 1;
  LONG processorCount_ = 8;
  BaseContainer world_;
  std::map<LONG, Vector> interfaceColors_;
  std::vector<std::pair<String, BaseContainer>> menus_;
  std::vector<InstalledLibrary> libraries_;
  std::set<LONG> refusedLibraries_;
  std::vector<PreviewScene> previewScenes_;
  std::vector<String> refusedPreviewScenes_;
  std::vector<Filename> resourceFolders_;
  String language_ = "us";
};

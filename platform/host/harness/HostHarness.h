// Drives a built plug-in folder the way the host does, and lets tests and hostsim set the host's sources
// (clock, random values, date, dialog answers) and read what the plug-in did (console, message boxes,
// status line, registrations). Creating a harness gives a fresh host; destroying it ends the plug-in,
// frees everything it made and unloads the module. Only one harness exists at a time.
#pragma once

#include "platform/host/Description.h"
#include "platform/host/HostState.h"
#include "platform/host/PluginEntry.h"

#include <string>
#include <vector>

class BaseDocument;
class BaseList2D;

class HostHarness {
 public:
  HostHarness();
  ~HostHarness();
  HostHarness(const HostHarness&) = delete;
  HostHarness& operator=(const HostHarness&) = delete;

  // Loads the module of a plug-in folder (the first "*.so" file directly in it) and finds c4d_main.
  // false with a reason in error() when that fails.
  bool load(const std::string& pluginFolder);
  // The host's actions, one by one.
  LONG init(LONG version = HOST_API_VERSION);   // action 1: the host table and the plug-in folder
  LONG start();                                 // action 2
  LONG message(LONG id, void* data = nullptr);  // action 6
  LONG end();                                   // action 3
  // The host's whole start-up: load, action 1, the resource message, action 2, the menu message.
  // true when every step succeeded and the start returned 1.
  bool startPlugin(const std::string& pluginFolder);
  // Ends a started module, frees what it made and unloads it; the host is fresh afterwards.
  void unload();

  bool loaded() const { return module_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& pluginFolder() const { return folder_; }

  // Registrations in order, and one of them as a line of text.
  std::vector<PluginRecord> registrations() const;
  static std::string describeRegistration(const PluginRecord& record);

  // Runs a registered command's Execute on a document (the active one when null); FALSE when no
  // command has the id.
  Bool runCommand(LONG id, BaseDocument* doc = nullptr);
  // A registered command's GetState on a document (the active one when null), as the host asks it before it
  // shows the command's menu entry; 0 when no command has the id.
  LONG commandState(LONG id, BaseDocument* doc = nullptr);
  // Runs a registered command's RestoreLayout as the host does when it rebuilds its layout with the command's
  // window in it; FALSE when no command has the id.
  Bool restoreCommandLayout(LONG id);
  // The non-modal dialog window of a plug-in id while it is open, else null.
  GeDialog* openWindow(LONG pluginId);
  // A core message to every open dialog window and its user areas.
  void coreMessage(LONG id);
  // Delivers posted core messages to the message plug-ins; returns how many were delivered.
  LONG pumpEvents();
  // Asks a node for its description as the host's attribute manager would.
  bool describe(BaseList2D* node, Description& out);

  BaseDocument* document();

  // Sources.
  void setTimer(LONG ms, LONG stepPerRead = 0);
  // The clock and the date of the machine instead of the fixed ones tests use (hostsim runs like a real host).
  void useSystemClockAndDate();
  // Each console line, as UTF-8 text, handed to echo as the plug-in prints it, until the harness goes.
  void echoConsole(std::function<void(const std::string&)> echo);
  void setRandomValues(const std::vector<Real>& values);
  void setDateTime(const tagDateTime& t);
  void setDateTimeMissing();
  void setVersionType(LONG flags);
  BaseContainer& worldPreferences();

  // Dialog answers, consumed in order; a dialog with no answer left is cancelled.
  void answerPath(const std::string& path);
  void answerYes();
  void answerNo();
  void answerCancel();
  // Plays the user of the next modal dialog window the plug-in opens (see GeDialog).
  void scriptDialog(HostState::DialogScript script);

  // What the plug-in did, as UTF-8 text.
  std::vector<std::string> console() const;
  std::vector<std::string> messageDialogs() const;
  std::vector<std::string> statusTexts() const;
  std::vector<DialogRecord> dialogs() const;

 private:
  void* module_ = nullptr;
  C4DMainFunction main_ = nullptr;
  HostTable table_{HOST_API_VERSION};
  std::string folder_;
  std::string error_;
  bool initialised_ = false;
};

// UTF-8 text of a host String.
std::string ToUtf8(const String& text);

// The plug-in linked into hostsim, started on a plug-in folder the way the host starts a module: its c4d_main
// gets the host's table and the folder, the resource message, the start and the menu message; the end comes
// when the session goes. The folder gives what the module would find beside itself (res/, zorvan/).
//
// hostsim runs the export in-process because the module exports nothing but c4d_main, and no command of
// the plug-in exports a document yet: the export code has to be reached directly, so it is linked in.
#pragma once

#include <string>

class PluginSession {
 public:
  // A HostHarness must exist (the fresh host) for as long as the session does.
  explicit PluginSession(const std::string& pluginFolder);
  ~PluginSession();
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  // Whether the folder exists and the plug-in accepted the host and started; else error() says why.
  bool started() const { return started_; }
  const std::string& error() const { return error_; }

 private:
  std::string folder_;
  std::string error_;
  bool initialised_ = false;
  bool started_ = false;
};

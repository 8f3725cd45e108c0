// The plug-in's resources: its string table, read from "res/strings.txt" in the plug-in's folder.
//
// String table format: one string per line, an id, white space and the text in double quotes, in which
// \" \\ \n and \t stand for a quote, a backslash, a line feed and a tab. Empty lines and lines starting
// with '#' are skipped, as is any line that does not have that form. The file is UTF-8.
#pragma once

#include "platform/host/Filename.h"

#include <map>

// The plug-in's folder (kept by the entry glue when the host starts the module).
Filename GeGetPluginPath();

class GeResource {
 public:
  // Loads the resources of the plug-in's own folder.
  Bool Init() { return Init(GeGetPluginPath()); }
  // Loads the resources of the given plug-in folder: FALSE when it has no "res" folder. A missing
  // string file leaves the table empty.
  Bool Init(const Filename& pluginFolder);
  void Free();

  // The string with the id, empty when the table has none.
  String LoadString(LONG id) const;

 private:
  std::map<LONG, String> strings_;
};

// The plug-in's resource object (loaded on the plug-in message that asks for it, freed at the end).
extern GeResource resource;

// A string of the plug-in's string table; empty when missing.
String GeLoadString(LONG id);

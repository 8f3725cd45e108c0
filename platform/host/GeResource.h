// The plug-in's resources: its string table, res/strings_xx/c4d_strings.str in the host's language (or
// strings_us), whose names res/c4d_symbols.h numbers (see ResourceFile.h).
#pragma once

#include "platform/host/Filename.h"

#include <map>

// The plug-in's folder (kept by the entry glue when the host starts the module).
Filename GeGetPluginPath();

class GeResource {
 public:
  // Loads the resources of the plug-in's own folder.
  Bool Init() { return Init(GeGetPluginPath()); }
  // Loads the resources of the given plug-in folder: FALSE when it has no "res" folder. A string table or
  // symbol header that is missing or cannot be taken leaves the table empty, and the console says why.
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

// Where the renderer application is installed: the folder holding "Zorvan.app", remembered in the global
// settings file "tarvilSettings.cfg" of the plug-in's own settings folder, and asked from the user when it is
// not known.
#pragma once

#include <string>

#include "c4d.h"

// The plug-in's settings folder below the user's application data folder, created when missing. Throws
// PlatformUtils::PlatformUtilsExcep when the user's application data folder cannot be found.
Filename getSettingsDirectory();
// The settings file's path.
Filename getSettingsFilePath();
// True when the folder holds a directory "Zorvan.app".
bool hasRendererApp(const Filename& folder);
// The install folder as a system registry would tell it; this platform has none, so it is always empty.
Filename readInstallDirectory();
// Finds the renderer folder (wantApp: the application in it, "Zorvan.app") in the settings file; false when
// it is not stored there or no longer holds the application. wantConsole only matters for registry installs.
bool findRendererDirectory(Filename& out, bool wantApp, bool wantConsole);
// Stores the folder in the settings file, keeping the file's other top-level nodes. Empty when it was stored;
// otherwise why not (the settings file and the system's reason), which is also printed on the console.
std::string saveRendererDirectory(const String& folder);
// Asks for the folder until the user picks one holding the application (then stores it) or cancels (false).
bool askRendererDirectory();

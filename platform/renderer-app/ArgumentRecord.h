// The record of the argument vector the application was started with, so tests can compare exactly what reached
// the renderer.
//
// The record holds every argument, argv[0] included, each followed by one zero byte: arguments cannot contain a
// zero byte, so the file splits back into exactly the vector given, whatever other characters (spaces, quotes,
// line ends, "$(...)") it holds. It is written to the file named by ZORVAN_APP_ARGUMENTS_FILE, or when that is
// unset, to "zorvan_app_arguments" in the folder that holds the Zorvan.app bundle. Each start replaces the
// record whole (written to a temporary name, then renamed), so a reader never sees a partial one.
#pragma once

#include <string>

namespace RendererApp {

// The folder that holds the bundle: four levels above .../Zorvan.app/Contents/MacOS/Zorvan.
std::string rendererFolder();

std::string recordPath();

// Empty when the record was written whole; else the system's reason ("No space left on device").
std::string writeRecord(const std::string& path, int argc, char** argv);

// Whether the folder the record goes into is gone: the launcher that named it has stopped waiting for it.
bool launcherGone(const std::string& path);

}  // namespace RendererApp

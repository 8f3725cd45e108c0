// A renderer folder of a test's own, whose application is a shell script: the test decides what the launched
// application does, and when (after the hostsim that launched it has ended, say).
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Makes folder/Zorvan.app/Contents/MacOS/Zorvan, an executable "#!/bin/sh" script with the body given, run with
// the arguments the plug-in launches the application with (its parent, $PPID, the launching host); the folder.
std::filesystem::path writeScriptRenderer(const std::filesystem::path& folder, const std::string& body);

}  // namespace testsupport

/*
 * Writes a shell script where a renderer folder keeps its application and makes it executable.
 */
#include "tests/support/ScriptRenderer.h"

#include <fstream>

namespace testsupport {

std::filesystem::path writeScriptRenderer(const std::filesystem::path& folder, const std::string& body) {
  const std::filesystem::path executable = folder / "Zorvan.app/Contents/MacOS/Zorvan";
  std::filesystem::create_directories(executable.parent_path());
  // The unnamed stream closes at the end of this statement, so the script is complete before
  // anyone can launch it.
  std::ofstream(executable, std::ios::binary) << "#!/bin/sh\n" << body;
  std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
  return folder;
}

}  // namespace testsupport

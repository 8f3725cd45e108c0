/*
 * Saves a program's arguments to a file, each followed by a zero byte, and works out where that
 * file belongs. Errors come back as text, an empty string meaning success.
 */
#include "platform/renderer-app/ArgumentRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RendererApp {

std::string rendererFolder() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string path = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
  // Removes the program's name and three folders: /a/b/c/d/program becomes /a.
  for (int level = 0; level < 4; ++level) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return slash == 0 ? "/" : ".";
    path.erase(slash);
  }
  return path;
}

std::string recordPath() {
  const char* setting = std::getenv("ZORVAN_APP_ARGUMENTS_FILE");
  if (setting && *setting) return setting;
  return rendererFolder() + "/zorvan_app_arguments";
}

std::string writeRecord(const std::string& path, int argc, char** argv) {
  // Written beside the target, so the rename replaces it in one step and readers never meet half a
  // record; the process id keeps concurrent writers apart.
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return std::strerror(errno);
  int error = 0;
  for (int i = 0; i < argc && error == 0; ++i) {
    const std::string argument = argv[i];
    // The extra byte is the terminating zero, so even an empty argument leaves a trace.
    if (std::fwrite(argument.c_str(), 1, argument.size() + 1, file) != argument.size() + 1) error = errno;
  }
  // A full disk is often told only when the buffered bytes go out, at the close.
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return std::string();
  std::remove(temporary.c_str());
  return std::strerror(error != 0 ? error : EIO);
}

bool launcherGone(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  struct stat folder {};
  // Only a missing folder counts; other failures, such as denied access, do not.
  return ::stat(path.substr(0, slash == 0 ? 1 : slash).c_str(), &folder) != 0 && errno == ENOENT;
}

}  // namespace RendererApp

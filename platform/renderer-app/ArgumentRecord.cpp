#include "platform/renderer-app/ArgumentRecord.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace RendererApp {

std::string rendererFolder() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string path = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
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

bool writeRecord(const std::string& path, int argc, char** argv) {
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool written = true;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    written = written && std::fwrite(argument.c_str(), 1, argument.size() + 1, file) == argument.size() + 1;
  }
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace RendererApp

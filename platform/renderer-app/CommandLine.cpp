/*
 * Sorts the start arguments in one pass from left to right into the scene, the picture path, the
 * halt count and the words passed over. An option that takes a value consumes the argument after
 * it, so "-seed 7" cannot make "7" the scene.
 */
#include "platform/renderer-app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace RendererApp {

namespace {

bool takesValue(const std::string& option) {
  for (const char* known : {"-seed", "-haltspp", "-halttime", "-o", "-n", "-p"})
    if (option == known) return true;
  return false;
}

}  // namespace

int64_t parseHaltSpp(const std::string& text) {
  if (text.empty()) return -1;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 1.0) return -1;
  // "12.7" gives 12 and "0.5" gives -1. The cap comes before the cast, as a double beyond the
  // range of int64_t has no defined conversion: "1e30" gives 1000000000000.
  return value >= 1e12 ? int64_t{1000000000000} : static_cast<int64_t>(value);
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--pack" || argument == "--unpack") {
      line.packingTool = true;
      return line;
    }
    // A value option that stands last has nothing to consume and ends up in ignored.
    if (takesValue(argument) && i + 1 < arguments.size()) {
      const std::string& value = arguments[++i];
      if (argument == "-o") line.outputPath = value;
      if (argument == "-haltspp") line.haltSpp = parseHaltSpp(value);
      continue;
    }
    if (line.scenePath.empty() && !argument.empty() && argument[0] != '-')
      line.scenePath = argument;
    else
      line.ignored.push_back(argument);
  }
  return line;
}

}  // namespace RendererApp

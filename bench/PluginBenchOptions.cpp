/*
 * Splits the command line between this program and Google Benchmark, then prepares the folders the
 * plug-in will use.
 */
#include "PluginBenchOptions.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

PluginBenchOptions initialisePluginBench(int argc, char** argv, const std::string& workName,
                                         const std::string& defaultPlugin) {
  std::error_code error;
  // The link names the running program, so the default folder doesn't depend on the current
  // directory; if it can't be read, workName is taken relative to that directory.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  PluginBenchOptions options{error ? workName : (program.parent_path() / workName).string(), defaultPlugin};
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    // rfind from position 0 matches only at the start: "--work=/tmp/x" leaves "/tmp/x" after its 7
    // characters.
    if (argument.rfind("--work=", 0) == 0)
      options.work = argument.substr(7);
    else if (argument.rfind("--plugin=", 0) == 0)
      options.plugin = argument.substr(9);
    else
      arguments.push_back(argv[i]);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  std::filesystem::create_directories(options.work);
  ::setenv("XDG_DATA_HOME", (options.work + "/user-data").c_str(), 1);
  return options;
}

// The command line of a benchmark that runs the plug-in in-process: --work=<folder> (the files it writes, by
// default a folder of the given name beside the program) and --plugin=<plug-in folder>; the other arguments go
// to Google Benchmark.
#pragma once

#include <string>

struct PluginBenchOptions {
  std::string work;
  std::string plugin;
};

// Takes the two options out of the arguments, initialises Google Benchmark with the rest, makes the work folder
// and gives the plug-in a user data folder of its own inside it (the plug-in keeps its settings there).
PluginBenchOptions initialisePluginBench(int argc, char** argv, const std::string& workName,
                                         const std::string& defaultPlugin);

// hostsim's command line: its commands, the options of each with their defaults, the help that describes them,
// and a message naming the word that is wrong when the line is not one hostsim knows.
#pragma once

#include "tools/hostsim/HostRender.h"
#include "tools/hostsim/QuickRender.h"

#include <optional>
#include <string>
#include <vector>

struct Options {
  // The command; empty for hostsim without one (the plug-in started and ended).
  std::string verb;
  std::string plugin;
  // export: the output folder; materials: the material file.
  std::string out;
  std::string name;
  std::vector<std::string> files;
  QuickRenderRequest quickRender;
  HostRenderRequest hostRender;
  std::optional<std::string> picture;
  // Whether the steps are said also where the standard error is no terminal.
  bool progress = false;
};

// The folders a plain run takes: those of the build hostsim belongs to.
struct BuildFolders {
  std::string plugin;
  std::string renderer;
};

struct CommandLine {
  enum class Outcome { Run, Help, Wrong };
  Outcome outcome = Outcome::Wrong;
  Options options;
  // Help: the text to print, the help or the version (standard output, exit status 0). Wrong: what is wrong, a line naming the word and
  // the usage of the command after it (standard error, exit status 2).
  std::string text;
};

CommandLine readCommandLine(const std::vector<std::string>& arguments, const BuildFolders& build);

// The exit status of a command line hostsim does not know.
inline constexpr int kWrongCommandLineStatus = 2;

// The suffix of the scene files export writes.
inline constexpr const char* kSceneSuffix = ".zvs";

// The environment variable that chooses the stand-in renderer library's picture when --picture does not.
inline constexpr const char* kPictureVariable = "ZORVAN_STANDIN_PICTURE";

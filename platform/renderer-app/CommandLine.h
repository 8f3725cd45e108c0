// The renderer application's command line as the plug-in builds it: the scene or render-queue file first, then
// options ("-seed" n, "-haltspp" n, "-halttime" s, "-o" picture, "-n" mode, "-p" port). "--pack" and "--unpack"
// start the material packing tool instead, which the stand-in does not have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RendererApp {

struct CommandLine {
  // Empty when no scene was named.
  std::string scenePath;
  // Empty when the picture goes beside the scene.
  std::string outputPath;
  // -1 when not given or not a positive whole number.
  int64_t haltSpp = -1;
  bool packingTool = false;
  // Options the stand-in does not know, and words after the scene, passed over.
  std::vector<std::string> ignored;
};

// The arguments after the program's own name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// A positive whole number of samples per pixel from text (decimals are cut), or -1.
int64_t parseHaltSpp(const std::string& text);

}  // namespace RendererApp

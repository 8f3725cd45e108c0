// hostsim: a command-line host for the plug-in. Its commands and their options are described in
// CommandLine.cpp (and by `hostsim --help`); here each command is run.
#include "platform/host/BaseDocument.h"
#include "platform/host/harness/HostHarness.h"
#include "source/export/ExportLeftovers.h"
#include "tools/hostsim/CommandLine.h"
#include "tools/hostsim/DemoDocument.h"
#include "tools/hostsim/FailureText.h"
#include "tools/hostsim/HostPaths.h"
#include "tools/hostsim/HostRender.h"
#include "tools/hostsim/MaterialFileImport.h"
#include "tools/hostsim/MaterialFiles.h"
#include "tools/hostsim/ModelImport.h"
#include "tools/hostsim/OutputFolders.h"
#include "tools/hostsim/PluginSession.h"
#include "tools/hostsim/QuickRender.h"
#include "tools/hostsim/RendererWait.h"
#include "tools/hostsim/SceneCheck.h"
#include "tools/hostsim/SceneExport.h"
#include "tools/hostsim/StopRequest.h"
#include "utils/FileReplacement.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void printConsoleFrom(const HostHarness& host, size_t& printed) {
  std::vector<std::string> lines = host.console();
  for (; printed < lines.size(); ++printed) std::printf("%s\n", lines[printed].c_str());
  std::fflush(stdout);
}

// The existing way: the module of the folder loaded and driven through the harness.
int startAndEnd(const Options& options) {
  int rc = 0;
  HostHarness host;
  host.useSystemClockAndDate();
  size_t printed = 0;
  bool started = host.startPlugin(options.plugin);
  printConsoleFrom(host, printed);
  std::vector<PluginRecord> records = host.registrations();
  std::printf("Registrations: %zu\n", records.size());
  for (const PluginRecord& r : records) std::printf("  %s\n", HostHarness::describeRegistration(r).c_str());
  if (!started) {
    std::fprintf(stderr, "hostsim: %s\n", host.error().c_str());
    rc = 1;
  }
  host.end();
  printConsoleFrom(host, printed);
  return rc;
}

// The plug-in started in-process, the document built (the demo document, or the models given) and body run on
// it; body gets a call that prints what the console gained so far. 1 when the plug-in does not start or body
// throws, else body's answer. Body does not run when a stop was asked for while the document was built.
template <class Body>
int runOnDocument(const Options& options, const char* what, Body body) {
  int rc = 0;
  HostHarness host;
  // hostsim runs like a real host: on the machine's clock and date (timings, the scenes' creation dates, the
  // seeds drawn from the timer), not the fixed ones of the tests.
  host.useSystemClockAndDate();
  size_t printed = 0;
  auto printConsole = [&host, &printed] { printConsoleFrom(host, printed); };
  {
    PluginSession plugin(options.plugin);
    printConsole();
    if (!plugin.started()) {
      std::fprintf(stderr, "hostsim: %s\n", plugin.error().c_str());
      return 1;
    }
    try {
      BaseDocument* document = host.document();
      if (options.files.empty())
        buildDemoDocument(document);
      else
        for (const std::string& lacking : buildModelDocument(document, options.files))
          std::fprintf(stderr, "hostsim: warning: %s; hostsim gives the materials colours of its own, so it goes on.\n",
                       lacking.c_str());
      if (!stopRequested()) rc = body(host, document, printConsole);
    } catch (...) {
      const std::string why = currentFailureText();
      printConsole();
      std::fprintf(stderr, "hostsim: %s failed: %s\n", what, why.c_str());
      rc = 1;
    }
  }
  printConsole();
  return rc;
}

int exportDocument(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  std::string name = options.name;
  if (name.empty()) name = options.files.empty() ? "demo" : fs::path(options.files.front()).stem().string();
  const char* const what = options.files.empty() ? "the demo document" : "the models";
  const std::string scenePath = (fs::path(options.out) / (name + kSceneSuffix)).string();
  std::vector<fs::path> folders = {options.out};
  for (const std::string& folder : exportFolders(scenePath, name)) folders.push_back(folder);
  const OutputFolders made(folders);
  const int rc = runOnDocument(options, "export", [&](HostHarness&, BaseDocument* document, auto printConsole) {
    // Made once the document stands, so that a model that cannot be read leaves no folder behind.
    if (const std::string why = OutputFolders::make(options.out); !why.empty()) {
      std::fprintf(stderr, "hostsim: cannot create the output folder '%s': %s.\n", options.out.c_str(), why.c_str());
      return 1;
    }
    // Said before the work, which takes a while for a large document.
    std::printf("Exporting %s to %s\n", what, fs::absolute(scenePath).lexically_normal().c_str());
    std::fflush(stdout);
    const ExportResult result = exportFrame(document, scenePath);
    printConsole();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const SceneCounts& c = result.counts;
    std::printf("Exported %s in %.3f s (building the scene %.3f s, finalising and writing it %.3f s).\n", what, total,
                result.evaluateSeconds + result.buildSeconds, result.finaliseSeconds + result.writeSeconds);
    std::printf("  scene:  %s\n", result.scenePath.c_str());
    std::printf("  meshes: %s\n", result.meshFolder.c_str());
    std::printf("  nodes %llu, meshes %llu, triangles %llu, materials %llu\n", (unsigned long long)c.nodes,
                (unsigned long long)c.meshes, (unsigned long long)c.triangles, (unsigned long long)c.materials);
    std::printf("  models %llu, vertices %llu, media %llu, spheres %llu, section planes %llu\n",
                (unsigned long long)c.models, (unsigned long long)c.vertices, (unsigned long long)c.media,
                (unsigned long long)c.spheres, (unsigned long long)c.sectionPlanes);
    return 0;
  });
  made.removeEmpty();
  return rc;
}

int quickRender(const Options& options) {
  QuickRenderRequest request = options.quickRender;
  // Checked before anything is written or deleted.
  const std::string problem = resolveQuickRenderRequest(request);
  if (!problem.empty()) {
    std::fprintf(stderr, "hostsim: %s\n", problem.c_str());
    return 1;
  }
  return runOnDocument(options, "quick render", [&](HostHarness& host, BaseDocument* document, auto printConsole) {
    const LaunchRecord record;
    const auto runStart = fs::file_time_type::clock::now();
    std::string whyNot;
    const bool done = !stopRequested() && runQuickRender(host, document, request, whyNot);
    printConsole();
    for (const std::string& message : host.messageDialogs()) std::fprintf(stderr, "hostsim: %s\n", message.c_str());
    if (stopRequested() && !done) return 0;  // the stopped status follows
    if (!done) {
      std::fprintf(stderr, "hostsim: the quick render failed%s\n", whyNot.empty() ? "." : (": " + whyNot).c_str());
      return 1;
    }
    return awaitRenderer(record, runStart);
  });
}

int importMaterialFile(const Options& options) {
  HostHarness host;
  host.useSystemClockAndDate();
  size_t printed = 0;
  PluginSession plugin(options.plugin);
  printConsoleFrom(host, printed);
  if (!plugin.started()) {
    std::fprintf(stderr, "hostsim: %s\n", plugin.error().c_str());
    return 1;
  }
  const MaterialImportResult result = runMaterialImport(host, host.document(), options.files.front());
  printConsoleFrom(host, printed);
  for (const std::string& message : result.messages) std::printf("Message: %s\n", message.c_str());
  const std::vector<std::string> materials = describeMaterials(host.document());
  std::printf("Materials made: %zu\n", materials.size());
  for (const std::string& line : materials) std::printf("  %s\n", line.c_str());
  if (result.failure.empty()) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "hostsim: %s\n", result.failure.c_str());
  return 1;
}

int writeMaterials(const Options& options) {
  const std::string& file = options.out;
  return runOnDocument(options, "material export", [&](HostHarness&, BaseDocument* document, auto printConsole) {
    const std::vector<std::string> names = writeMaterialFile(document, file);
    printConsole();
    std::printf("Wrote %s, holding:\n", fs::absolute(file).lexically_normal().c_str());
    for (const std::string& name : names) std::printf("  %s\n", name.c_str());
    return 0;
  });
}

// The stand-in renderer library draws the scene it is handed unless the formula picture is asked for, by
// --picture formula or by ZORVAN_STANDIN_PICTURE in the environment (the library reads it when it starts).
void choosePictureMode(const std::optional<std::string>& picture) {
  if (picture)
    setenv(kPictureVariable, picture->c_str(), 1);
  else
    setenv(kPictureVariable, "scene", 0);
}

int renderDocument(const Options& options) {
  // A picture that could not be saved is refused before the render, not after it.
  if (const std::string problem = replacementProblem(options.hostRender.outFile); !problem.empty()) {
    std::fprintf(stderr, "hostsim: the image cannot be saved to '%s': %s.\n", options.hostRender.outFile.c_str(),
                 problem.c_str());
    return 1;
  }
  choosePictureMode(options.picture);
  return runOnDocument(options, "render", [&](HostHarness& host, BaseDocument* document, auto printConsole) {
    const auto start = std::chrono::steady_clock::now();
    HostRenderRequest request = options.hostRender;
    // Each text of the status line is printed as the render shows it, after what the console gained before it.
    request.onStatusText = [&printConsole](const std::string& text) {
      printConsole();
      if (!text.empty()) std::printf("Status: %s\n", text.c_str());
      std::fflush(stdout);
    };
    const HostRenderOutcome outcome = renderInHost(document, request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printConsole();
    host.pumpEvents();
    for (const std::string& message : host.messageDialogs()) std::fprintf(stderr, "hostsim: %s\n", message.c_str());
    if (stopRequested()) return 0;  // the render was broken off; the stopped status follows
    if (outcome.result != 0) {
      std::fprintf(stderr, "hostsim: the render failed (result %d).\n", int(outcome.result));
      return 1;
    }
    if (!outcome.saved) {
      std::fprintf(stderr, "hostsim: the image was not saved. %s\n", outcome.saveFailure.c_str());
      return 1;
    }
    std::printf("Rendered %dx%d in %.3f s; the host image was saved to %s\n", int(outcome.width), int(outcome.height),
                seconds, options.hostRender.outFile.c_str());
    return 0;
  });
}

// Every path the command hands the host, and why the host cannot take one of them; empty when it can take all.
// check reads its scene itself, without the host.
std::string pathsTheHostCannotTake(const Options& options) {
  if (options.verb == "check") return std::string();
  const bool import = options.verb == "import";
  const std::pair<const char*, std::string> paths[] = {
      {"the plug-in folder", options.plugin},
      {options.verb == "materials" ? "the material file" : "the output folder", options.out},
      {"the scene file",
       options.name.empty() ? options.quickRender.sceneFile : (fs::path(options.out) / options.name).string()},
      {"the renderer folder", options.quickRender.rendererFolder},
      {"the picture file", options.hostRender.outFile}};
  for (const auto& [what, path] : paths)
    if (!path.empty())
      if (std::string problem = pathTheHostCannotTake(what, path); !problem.empty()) return problem;
  for (const std::string& file : options.files)
    if (std::string problem = pathTheHostCannotTake(import ? "the material file" : "the model file", file);
        !problem.empty())
      return problem;
  return std::string();
}

int checkWrittenScene(const Options& options) {
  const SceneCheckReport report = checkScene(options.files.front());
  for (const std::string& problem : report.problems) std::fprintf(stderr, "hostsim: %s\n", problem.c_str());
  std::printf("%s\n", describeCheck(report).c_str());
  return report.problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line =
      readCommandLine(std::vector<std::string>(argv + 1, argv + argc), {ZV_PLUGIN_FOLDER, ZV_RENDERER_FOLDER});
  if (line.outcome == CommandLine::Outcome::Help) {
    std::fputs(line.text.c_str(), stdout);
    return 0;
  }
  if (line.outcome == CommandLine::Outcome::Wrong) {
    std::fputs(line.text.c_str(), stderr);
    return kWrongCommandLineStatus;
  }
  const Options& options = line.options;
  // Refused before anything is read or written.
  if (const std::string problem = pathsTheHostCannotTake(options); !problem.empty()) {
    std::fprintf(stderr, "hostsim: %s\n", problem.c_str());
    return 1;
  }
  // Before the first thread starts: the threads started later leave the signals to hostsim's own.
  stopOnInterrupt();
  int rc = 0;
  if (options.verb.empty())
    rc = startAndEnd(options);
  else if (options.verb == "export")
    rc = exportDocument(options);
  else if (options.verb == "quickrender")
    rc = quickRender(options);
  else if (options.verb == "import")
    rc = importMaterialFile(options);
  else if (options.verb == "materials")
    rc = writeMaterials(options);
  else if (options.verb == "render")
    rc = renderDocument(options);
  else
    rc = checkWrittenScene(options);
  std::fflush(stdout);
  // A run asked to stop ends with the work in hand done, whole, and says that it was stopped.
  return stopRequested() ? stoppedExitStatus() : rc;
}

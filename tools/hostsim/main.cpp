// hostsim: a command-line host for the plug-in.
//   hostsim [--plugin DIR]
//       starts the plug-in module in the folder as the host does, prints its console and its registrations,
//       and ends it.
//   hostsim export [--plugin DIR] [--out DIR] [--name NAME] [MODEL...]
//       builds a document (the built-in demo document, or the model files given: OBJ, PLY, .zvmesh) and exports
//       one frame of it through the plug-in's export, as the quick render does, to DIR/NAME.zvs with its mesh
//       folder DIR/NAME_meshes; prints where, what the scene holds and the time taken.
//   hostsim quickrender [--plugin DIR] [--renderer DIR] [--frames A-B] [--scene FILE] [MODEL...]
//       builds the document as export does and runs the plug-in's "Render with Zorvan" on it as a user would
//       (the renderer folder DIR chosen as in the plug-in's folder dialog; with --frames rendering that range,
//       with --scene keeping the scene in FILE); prints the console and the argument vector the launched
//       renderer application got, waits for its pictures and prints where they are. Ctrl-C stops the run after
//       the frame being written.
//   hostsim materials [--plugin DIR] [--out FILE.zvm] [MODEL...]
//       builds the document as export does and writes its materials, converted as the export converts them, to
//       one material file (default materials.zvm); prints the file and the materials it holds.
//   hostsim render [--plugin DIR] [--out FILE.png] [--spp N] [--picture scene|formula] [MODEL...]
//       builds the document as export does and renders it inside the host: the host stand-in's render to the
//       picture viewer runs the plug-in's render-settings video post, which renders through the stand-in renderer
//       library until it has more than N samples per pixel (default 8); the colour of the host's output image is
//       saved to FILE.png (default zorvan-render.png). The library draws a preview of the scene, or with
//       --picture formula (or ZORVAN_STANDIN_PICTURE set otherwise than "scene") its formula picture. Prints
//       each text of the render's status line as it comes, and where the image went.
//   hostsim check SCENE.zvs
//       loads a written scene back as the renderer does (the renderer SDK's scene loader, mesh files included)
//       and says whether it is whole and what it holds.
//   hostsim import [--plugin DIR] FILE.zvm|FILE.pzvm
//       runs the plug-in's material import on a new document as a user would, choosing the file; prints the
//       console, the messages the import showed and the materials it made.
// DIR of --plugin and --renderer default to the plug-in and renderer folders of the build hostsim belongs to.
#include "platform/host/BaseDocument.h"
#include "platform/host/harness/HostHarness.h"
#include "tools/hostsim/DemoDocument.h"
#include "tools/hostsim/HostRender.h"
#include "tools/hostsim/MaterialFileImport.h"
#include "tools/hostsim/MaterialFiles.h"
#include "tools/hostsim/ModelImport.h"
#include "tools/hostsim/PluginSession.h"
#include "tools/hostsim/QuickRender.h"
#include "tools/hostsim/RendererWait.h"
#include "tools/hostsim/SceneCheck.h"
#include "tools/hostsim/SceneExport.h"
#include "tools/hostsim/StopRequest.h"
#include "utils/FileReplacement.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int usage() {
  std::fprintf(stderr,
               "usage: hostsim [--plugin DIR]\n"
               "       hostsim export [--plugin DIR] [--out DIR] [--name NAME] [MODEL...]\n"
               "       hostsim quickrender [--plugin DIR] [--renderer DIR] [--frames A-B] [--scene FILE] [MODEL...]\n"
               "       hostsim materials [--plugin DIR] [--out FILE.zvm] [MODEL...]\n"
               "       hostsim render [--plugin DIR] [--out FILE.png] [--spp N] [--picture scene|formula] [MODEL...]\n"
               "       hostsim check SCENE.zvs\n"
               "       hostsim import [--plugin DIR] FILE.zvm|FILE.pzvm\n");
  return 2;
}

void printConsoleFrom(const HostHarness& host, size_t& printed) {
  std::vector<std::string> lines = host.console();
  for (; printed < lines.size(); ++printed) std::printf("%s\n", lines[printed].c_str());
  std::fflush(stdout);
}

struct Options {
  std::string verb;
  std::string plugin = ZV_PLUGIN_FOLDER;
  std::string out = "zorvan-export";
  std::string name;
  std::vector<std::string> files;
  QuickRenderRequest quickRender{ZV_RENDERER_FOLDER, false, std::nullopt, std::string()};
  HostRenderRequest hostRender{"zorvan-render.png", 8.0f, {}};
  std::optional<std::string> picture;
};

constexpr const char* kPictureVariable = "ZORVAN_STANDIN_PICTURE";

bool parseSamples(const std::string& text, Real& samples) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, samples);
  return ec == std::errc() && ptr == end && samples >= 0.0f;
}

bool parse(int argc, char** argv, Options& options) {
  int i = 1;
  if (i < argc && argv[i][0] != '-') options.verb = argv[i++];
  for (; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--plugin" && hasValue)
      options.plugin = argv[++i];
    else if (argument == "--out" && hasValue && (options.verb == "export" || options.verb == "materials"))
      options.out = argv[++i];
    else if (argument == "--name" && hasValue && options.verb == "export")
      options.name = argv[++i];
    else if (argument == "--out" && hasValue && options.verb == "render")
      options.hostRender.outFile = argv[++i];
    else if (argument == "--picture" && hasValue && options.verb == "render") {
      options.picture = argv[++i];
      if (*options.picture != "scene" && *options.picture != "formula") return false;
    } else if (argument == "--spp" && hasValue && options.verb == "render") {
      if (!parseSamples(argv[++i], options.hostRender.haltSamplesPerPixel)) return false;
    } else if (argument == "--renderer" && hasValue && options.verb == "quickrender") {
      options.quickRender.rendererFolder = argv[++i];
      options.quickRender.rendererGiven = true;
    } else if (argument == "--scene" && hasValue && options.verb == "quickrender")
      options.quickRender.sceneFile = argv[++i];
    else if (argument == "--frames" && hasValue && options.verb == "quickrender") {
      options.quickRender.frames = parseFrameRange(argv[++i]);
      if (!options.quickRender.frames) return false;
    } else if (!argument.empty() && argument[0] != '-' && !options.verb.empty())
      options.files.push_back(argument);
    else
      return false;
  }
  if (options.verb.empty() || options.verb == "export" || options.verb == "quickrender" ||
      options.verb == "materials" || options.verb == "render")
    return true;
  return (options.verb == "check" || options.verb == "import") && options.files.size() == 1;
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
// throws, else body's answer.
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
        buildModelDocument(document, options.files);
      rc = body(host, document, printConsole);
    } catch (const std::exception& e) {
      printConsole();
      std::fprintf(stderr, "hostsim: %s failed: %s\n", what, e.what());
      rc = 1;
    }
  }
  printConsole();
  return rc;
}

// The folders of a path that did not exist until made here, deepest last; a failed road removes them again
// while they are empty, so it leaves nothing behind.
class MadeFolders {
 public:
  // False when the folder cannot be made.
  bool make(const fs::path& folder) {
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      made_.insert(made_.begin(), p);
      if (p == p.parent_path()) break;
    }
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
  }
  void removeEmpty() {
    std::error_code ec;
    for (auto p = made_.rbegin(); p != made_.rend(); ++p)
      if (!fs::is_directory(*p, ec) || !fs::is_empty(*p, ec) || !fs::remove(*p, ec)) break;
    made_.clear();
  }

 private:
  std::vector<fs::path> made_;
};

int exportDocument(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  std::string name = options.name;
  if (name.empty()) name = options.files.empty() ? "demo" : fs::path(options.files.front()).stem().string();
  MadeFolders made;
  const int rc = runOnDocument(options, "export", [&](HostHarness&, BaseDocument* document, auto printConsole) {
    // Made once the document stands, so that a model that cannot be read leaves no folder behind.
    if (!made.make(options.out)) {
      std::fprintf(stderr, "hostsim: cannot create the output folder '%s'.\n", options.out.c_str());
      return 1;
    }
    const ExportResult result = exportFrame(document, (fs::path(options.out) / (name + ".zvs")).string());
    printConsole();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const SceneCounts& c = result.counts;
    std::printf("Exported %s in %.3f s (building the scene %.3f s, finalising and writing it %.3f s).\n",
                options.files.empty() ? "the demo document" : "the models", total,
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
  if (rc != 0) made.removeEmpty();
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
  stopOnInterrupt();
  return runOnDocument(options, "quick render", [&](HostHarness& host, BaseDocument* document, auto printConsole) {
    const LaunchRecord record;
    const auto runStart = fs::file_time_type::clock::now();
    const bool done = !stopRequested() && runQuickRender(host, document, request);
    printConsole();
    for (const std::string& message : host.messageDialogs()) std::fprintf(stderr, "hostsim: %s\n", message.c_str());
    if (stopRequested() && !done) return kStoppedExitStatus;
    if (!done) {
      std::fprintf(stderr, "hostsim: the quick render failed.\n");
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
  const std::string file = options.out == Options().out ? std::string("materials.zvm") : options.out;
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
  if (const std::string refusal = replacementRefusal(options.hostRender.outFile); !refusal.empty()) {
    std::fprintf(stderr, "hostsim: the image cannot be saved to '%s': %s.\n", options.hostRender.outFile.c_str(),
                 refusal.c_str());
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
    if (outcome.result != 0) {
      std::fprintf(stderr, "hostsim: the render failed (result %d).\n", int(outcome.result));
      return 1;
    }
    if (!outcome.saved) {
      std::fprintf(stderr, "hostsim: the image could not be saved to '%s'.\n", options.hostRender.outFile.c_str());
      return 1;
    }
    std::printf("Rendered %dx%d in %.3f s; the host image was saved to %s\n", int(outcome.width), int(outcome.height),
                seconds, options.hostRender.outFile.c_str());
    return 0;
  });
}

int checkWrittenScene(const Options& options) {
  const SceneCheckReport report = checkScene(options.files.front());
  for (const std::string& problem : report.problems) std::fprintf(stderr, "hostsim: %s\n", problem.c_str());
  std::printf("%s\n", describeCheck(report).c_str());
  return report.problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return usage();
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
  return rc;
}

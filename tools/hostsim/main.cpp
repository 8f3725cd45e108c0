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
#include "tools/hostsim/TerminalLines.h"
#include "utils/files/FileReplacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// hostsim runs like a real host: on the machine's clock and date (timings, the scenes' creation dates, the seeds
// drawn from the timer), not the fixed ones of the tests, its console showing each line as the plug-in prints it.
void runLikeAHost(HostHarness& host) {
  host.useSystemClockAndDate();
  host.echoConsole([](const std::string& line) { printConsoleText(line); });
}

// A message dialog's text on one line: the dialog's lines ("Export failed:" and the reason below it) joined.
std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The quick render's dialog calls every failure of the command an export that failed, refusals before any export
// among them (every quick-render folder held, a lock file that cannot be opened); hostsim names the command.
std::string quickRenderFailure(const std::string& message) {
  const std::string dialogStart = "Export failed:\n";
  if (message.rfind(dialogStart, 0) == 0) return "quick render failed: " + oneLine(message.substr(dialogStart.size()));
  return oneLine(message);
}

constexpr const char* kPictureVariable = "ZORVAN_STANDIN_PICTURE";

// The existing way: the module of the folder loaded and driven through the harness.
int startAndEnd(const Options& options) {
  int rc = 0;
  HostHarness host;
  runLikeAHost(host);
  bool started = host.startPlugin(options.plugin);
  std::vector<PluginRecord> records = host.registrations();
  printLine("Registrations: %zu", records.size());
  for (const PluginRecord& r : records) printLine("  %s", HostHarness::describeRegistration(r).c_str());
  if (!started) {
    printFailure("%s", host.error().c_str());
    rc = 1;
  }
  host.end();
  return rc;
}

// The reason a console line gives. A failure that escaped one of the plug-in's entry points is printed with the
// entry's name ("Zorvan: Execute of the render settings failed: <reason>"); hostsim names what failed itself, so
// only the reason follows its own words.
std::string reasonIn(const std::string& line) {
  constexpr std::string_view kEntry = "Zorvan: ";
  constexpr std::string_view kFailed = " failed: ";
  const size_t failed = line.find(kFailed);
  if (line.rfind(kEntry, 0) != 0 || failed == std::string::npos) return line;
  return line.substr(failed + kFailed.size());
}

// The reason in the last line the plug-in's console gained from its line `from` on, empty when none: why a command
// failed, as the plug-in printed it.
std::string lastConsoleLineFrom(const HostHarness& host, size_t from) {
  const std::vector<std::string> lines = host.console();
  for (size_t i = lines.size(); i > from; --i)
    if (lines[i - 1].find_first_not_of(" \n") != std::string::npos) return reasonIn(lines[i - 1]);
  return std::string();
}

// The plug-in started in-process, the document built (the demo document, or the models given) and body run on
// it. 1 when the plug-in does not start or body
// throws, else body's answer. Body does not run when a stop was asked for while the document was built. What
// names the road in its failure ("export failed: ...").
template <class Body>
int runOnDocument(const Options& options, const char* what, Body body) {
  int rc = 0;
  HostHarness host;
  runLikeAHost(host);
  {
    PluginSession plugin(options.plugin);
    if (!plugin.started()) {
      printFailure("%s", plugin.error().c_str());
      return 1;
    }
    bool built = false;
    try {
      BaseDocument* document = host.document();
      if (options.files.empty())
        buildDemoDocument(document);
      else
        for (const std::string& lacking : buildModelDocument(document, options.files))
          printFailure("warning: %s; hostsim gives the materials colours of its own, so it goes on.", lacking.c_str());
      built = true;
      if (!stopRequested()) rc = body(host, document);
    } catch (...) {
      // A stop ends the writes in hand with a failure of their own: the stopped status says it.
      if (stopRequested()) return 0;
      const std::string doing = built                   ? std::string("running the ") + what
                                : options.files.empty() ? "building the demo document"
                                                        : "reading the models";
      const std::string why = currentFailureText(doing);
      printFailure("%s failed: %s", what, why.c_str());
      rc = 1;
    }
  }
  return rc;
}

int exportDocument(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  std::string name = options.name;
  if (name.empty()) name = options.files.empty() ? "demo" : fs::path(options.files.front()).stem().string();
  const char* const what = options.files.empty() ? "the demo document" : "the models";
  const std::string scenePath = (fs::path(options.out) / (name + kSceneSuffix)).string();
  if (const std::string why = whySceneCannotNameItsFiles(scenePath); !why.empty()) {
    printFailure("cannot export to '%s': %s.", options.out.c_str(), why.c_str());
    return 1;
  }
  std::vector<fs::path> folders = {options.out};
  for (const std::string& folder : exportFolders(scenePath, name)) folders.push_back(folder);
  const OutputFolders made(folders);
  const int rc = runOnDocument(options, "export", [&](HostHarness&, BaseDocument* document) {
    // Made once the document stands, so that a model that cannot be read leaves no folder behind.
    if (const std::string why = OutputFolders::make(options.out); !why.empty()) {
      printFailure("cannot create the output folder '%s': %s.", options.out.c_str(), why.c_str());
      return 1;
    }
    // Said before the work, which takes a while for a large document.
    printLine("Exporting %s to %s", what, absoluteFromCurrentFolder(scenePath).c_str());
    const ExportResult result = exportFrame(document, scenePath);
    if (!endUnlessStopped()) return 0;  // the stopped status follows
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const SceneCounts& c = result.counts;
    printLine("Exported %s in %.3f s (building the scene %.3f s, finalising and writing it %.3f s).", what, total,
              result.evaluateSeconds + result.buildSeconds, result.finaliseSeconds + result.writeSeconds);
    printLine("  scene:  %s", result.scenePath.c_str());
    printLine("  meshes: %s", result.meshFolder.c_str());
    printLine("  nodes %llu, meshes %llu, triangles %llu, materials %llu", (unsigned long long)c.nodes,
              (unsigned long long)c.meshes, (unsigned long long)c.triangles, (unsigned long long)c.materials);
    printLine("  models %llu, vertices %llu, media %llu, spheres %llu, section planes %llu",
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
    printFailure("%s", problem.c_str());
    return 1;
  }
  return runOnDocument(options, "quick render", [&](HostHarness& host, BaseDocument* document) {
    const LaunchRecord record;
    const auto runStart = fs::file_time_type::clock::now();
    const size_t consoleBefore = host.console().size();
    std::string whyNot;
    if (request.frames)
      announceStep("Exporting frames %ld to %ld with \"Render with Zorvan\"...", long(request.frames->first),
                   long(request.frames->second));
    else
      announceStep("Exporting the scene with \"Render with Zorvan\"...");
    const bool done = !stopRequested() && runQuickRender(host, document, request, whyNot);
    endStepLine();
    // A stop the command met is said once, as a stop (the plug-in calls it a failed export).
    if (stopRequested() && !done) return 0;  // the stopped status follows
    const std::vector<std::string> messages = host.messageDialogs();
    for (const std::string& message : messages) printFailure("%s", quickRenderFailure(message).c_str());
    if (!done) {
      // The plug-in says why in a message or on its console; the console's last line is carried here.
      if (whyNot.empty() && messages.empty()) whyNot = lastConsoleLineFrom(host, consoleBefore);
      if (!messages.empty() && whyNot.empty()) return 1;
      printFailure("quick render failed%s", whyNot.empty() ? "." : (": " + whyNot).c_str());
      return 1;
    }
    return awaitRenderer(record, runStart);
  });
}

int importMaterialFile(const Options& options) {
  HostHarness host;
  runLikeAHost(host);
  PluginSession plugin(options.plugin);
  if (!plugin.started()) {
    printFailure("%s", plugin.error().c_str());
    return 1;
  }
  announceStep("Importing the material file '%s'...", options.files.front().c_str());
  const MaterialImportResult result = runMaterialImport(host, host.document(), options.files.front());
  endStepLine();
  if (!endUnlessStopped()) return 0;  // the stopped status follows
  for (const std::string& message : result.messages) printTextLines("Message: ", message);
  const std::vector<std::string> materials = describeMaterials(host.document());
  printLine("Materials made: %zu", materials.size());
  for (const std::string& line : materials) printLine("  %s", line.c_str());
  if (result.failure.empty()) return 0;
  printFailure("%s", result.failure.c_str());
  return 1;
}

int writeMaterials(const Options& options) {
  const std::string& file = options.out;
  return runOnDocument(options, "material export", [&](HostHarness&, BaseDocument* document) {
    announceStep("Writing the materials to '%s'...", absoluteFromCurrentFolder(file).c_str());
    const std::vector<std::string> names = writeMaterialFile(document, file);
    endStepLine();
    if (!endUnlessStopped()) return 0;  // the stopped status follows
    printLine("Wrote %s, holding:", absoluteFromCurrentFolder(file).c_str());
    for (const std::string& name : names) printLine("  %s", name.c_str());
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
    printFailure("the image cannot be saved to '%s': %s.", options.hostRender.outFile.c_str(), problem.c_str());
    return 1;
  }
  choosePictureMode(options.picture);
  return runOnDocument(options, "render", [&](HostHarness& host, BaseDocument* document) {
    const auto start = std::chrono::steady_clock::now();
    HostRenderRequest request = options.hostRender;
    // Each text of the status line is printed as the render shows it.
    request.onStatusText = [](const std::string& text) {
      if (!text.empty()) printLine("Status: %s", text.c_str());
    };
    const size_t consoleBefore = host.console().size();
    announceStep("Rendering the document inside the host...");
    const HostRenderOutcome outcome = renderInHost(document, request);
    endStepLine();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    host.pumpEvents();
    if (stopRequested()) return 0;  // the render was broken off; the stopped status follows
    const std::vector<std::string> messages = host.messageDialogs();
    if (outcome.result != 0) {
      // The messages of the plug-in and the renderer say why, on the one line of the failure; without them the
      // plug-in's console said it, and its last line is carried here.
      std::string why;
      for (const std::string& message : messages) why.append(why.empty() ? "" : " ").append(oneLine(message));
      if (why.empty()) why = lastConsoleLineFrom(host, consoleBefore);
      printFailure("render failed%s", why.empty() ? "." : (": " + why).c_str());
      return 1;
    }
    for (const std::string& message : messages) printFailure("%s", oneLine(message).c_str());
    if (!outcome.saved) {
      printFailure("the image was not saved. %s", outcome.saveFailure.c_str());
      return 1;
    }
    if (!endUnlessStopped()) return 0;  // the stopped status follows
    printLine("Rendered %dx%d in %.3f s; the host image was saved to %s", int(outcome.width), int(outcome.height),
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
  // A check that could not run says why, and no verdict on the scene.
  if (!report.notRun.empty()) {
    printFailure("cannot check '%s': %s", options.files.front().c_str(), report.notRun.c_str());
    return 1;
  }
  if (!endUnlessStopped()) return 0;  // the stopped status follows
  for (const std::string& problem : report.problems) printFailure("%s", problem.c_str());
  // A scene file that is not there gets no verdict: its one problem says so.
  struct stat there {};
  if (report.loaded || ::lstat(options.files.front().c_str(), &there) == 0)
    printLine("%s", describeCheck(report).c_str());
  return report.problems.empty() ? 0 : 1;
}

// A standard stream hostsim was started without (`hostsim ... >&-`) gets a descriptor that takes no writes (or
// reads), so that no file hostsim opens takes its number and a write to it fails as it would to a closed stream.
void keepStandardStreamsApart() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != stream) {
      ::dup2(opened, stream);
      ::close(opened);
    }
  }
}

// The status of a run whose every line should have reached the standard output: a write that failed there is said,
// and a run that did its job then ends with 1, since what it printed (a verdict, a version) was lost.
int withOutputWritten(int status) {
  const std::string failure = standardOutputFailure();
  if (failure.empty()) return status;
  printFailure("cannot write to the standard output: %s.", failure.c_str());
  return status == 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
  keepStandardStreamsApart();
  const CommandLine line =
      readCommandLine(std::vector<std::string>(argv + 1, argv + argc), {ZV_PLUGIN_FOLDER, ZV_RENDERER_FOLDER});
  if (line.options.progress) sayStepsOffTerminal();
  // A reader of hostsim's output that goes away (`hostsim ... | head`) stops nothing: the road goes on to its end,
  // its picture saved and its temporary folders removed; what it would still print is lost.
  ::signal(SIGPIPE, SIG_IGN);
  if (line.outcome == CommandLine::Outcome::Help) {
    printText(line.text);
    return withOutputWritten(0);
  }
  if (line.outcome == CommandLine::Outcome::Wrong) {
    std::fputs(line.text.c_str(), stderr);
    return kWrongCommandLineStatus;
  }
  const Options& options = line.options;
  // Refused before anything is read or written.
  if (const std::string problem = pathsTheHostCannotTake(options); !problem.empty()) {
    printFailure("%s", problem.c_str());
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
  endStepLine();
  // A run asked to stop ends with the work in hand done, whole, and says that it was stopped.
  return withOutputWritten(stopRequested() ? stoppedExitStatus() : rc);
}

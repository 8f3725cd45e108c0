#include "source/command/QuickRenderThread.h"

#include "c4d.h"
#include "sdk/scene/ZorvanException.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/RenderSettingsLookup.h"
#include "source/RendererLaunch.h"
#include "source/RendererLocation.h"
#include "source/command/QuickRenderFolder.h"
#include "source/command/RenderQueue.h"
#include "source/export/ExportContext.h"
#include "source/export/ExportLeftovers.h"
#include "source/export/RenderSettingsIds.h"
#include "source/export/SceneExporter.h"
#include "source/export/SceneFileNames.h"
#include "utils/files/FileIO.h"
#include "utils/files/FileReplacement.h"
#include "utils/files/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace {

// Ends the run: the text goes to the user, and to the console when print is set.
struct RunFailure {
  String message;
  bool print = true;
};

constexpr LONG kDefaultNetworkPort = 7777;

// Where a run writes, which frames, and how the renderer is launched.
struct RunPlan {
  Filename sceneFile;
  // The folder the pictures go to when the render settings put them beside the scene; empty otherwise.
  Filename renderDirectory;
  // The picture's path without suffix; empty when the renderer chooses.
  Filename outputPath;
  LONG firstFrame = 0;
  LONG lastFrame = 0;
  LONG renderFps = 0;
  bool queued = false;
  bool network = false;
  LONG port = kDefaultNetworkPort;
  LONG noVertexMerge = 1;
};

constexpr LONG kDefaultWidth = 640;
constexpr LONG kDefaultHeight = 480;

// The frame a time falls on at a frame rate, rounded as the host rounds it; kept wide, since a frame range
// converted to another frame rate can leave the 32-bit frame numbers.
LReal frameAt(const BaseTime& time, LONG fps) { return std::floor(time.Get() * LReal(fps) + 0.5); }

int64_t frameCount(const RunPlan& plan) { return int64_t(plan.lastFrame) - int64_t(plan.firstFrame) + 1; }

// The document in its state at a time, as the host evaluates it for a render.
void evaluate(BaseDocument* document, C4DThread* thread) { document->ExecutePasses(thread->Get(), TRUE, TRUE, TRUE); }

// Puts the document's frame rate and time back, and evaluates it again, however the export ends.
class DocumentTimeRestorer {
 public:
  DocumentTimeRestorer(BaseDocument* document, C4DThread* thread)
      : document_(document), thread_(thread), time_(document->GetTime()), fps_(document->GetFps()) {}
  ~DocumentTimeRestorer() {
    try {
      restore();
    } catch (...) {
      // The run reports its own failure; a second one while restoring changes nothing for the user.
    }
  }
  DocumentTimeRestorer(const DocumentTimeRestorer&) = delete;
  DocumentTimeRestorer& operator=(const DocumentTimeRestorer&) = delete;

  void restore() {
    if (!document_) return;
    document_->SetFps(fps_);
    document_->SetTime(time_);
    evaluate(document_, thread_);
    document_ = nullptr;
  }

 private:
  BaseDocument* document_;
  C4DThread* thread_;
  BaseTime time_;
  LONG fps_;
};

String withoutSuffix(const Filename& file) {
  Filename name = file.GetFile();
  name.ClearSuffix();
  return name.GetString();
}

// The run as the document and its render settings ask for it, read before anything is written or deleted.
RunPlan planRun(BaseDocument* document, const Filename& defaultSceneFile) {
  RunPlan plan;
  plan.sceneFile = defaultSceneFile;
  const LONG documentFps = document->GetFps();
  LReal firstFrame = frameAt(document->GetTime(), documentFps);
  LReal lastFrame = firstFrame;
  plan.renderFps = documentFps;

  bool animation = false;
  if (const BaseContainer* settings = findRenderSettings(document)) {
    const bool saveScene = settings->GetBool(ZORVAN_RS_SAVE_SCENE, FALSE) != 0;
    const bool outputNextToScene = settings->GetBool(ZORVAN_RS_OUTPUT_NEXT_TO_SCENE, FALSE) != 0;
    const bool setOutputPath = settings->GetBool(ZORVAN_RS_SET_OUTPUT_PATH, FALSE) != 0;
    if (!saveScene) {
      if (setOutputPath) plan.outputPath = settings->GetFilename(ZORVAN_RS_OUTPUT_FILE);
    } else {
      if (settings->GetBool(ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT, FALSE)) {
        const Filename directory = document->GetDocumentPath();
        if (!directory.Content()) throw RunFailure{"Document is not saved, cannot obtain document path."};
        plan.sceneFile = directory + document->GetDocumentName();
      } else {
        plan.sceneFile = settings->GetFilename(ZORVAN_RS_SCENE_FILE);
        if (!plan.sceneFile.Content() || !GeFExist(plan.sceneFile.GetDirectory(), TRUE)) {
          // A folder that is there but cannot be looked at (a path too long, a folder that may not be entered)
          // is named with the system's reason; a missing one keeps the plain message.
          const std::string folder = toStdString(plan.sceneFile.GetDirectory());
          struct stat info {};
          if (plan.sceneFile.Content() && ::stat(folder.c_str(), &info) != 0 && errno != ENOENT && errno != ENOTDIR)
            throw RunFailure{toHostString("The folder of the export filename, '" + folder +
                                          "', cannot be reached: " + FileIO::systemReason(errno) + ".")};
          throw RunFailure{"Export filename is empty or directory does not exist."};
        }
      }
      plan.sceneFile.SetSuffix("zvs");
      if (setOutputPath) {
        if (!outputNextToScene) {
          plan.outputPath = settings->GetFilename(ZORVAN_RS_OUTPUT_FILE);
        } else {
          const String name = withoutSuffix(plan.sceneFile);
          plan.renderDirectory = plan.sceneFile.GetDirectory() + Filename(name + String(".renders"));
          plan.outputPath = plan.renderDirectory + Filename(name);
        }
      }
    }

    animation = settings->GetBool(ZORVAN_RS_ANIMATION, FALSE) != 0;
    if (animation) {
      const RenderData* renderData = document->GetActiveRenderData();
      const BaseContainer data = renderData ? renderData->GetData() : BaseContainer();
      switch (data.GetLong(HOST_RDATA_FRAME_SEQUENCE, -1)) {
        case 0:
          firstFrame = frameAt(data.GetTime(HOST_RDATA_FRAME_FROM), documentFps);
          lastFrame = frameAt(data.GetTime(HOST_RDATA_FRAME_TO), documentFps);
          break;
        case 2:
        case 3:
          firstFrame = std::max<LReal>(0, frameAt(document->GetMinTime(), documentFps));
          lastFrame = std::max<LReal>(0, frameAt(document->GetMaxTime(), documentFps));
          break;
        default:
          break;
      }
      plan.renderFps = data.GetLong(HOST_RDATA_FRAME_RATE, documentFps);
      if (plan.renderFps != documentFps) {
        firstFrame = frameAt(BaseTime(firstFrame / LReal(documentFps)), plan.renderFps);
        lastFrame = frameAt(BaseTime(lastFrame / LReal(documentFps)), plan.renderFps);
      }
    }
    plan.noVertexMerge = settings->GetBool(ZORVAN_RS_NO_VERTEX_MERGE, TRUE) ? 1 : 0;
    plan.network = settings->GetBool(ZORVAN_RS_NETWORK_MASTER, FALSE) != 0;
    plan.port = settings->GetLong(ZORVAN_RS_NETWORK_PORT, kDefaultNetworkPort);
  }

  // A queue without frames would launch the renderer on nothing.
  if (firstFrame > lastFrame) throw RunFailure{"Frame range is empty."};
  // Frame numbers are 32-bit integers in the scene names and the queue.
  if (firstFrame < LReal(std::numeric_limits<LONG>::min()) || lastFrame > LReal(std::numeric_limits<LONG>::max()))
    throw RunFailure{"The frame range lies beyond the frame numbers a quick render can write."};
  plan.firstFrame = LONG(firstFrame);
  plan.lastFrame = LONG(lastFrame);
  if (frameCount(plan) > kMaxQuickRenderFrames)
    throw RunFailure{"The frame range " + LongToString(plan.firstFrame) + String(" to ") +
                     LongToString(plan.lastFrame) + String(" holds ") + toHostString(std::to_string(frameCount(plan))) +
                     String(" frames; a quick render writes at most ") + LongToString(kMaxQuickRenderFrames) +
                     String(".")};
  plan.queued = animation && plan.firstFrame != plan.lastFrame;
  return plan;
}

// Makes the folder through the host; when the host cannot, it is made once more as every write of ours makes one,
// for its reason (the host's call keeps none).
bool makeFolder(const Filename& folder, String& whyNot) {
  if (GeFCreateDir(folder)) return true;
  const std::string why = FileUtils::makeFolder(toStdString(folder));
  whyNot = toHostString(why);
  return why.empty();
}

// The quick-render folder, emptied and made afresh on every run, also when the scene goes elsewhere.
void emptyQuickRenderFolder(const Filename& folder) {
  if (GeFExist(folder, TRUE) && !GeFKill(folder, HOST_FKILL_DIRECTORY | HOST_FKILL_RECURSIVE))
    GePrint("Failed to delete quickrender folder!");
  String whyNot;
  if (!GeFExist(folder, TRUE) && !makeFolder(folder, whyNot)) {
    GePrint(folder.GetString());
    GePrint("Quickrender dir could not be created.");
    throw RunFailure{"\"" + folder.GetString() + String("\" could not be created: ") + whyNot + String("."), false};
  }
}

// Where the scene of a frame is written.
std::string frameScenePath(const RunPlan& plan, LONG frame) {
  return toStdString(plan.sceneFile.GetDirectory()) + "/" +
         toStdString(makeFrameSceneFileName(withoutSuffix(plan.sceneFile), frame, plan.queued ? 1 : 0, ".zvs"));
}

// Exports one frame and writes its scene; an item for it joins the queue when there is one.
void exportFrame(BaseDocument* document, C4DThread* thread, const RunPlan& plan, LONG frame,
                 std::optional<RenderQueue>& queue, Random& seeds) {
  document->SetTime(BaseTime(frame, plan.renderFps));
  evaluate(document, thread);
  const std::string framePath = frameScenePath(plan, frame);
  if (queue) {
    Real haltTime = -1.0f;
    Real haltSpp = -1.0f;
    if (const BaseContainer* settings = findRenderSettings(document)) {
      haltTime = settings->GetReal(ZORVAN_RS_HALT_TIME, -1.0f);
      haltSpp = settings->GetReal(ZORVAN_RS_HALT_SPP, -1.0f);
    }
    const Real random = seeds.Get01();
    const LONG seed = renderQueueSeed(GeGetTimer(), random);
    const std::string output =
        plan.outputPath.Content() ? toStdString(makeFrameSceneFileName(plan.outputPath.GetString(), frame, 1, "")) : "";
    queue->addItem(framePath, output, haltTime, haltSpp, seed);
  }

  LONG width = kDefaultWidth;
  LONG height = kDefaultHeight;
  if (const RenderData* renderData = document->GetActiveRenderData()) {
    width = renderData->GetDataInstance()->GetLong(HOST_RDATA_XRES);
    height = renderData->GetDataInstance()->GetLong(HOST_RDATA_YRES);
  }
  // A frame that fails takes away the mesh files and textures it made; the frames before it stay whole.
  const ExportLeftovers leftovers(exportFolders(framePath, toStdString(withoutSuffix(plan.sceneFile))));
  try {
    ExportContext context(document, plan.sceneFile, nullptr, frame, width, height, plan.queued ? 1 : 0,
                          plan.noVertexMerge, 1, 0);
    context.writeMeshesBesideScene(framePath);
    SceneExporter exporter;
    exporter.setContext(&context);
    Reference<Zorvan::SceneNodeRoot> root = exporter.exportDocument(thread);
    // The export gives no scene for a document without objects; a frame without its scene would leave a queue
    // (or a launch) naming a file that is not there.
    if (root.isNull()) throw RunFailure{"The document holds no object to export."};
    const Zorvan::String path(framePath);
    root->finalise(path);
    root->writeToFile(path, true);
    exporter.reportSaved();
  } catch (...) {
    leftovers.remove();
    throw;
  }
}

}  // namespace

void QuickRenderThread::Main() {
  try {
    run();
    return;
  } catch (const RunFailure& failure) {
    if (failure.print) GePrint(failure.message);
    failureMessage = failure.message;
  } catch (const Zorvan::ZorvanException& e) {
    failureMessage = toHostString(std::string(e.what().data() ? e.what().data() : "", e.what().size()));
  } catch (const std::bad_alloc&) {
    // Said in words, as hostsim says it, not as the library's name for the failure.
    failureMessage = "The memory ran out.";
    GePrint(failureMessage);
  } catch (const std::exception& e) {
    failureMessage = toHostString(e.what());
    GePrint(failureMessage);
  } catch (...) {
    failureMessage = "The export failed.";
    GePrint(failureMessage);
  }
  failed = 1;
}

void QuickRenderThread::run() {
  failed = 1;
  if (!document) throw RunFailure{"Invalid document.", false};

  const Filename settingsDirectory = getSettingsDirectory();
  std::string unheld;
  const Filename folder = holdQuickRenderFolder(settingsDirectory, unheld);
  if (!unheld.empty()) throw RunFailure{toHostString(unheld)};
  if (!folder.Content())
    throw RunFailure{"Every quick-render folder of \"" + settingsDirectory.GetString() +
                     String("\" is in use by another host; quick render again when one of them has ended.")};

  // Everything that can refuse the run is checked before the quick-render folder is emptied.
  const Filename defaultSceneFile = folder + Filename("quickrender.zvs");
  RunPlan plan = planRun(document, defaultSceneFile);
  // A scene the user placed must be a regular file or nothing, in a folder that takes files; the quick-render
  // folder is made afresh below.
  if (plan.sceneFile != defaultSceneFile) {
    const std::string scene = frameScenePath(plan, plan.firstFrame);
    if (const std::string problem = replacementProblem(scene); !problem.empty())
      throw RunFailure{"The scene cannot be written to '" + toHostString(scene) + String("': ") +
                       toHostString(problem) + String(".")};
  }
  emptyQuickRenderFolder(folder);
  String noRenderFolder;
  if (plan.renderDirectory.Content() && !GeFExist(plan.renderDirectory, TRUE) &&
      !makeFolder(plan.renderDirectory, noRenderFolder))
    throw RunFailure{"Cannot create render directory \"" + plan.renderDirectory.GetString() + String("\": ") +
                     noRenderFolder + String(".")};

  Filename sceneFile = plan.sceneFile;
  std::optional<RenderQueue> queue;
  if (plan.queued) queue.emplace();
  Random seeds;
  seeds.Init(ULONG(GeGetTimer()));

  {
    DocumentTimeRestorer restorer(document, this);
    document->SetFps(plan.renderFps);
    // The loop counts up to the last frame and stops there, so that a last frame at the top of the number range
    // ends it too.
    for (LONG frame = plan.firstFrame;; ++frame) {
      // The host asks its threads to stop (the user does, through it): frames written so far stay whole, and
      // neither the queue nor the launch follow.
      if (TestBreak())
        throw RunFailure{"The quick render was stopped after " + LongToString(frame - plan.firstFrame) +
                         String(" of ") + toHostString(std::to_string(frameCount(plan))) + String(" frames.")};
      exportFrame(document, this, plan, frame, queue, seeds);
      if (frame == plan.lastFrame) break;
    }
    restorer.restore();
  }

  if (queue) {
    sceneFile.SetSuffix("zvq");
    std::string whyNot;
    if (!queue->save(toStdString(sceneFile), &whyNot))
      throw RunFailure{"The render queue '" + sceneFile.GetString() + String("' could not be written: ") +
                       toHostString(whyNot) + String(".")};
  }

  StatusSetText("Launching Zorvan...");
  std::string notLaunched;
  const bool launched = launchRenderer(sceneFile, plan.network, plan.port, plan.outputPath, -1, &notLaunched);
  StatusClear();
  if (!launched)
    throw RunFailure{"Zorvan could not be launched on '" + sceneFile.GetString() + String("': ") +
                     toHostString(notLaunched) + String(".")};
  failed = 0;
}

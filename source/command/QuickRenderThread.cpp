#include "source/command/QuickRenderThread.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/Console.h"
#include "platform/host/FileOps.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostInfo.h"
#include "platform/host/Random.h"
#include "platform/host/RenderData.h"
#include "platform/host/StringConversion.h"
#include "sdk/scene/ZorvanException.h"
#include "source/DocumentHelpers.h"
#include "source/HostStringConversion.h"
#include "source/RendererLaunch.h"
#include "source/RendererLocation.h"
#include "source/command/RenderQueue.h"
#include "source/export/ExportContext.h"
#include "source/export/RenderSettingsIds.h"
#include "source/export/SceneExporter.h"
#include "source/export/SceneFileNames.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace {

// Ends the run: the text goes to the user, and to the console when print is set.
struct RunFailure {
  String message;
  bool print = true;
};

constexpr LONG kDefaultNetworkPort = 7777;
constexpr LONG kDefaultWidth = 640;
constexpr LONG kDefaultHeight = 480;

LONG toFrame(const BaseTime& time, LONG fps) { return time.GetFrame(LReal(fps)); }

// The document in its state at a time, as the host evaluates it for a render.
void evaluate(BaseDocument* document, C4DThread* thread) { document->ExecutePasses(thread, TRUE, TRUE, TRUE); }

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

  // The quick-render folder is emptied on every run, also when the scene goes elsewhere.
  const Filename folder = getSettingsDirectory() + Filename("quickrender");
  if (GeFExist(folder, TRUE) && !GeFKill(folder, HOST_FKILL_DIRECTORY | HOST_FKILL_RECURSIVE))
    GePrint("Failed to delete quickrender folder!");
  if (!GeFExist(folder, TRUE) && !GeFCreateDir(folder)) {
    GePrint(folder.GetString());
    GePrint("Quickrender dir could not be created.");
    throw RunFailure{"\"" + folder.GetString() + String("\" could not be created."), false};
  }

  Filename sceneFile = folder + Filename("quickrender.zvs");
  const LONG documentFps = document->GetFps();
  const LONG currentFrame = toFrame(document->GetTime(), documentFps);
  LONG firstFrame = currentFrame;
  LONG lastFrame = currentFrame;
  LONG renderFps = documentFps;
  Filename outputPath;
  bool network = false;
  LONG port = kDefaultNetworkPort;
  LONG noVertexMerge = 1;
  bool queued = false;

  if (const BaseContainer* settings = findRenderSettings(document)) {
    const bool saveScene = settings->GetBool(ZORVAN_RS_SAVE_SCENE, FALSE) != 0;
    const bool outputNextToScene = settings->GetBool(ZORVAN_RS_OUTPUT_NEXT_TO_SCENE, FALSE) != 0;
    const bool setOutputPath = settings->GetBool(ZORVAN_RS_SET_OUTPUT_PATH, FALSE) != 0;
    if (!saveScene) {
      if (setOutputPath) outputPath = settings->GetFilename(ZORVAN_RS_OUTPUT_FILE);
    } else {
      if (settings->GetBool(ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT, FALSE)) {
        const Filename directory = document->GetDocumentPath();
        if (!directory.Content()) throw RunFailure{"Document is not saved, cannot obtain document path."};
        sceneFile = directory + document->GetDocumentName();
      } else {
        sceneFile = settings->GetFilename(ZORVAN_RS_SCENE_FILE);
        if (!sceneFile.Content() || !GeFExist(sceneFile.GetDirectory(), TRUE))
          throw RunFailure{"Export filename is empty or directory does not exist."};
      }
      sceneFile.SetSuffix("zvs");
      if (setOutputPath) {
        if (!outputNextToScene) {
          outputPath = settings->GetFilename(ZORVAN_RS_OUTPUT_FILE);
        } else {
          const String name = withoutSuffix(sceneFile);
          const Filename renders = sceneFile.GetDirectory() + Filename(name + String(".renders"));
          if (!GeFExist(renders, TRUE) && !GeFCreateDir(renders)) throw RunFailure{"Cannot create render directory."};
          outputPath = renders + Filename(name);
        }
      }
    }

    const bool animation = settings->GetBool(ZORVAN_RS_ANIMATION, FALSE) != 0;
    if (animation) {
      const RenderData* renderData = document->GetActiveRenderData();
      const BaseContainer data = renderData ? renderData->GetData() : BaseContainer();
      switch (data.GetLong(HOST_RDATA_FRAME_SEQUENCE, -1)) {
        case 0:
          firstFrame = toFrame(data.GetTime(HOST_RDATA_FRAME_FROM), documentFps);
          lastFrame = toFrame(data.GetTime(HOST_RDATA_FRAME_TO), documentFps);
          break;
        case 2:
        case 3:
          firstFrame = std::max<LONG>(0, toFrame(document->GetMinTime(), documentFps));
          lastFrame = std::max<LONG>(0, toFrame(document->GetMaxTime(), documentFps));
          break;
        default:
          break;
      }
      renderFps = data.GetLong(HOST_RDATA_FRAME_RATE, documentFps);
      if (renderFps != documentFps) {
        firstFrame = toFrame(BaseTime(firstFrame, documentFps), renderFps);
        lastFrame = toFrame(BaseTime(lastFrame, documentFps), renderFps);
      }
    }
    noVertexMerge = settings->GetBool(ZORVAN_RS_NO_VERTEX_MERGE, TRUE) ? 1 : 0;
    network = settings->GetBool(ZORVAN_RS_NETWORK_MASTER, FALSE) != 0;
    port = settings->GetLong(ZORVAN_RS_NETWORK_PORT, kDefaultNetworkPort);
    queued = animation && firstFrame != lastFrame;
  }
  // A queue without frames would launch the renderer on nothing.
  if (firstFrame > lastFrame) throw RunFailure{"Frame range is empty."};

  const std::string sceneDirectory = toStdString(sceneFile.GetDirectory());
  const String baseName = withoutSuffix(sceneFile);
  std::optional<RenderQueue> queue;
  if (queued) queue.emplace();
  Random seeds;
  seeds.Init(ULONG(GeGetTimer()));

  {
    DocumentTimeRestorer restorer(document, this);
    document->SetFps(renderFps);
    for (LONG frame = firstFrame; frame <= lastFrame; ++frame) {
      document->SetTime(BaseTime(frame, renderFps));
      evaluate(document, this);
      const std::string framePath =
          sceneDirectory + "/" + toStdString(makeFrameSceneFileName(baseName, frame, queued ? 1 : 0, ".zvs"));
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
            outputPath.Content() ? toStdString(makeFrameSceneFileName(outputPath.GetString(), frame, 1, "")) : "";
        queue->addItem(framePath, output, haltTime, haltSpp, seed);
      }

      LONG width = kDefaultWidth;
      LONG height = kDefaultHeight;
      if (const RenderData* renderData = document->GetActiveRenderData()) {
        width = renderData->GetDataInstance()->GetLong(HOST_RDATA_XRES);
        height = renderData->GetDataInstance()->GetLong(HOST_RDATA_YRES);
      }
      ExportContext context(document, sceneFile, nullptr, frame, width, height, queued ? 1 : 0, noVertexMerge, 1, 0);
      SceneExporter exporter;
      exporter.setContext(&context);
      Reference<Zorvan::SceneNodeRoot> root = exporter.exportDocument(this);
      // The export gives no scene for a document without objects; a frame without its scene would leave a queue
      // (or a launch) naming a file that is not there.
      if (root.isNull()) throw RunFailure{"The document holds no object to export."};
      const Zorvan::String path(framePath);
      root->finalise(path);
      root->writeToFile(path, true);
    }
    restorer.restore();
  }

  if (queue) {
    sceneFile.SetSuffix("zvq");
    if (!queue->save(toStdString(sceneFile)))
      throw RunFailure{"The render queue '" + sceneFile.GetString() + String("' could not be written.")};
  }

  StatusSetText("Launching Zorvan...");
  const bool launched = launchRenderer(sceneFile, network, port, outputPath, -1);
  StatusClear();
  if (!launched) throw RunFailure{"Zorvan could not be launched on '" + sceneFile.GetString() + String("'.")};
  failed = 0;
}

// The in-host render of the render-settings video post, driven by the host's VP_* calls: when a frame begins it
// exports the document into a scene (the image size and crop from the render and the active view's safe frame,
// adjusted for previews and interactive regions); when the host's image is done it runs the renderer library on
// that scene and puts the tonemapped picture into the host's output buffer; when the render ends it drops the
// scene and deletes the files the export wrote for it. Texts for the user are posted to the message plug-in.
#pragma once

#include "c4d.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/ExportContext.h"
#include "source/render/RenderFrame.h"
#include "utils/refcounting/Reference.h"

#include <memory>

class PluginVideoPost;
class TemporaryTextureFolder;
struct VideoPostStruct;

class InHostRender {
 public:
  InHostRender() = default;
  InHostRender(const InHostRender&) = delete;
  InHostRender& operator=(const InHostRender&) = delete;

  // One host call: the export when a frame begins, the render when the host's image ends, the clean-up when the
  // render ends; 0 for any other call and whenever no renderer library is loaded. Results: 0 done, 1 failed
  // silently, 2 failed with a message posted or printed, 6 broken by the user before the renderer started.
  LONG execute(PluginVideoPost* node, VideoPostStruct* vps);

  // What the export phase left for the render.
  bool exportFailed() const { return exportFailed_; }
  const RenderFrame& frame() const { return frame_; }
  const RenderKind& kind() const { return kind_; }
  const Reference<Zorvan::SceneNodeRoot>& sceneRoot() const { return sceneRoot_; }
  const BakedImageList& temporaryFiles() const { return temporaryFiles_; }
  const String& scenePath() const { return scenePath_; }

 private:
  LONG exportPhase(VideoPostStruct& vps);
  LONG renderPhase(PluginVideoPost* node, VideoPostStruct& vps);
  LONG closePhase();
  void adjustScene();

  bool exportFailed_ = false;
  RenderFrame frame_;
  RenderKind kind_;
  Reference<Zorvan::SceneNodeRoot> sceneRoot_;
  // Files written for this render (baked images), and the private folder they lie in.
  BakedImageList temporaryFiles_;
  std::shared_ptr<TemporaryTextureFolder> temporaryFolder_;
  String scenePath_;
};

// The picture of the realtime preview: renders the active document through the renderer library at the area's
// size and shows a freshly tonemapped image about once a second, following changes of the scene camera.
#pragma once

#include "c4d.h"
#include "sdk/render/RenderBuffer.h"
#include "sdk/render/Renderer.h"
#include "sdk/render/ToneMapper.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"

#include <map>

class BaseBitmap;
class BaseList2D;
class ExportContext;

class RtDialogUserArea : public GeUserArea {
 public:
  RtDialogUserArea() = default;
  // Releases the tone mapper, the image, the render buffer, the renderer and the scene, in this order, without
  // stopping the renderer: the destroy message before has done that.
  ~RtDialogUserArea() override;

  // A 150 x 150 black picture; nothing runs.
  Bool Init() override;
  // The picture's size.
  Bool GetMinSize(LONG& w, LONG& h) override;
  // A new size stops the render.
  void Sized(LONG w, LONG h) override;
  // The picture at 1:1 from the top-left corner; grey without one.
  void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& msg) override;
  // A change of the document (core message 604) is looked at for a moved camera.
  Bool CoreMessage(LONG id, const BaseContainer& msg) override;
  // Every 100 ms while running: starts a tonemapping pass a second after the last picture, shows it once done.
  void Timer(const BaseContainer& msg) override;
  // The window's destroy message stops the render.
  LONG Message(const BaseContainer& msg, BaseContainer& result) override;

  // Exports the active document at the area's size and starts rendering it. A start that fails prints why and
  // leaves the preview stopped.
  void startRendering();
  // Stops the renderer and releases the render; nothing without a renderer.
  void stopRendering();
  bool isRunning() const { return running != 0; }

  // A pass over the current render, unless one runs.
  void startTonemapping();
  // Copies the tonemapped image into the picture and redraws, when their sizes agree.
  void drawImage();
  // Looks at the document for changes the running render should follow.
  void rescanScene();
  // A camera whose change counter moved since the last look gets its camera and tonemapping nodes refilled and
  // the renderer updated; the first look only records the counter.
  void pushSceneChanges(ExportContext& context);

  int tonemapping = 0;
  LONG lastShown = 0;
  int running = 0;
  BaseBitmap* bitmap = nullptr;
  std::map<const BaseList2D*, ULONG> changeCounters;
  Reference<Zorvan::SceneNodeRoot> sceneRoot;
  Reference<Zorvan::Renderer> renderer;
  Reference<Zorvan::RenderBuffer> renderBuffer;
  Reference<Zorvan::UInt8Buffer> image;
  Reference<Zorvan::ToneMapper> toneMapper;

 private:
  // Drops everything a start made, in the order the destructor does.
  void releaseRender();
};

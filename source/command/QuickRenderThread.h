// The export of "Render with Zorvan", on a host thread of its own: it exports the document frame by frame into
// scene files (an animated range also into a render queue) and launches the renderer application on the result.
#pragma once

#include "c4d.h"

class BaseDocument;

// The most frames one quick render writes: each is a scene with its own mesh files.
inline constexpr LONG kMaxQuickRenderFrames = 10000;

class QuickRenderThread : public C4DThread {
 public:
  explicit QuickRenderThread(BaseDocument* document) : document(document) {}
  ~QuickRenderThread() override { End(TRUE); }

  Bool TestDBreak() override { return FALSE; }
  // Reports only through failed, failureMessage and the host console; nothing it fails on escapes.
  void Main() override;
  const CHAR* GetThreadName() override { return "ZVS Export Thread"; }

  // Not owned.
  BaseDocument* document;
  // 1 when the run failed, 0 when it launched the renderer; read only after the thread has ended.
  LONG failed = 0;
  String failureMessage;

 private:
  void run();
};

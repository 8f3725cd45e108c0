// The host's render of a document, as far as video posts see it: a render job and an RGBA output buffer, and
// the stage calls to every enabled video post of the document's active render data, in the host's order (the
// render, the frame and the host's image begin; the image, the frame and the render end). The calls run on a
// thread of their own, as the host renders off its main thread; Run waits for them.
#pragma once

#include "platform/host/RenderJob.h"
#include "platform/host/RenderOutput.h"
#include "platform/host/VideoPostStruct.h"

#include <atomic>
#include <thread>
#include <vector>

class BaseDocument;

struct RenderSetup {
  // The image size; 0 takes the document's render data (640 x 480 when it says nothing).
  LONG width = 0;
  LONG height = 0;
  // The rectangle rendered (inclusive bounds); the whole image while right < left.
  LONG left = 0;
  LONG top = 0;
  LONG right = -1;
  LONG bottom = -1;
  LONG renderFlags = RENDERFLAG_PICTURE_VIEWER;
  Bool safeFrame = FALSE;
  // Channels of the RGBA output buffer; 0: the render has no such buffer.
  LONG channels = 4;
  // false: the render job has no parameter record.
  bool withParameters = true;
};

// One call the host made, with the video post's answer.
struct VideoPostCall {
  LONG stage;
  Bool open;
  LONG result;
};

class DocumentRender {
 public:
  DocumentRender(BaseDocument* doc, const RenderSetup& setup);
  DocumentRender(const DocumentRender&) = delete;
  DocumentRender& operator=(const DocumentRender&) = delete;
  // Waits for a started render.
  ~DocumentRender();

  // Runs the render's calls and waits for them. The render's result: 0 when every call answered 0, else the
  // first other answer.
  LONG Run();
  // The same in two steps, for a caller that acts while the render runs: Start returns at once, Finished tells
  // whether the calls are over, Wait waits for them and answers as Run.
  void Start();
  bool Finished() const { return finished_.load(); }
  LONG Wait();

  RenderJob& Job() { return job_; }
  // The RGBA output buffer; null when the setup asked for none.
  OutputBuffer* Image() { return output_.GetBuffer(OUTPUT_BUFFER_RGBA, 0); }
  const std::vector<VideoPostCall>& Calls() const { return calls_; }

 private:
  void runCalls();

  BaseDocument* doc_;
  RenderSetup setup_;
  RenderJob job_;
  RenderOutput output_;
  std::vector<VideoPostCall> calls_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
};

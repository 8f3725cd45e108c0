// What the host hands a video post's Execute at each call of a render: which call stage, whether it begins or
// ends, the render job, the document, whether the active view's safe frame limits the image, the render's output
// and what kind of render it is.
#pragma once

#include "platform/host/HostTypes.h"

class BaseDocument;
class RenderJob;
class RenderOutput;

// The call stages of one render, nested as the host runs them: the whole render, one frame of it, and the host's
// own image of that frame. Each stage is called once when it begins (open set) and once when it ends.
constexpr LONG VP_RENDER = 3;
constexpr LONG VP_IMAGE = 4;
constexpr LONG VP_FRAME = 5;

// Render flags: where the image goes and what kind of render it is.
constexpr LONG RENDERFLAG_PICTURE_VIEWER = 1;
constexpr LONG RENDERFLAG_PREVIEW = 8;
constexpr LONG RENDERFLAG_INTERACTIVE_REGION = 16;

struct VideoPostStruct {
  LONG vp = 0;
  Bool open = FALSE;
  RenderJob* job = nullptr;
  BaseDocument* doc = nullptr;
  // Non-zero: the safe frame of the document's active view limits the rendered part of the image.
  Bool safeFrame = FALSE;
  RenderOutput* output = nullptr;
  LONG renderFlags = 0;
};

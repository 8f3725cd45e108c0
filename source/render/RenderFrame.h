// Which part of the host's image an in-host render renders, and what kind of render it is. The crop is the part
// the renderer's image covers (the whole image, or the rows or columns inside the active view's safe frame); the
// region is the rectangle the host asked for, in pixels from the crop's corner.
#pragma once

#include "c4d.h"

#include <cstdint>

struct RenderParameters;

struct RenderFrame {
  int64_t xResolution = 0;
  int64_t yResolution = 0;
  int64_t cropX = 0;
  int64_t cropY = 0;
  int64_t cropWidth = 0;
  int64_t cropHeight = 0;
  int32_t regionX1 = 0;
  int32_t regionX2 = 0;
  int32_t regionY1 = 0;
  int32_t regionY2 = 0;
};

// The active view's safe frame: from and to along the width (SAFEFRAME_WIDTH) or the height (SAFEFRAME_HEIGHT).
struct SafeFrame {
  LONG from = 0;
  LONG to = 0;
  LONG orientation = 0;
};

// Without a safe frame: the whole image, and a region that covers it. With one of a known orientation: the crop
// to its rows or columns, and the host's rectangle moved to the crop's corner; another orientation crops nothing
// but still takes the host's rectangle.
RenderFrame frameOfRender(const RenderParameters& parameters, const SafeFrame* safeFrame);

struct RenderKind {
  // A material or other preview, or an interactive-region render.
  bool preview = false;
  // The image goes to the picture viewer (never for a preview).
  bool pictureViewer = false;
  bool interactiveRegion = false;
};

RenderKind kindOfRender(LONG renderFlags);

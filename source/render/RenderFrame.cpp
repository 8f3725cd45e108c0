/*
 * Turns the host's render parameters, an optional safe frame and the render flags into the plain
 * values an in-host render works with. Both functions depend on their arguments alone.
 */
#include "source/render/RenderFrame.h"

#include "c4d.h"

RenderFrame frameOfRender(const RenderParameters& parameters, const SafeFrame* safeFrame) {
  RenderFrame frame;
  frame.xResolution = frame.cropWidth = parameters.xResolution;
  frame.yResolution = frame.cropHeight = parameters.yResolution;
  frame.regionX2 = int32_t(frame.cropWidth);
  frame.regionY2 = int32_t(frame.cropHeight);
  if (!safeFrame) return frame;

  if (safeFrame->orientation == SAFEFRAME_HEIGHT) {
    frame.cropY = safeFrame->from;
    // Widened before the subtraction, so that two ends far apart cannot overflow a LONG.
    frame.cropHeight = int64_t{safeFrame->to} - safeFrame->from;
  } else if (safeFrame->orientation == SAFEFRAME_WIDTH) {
    frame.cropX = safeFrame->from;
    frame.cropWidth = int64_t{safeFrame->to} - safeFrame->from;
  }
  // With top 150 and a crop that starts at row 100, regionY1 is 50; an edge above the crop comes
  // out negative.
  frame.regionX1 = int32_t(parameters.left - frame.cropX);
  frame.regionX2 = int32_t(parameters.right - frame.cropX);
  frame.regionY1 = int32_t(parameters.top - frame.cropY);
  frame.regionY2 = int32_t(parameters.bottom - frame.cropY);
  return frame;
}

RenderKind kindOfRender(LONG renderFlags) {
  RenderKind kind;
  kind.interactiveRegion = (renderFlags & RENDERFLAG_INTERACTIVE_REGION) != 0;
  kind.preview = kind.interactiveRegion || (renderFlags & RENDERFLAG_PREVIEW) != 0;
  // Reads preview, so it must stay after the line that sets it.
  kind.pictureViewer = !kind.preview && (renderFlags & RENDERFLAG_PICTURE_VIEWER) != 0;
  return kind;
}

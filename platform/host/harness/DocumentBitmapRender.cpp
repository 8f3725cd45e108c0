/*
 * Runs a document's video posts through a DocumentRender and copies the finished image into a
 * bitmap. The pixels are read only after Run has joined the render thread, and the render's result
 * is returned whether or not pixels were copied.
 */
#include "platform/host/harness/DocumentBitmapRender.h"

#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseContainer.h"
#include "platform/host/HostIds.h"
#include "platform/host/harness/DocumentRender.h"

LONG renderDocumentIntoBitmap(BaseDocument* doc, const BaseContainer& renderSettings, BaseBitmap* bitmap,
                              LONG renderFlags) {
  RenderSetup setup;
  setup.width = renderSettings.GetLong(RDATA_XRES, 0);
  setup.height = renderSettings.GetLong(RDATA_YRES, 0);
  setup.renderFlags = renderFlags;
  DocumentRender render(doc, setup);
  const LONG result = render.Run();
  const OutputBuffer* image = render.Image();
  if (!image || !bitmap) return result;
  const LONG width = image->GetInfo(BUFFERINFO_XRESOLUTION);
  const LONG height = image->GetInfo(BUFFERINFO_YRESOLUTION);
  const LONG channels = image->GetInfo(BUFFERINFO_CHANNELS);
  if (channels < 3) return result;
  const std::vector<unsigned char>& pixels = image->HostPixels();
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      // Rows follow one another with the channels of a pixel side by side: at width 4 with 4
      // channels, x 1 of row 2 starts at (2 * 4 + 1) * 4 = 36.
      const size_t at = (size_t(y) * size_t(width) + size_t(x)) * size_t(channels);
      if (at + 2 >= pixels.size()) return result;
      bitmap->SetPixel(x, y, pixels[at], pixels[at + 1], pixels[at + 2]);
    }
  }
  return result;
}

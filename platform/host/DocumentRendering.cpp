/*
 * Passes a document render on to one process-wide callback, which is installed and read under the
 * same mutex.
 */
#include "platform/host/DocumentRendering.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& rendererMutex() {
  static std::mutex mutex;
  return mutex;
}

DocumentRenderer& installedRenderer() {
  static DocumentRenderer renderer;
  return renderer;
}

}  // namespace

LONG RenderDocument(BaseDocument* doc, const BaseContainer& renderSettings, RenderProgressHook /*progress*/,
                    void* /*progressContext*/, BaseBitmap* bitmap, LONG renderFlags, BaseThread* /*thread*/) {
  DocumentRenderer renderer;
  {
    // The callback is copied under the lock and called after its release, so a long render does
    // not hold up HostSetDocumentRenderer, and replacing the callback leaves a running one intact.
    std::lock_guard<std::mutex> lock(rendererMutex());
    renderer = installedRenderer();
  }
  if (!doc || !bitmap || !renderer) return RENDERRESULT_FAILED;
  return renderer(doc, renderSettings, bitmap, renderFlags);
}

void HostSetDocumentRenderer(DocumentRenderer renderer) {
  std::lock_guard<std::mutex> lock(rendererMutex());
  installedRenderer() = std::move(renderer);
}

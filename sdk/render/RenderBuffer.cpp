/*
 * Sizes and creates the master buffer from the scene when a RenderBuffer is constructed, and
 * deletes it with the RenderBuffer. All scene lookups come before the allocation, so a missing
 * settings node or key throws with nothing to free.
 */
#include "sdk/render/RenderBuffer.h"

#include <cstddef>
#include <string>
#include <vector>

#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

namespace {

MasterBuffer* buildMasterBuffer(const Reference<SceneNodeRoot>& root) {
  const SceneNodeRenderSettings* settings = root ? root->findRenderSettings() : nullptr;
  if (!settings) throw ZorvanException("no render settings node found.");
  const int32_t width = settings->getInt("width");
  const int32_t height = settings->getInt("height");
  const int32_t superSampleFactor = settings->getInt("super_sample_factor");
  // Layer indices start at 0, so a largest index of 2 needs 3 layers.
  const int32_t layerCount = static_cast<int32_t>(root->getMaxLayerIndexRecursive()) + 1;
  std::vector<std::string> names(static_cast<size_t>(layerCount));
  // Stops at the shorter of the two lists; a layer without a settings entry keeps an empty name.
  for (size_t i = 0; i < names.size() && i < settings->layerSettings.size(); ++i)
    if (settings->layerSettings[i]) names[i] = settings->layerSettings[i]->name.toStdString();
  const bool alpha = settings->getBool("render_foreground_alpha");
  // A width of 640 with a factor of 2 gives (640 + 8) * 2 = 1296 columns; the plain width and
  // height are passed along as well.
  return new MasterBuffer((width + 8) * superSampleFactor, (height + 8) * superSampleFactor, layerCount, width, height,
                          names, alpha);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// A member function because masterBuffer_ is private; the check happens at compile time.
void RenderBuffer::assertLayout() {
  static_assert(sizeof(RenderBuffer) == 24 && offsetof(RenderBuffer, masterBuffer_) == 16);
}
#pragma GCC diagnostic pop

RenderBuffer::RenderBuffer(Reference<SceneNodeRoot>& root) : masterBuffer_(buildMasterBuffer(root)) {}

RenderBuffer::~RenderBuffer() { delete masterBuffer_; }

}  // namespace Zorvan

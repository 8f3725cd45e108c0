// The float buffer a render accumulates into: a MasterBuffer sized from the scene's render settings and light
// layers. The library receives its address and reaches the master buffer through the pointer at offset 16.
#pragma once

#include "sdk/image/MasterBuffer.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneNodeRoot;

class RenderBuffer : public RefCounted {
 public:
  // (width + 8) x super_sample_factor by (height + 8) x super_sample_factor, one layer per light-layer index up
  // to the scene's largest, named from the render settings' layer list, with alpha when
  // "render_foreground_alpha" is on. Throws ZorvanException "no render settings node found." without render
  // settings, and the settings getters' own ZorvanException for a missing or mistyped key.
  explicit RenderBuffer(Reference<SceneNodeRoot>& root);
  RenderBuffer(const RenderBuffer&) = delete;
  RenderBuffer& operator=(const RenderBuffer&) = delete;
  ~RenderBuffer() override;

  MasterBuffer& getMasterBuffer() { return *masterBuffer_; }
  const MasterBuffer& getMasterBuffer() const { return *masterBuffer_; }

 private:
  static void assertLayout();

  MasterBuffer* masterBuffer_;
};

}  // namespace Zorvan

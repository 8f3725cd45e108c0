// The library's tone-mapping interface "ToneMapperDLLAPI", bound to one render buffer and one 8-bit buffer: update
// hands it the scene's tone-mapping, render-settings and camera nodes, startTonemapping starts a pass on the
// library's threads, and once isTonemappingDone answers true the 8-bit buffer holds the picture. The first error
// the library reports sticks: from then on update answers true without calling the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/render/LibraryObject.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class RenderBuffer;
class SceneNodeCamera;
class SceneNodeRenderSettings;
class SceneNodeTonemapping;
class UInt8Buffer;
class ZorvanContext;

class ToneMapper : public RefCounted {
 public:
  static constexpr size_t SLOT_INITIALISE = 2;
  static constexpr size_t SLOT_UPDATE = 3;
  static constexpr size_t SLOT_START_TONEMAPPING = 4;
  static constexpr size_t SLOT_IS_TONEMAPPING_DONE = 5;

  using InitialiseSlot = void (*)(LibraryObject* toneMapper, const String* sdkDirectory,
                                  const String* applicationDataDirectory, RenderBuffer* renderBuffer,
                                  UInt8Buffer* image, String* errorText);
  using UpdateSlot = void (*)(LibraryObject* toneMapper, Reference<SceneNodeTonemapping>* tonemapping,
                              Reference<SceneNodeRenderSettings>* settings, Reference<SceneNodeCamera>* camera,
                              String* errorText);
  using StartSlot = void (*)(LibraryObject* toneMapper);
  using DoneSlot = bool (*)(LibraryObject* toneMapper);

  // Creates and initialises the library object; a failure of either is kept as the error text.
  ToneMapper(const Reference<ZorvanContext>& context, const Reference<RenderBuffer>& renderBuffer,
             const Reference<UInt8Buffer>& image);
  ToneMapper(const ToneMapper&) = delete;
  ToneMapper& operator=(const ToneMapper&) = delete;
  // The library object first, so no pass of it outlives the buffers it writes.
  ~ToneMapper() override;

  // True on error (the text is in getErrorText). On success the 8-bit buffer is cleared at the settings' width x
  // height x 3 bytes, without taking its lock: no pass may be running.
  bool update(Reference<SceneNodeTonemapping>& tonemapping, Reference<SceneNodeRenderSettings>& settings,
              Reference<SceneNodeCamera>& camera);
  void startTonemapping();
  bool isTonemappingDone();
  const String& getErrorText() const { return errorText_; }

 private:
  LibraryReference<LibraryObject> toneMapper_;
  Reference<RenderBuffer> renderBuffer_;
  Reference<UInt8Buffer> image_;
  String errorText_;
};

}  // namespace Zorvan

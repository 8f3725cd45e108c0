// The implementation behind Renderer: owns the library's "ZorvanInterface" instance and the references to what
// was handed to it (the scene root, the render buffer and the 8-bit buffer) and calls the instance's slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/render/LibraryObject.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class RenderBuffer;
class SceneNodeRoot;
class UInt8Buffer;
class ZorvanContext;

class RendererImpl {
 public:
  // What initialise answers when the library instance could not be created.
  static constexpr int NO_INSTANCE = -1;

  // Slots of "ZorvanInterface".
  static constexpr size_t SLOT_INITIALISE_INSTANCE = 2;
  static constexpr size_t SLOT_GET_SAMPLES_PER_PIXEL = 5;
  static constexpr size_t SLOT_GET_RENDER_TIME = 6;
  static constexpr size_t SLOT_INITIALISE = 8;
  static constexpr size_t SLOT_START_RENDERING = 10;
  static constexpr size_t SLOT_PAUSE_RENDERING = 11;
  static constexpr size_t SLOT_RESUME_RENDERING = 12;
  static constexpr size_t SLOT_STOP_RENDERING = 13;
  static constexpr size_t SLOT_UPDATE_SCENE = 16;
  static constexpr size_t SLOT_BEGIN_MESSAGES = 22;
  static constexpr size_t SLOT_NO_MESSAGE_LEFT = 23;
  static constexpr size_t SLOT_NEXT_MESSAGE = 24;
  static constexpr size_t SLOT_END_MESSAGES = 25;
  // Slots 7, 9, 14, 15, 17 (given one flag), 18 to 21, 26 and 29 are the library's, but it does not give what they
  // answer: nothing here calls them.

  using InitialiseInstanceSlot = int32_t (*)(LibraryObject* instance, const String* sdkDirectory,
                                             const String* applicationDataDirectory);
  using InitialiseSlot = int32_t (*)(LibraryObject* instance, Reference<SceneNodeRoot>* root,
                                     RenderBuffer* renderBuffer, UInt8Buffer* image, const Vector<String>* arguments);
  using DoubleSlot = double (*)(LibraryObject* instance);
  using VoidSlot = void (*)(LibraryObject* instance);
  using UpdateSceneSlot = void (*)(LibraryObject* instance, Reference<SceneNodeRoot>* root);
  using BoolSlot = bool (*)(LibraryObject* instance);
  using NextMessageSlot = LibraryObject* (*)(LibraryObject* instance);

  // Failures go to the standard error stream and leave a renderer that is complete but inert.
  explicit RendererImpl(const Reference<ZorvanContext>& context);
  RendererImpl(const RendererImpl&) = delete;
  RendererImpl& operator=(const RendererImpl&) = delete;
  // The instance first, while the library and the buffers handed to it still exist; the context last.
  virtual ~RendererImpl();

  // The virtual table's order is shared with the library's own build of this class: keep it.
  virtual int initialise(Reference<SceneNodeRoot>& root, Reference<RenderBuffer>& renderBuffer,
                         Reference<UInt8Buffer>& image, const Vector<String>& arguments);

 private:
  // Holds the place of the library's own pass-through to instance slot 9, whose signature it does not give; never
  // called.
  virtual void slot9Place();

 public:
  virtual void startRendering();
  virtual void pauseRendering();
  virtual void resumeRendering();
  virtual void stopRendering();
  virtual double getSamplesPerPixel();
  virtual double getRenderTime();

  void updateScene(Reference<SceneNodeRoot>& root);
  void getMessages(Vector<LibraryReference<LibraryObject>>& out);

  bool hasInstance() const { return !instance_.isNull(); }

 private:
  void callVoidSlot(size_t slot);

  Reference<ZorvanContext> context_;
  LibraryReference<LibraryObject> instance_;
  Reference<RenderBuffer> renderBuffer_;
  Reference<UInt8Buffer> image_;
  Reference<SceneNodeRoot> sceneRoot_;
};

// The argument list and the scene root's reference are handed to the library by address.
static_assert(sizeof(Vector<String>) == 24 && alignof(Vector<String>) == 8);
static_assert(sizeof(Reference<SceneNodeRoot>) == sizeof(void*));

}  // namespace Zorvan

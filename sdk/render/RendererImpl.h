// The implementation behind Renderer: owns the library's "ZorvanInterface" instance and the references to what
// was handed to it (the scene root, the render buffer and the 8-bit buffer) and calls the instance's slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/render/LibraryObject.h"
#include "utils/Reference.h"
#include "utils/ZorvanString.h"
#include "utils/ZorvanVector.h"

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
  // Slots that nothing in the module calls but the pass-through operations below.
  static constexpr size_t SLOT_PASS_THROUGH_7 = 7;
  static constexpr size_t SLOT_PASS_THROUGH_9 = 9;
  static constexpr size_t SLOT_PASS_THROUGH_14 = 14;
  static constexpr size_t SLOT_PASS_THROUGH_15 = 15;
  static constexpr size_t SLOT_PASS_THROUGH_17 = 17;
  static constexpr size_t SLOT_PASS_THROUGH_18 = 18;
  static constexpr size_t SLOT_PASS_THROUGH_19 = 19;
  static constexpr size_t SLOT_PASS_THROUGH_20 = 20;
  static constexpr size_t SLOT_PASS_THROUGH_21 = 21;
  static constexpr size_t SLOT_PASS_THROUGH_26 = 26;
  static constexpr size_t SLOT_PASS_THROUGH_29 = 29;

  using InitialiseInstanceSlot = int32_t (*)(LibraryObject* instance, const String* sdkDirectory,
                                             const String* applicationDataDirectory);
  using InitialiseSlot = int32_t (*)(LibraryObject* instance, Reference<SceneNodeRoot>* root,
                                     RenderBuffer* renderBuffer, UInt8Buffer* image, const Vector<String>* arguments);
  using DoubleSlot = double (*)(LibraryObject* instance);
  using VoidSlot = void (*)(LibraryObject* instance);
  using UpdateSceneSlot = void (*)(LibraryObject* instance, Reference<SceneNodeRoot>* root);
  using BoolSlot = bool (*)(LibraryObject* instance);
  using NextMessageSlot = LibraryObject* (*)(LibraryObject* instance);
  // What the pass-through slots mean is the library's: they are given the instance (slot 17 one flag besides) and
  // their 64-bit answer is handed back as it came.
  using PassThroughSlot = int64_t (*)(LibraryObject* instance);
  using FlagPassThroughSlot = int64_t (*)(LibraryObject* instance, bool flag);

  // Failures go to the standard error stream and leave a renderer that is complete but inert.
  explicit RendererImpl(const Reference<ZorvanContext>& context);
  RendererImpl(const RendererImpl&) = delete;
  RendererImpl& operator=(const RendererImpl&) = delete;
  // The instance first, while the library and the buffers handed to it still exist; the context last.
  virtual ~RendererImpl();

  // The virtual table's order is shared with the library's own build of this class: keep it.
  virtual int initialise(Reference<SceneNodeRoot>& root, Reference<RenderBuffer>& renderBuffer,
                         Reference<UInt8Buffer>& image, const Vector<String>& arguments);
  virtual int64_t passThroughSlot9();
  virtual void startRendering();
  virtual void pauseRendering();
  virtual void resumeRendering();
  virtual void stopRendering();
  virtual double getSamplesPerPixel();
  virtual double getRenderTime();

  void updateScene(Reference<SceneNodeRoot>& root);
  void getMessages(Vector<LibraryReference<LibraryObject>>& out);
  // The slot's answer; 0 without an instance.
  int64_t passThrough(size_t slot);
  int64_t passThrough(size_t slot, bool flag);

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

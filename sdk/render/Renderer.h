// The renderer of one render: the module's hold on one instance of the library's "ZorvanInterface". Every
// operation goes to one slot of that instance through the implementation; the library renders on threads of its
// own after startRendering while the caller polls. Nothing here throws, and a renderer whose instance could not
// be created answers initialise with RendererImpl::NO_INSTANCE and ignores every other call.
#pragma once

#include <cstdint>

#include "sdk/render/LibraryObject.h"
#include "utils/RefCounted.h"
#include "utils/Reference.h"
#include "utils/ZorvanString.h"
#include "utils/ZorvanVector.h"

namespace Zorvan {

class RenderBuffer;
class RendererImpl;
class SceneNodeRoot;
class UInt8Buffer;
class ZorvanContext;

class Renderer : public RefCounted {
 public:
  // Creates the library instance on the context and initialises it with the context's directories.
  explicit Renderer(const Reference<ZorvanContext>& context);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer() override;

  // Hands the scene and the two buffers to the library (which keeps using them in place, so the renderer holds
  // them until it goes) with the command-line arguments. 0 means the renderer may be started; anything else is
  // the library's error code.
  int initialise(Reference<SceneNodeRoot>& root, Reference<RenderBuffer>& renderBuffer, Reference<UInt8Buffer>& image,
                 const Vector<String>& arguments);
  // The passThroughSlotN operations reach instance slots that the module itself never needs; each hands back the
  // slot's answer unchanged (0 without an instance).
  int64_t passThroughSlot9();
  // Returns at once; the library renders on its own threads.
  void startRendering();
  void pauseRendering();
  void resumeRendering();
  void stopRendering();
  double getSamplesPerPixel();
  // Seconds.
  double getRenderTime();
  int64_t passThroughSlot29();
  // The same root, after the caller changed and marked some of its nodes.
  void updateScene(Reference<SceneNodeRoot>& root);
  int64_t passThroughSlot26();
  int64_t passThroughSlot18();
  int64_t passThroughSlot17(bool flag);
  int64_t passThroughSlot20();
  int64_t passThroughSlot19();
  int64_t passThroughSlot21();
  int64_t passThroughSlot15();
  int64_t passThroughSlot14();
  // Replaces out's contents by the messages the library has queued since the last call, in its order.
  void getMessages(Vector<LibraryReference<LibraryObject>>& out);
  int64_t passThroughSlot7();

 private:
  RendererImpl* impl_;
};

}  // namespace Zorvan

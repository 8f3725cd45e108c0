// The renderer of one render: the module's hold on one instance of the library's "ZorvanInterface". Every
// operation goes to one slot of that instance through the implementation; the library renders on threads of its
// own after startRendering while the caller polls. Nothing here throws, and a renderer whose instance could not
// be created answers initialise with RendererImpl::NO_INSTANCE and ignores every other call. The instance has
// further slots (7, 9, 14, 15, 17 to 21, 26 and 29) whose arguments and results the library does not give: the
// renderer offers no operation for them, since any signature it gave them would be a guess.
#pragma once

#include "sdk/render/LibraryObject.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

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
  // Returns at once; the library renders on its own threads.
  void startRendering();
  void pauseRendering();
  void resumeRendering();
  void stopRendering();
  double getSamplesPerPixel();
  // Seconds.
  double getRenderTime();
  // The same root, after the caller changed and marked some of its nodes.
  void updateScene(Reference<SceneNodeRoot>& root);
  // Replaces out's contents by the messages the library has queued since the last call, in its order.
  void getMessages(Vector<LibraryReference<LibraryObject>>& out);

 private:
  RendererImpl* impl_;
};

}  // namespace Zorvan

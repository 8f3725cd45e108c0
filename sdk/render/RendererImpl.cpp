/*
 * Drives one "ZorvanInterface" object of the library through its interface table. The constructor
 * creates the object and passes it the context's directories; initialise then hands over the
 * scene, buffers and arguments, after which rendering can be started and polled. Each operation
 * first checks instance_, so without an object the calls do nothing or return a fixed value.
 */
#include "sdk/render/RendererImpl.h"

#include <cstdio>

#include "sdk/render/RenderBuffer.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/render/ZorvanContext.h"
#include "sdk/scene/SceneNodeRoot.h"

namespace Zorvan {

RendererImpl::RendererImpl(const Reference<ZorvanContext>& context) : context_(context) {
  if (!context_ || context_->createInstance(String("ZorvanInterface"), instance_) != 0 || !instance_) {
    std::fputs("Failed to create Instance of 'ZorvanInterface'\n", stderr);
    // A library that reported failure but handed out an object anyway is not trusted with later calls.
    instance_.reset();
    return;
  }
  // The library receives the addresses of the context's own directory strings, not copies;
  // context_ keeps the context held meanwhile.
  const int32_t result = getLibrarySlot<InitialiseInstanceSlot>(instance_.get(), SLOT_INITIALISE_INSTANCE)(
      instance_.get(), &context_->getSdkDirectory(), &context_->getApplicationDataDirectory());
  if (result != 0) std::fputs("Failed to initialise 'ZorvanInterface'\n", stderr);
}

// Lets go of the instance before any member is destroyed, so the scene, the buffers and the
// context are still held while the library's release function runs, whatever order the members are
// declared in.
RendererImpl::~RendererImpl() { instance_.reset(); }

int RendererImpl::initialise(Reference<SceneNodeRoot>& root, Reference<RenderBuffer>& renderBuffer,
                             Reference<UInt8Buffer>& image, const Vector<String>& arguments) {
  // These holds must outlast the call, because the library gets the two buffers as plain pointers
  // that add no count. They replace the holds of an earlier initialise.
  sceneRoot_ = root;
  renderBuffer_ = renderBuffer;
  image_ = image;
  if (!instance_) return NO_INSTANCE;
  // The library is given the caller's own reference, not this renderer's copy.
  return getLibrarySlot<InitialiseSlot>(instance_.get(), SLOT_INITIALISE)(instance_.get(), &root, renderBuffer.get(),
                                                                          image.get(), &arguments);
}

// Shared by the operations that take just the object and return nothing.
void RendererImpl::callVoidSlot(size_t slot) {
  if (instance_) getLibrarySlot<VoidSlot>(instance_.get(), slot)(instance_.get());
}

void RendererImpl::slot9Place() {}

void RendererImpl::startRendering() { callVoidSlot(SLOT_START_RENDERING); }
void RendererImpl::pauseRendering() { callVoidSlot(SLOT_PAUSE_RENDERING); }
void RendererImpl::resumeRendering() { callVoidSlot(SLOT_RESUME_RENDERING); }
void RendererImpl::stopRendering() { callVoidSlot(SLOT_STOP_RENDERING); }

double RendererImpl::getSamplesPerPixel() {
  if (!instance_) return 0.0;
  return getLibrarySlot<DoubleSlot>(instance_.get(), SLOT_GET_SAMPLES_PER_PIXEL)(instance_.get());
}

double RendererImpl::getRenderTime() {
  if (!instance_) return 0.0;
  return getLibrarySlot<DoubleSlot>(instance_.get(), SLOT_GET_RENDER_TIME)(instance_.get());
}

void RendererImpl::updateScene(Reference<SceneNodeRoot>& root) {
  if (instance_) getLibrarySlot<UpdateSceneSlot>(instance_.get(), SLOT_UPDATE_SCENE)(instance_.get(), &root);
}

void RendererImpl::getMessages(Vector<LibraryReference<LibraryObject>>& out) {
  // Done before the instance check, so out is empty rather than stale when there is no instance.
  out.clear();
  if (!instance_) return;
  LibraryObject* instance = instance_.get();
  // The read is bracketed: the begin slot comes before the first query and the end slot after the
  // last, also when the loop breaks off early.
  callVoidSlot(SLOT_BEGIN_MESSAGES);
  while (!getLibrarySlot<BoolSlot>(instance, SLOT_NO_MESSAGE_LEFT)(instance)) {
    LibraryObject* message = getLibrarySlot<NextMessageSlot>(instance, SLOT_NEXT_MESSAGE)(instance);
    // A library that claims a message but hands out none ends the read rather than queue a null.
    if (!message) break;
    // wrap adds the module's own count, so the message stays held by out after the end slot has
    // run.
    out.push_back(LibraryReference<LibraryObject>::wrap(message));
  }
  callVoidSlot(SLOT_END_MESSAGES);
}

}  // namespace Zorvan

/*
 * Forwards each operation of the renderer to a RendererImpl, which the constructor creates and the
 * destructor deletes, so users of the class do not need the implementation's header.
 */
#include "sdk/render/Renderer.h"

#include "sdk/render/RendererImpl.h"

namespace Zorvan {

Renderer::Renderer(const Reference<ZorvanContext>& context) : impl_(new RendererImpl(context)) {}

// Defined here because deleting needs the complete RendererImpl, which the header only declares.
// Copying is deleted, so impl_ has a single owner.
Renderer::~Renderer() { delete impl_; }

int Renderer::initialise(Reference<SceneNodeRoot>& root, Reference<RenderBuffer>& renderBuffer,
                         Reference<UInt8Buffer>& image, const Vector<String>& arguments) {
  return impl_->initialise(root, renderBuffer, image, arguments);
}

void Renderer::startRendering() { impl_->startRendering(); }
void Renderer::pauseRendering() { impl_->pauseRendering(); }
void Renderer::resumeRendering() { impl_->resumeRendering(); }
void Renderer::stopRendering() { impl_->stopRendering(); }
double Renderer::getSamplesPerPixel() { return impl_->getSamplesPerPixel(); }
double Renderer::getRenderTime() { return impl_->getRenderTime(); }
void Renderer::updateScene(Reference<SceneNodeRoot>& root) { impl_->updateScene(root); }
void Renderer::getMessages(Vector<LibraryReference<LibraryObject>>& out) { impl_->getMessages(out); }

}  // namespace Zorvan

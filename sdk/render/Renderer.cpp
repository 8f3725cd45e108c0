#include "sdk/render/Renderer.h"

#include "sdk/render/RendererImpl.h"

namespace Zorvan {

Renderer::Renderer(const Reference<ZorvanContext>& context) : impl_(new RendererImpl(context)) {}

Renderer::~Renderer() { delete impl_; }

int Renderer::initialise(Reference<SceneNodeRoot>& root, Reference<RenderBuffer>& renderBuffer,
                         Reference<UInt8Buffer>& image, const Vector<String>& arguments) {
  return impl_->initialise(root, renderBuffer, image, arguments);
}

int64_t Renderer::passThroughSlot9() { return impl_->passThroughSlot9(); }
void Renderer::startRendering() { impl_->startRendering(); }
void Renderer::pauseRendering() { impl_->pauseRendering(); }
void Renderer::resumeRendering() { impl_->resumeRendering(); }
void Renderer::stopRendering() { impl_->stopRendering(); }
double Renderer::getSamplesPerPixel() { return impl_->getSamplesPerPixel(); }
double Renderer::getRenderTime() { return impl_->getRenderTime(); }
int64_t Renderer::passThroughSlot29() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_29); }
void Renderer::updateScene(Reference<SceneNodeRoot>& root) { impl_->updateScene(root); }
int64_t Renderer::passThroughSlot26() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_26); }
int64_t Renderer::passThroughSlot18() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_18); }
int64_t Renderer::passThroughSlot17(bool flag) { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_17, flag); }
int64_t Renderer::passThroughSlot20() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_20); }
int64_t Renderer::passThroughSlot19() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_19); }
int64_t Renderer::passThroughSlot21() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_21); }
int64_t Renderer::passThroughSlot15() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_15); }
int64_t Renderer::passThroughSlot14() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_14); }
void Renderer::getMessages(Vector<LibraryReference<LibraryObject>>& out) { impl_->getMessages(out); }
int64_t Renderer::passThroughSlot7() { return impl_->passThrough(RendererImpl::SLOT_PASS_THROUGH_7); }

}  // namespace Zorvan

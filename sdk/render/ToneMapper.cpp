/*
 * Drives the library's tone mapper through numbered slots of the object it hands out. The
 * constructor creates and initialises that object, update passes it the current nodes and then
 * sizes the picture, and startTonemapping and isTonemappingDone begin a pass and poll for its end.
 * Errors the library reports are kept in errorText_, which nothing here clears.
 */
#include "sdk/render/ToneMapper.h"

#include "sdk/render/RenderBuffer.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/render/ZorvanContext.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

ToneMapper::ToneMapper(const Reference<ZorvanContext>& context, const Reference<RenderBuffer>& renderBuffer,
                       const Reference<UInt8Buffer>& image)
    : renderBuffer_(renderBuffer), image_(image) {
  // A library that reported failure but handed out an object anyway is not trusted with later calls.
  if (!context || context->createInstance(String("ToneMapperDLLAPI"), toneMapper_) != 0 || !toneMapper_) {
    toneMapper_.reset();
    errorText_ = String("Failed to create Instance of 'ToneMapperDLLAPI'");
    return;
  }
  String errorText;
  getLibrarySlot<InitialiseSlot>(toneMapper_.get(), SLOT_INITIALISE)(toneMapper_.get(), &context->getSdkDirectory(),
                                                                     &context->getApplicationDataDirectory(),
                                                                     renderBuffer_.get(), image_.get(), &errorText);
  if (!errorText.empty()) errorText_ = errorText;
}

// Reset by hand because members are destroyed in reverse order of declaration, which would let go
// of both buffers before toneMapper_, declared first.
ToneMapper::~ToneMapper() { toneMapper_.reset(); }

bool ToneMapper::update(Reference<SceneNodeTonemapping>& tonemapping, Reference<SceneNodeRenderSettings>& settings,
                        Reference<SceneNodeCamera>& camera) {
  // Doubles as the null check: without a library object the constructor has set the text, so the
  // slot call below is reached only with an object.
  if (!errorText_.empty()) return true;
  String errorText;
  getLibrarySlot<UpdateSlot>(toneMapper_.get(), SLOT_UPDATE)(toneMapper_.get(), &tonemapping, &settings, &camera,
                                                             &errorText);
  if (!errorText.empty()) {
    errorText_ = errorText;
    return true;
  }
  // The binding never throws: settings without a size end the tone mapper like a library error does.
  try {
    if (!settings) throw ZorvanException("no render settings node found.");
    const int32_t height = settings->getInt("height");
    const int32_t width = settings->getInt("width");
    ByteBitmap& bitmap = image_->getBitmap();
    // Resized through the bitmap because UInt8Buffer::resize would choose 4 bytes per pixel; a 640
    // x 480 picture takes 640 * 480 * 3 = 921600 bytes.
    bitmap.resize(static_cast<uint64_t>(width), static_cast<uint64_t>(height), 3);
    bitmap.zero();
  } catch (const ZorvanException& e) {
    errorText_ = e.what();
    return true;
  }
  return false;
}

void ToneMapper::startTonemapping() {
  if (toneMapper_) getLibrarySlot<StartSlot>(toneMapper_.get(), SLOT_START_TONEMAPPING)(toneMapper_.get());
}

bool ToneMapper::isTonemappingDone() {
  // Without a library object no pass was started, so none is pending.
  if (!toneMapper_) return true;
  return getLibrarySlot<DoneSlot>(toneMapper_.get(), SLOT_IS_TONEMAPPING_DONE)(toneMapper_.get());
}

}  // namespace Zorvan

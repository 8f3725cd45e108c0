/*
 * Bakes shaders into JPEG files on a thread of its own. Main keeps exceptions in, runBake puts a
 * temporary material on the cloned texture tag, and bakeChannel places a copy of one shader in
 * that material's colour slot, lets the host bake it and saves the picture. File names and failed
 * channels gather in fields that the dialog reads after the thread has stopped. Document, object,
 * material and tags are only borrowed and must stay alive until then.
 */
#include "source/command/BakeZorvanMaterialThread.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/JpegFile.h"
#include "source/PluginIds.h"
#include "source/command/BakeChannels.h"

#include <exception>
#include <memory>

namespace {

constexpr LONG kJpegQuality = 100;

struct BitmapDeleter {
  void operator()(BaseBitmap* b) const { BaseBitmap::Free(b); }
};
struct DocumentDeleter {
  void operator()(BaseDocument* d) const { BaseDocument::Free(d); }
};

// The image of a channel: the output path without its suffix, followed by the channel's suffix.
Filename channelImage(const Filename& outputPath, const char* suffix) {
  // For example, wood.png with the suffix "_bump.jpg" becomes wood_bump.jpg in the same directory.
  Filename path = outputPath;
  path.ClearSuffix();
  return path.GetDirectory() + Filename(path.GetFileString() + String(suffix));
}

}  // namespace

BakeZorvanMaterialThread::BakeZorvanMaterialThread(BaseDocument* document, BaseObject* object, BaseMaterial* material,
                                                   UVWTag* uvwTag, TextureTag* textureTag,
                                                   const BaseContainer& settings)
    : document(document),
      object(object),
      material(material),
      textureTag(textureTag),
      uvwTag(uvwTag),
      settings(settings) {}

// Main must not outlive the fields it works on.
BakeZorvanMaterialThread::~BakeZorvanMaterialThread() { End(TRUE); }

Filename& BakeZorvanMaterialThread::fileField(std::size_t channel) {
  // Has to keep the row order of kBakeChannels: index 2 is "blend" there and alphaFile here.
  Filename* const files[] = {&albedoFile, &exponentFile,     &alphaFile, &emissionFile,
                             &bumpFile,   &displacementFile, &sigmaFile};
  return *files[channel];
}

const Filename& BakeZorvanMaterialThread::fileOf(std::size_t channel) const {
  return const_cast<BakeZorvanMaterialThread*>(this)->fileField(channel);
}

void BakeZorvanMaterialThread::Main() {
  // Nothing may escape into the host's thread code, so a failure ends as a console line.
  try {
    runBake();
  } catch (const std::exception& e) {
    GePrint(String("Zorvan: the material bake failed: ") + String(e.what()));
  } catch (...) {
    GePrint("Zorvan: the material bake failed.");
  }
}

void BakeZorvanMaterialThread::runBake() {
  if (!document || !object || !material || !uvwTag || !textureTag || material->GetType() != ID_CUSTOM_ZORVAN_MATERIAL)
    return;
  BaseMaterial* temporary = BaseMaterial::Alloc(Mmaterial);
  if (!temporary) return;
  document->InsertMaterial(temporary);
  textureTag->SetMaterial(temporary);
  for (const BakeChannel& channel : kBakeChannels)
    if (settings.GetBool(channel.flagId)) bakeChannel(channel.shaderId, temporary);
  // The tag gets its own material back before the temporary one is freed, so it is not left linked
  // to a freed material.
  textureTag->SetMaterial(material);
  temporary->Remove();
  BaseMaterial::Free(temporary);
}

bool BakeZorvanMaterialThread::bakeChannel(LONG shaderId, BaseMaterial* temporaryMaterial) {
  if (!temporaryMaterial) return false;
  std::size_t index = 0;
  while (index < std::size(kBakeChannels) && kBakeChannels[index].shaderId != shaderId) ++index;
  // True does not mean that an image was saved: unknown ids and empty links return it too. A saved
  // image shows in fileOf.
  if (index == std::size(kBakeChannels)) return true;
  const BakeChannel& channel = kBakeChannels[index];

  auto* shader = static_cast<BaseShader*>(material->GetDataInstance()->GetLink(shaderId, document, Xbase));
  // ZSL code reaches the renderer as it is; there is nothing to bake.
  if (!shader || shader->IsInstanceOf(ID_ZSL_SHADER)) return true;
  // A shader sits in one material's list, so a copy is inserted and the original stays where it
  // is.
  auto* copy = static_cast<BaseShader*>(shader->GetClone(0, nullptr));
  if (!copy) return true;
  // Whatever the channel, its shader goes into the colour slot, as colour is what the dialog's
  // settings ask the host to bake.
  temporaryMaterial->GetDataInstance()->SetLink(HOST_MATERIAL_COLOR_SHADER, copy);
  temporaryMaterial->InsertShader(copy, nullptr);

  bool saved = false;
  LONG error = HOST_BAKE_OK;
  // The same UVW tag serves as source and destination, so the image follows the object's existing
  // layout.
  std::unique_ptr<BaseDocument, DocumentDeleter> bake(
      InitBakeTexture(document, textureTag, uvwTag, uvwTag, settings, &error, this));
  if (bake) {
    std::unique_ptr<BaseBitmap, BitmapDeleter> bitmap(BaseBitmap::Alloc());
    const LONG width = settings.GetLong(HOST_BAKE_WIDTH);
    const LONG height = settings.GetLong(HOST_BAKE_HEIGHT);
    // An image whose bake failed would only show black where the channel was; it is not saved or linked.
    if (bitmap && bitmap->Init(width, height, 24, 0) == IMAGE_OK &&
        BakeTexture(bake.get(), settings, bitmap.get(), this) == HOST_BAKE_OK) {
      const Filename file = channelImage(settings.GetString(BAKE_OUTPUT_PATH), channel.suffix);
      saved = saveJpeg(*bitmap, file, kJpegQuality, channel.colour ? 0 : HOST_SAVEBIT_GREY);
      // Recorded only after a successful save, as the dialog takes a non-empty name as an image to
      // link.
      if (saved) fileField(index) = file;
    }
    if (!saved) {
      failedChannels_.push_back(channel.name);
      GePrint(String("Baking channel ") + String(channel.name) + String(" failed."));
    }
  }
  copy->Remove();
  BaseShader::Free(copy);
  return true;
}

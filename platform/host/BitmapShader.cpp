/*
 * Turns a bitmap shader's file parameter into a loaded image, giving up with null at the first
 * step that fails.
 */
#include "platform/host/BitmapShader.h"

#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseShader.h"
#include "platform/host/HostIds.h"
#include "platform/host/TexturePath.h"

BaseBitmap* LoadBitmapShaderImage(const BaseShader* shader, const BaseDocument* doc) {
  if (!shader || shader->GetType() != Xbitmap) return nullptr;
  const Filename file = shader->GetDataInstance()->GetFilename(BITMAPSHADER_FILENAME);
  Filename found;
  // Without a document the search gets an empty folder name.
  if (!GenerateTexturePath(doc ? doc->GetDocumentPath() : Filename(), file, Filename(), &found)) return nullptr;
  BaseBitmap* image = BaseBitmap::Alloc();
  // The return below relies on Free clearing the pointer.
  if (image && image->Init(found) != IMAGE_OK) BaseBitmap::Free(image);
  return image;
}

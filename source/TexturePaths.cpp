/*
 * Has the host locate texture files and writes the results back into bitmap shaders, resolving
 * each stored name against the document's folder or, without a document, an empty path.
 */
#include "source/TexturePaths.h"

#include "c4d.h"
#include "source/HostConstants.h"

namespace {

// The bitmap shader's file name parameter.
constexpr LONG kBitmapShaderFile = 1000;

}  // namespace

Filename resolveTexturePath(const Filename& file, const Filename& documentPath, const Filename& suggestedFolder) {
  const String& text = file.GetString();
  // A colon as the second character marks a drive letter, so the host is not asked.
  if (text.GetLength() >= 2 && text[1] == ':') return file;
  Filename found;
  if (!GenerateTexturePath(documentPath, file, suggestedFolder, &found)) return Filename();
  return found.Content() ? found : file;
}

void absolutizeBitmapShaderPaths(BaseShader* shader, BaseDocument* document) {
  Filename documentPath = document ? document->GetDocumentPath() : Filename();
  for (BaseShader* s = shader; s; s = s->GetNext()) {
    if (s->GetType() == Xbitmap) {
      BaseContainer* data = s->GetDataInstance();
      data->SetFilename(kBitmapShaderFile,
                        resolveTexturePath(data->GetFilename(kBitmapShaderFile), documentPath, Filename()));
    }
    // The loop covers the siblings, this call the children, at any depth.
    absolutizeBitmapShaderPaths(s->GetDown(), document);
  }
}

// Where the texture files a document names lie: a name resolved beside the document, and the bitmap shaders'
// file names made absolute.
#pragma once

#include "c4d.h"

class BaseDocument;
class BaseShader;

// The texture file a name refers to, found beside the document or in the suggested folder; a name with a
// drive letter as it stands; an empty file name when the file cannot be found.
Filename resolveTexturePath(const Filename& file, const Filename& documentPath, const Filename& suggestedFolder);
// Makes the file names of every bitmap shader in the shader list (from shader on, sub-shaders included)
// absolute against the document's folder.
void absolutizeBitmapShaderPaths(BaseShader* shader, BaseDocument* document);

// The host's bitmap shader (Xbitmap): shows an image file, named by its file parameter, over the uv square.
#pragma once

#include "platform/host/HostTypes.h"

class BaseBitmap;
class BaseDocument;
class BaseShader;

// File name: the image the shader shows, absolute or relative to the document's folder.
constexpr LONG BITMAPSHADER_FILENAME = 1000;

// Host side: the shader's image, found by the host's texture search beside the document and loaded; null
// when the shader is no bitmap shader or its image cannot be found or loaded. The caller frees it.
BaseBitmap* LoadBitmapShaderImage(const BaseShader* shader, const BaseDocument* doc);

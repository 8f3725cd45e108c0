// The UVW coordinates a texture tag's projection gives an object, as a UVW tag of their own.
#pragma once

#include "c4d.h"

class BaseDocument;
class BaseObject;
class BaseTag;
class TextureTag;

// A new UVW tag, in no list, with the coordinates the texture tag's projection gives the object; null when the
// host generates none for that projection (a UVW projection on an object without UVW coordinates included).
BaseTag* generateUvwTag(BaseDocument* document, TextureTag* textureTag, BaseObject* object);

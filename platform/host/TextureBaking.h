// The host's texture bake: renders the colour channel of the material on a texture tag into a bitmap over the
// uv square of the tagged object's coordinates. The stand-in bakes the material's colour shader (or, without
// one, its colour times its brightness) directly over the uv range of the settings.
#pragma once

#include "platform/host/HostTypes.h"

class BaseBitmap;
class BaseContainer;
class BaseDocument;
class C4DThread;
class TextureTag;
class UVWTag;

// Bake settings. BAKE_1006 and BAKE_1009 are accepted and not used.
constexpr LONG BAKE_1006 = 1006;
constexpr LONG BAKE_1009 = 1009;
// Bool: bake the colour channel (the only channel the stand-in bakes; off leaves nothing to bake).
constexpr LONG BAKE_COLOR = 1012;
// The bitmap's size in pixels.
constexpr LONG BAKE_WIDTH = 1020;
constexpr LONG BAKE_HEIGHT = 1021;
// Reals: the uv range the bitmap covers.
constexpr LONG BAKE_U_MIN = 1024;
constexpr LONG BAKE_U_MAX = 1025;
constexpr LONG BAKE_V_MIN = 1026;
constexpr LONG BAKE_V_MAX = 1027;

// Results of InitBakeTexture (through its error argument) and BakeTexture.
constexpr LONG BAKE_OK = 0;
// A missing document, tag, uvw tag, material or channel, or a bake document that is no longer valid.
constexpr LONG BAKE_ERROR_ARGUMENTS = 1;
// The bitmap's size is not the settings' size.
constexpr LONG BAKE_ERROR_SIZE = 2;
// The thread was asked to stop.
constexpr LONG BAKE_ERROR_BREAK = 3;

// Prepares the bake of the texture tag (which must lie in doc and link a material) from the source to the
// destination uvw tag. The bake document, which the caller frees with BaseDocument::Free, or null with the
// reason in error. thread may be null (the calling thread, never asked to stop).
BaseDocument* InitBakeTexture(BaseDocument* doc, TextureTag* textureTag, UVWTag* sourceUvw, UVWTag* destinationUvw,
                              const BaseContainer& settings, LONG* error = nullptr, C4DThread* thread = nullptr);
// Bakes into the bitmap, which must have the settings' size; BAKE_OK or the reason of the failure.
LONG BakeTexture(BaseDocument* bakeDocument, const BaseContainer& settings, BaseBitmap* bitmap,
                 C4DThread* thread = nullptr);

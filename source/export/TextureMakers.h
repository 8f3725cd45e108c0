// Texture records of the renderer's materials made from host values and host bitmap shaders, and the
// resolution of texture file names beside the document.
#pragma once

#include "c4d.h"
#include "sdk/material/Texture.h"

#include <string>

class BaseDocument;
class BaseShader;
class ExportContext;

// The texture file a name refers to: a name with a drive letter as it stands; otherwise the host's texture
// search beside the document and in the suggested folder (may be empty) decides; empty when it finds nothing.
Filename makeAbsolutePath(const Filename& file, const Filename& documentDirectory, const Filename& suggestedFolder);

// Resets the texture and fills it: the path (UTF-8), uv set 0, exponent, a, b, c, smooth, and the coordinate
// generator: spherical (turned 1.6 about the z axis) with the spherical flag, else the identity uv mapping.
Zorvan::Texture& makeTexture(Zorvan::Texture& texture, const std::string& path, LONG smooth, LONG spherical,
                             Real exponent, Real a, Real b, Real c);
// makeTexture for the image of a host bitmap shader (only reset without a shader). A "preset://" image is
// copied once into the context's texture folder under a flat name (the copy is added to the context's baked
// image list when there is one); any other image is found beside the document (in preview renders first in
// the plug-in's preview resources).
Zorvan::Texture& makeTextureFromBitmapShader(Zorvan::Texture& texture, BaseDocument* document, BaseShader* shader,
                                             LONG smooth, ExportContext& context, LONG spherical, Real exponent, Real a,
                                             Real b, Real c);

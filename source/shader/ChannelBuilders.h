// The channels of an exported custom material: each builder reads one channel's switch and value source
// from the material's settings and returns the renderer parameter for it (empty: the channel is absent) as a
// constant, a texture (of a bitmap shader, or of any other shader baked to a JPEG image, appended to the
// material's texture list) or ZSL code (of a ZSL shader).
#pragma once

#include "c4d.h"
#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Texture.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

class BaseContainer;
class CustomZorvanMaterial;
class ExportContext;

using TextureList = Zorvan::Vector<Zorvan::Texture>;

Reference<Zorvan::WavelengthDependentParam> makeAlbedoChannel(CustomZorvanMaterial* material, const String& name,
                                                              const BaseContainer* data, TextureList& textures,
                                                              ExportContext* context);
// Textures of a material exported as the background are mapped spherically.
Reference<Zorvan::WavelengthDependentParam> makeEmissionChannel(CustomZorvanMaterial* material, const String& name,
                                                                const BaseContainer* data, TextureList& textures,
                                                                ExportContext* context);
Reference<Zorvan::WavelengthDependentParam> makeAbsorptionLayerChannel(CustomZorvanMaterial* material,
                                                                       const String& name, const BaseContainer* data,
                                                                       TextureList& textures, ExportContext* context);
// A spectrum parameter group (10000, 16000).
Reference<Zorvan::WavelengthDependentParam> makeGroupColourChannel(CustomZorvanMaterial* material, LONG groupBase,
                                                                   const String& name, const BaseContainer* data,
                                                                   TextureList& textures, ExportContext* context);
Reference<Zorvan::WavelengthIndependentParam> makeSigmaChannel(CustomZorvanMaterial* material, const String& name,
                                                               const BaseContainer* data, TextureList& textures,
                                                               ExportContext* context);
Reference<Zorvan::WavelengthIndependentParam> makeExponentChannel(CustomZorvanMaterial* material, const String& name,
                                                                  const BaseContainer* data, TextureList& textures,
                                                                  ExportContext* context);
// A scalar parameter group (11000 to 15000, 17000); the coating thickness constant is turned from micrometres
// into metres.
Reference<Zorvan::WavelengthIndependentParam> makeGroupScalarChannel(CustomZorvanMaterial* material, LONG groupBase,
                                                                     const String& name, const BaseContainer* data,
                                                                     TextureList& textures, ExportContext* context);
Reference<Zorvan::DisplacementParam> makeBumpChannel(CustomZorvanMaterial* material, const String& name,
                                                     const BaseContainer* data, TextureList& textures,
                                                     ExportContext* context);
Reference<Zorvan::DisplacementParam> makeDisplacementChannel(CustomZorvanMaterial* material, const String& name,
                                                             const BaseContainer* data, TextureList& textures,
                                                             ExportContext* context);
// The blend factor of blend materials and of the blend around a material with its alpha channel on.
Reference<Zorvan::DisplacementParam> makeAlphaChannel(CustomZorvanMaterial* material, const String& name,
                                                      const BaseContainer* data, TextureList& textures,
                                                      ExportContext* context);
Reference<Zorvan::Vec3Param> makeNormalMapChannel(CustomZorvanMaterial* material, const String& name,
                                                  const BaseContainer* data, TextureList& textures,
                                                  ExportContext* context);

// The file name of a baked channel image: the export name (path separators made "_"), "_", the timer value
// and the suffix; when that file exists in the folder already, "_2", "_3" ... before the suffix, so that two
// bakes in one millisecond never share an image.
String makeBakedImageName(const String& name, LONG timer, const char* suffix, const Filename& folder);

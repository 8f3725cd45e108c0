// Where the values of an exported material's channels come from besides constants: ZSL code made from a
// linked ZSL shader, any other host shader baked into a JPEG image for the export, and the material's base
// emission spectrum.
#pragma once

#include "c4d.h"
#include "sdk/material/ShaderInfo.h"
#include "sdk/material/Texture.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

class BaseContainer;
class BaseShader;
class CustomZorvanMaterial;
class ExportContext;

// The text every ZSL node shader's code starts with: helper functions its expressions use.
extern const char* const ZSL_NODE_SHADER_PRELUDE;

// The ZSL code of a ZSL shader (empty reference for none). The channel shader gives its own code with its
// texture files appended to the material's texture list and their placeholders ("$tex01$" to "$tex03$")
// replaced by their indices; a node shader gives the prelude, evalHead and its expression (a vec3 with
// vectorResult non-zero, else a real).
Reference<Zorvan::ShaderInfo> makeZslShaderParam(CustomZorvanMaterial* material, BaseShader* shader,
                                                 Zorvan::Vector<Zorvan::Texture>& textures, ExportContext* context,
                                                 const char* evalHead, LONG vectorResult);

// Renders the shader into a JPEG image at the file, at the material's bake size (in preview exports at most
// 512 x 512 pixels' worth, same aspect), and adds the file to the context's baked image list. False, with
// nothing added, when there is no shader or container, or the image cannot be made or saved.
bool bakeShaderToJpeg(CustomZorvanMaterial* material, BaseShader* shader, const Filename& file,
                      const BaseContainer* data, LONG saveFlags, ExportContext* context);

// The size a bake of width x height pixels gets: in preview exports no more than 262144 pixels, scaled down
// with the same aspect ratio (each side truncated).
void limitBakeSize(LONG& width, LONG& height, bool preview);

// The constant base emission of the material, by its emission kind; empty while emission is off (or its kind
// is none of the five spectrum kinds).
Reference<Zorvan::WavelengthDependentParam> makeSpectrumParam(CustomZorvanMaterial* material, const String& name,
                                                              const BaseContainer* data, ExportContext* context);

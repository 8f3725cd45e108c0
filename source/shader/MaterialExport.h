// Turns a custom material into its material node: the renderer material of its type (the clay material in a
// clay render), wrapped in a blend with a second material when its alpha channel is on, entered into the
// export's material node cache before anything it links is exported. Also the background material.
#pragma once

#include "c4d.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"

#include <cstdint>

class BaseMaterial;
class CustomZorvanMaterial;
class ExportContext;

// The uid of the node that stands for hostMaterial (the cache key; material is the plug-in data whose settings
// are read), or NO_NODE_UID without context, document or root.
std::uint32_t exportCustomMaterial(CustomZorvanMaterial* material, const String& name,
                                   const Reference<Zorvan::SceneNodeRoot>& root, ExportContext* context,
                                   BaseMaterial* hostMaterial);

// The diffuse background material: emission only, its textures mapped spherically. Empty without context or
// document.
Reference<Zorvan::DiffuseMaterial> makeBackgroundMaterial(CustomZorvanMaterial* material, const String& name,
                                                          ExportContext* context);

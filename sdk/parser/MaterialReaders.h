// Readers of the "material" element: the node registered by name, the body every material element shares (name,
// uid, the one kind element, the shadow-catcher and backface-emission flags), a wrapped material element, and the
// texture lists and legacy texture references the kind readers use.
#pragma once

#include <cstdint>

#include <tinyxml.h>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/Texture.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

// A material node; registered under its name, replacing an earlier node of that name for later lookups.
Reference<SceneNode> parseMaterial(SceneParserContext& context, const TiXmlElement& element,
                                   const ParseDirectories& directories);
// uid receives the element's uid, or 0xFFFFFFFF when it has none.
Reference<Material> parseMaterialBody(SceneParserContext& context, const TiXmlElement& element, uint32_t& uid,
                                      const ParseDirectories& directories);
// The material of the one "material" child of element; not registered.
Reference<Material> parseMaterialElement(SceneParserContext& context, const TiXmlElement& element,
                                         const ParseDirectories& directories);
Reference<Material> parseNullMaterial(SceneParserContext& context, const TiXmlElement& element);
Reference<Material> parseExitPortalMaterial(SceneParserContext& context, const TiXmlElement& element);

// Every "texture" child, in order, appended to textures.
void parseTextures(SceneParserContext& context, const TiXmlElement& element, Vector<Texture>& textures,
                   const ParseDirectories& directories);
// The child name read as a texture and appended; its index, or -1 when there is no such child.
int32_t parseLegacyTexture(SceneParserContext& context, const TiXmlElement& element, const char* name,
                           Vector<Texture>& textures, const ParseDirectories& directories);
// "albedo_texture", "bump_map" and "displacement_map", each appended as a texture and made the texture parameter
// of its channel; channels without their legacy child stay as they are.
void parseLegacyTextureParams(SceneParserContext& context, const TiXmlElement& element, Vector<Texture>& textures,
                              Reference<WavelengthDependentParam>& albedo, Reference<DisplacementParam>& bump,
                              Reference<DisplacementParam>& displacement, const ParseDirectories& directories);

}  // namespace SceneParser
}  // namespace Zorvan

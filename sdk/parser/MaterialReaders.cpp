/*
 * Turns a material element into a scene node, or into a bare material when it is nested in another
 * element. Both entry points go through parseMaterialBody, which checks the children, picks a
 * reader from the materialKinds table and then sets the name and flags common to all kinds. Only
 * parseMaterial adds the uid, the scatter uids and the entry in context.materials. The texture
 * helpers at the end serve the kind readers: they append to a material's texture list and identify
 * each texture by its position there.
 */
#include "sdk/parser/MaterialReaders.h"

#include <cstring>

#include "sdk/material/ExitPortalMaterial.h"
#include "sdk/material/NullMaterial.h"
#include "sdk/parser/CompositeMaterialReaders.h"
#include "sdk/parser/MaterialKindReaders.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/TextureReaders.h"
#include "sdk/scene/SceneNodeMaterial.h"

namespace Zorvan::SceneParser {

namespace {

using KindReader = Reference<Material> (*)(SceneParserContext&, const TiXmlElement&, const ParseDirectories&);

// Adapts parseNullMaterial, which takes no directories, to the KindReader signature the table
// needs.
Reference<Material> readNull(SceneParserContext& context, const TiXmlElement& element, const ParseDirectories&) {
  return parseNullMaterial(context, element);
}

Reference<Material> readExitPortal(SceneParserContext& context, const TiXmlElement& element, const ParseDirectories&) {
  return parseExitPortalMaterial(context, element);
}

// The kinds in the order they are tried; the first present wins.
const struct {
  // Name of the child element that selects the reader beside it. It must also be in the allowed
  // list of parseMaterialBody, or the element is refused before the table is searched.
  const char* name;
  KindReader read;
} materialKinds[] = {
    {"diffuse", parseDiffuseMaterial},
    {"diffuse_transmitter", parseDiffuseTransmitter},
    {"phong", parsePhongMaterial},
    {"specular", parseSpecularMaterial},
    {"null_material", readNull},
    {"blend", parseBlendMaterial},
    {"glossy_transparent", parseGlossyTransparent},
    {"oren_nayar", parseOrenNayarMaterial},
    {"exit_portal", readExitPortal},
    {"sum", parseSumMaterial},
    {"sunsky", parseSunSkyMaterial},
    {"plugin", parsePluginMaterial},
    {"coating", parseCoatingMaterial},
    {"double_sided_thin", parseDoubleSidedThinMaterial},
};

void checkOnlyBackfaceEmit(const TiXmlElement& element) {
  static const char* const allowed[] = {"backface_emit", nullptr};
  checkAllowedChildElements(element, allowed);
}

// Returns the index of the new texture, one less than the new size. The texture is parsed before
// it is appended, so a failed parse leaves the list and the indices already handed out unchanged.
int32_t appendTexture(SceneParserContext& context, const TiXmlElement& element, Vector<Texture>& textures,
                      const ParseDirectories& directories) {
  textures.push_back(parseTexture(context, element, directories));
  return static_cast<int32_t>(textures.size() - 1);
}

}  // namespace

Reference<SceneNode> parseMaterial(SceneParserContext& context, const TiXmlElement& element,
                                   const ParseDirectories& directories) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  uint32_t uid = SceneNode::NO_UID;
  node->material = parseMaterialBody(context, element, uid, directories);
  node->setUID(uid);
  if (const TiXmlElement* scatter = element.FirstChildElement("scatter_uids")) {
    for (const TiXmlElement* child = scatter->FirstChildElement("uid"); child;
         child = child->NextSiblingElement("uid")) {
      // The inner message is extended with the location of the failing uid child, which tells
      // apart several entries of one scatter_uids list.
      try {
        node->scatter_uids.push_back(parseElementUnsignedInt(*child));
      } catch (const SceneParserExcep& e) {
        throw SceneParserExcep(e.message + getElementLocationText(*child));
      }
    }
  }
  // Registration comes last, so an element that throws while its body or scatter uids are read
  // leaves no half-built node in the context.
  context.materials.insert(node->getName(), node);
  return node;
}

Reference<Material> parseMaterialBody(SceneParserContext& context, const TiXmlElement& element, uint32_t& uid,
                                      const ParseDirectories& directories) {
  static const char* const allowed[] = {"name",
                                        "diffuse",
                                        "diffuse_transmitter",
                                        "phong",
                                        "specular",
                                        "null_material",
                                        "blend",
                                        "glossy_transparent",
                                        "fast_sss",
                                        "ABg",
                                        "oren_nayar",
                                        "measured",
                                        "exit_portal",
                                        "sum",
                                        "sunsky",
                                        "uid",
                                        "shared_shader_info",
                                        "plugin",
                                        "coating",
                                        "double_sided_thin",
                                        "scatter_uids",
                                        "shadow_catcher",
                                        "backface_emit",
                                        nullptr};
  checkAllowedChildElements(element, allowed);
  const String name = parseChildString(element, "name");
  // The uid goes back through the reference because it belongs to the scene node, not to the
  // material. NO_UID marks its absence.
  uid = element.FirstChildElement("uid") ? parseChildUnsignedInt(element, "uid") : SceneNode::NO_UID;

  Reference<Material> material;
  // The table order decides, not the document order: with both "phong" and "diffuse" present the
  // result is diffuse, and the phong element is not read.
  for (const auto& kind : materialKinds) {
    if (const TiXmlElement* kindElement = element.FirstChildElement(kind.name)) {
      material = kind.read(context, *kindElement, directories);
      break;
    }
  }
  if (!material)
    throw SceneParserExcep(String("no material element of any type found ") + getElementLocationText(element));

  // Set here, after the kind reader returns, so the individual readers need not handle the fields
  // common to all kinds.
  material->name = name;
  material->shadow_catcher = parseChildBoolWithDefault(element, "shadow_catcher", false);
  material->backface_emit = parseChildBoolWithDefault(element, "backface_emit", false);
  return material;
}

// For a material wrapped in another element. Its uid is parsed but dropped, and since no scene
// node is made, this function does not register it for lookup by name.
Reference<Material> parseMaterialElement(SceneParserContext& context, const TiXmlElement& element,
                                         const ParseDirectories& directories) {
  static const char* const allowed[] = {"material", nullptr};
  checkAllowedChildElements(element, allowed);
  uint32_t ignoredUID = SceneNode::NO_UID;
  return parseMaterialBody(context, getChildElement(element, "material"), ignoredUID, directories);
}

Reference<Material> parseNullMaterial(SceneParserContext&, const TiXmlElement& element) {
  checkOnlyBackfaceEmit(element);
  return Reference<Material>(new NullMaterial());
}

Reference<Material> parseExitPortalMaterial(SceneParserContext&, const TiXmlElement& element) {
  checkOnlyBackfaceEmit(element);
  return Reference<Material>(new ExitPortalMaterial());
}

void parseTextures(SceneParserContext& context, const TiXmlElement& element, Vector<Texture>& textures,
                   const ParseDirectories& directories) {
  // Textures are appended in document order, which fixes their indices: the first texture child of
  // an empty list gets 0.
  for (const TiXmlElement* texture = element.FirstChildElement("texture"); texture;
       texture = texture->NextSiblingElement("texture"))
    appendTexture(context, *texture, textures, directories);
}

int32_t parseLegacyTexture(SceneParserContext& context, const TiXmlElement& element, const char* name,
                           Vector<Texture>& textures, const ParseDirectories& directories) {
  const TiXmlElement* child = element.FirstChildElement(name);
  // -1 stands for an absent element; real indices start at 0.
  return child ? appendTexture(context, *child, textures, directories) : -1;
}

void parseLegacyTextureParams(SceneParserContext& context, const TiXmlElement& element, Vector<Texture>& textures,
                              Reference<WavelengthDependentParam>& albedo, Reference<DisplacementParam>& bump,
                              Reference<DisplacementParam>& displacement, const ParseDirectories& directories) {
  // Each map found appends a texture and replaces the matching parameter; an absent one leaves the
  // caller's value untouched. With two textures already in the list, albedo_texture and
  // displacement_map without a bump_map get indices 2 and 3. Changing the order of the three calls
  // would change these indices.
  const int32_t albedoIndex = parseLegacyTexture(context, element, "albedo_texture", textures, directories);
  if (albedoIndex >= 0) albedo = Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(albedoIndex));
  const int32_t bumpIndex = parseLegacyTexture(context, element, "bump_map", textures, directories);
  if (bumpIndex >= 0) bump = Reference<DisplacementParam>(new TextureDisplacementParam(bumpIndex));
  const int32_t displacementIndex = parseLegacyTexture(context, element, "displacement_map", textures, directories);
  if (displacementIndex >= 0)
    displacement = Reference<DisplacementParam>(new TextureDisplacementParam(displacementIndex));
}

}  // namespace Zorvan::SceneParser

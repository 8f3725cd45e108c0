/*
 * Holds what the material kinds share: the frame of the XML element, the common part of a visitor
 * pass and defaults for kinds without layers or node references. writeXML and visit handle the
 * shared data first and then call the kind's doWriteXML or doVisit. The protected writers give the
 * surface kinds one common element order for their channels.
 */
#include "sdk/material/Material.h"

#include <string>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

Material::Material() = default;

Material::~Material() = default;

uint32_t Material::getMaxLayerIndex() const { return 0; }

// A kind that refers to other scene nodes has to override this and getDependencyUIDs, or those
// nodes go unreported.
bool Material::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> Material::getDependencyUIDs() const { return Vector<uint32_t>(); }

// With depth 1, the kind element's tags stand at 2 and the textures get 3. doWriteXML gets 2, the
// depth of the kind element, and puts its children one level deeper itself.
void Material::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  const String typeName = getTypeName();
  // A named string keeps the characters behind c_str() alive until the closing tag is written.
  const std::string element = typeName.toStdString();
  writeOpenTag(stream, depth + 1, element.c_str());

  for (const Texture& texture : textures) texture.writeXML(stream, depth + 2, options);

  // The shared shader info's tags stand at the kind element's own depth; readers rely on that.
  if (shared_shader_info && !shared_shader_info->isEmpty()) {
    writeOpenTag(stream, depth + 1, "shared_shader_info");
    shared_shader_info->writeXML(stream, depth + 2);
    writeCloseTag(stream, depth + 1, "shared_shader_info");
  }

  doWriteXML(stream, depth + 1, options);
  writeCloseTag(stream, depth + 1, element.c_str());

  if (backface_emit) writeBoolElement(stream, depth + 1, "backface_emit", true);
  if (shadow_catcher) writeBoolElement(stream, depth + 1, "shadow_catcher", true);
}

// Passes other than the two dependency ones leave the textures alone but still reach the shader
// info and the kind.
void Material::visit(NodeVisitor& visitor, SceneNode* owner) {
  if (visitor.kind == VISIT_GATHER_DEPENDENCIES) {
    // Paths are appended as they stand, so two textures with the same path give two entries.
    for (const Texture& texture : textures) visitor.dependencies.push_back(texture.path);
  } else if (visitor.kind == VISIT_UPDATE_DEPENDENCIES) {
    for (Texture& texture : textures) texture.path = mapDependencyPath(visitor.pathMap, texture.path);
  }
  if (shared_shader_info) shared_shader_info->visit(visitor, owner);
  doVisit(visitor, owner);
}

// The depth is that of the kind element, whereas writeLayerElement takes the depth of its own
// line; callers therefore pass depth here and depth + 1 there.
void Material::writeSurfaceParamElements(OStream& stream, unsigned depth, const Reference<DisplacementParam>& bump,
                                         const Reference<DisplacementParam>& displacement,
                                         const Reference<WavelengthDependentParam>& base_emission,
                                         const Reference<WavelengthDependentParam>& emission,
                                         const Reference<Vec3Param>& normal_map) {
  writeDisplacementParamElement(stream, depth, "bump", bump);
  writeDisplacementParamElement(stream, depth, "displacement", displacement);
  writeWavelengthDependentParamElement(stream, depth, "base_emission", base_emission);
  writeWavelengthDependentParamElement(stream, depth, "emission", emission);
  writeVec3ParamElement(stream, depth, "normal_map", normal_map);
}

void Material::writeLayerElement(OStream& stream, unsigned depth, const char* name, uint32_t layer) {
  // Indices above 2147483647 come out negative: 4294967295 is written as -1.
  writeIntElement(stream, depth, name, static_cast<int32_t>(layer));
}

}  // namespace Zorvan

/*
 * Maps a node's type code to its display name through one switch, with a fallback for codes that
 * have no case.
 */
#include "sdk/scene/NodeType.h"

namespace Zorvan {

String getNodeTypeName(int32_t type) {
  switch (type) {
    case NODE_TYPE_ROOT:
      return String("Root");
    case NODE_TYPE_CAMERA:
      return String("Camera");
    case NODE_TYPE_RENDER_SETTINGS:
      return String("Render Settings");
    case NODE_TYPE_MATERIAL:
      return String("Material");
    case NODE_TYPE_MESH:
      return String("Mesh");
    // The display name differs from the enumerator here: models are shown as objects.
    case NODE_TYPE_MODEL:
      return String("Object");
    case NODE_TYPE_SPHERE:
      return String("Sphere");
    case NODE_TYPE_MEDIUM:
      return String("Medium");
    case NODE_TYPE_TONEMAPPING:
      return String("Tone Mapping");
    case NODE_TYPE_RECTANGLE_LIGHT:
      return String("Rectangle Light");
    case NODE_TYPE_BACKGROUND_SETTINGS:
      return String("Background Settings");
    case NODE_TYPE_METADATA:
      return String("Metadata");
    case NODE_TYPE_SCATTER:
      return String("Scatter");
    case NODE_TYPE_SECTION_PLANE:
      return String("Section Plane");
    // The parameter is a plain int32_t, so values outside the enum, such as -1 or 15, also end
    // here, and an enumerator added without a case does so silently.
    default:
      return String("Unknown type");
  }
}

}  // namespace Zorvan

// Type codes of the scene node classes (SceneNode::getType) and their display names.
#pragma once

#include <cstdint>

#include "utils/text/ZorvanString.h"

namespace Zorvan {

enum NodeType : int32_t {
  NODE_TYPE_ROOT = 0,
  NODE_TYPE_CAMERA = 1,
  NODE_TYPE_RENDER_SETTINGS = 2,
  NODE_TYPE_MATERIAL = 3,
  NODE_TYPE_MESH = 4,
  NODE_TYPE_MODEL = 5,
  NODE_TYPE_SPHERE = 6,
  NODE_TYPE_MEDIUM = 7,
  NODE_TYPE_TONEMAPPING = 8,
  NODE_TYPE_RECTANGLE_LIGHT = 9,
  NODE_TYPE_BACKGROUND_SETTINGS = 10,
  NODE_TYPE_METADATA = 11,
  NODE_TYPE_PARAMETRIC_SURFACE = 12,
  NODE_TYPE_SCATTER = 13,
  NODE_TYPE_SECTION_PLANE = 14,
};

// "Root", "Camera", ... ; "Unknown type" for any code without a name of its own (parametric surfaces included).
String getNodeTypeName(int32_t type);

}  // namespace Zorvan

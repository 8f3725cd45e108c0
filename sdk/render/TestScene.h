// A small fixed scene built in memory: render settings of the given size, a camera, a Reinhard tone mapping, an
// emitting square above a ground square with their meshes, materials and models. It needs no exported document,
// so it serves as a scene to render when there is none (and as a fixture for the renderer library).
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

// Nodes are added to the root in a fixed order (render settings, camera, tone mapping, light mesh, light
// material, "Light Object", ground mesh, ground material, "Ground Object"), so their uids follow it.
Reference<SceneNodeRoot> buildTestScene(int32_t width, int32_t height);

}  // namespace Zorvan

// Reduces a renderer scene graph to the preview's scene: models of meshes (triangles and quads, placed by their
// rotation, scale and first motion key), native spheres, section planes that cut geometry, the camera, the
// materials' base colours and emission, the emitters, and the sun, sky or background. Parametric surfaces,
// scatter nodes, textures and shader channels are not drawn (a textured channel shows as grey). It only reads the
// graph, through its fields and its nodes' own virtual operations, and never keeps a reference into it.
#pragma once

#include <cstdint>

#include "platform/preview/PreviewScene.h"

namespace Zorvan {
class SceneNodeRoot;
}

namespace Preview {

// The picture size the scene's render settings ask for ("width" and "height"), or the fallback for each that
// is missing or not a positive whole number.
void pictureSizeOf(const Zorvan::SceneNodeRoot& root, uint32_t& width, uint32_t& height);

// The scene as the preview draws it, for a picture of width x height.
PreviewScene buildPreviewScene(const Zorvan::SceneNodeRoot& root, uint32_t width, uint32_t height);

}  // namespace Preview

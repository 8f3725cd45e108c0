// Small renderer scenes built in memory for the suites and benchmarks that draw pictures: a camera, diffuse
// materials with RGB colours, boxes and squares as mesh models, and grids of many triangles. Positions are in
// renderer space (z up).
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"

namespace testsupport {

// A root with the default render settings, asking for width x height, and a perspective camera at position looking along
// forwards with the given up, its horizontal field of view in degrees.
Reference<Zorvan::SceneNodeRoot> sceneWithCamera(const Vec3d& position, const Vec3d& forwards, const Vec3d& up,
                                                 double fovDegrees, int32_t width, int32_t height);
// The scene's camera.
Zorvan::SceneNodeCamera& cameraOf(Zorvan::SceneNodeRoot& root);

// A diffuse material node whose albedo is the colour (an RGB spectrum with gamma 1), emitting the emission colour
// when it is not zero.
Reference<Zorvan::SceneNodeMaterial> addDiffuseMaterial(Zorvan::SceneNodeRoot& root, const Vec3d& colour,
                                                        const Vec3d& emission = {});

// An axis-aligned box of the given edge lengths around centre, twelve triangles facing out.
Reference<Zorvan::SceneNodeModel> addBox(Zorvan::SceneNodeRoot& root, const Vec3d& centre, const Vec3d& size,
                                         const Reference<Zorvan::SceneNodeMaterial>& material);
inline Reference<Zorvan::SceneNodeModel> addCube(Zorvan::SceneNodeRoot& root, const Vec3d& centre, double edge,
                                                 const Reference<Zorvan::SceneNodeMaterial>& material) {
  return addBox(root, centre, {edge, edge, edge}, material);
}
// A square of the edge around centre, one quad whose face points along normal (an axis direction).
Reference<Zorvan::SceneNodeModel> addSquare(Zorvan::SceneNodeRoot& root, const Vec3d& centre, double edge,
                                            const Vec3d& normal, const Reference<Zorvan::SceneNodeMaterial>& material);
// A square grid of about `triangles` triangles over [-1, 1]^2 (x and z) near the plane y = distance, gently
// bumped in y so that the hierarchy has depth to work with.
Reference<Zorvan::SceneNodeModel> addGrid(Zorvan::SceneNodeRoot& root, uint64_t triangles, double distance,
                                          const Reference<Zorvan::SceneNodeMaterial>& material);

}  // namespace testsupport

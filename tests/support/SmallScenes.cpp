/*
 * Builds scene graphs in memory: sceneWithCamera makes the root, and the add functions hang
 * materials and models on it. Each shape function fills a new mesh with vertices and then faces,
 * and hands it to addModel, which finishes it, wraps it in a mesh node and adds a model referring
 * to that node. The material node comes first, because the shapes take it as an argument. The root
 * passed in is the only state these calls share.
 */
#include "tests/support/SmallScenes.h"

#include <cmath>
#include <numbers>

#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/Rotation.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeRenderSettings.h"

namespace testsupport {

namespace {

using namespace Zorvan;

Reference<WavelengthDependentParam> rgbParam(const Vec3d& colour) {
  return Reference<WavelengthDependentParam>(
      new ConstantWavelengthDependentParam(Reference<Spectrum>(new RGBSpectrum(colour, 1.0))));
}

// A model at the origin (identity rotation, one key) over a new mesh node holding the mesh.
Reference<SceneNodeModel> addModel(SceneNodeRoot& root, const Reference<Mesh>& mesh,
                                   const Reference<SceneNodeMaterial>& material) {
  // The callers have put in every vertex and face by now; nothing is added to the mesh after this
  // call.
  mesh->endOfModel();
  Reference<SceneNodeMesh> meshNode(new SceneNodeMesh());
  meshNode->mesh = mesh;
  root.addChild(meshNode);
  Reference<SceneNodeModel> model(new SceneNodeModel());
  model->setMesh(meshNode);
  model->rotation = Reference<Rotation>(new MatrixRotation());
  model->keyframes.push_back(KeyFrame{});
  Vector<Reference<SceneNodeMaterial>> materials;
  materials.push_back(material);
  model->setMaterials(materials);
  root.addChild(model);
  return model;
}

void addQuadFaces(Mesh& mesh, const uint32_t (&corners)[4]) {
  const uint32_t noUv[4] = {0, 0, 0, 0};
  mesh.addQuad(corners, noUv, 0);
}

}  // namespace

Reference<SceneNodeRoot> sceneWithCamera(const Vec3d& position, const Vec3d& forwards, const Vec3d& up,
                                         double fovDegrees, int32_t width, int32_t height) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<SceneNodeRenderSettings> settings = SceneNodeRenderSettings::getDefaults();
  settings->setInt(String("width"), width);
  settings->setInt(String("height"), height);
  root->addChild(settings);
  Reference<SceneNodeCamera> camera(new SceneNodeCamera());
  camera->setPosition(position);
  camera->forwards = forwards;
  camera->up = up;
  // The angle is measured across the sensor's width, so the picture's height plays no part in it.
  // The function is given radians: 90 degrees goes in as about 1.571.
  camera->lens_sensor_dist =
      SceneNodeCamera::lensSensorDistFromFOV(fovDegrees * std::numbers::pi / 180.0, camera->sensor_width);
  root->addChild(camera);
  return root;
}

// Needs a root that already holds a camera, as one from sceneWithCamera does. The plain reference
// does not keep the camera alive, so the scene has to outlive its use.
SceneNodeCamera& cameraOf(SceneNodeRoot& root) { return *root.findCamera(); }

Reference<SceneNodeMaterial> addDiffuseMaterial(SceneNodeRoot& root, const Vec3d& colour, const Vec3d& emission) {
  Reference<DiffuseMaterial> material(new DiffuseMaterial());
  material->albedo = rgbParam(colour);
  // A zero emission leaves base_emission as the material's constructor set it.
  if (emission != Vec3d{}) material->base_emission = rgbParam(emission);
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->material = material;
  root.addChild(node);
  return node;
}

Reference<SceneNodeModel> addBox(SceneNodeRoot& root, const Vec3d& centre, const Vec3d& size,
                                 const Reference<SceneNodeMaterial>& material) {
  Reference<Mesh> mesh(new Mesh());
  // Each bit of i picks the side on one axis: corner 5 (binary 101) of a box of size 2 at the
  // origin is (1, -1, 1).
  for (int i = 0; i < 8; ++i)
    mesh->addVertex(Vec3f{static_cast<float>(centre.x + ((i & 1) ? 0.5 : -0.5) * size.x),
                          static_cast<float>(centre.y + ((i & 2) ? 0.5 : -0.5) * size.y),
                          static_cast<float>(centre.z + ((i & 4) ? 0.5 : -0.5) * size.z)});
  // Corner i has x from bit 0, y from bit 1, z from bit 2; each face counter-clockwise seen from outside.
  const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // The first face, 0 2 3 1, goes round the bottom clockwise as seen from above, which is
  // counter-clockwise from below, its outer side.
  for (const auto& face : faces) addQuadFaces(*mesh, face);
  return addModel(root, mesh, material);
}

Reference<SceneNodeModel> addSquare(SceneNodeRoot& root, const Vec3d& centre, double edge, const Vec3d& normal,
                                    const Reference<SceneNodeMaterial>& material) {
  // Two axes across the normal, so that (u, v, normal) is right-handed.
  const Vec3d helper = std::fabs(normal.z) > 0.5 ? Vec3d{1.0, 0.0, 0.0} : Vec3d{0.0, 0.0, 1.0};
  // u is helper x normal and v is normal x u. For the normal (0, 0, 1) the helper is the x axis,
  // which gives u = (0, -1, 0) and v = (1, 0, 0), and u x v is the normal again. Nothing is
  // normalised, so the edge length comes out right for a unit normal along an axis.
  const Vec3d u{helper.y * normal.z - helper.z * normal.y, helper.z * normal.x - helper.x * normal.z,
                helper.x * normal.y - helper.y * normal.x};
  const Vec3d v{normal.y * u.z - normal.z * u.y, normal.z * u.x - normal.x * u.z, normal.x * u.y - normal.y * u.x};
  Reference<Mesh> mesh(new Mesh());
  const double h = edge * 0.5;
  // The corners go round counter-clockwise in (u, v), which is what turns the quad's face towards
  // normal; another order could flip it.
  for (const auto& [a, b] : {std::pair{-h, -h}, std::pair{h, -h}, std::pair{h, h}, std::pair{-h, h}})
    mesh->addVertex(Vec3f{static_cast<float>(centre.x + a * u.x + b * v.x),
                          static_cast<float>(centre.y + a * u.y + b * v.y),
                          static_cast<float>(centre.z + a * u.z + b * v.z)});
  addQuadFaces(*mesh, {0, 1, 2, 3});
  return addModel(root, mesh, material);
}

Reference<SceneNodeModel> addGrid(SceneNodeRoot& root, uint64_t triangles, double distance,
                                  const Reference<SceneNodeMaterial>& material) {
  // Each cell gives two triangles and the root is rounded down: 200 triangles make 10 x 10 cells
  // exactly, 1000 make 22 x 22 cells and so 968 triangles. The lower bound of 1 keeps the
  // divisions by cells below defined when 0 or 1 triangle is asked for.
  const auto cells = static_cast<uint32_t>(std::max(1.0, std::sqrt(static_cast<double>(triangles) / 2.0)));
  Reference<Mesh> mesh(new Mesh());
  for (uint32_t j = 0; j <= cells; ++j)
    for (uint32_t i = 0; i <= cells; ++i) {
      const double x = -1.0 + 2.0 * i / cells;
      const double z = -1.0 + 2.0 * j / cells;
      // Keeps y within 0.05 of distance.
      const double bump = 0.05 * std::sin(7.0 * x) * std::cos(5.0 * z);
      mesh->addVertex(Vec3f{static_cast<float>(x), static_cast<float>(distance + bump), static_cast<float>(z)});
    }
  const uint32_t noUv[3] = {0, 0, 0};
  for (uint32_t j = 0; j < cells; ++j)
    for (uint32_t i = 0; i < cells; ++i) {
      // Vertices lie row by row, cells + 1 to a row. With 10 cells, the cell at i = 2, j = 1 has a
      // = 13, b = 14, c = 24 and d = 25. Both triangles share the edge from b to c and wind so
      // that their right-hand normals point towards +y.
      const uint32_t a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
      const uint32_t first[3] = {a, c, b}, second[3] = {b, c, d};
      mesh->addTriangle(first, noUv, 0);
      mesh->addTriangle(second, noUv, 0);
    }
  return addModel(root, mesh, material);
}

}  // namespace testsupport

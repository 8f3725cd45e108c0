/*
 * Builds a complete scene by hand and returns its root. One helper turns four corners into a
 * one-quad mesh node, another joins a mesh node and a material node in a model; buildTestScene
 * uses both for the light and again for the ground, and fills in the other nodes field by field.
 * Each mesh and material node is added to the root before the model that refers to it. Width and
 * height go into the render settings unchecked.
 */
#include "sdk/render/TestScene.h"

#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/Rotation.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"

namespace Zorvan {

namespace {

Reference<WavelengthDependentParam> constantParam(const Reference<Spectrum>& spectrum) {
  return Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(spectrum));
}

// One quad over four vertices with material index 0, its uv indices given.
Reference<SceneNodeMesh> makeSquare(const Vec3f (&corners)[4], const uint32_t (&uvIndices)[4],
                                    const char* materialName) {
  Reference<Mesh> mesh(new Mesh());
  for (const Vec3f& corner : corners) mesh->verts.push_back(corner);
  // The three parts are vertex indices, uv indices and the material index. With index 0,
  // used_materials here and the material list in makeModel need just one entry each.
  Mesh::Quad quad{{0, 1, 2, 3}, {uvIndices[0], uvIndices[1], uvIndices[2], uvIndices[3]}, 0};
  mesh->quads.push_back(quad);
  mesh->used_materials.push_back(String(materialName));
  Reference<SceneNodeMesh> node(new SceneNodeMesh());
  node->mesh = mesh;
  return node;
}

Reference<SceneNodeModel> makeModel(const char* name, const Reference<SceneNodeMesh>& mesh,
                                    const Reference<SceneNodeMaterial>& material) {
  Reference<SceneNodeModel> model(new SceneNodeModel());
  model->setName(String(name));
  model->setMesh(mesh);
  // The single keyframe, at time 0 with zero position and zero angle, adds no shift or turn, so
  // the corner values in buildTestScene can be read as places in the scene.
  KeyFrame keyframe;
  keyframe.pos = Vec3d{0.0, 0.0, 0.0};
  keyframe.time = 0.0;
  keyframe.axis = Vec3d{0.0, 0.0, 1.0};
  keyframe.angle = 0.0;
  model->keyframes.push_back(keyframe);
  model->rotation = new MatrixRotation();
  Vector<Reference<SceneNodeMaterial>> materials;
  materials.push_back(material);
  model->setMaterials(materials);
  return model;
}

}  // namespace

Reference<SceneNodeRoot> buildTestScene(int32_t width, int32_t height) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());

  Reference<SceneNodeRenderSettings> settings = SceneNodeRenderSettings::getDefaults();
  settings->setBool("metropolis", false);
  settings->setBool("bidirectional", false);
  settings->setDouble("image_save_period", 10000000.0);
  // ToneMapper::update reads these two entries back by the same names to size the 8-bit picture,
  // so they must be present.
  settings->setInt("width", width);
  settings->setInt("height", height);
  settings->setBool("info_overlay", true);
  settings->setInt("super_sample_factor", 1);
  root->addChild(settings);

  Reference<SceneNodeCamera> camera(new SceneNodeCamera());
  camera->aperture_radius = 0.0001;
  camera->focus_distance = 1.0;
  camera->sensor_width = 0.035;
  camera->lens_sensor_dist = 0.03;
  // Floating-point operands matter here: 1 / 30 in integers would give 0.
  camera->exposure_duration = 1.0 / 30.0;
  camera->lens_shift_up_distance = 0.0;
  camera->lens_shift_right_distance = 0.0;
  camera->autofocus = false;
  camera->up = Vec3d{0.0, 0.0, 1.0};
  camera->forwards = Vec3d{0.0, 1.0, 0.0};
  // Above the middle of the ground's near edge (y = -2), 0.3 up, looking level along +y across the
  // square.
  camera->setPosition(Vec3d{0.0, -2.0, 0.3});
  root->addChild(camera);

  Reference<SceneNodeTonemapping> tonemapping(new SceneNodeTonemapping());
  tonemapping->tonemapping_type = TONEMAPPING_REINHARD;
  tonemapping->pre_scale = 1.0;
  tonemapping->post_scale = 1.0;
  tonemapping->burn = 6.0;
  root->addChild(tonemapping);

  // A 1 x 1 square at height 2 covering x and y from 0 to 1, so it hangs off-centre over the 4 x 4
  // ground.
  const Vec3f lightCorners[4] = {{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}};
  Reference<SceneNodeMesh> lightMesh = makeSquare(lightCorners, {0, 0, 0, 0}, "light_mat");
  root->addChild(lightMesh);

  Reference<DiffuseMaterial> lightMaterial(new DiffuseMaterial());
  lightMaterial->base_emission = constantParam(new UniformSpectrum(1e10));
  lightMaterial->emission = constantParam(new UniformSpectrum(1.0));
  lightMaterial->random_triangle_colours = false;
  lightMaterial->layer = 0;
  Reference<SceneNodeMaterial> lightMaterialNode(new SceneNodeMaterial());
  lightMaterialNode->material = lightMaterial;
  root->addChild(lightMaterialNode);
  root->addChild(makeModel("Light Object", lightMesh, lightMaterialNode));

  const Vec3f groundCorners[4] = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
  Reference<SceneNodeMesh> groundMesh = makeSquare(groundCorners, {0, 1, 2, 3}, "ground_mat");
  // The node shares its mesh by Reference, so uv data can still be added after makeSquare returns.
  // The uv indices 0 to 3 count the pairs in the order pushed: corner (-2, -2) gets uv (0, 0) and
  // corner (2, 2) gets (1, 1). With a pair removed, index 3 would point past the end.
  groundMesh->mesh->num_uv_mappings = 1;
  for (const Vec2f& uv : {Vec2f{0, 0}, Vec2f{0, 1}, Vec2f{1, 1}, Vec2f{1, 0}}) groundMesh->mesh->uv_pairs.push_back(uv);
  root->addChild(groundMesh);

  Reference<DiffuseMaterial> groundMaterial(new DiffuseMaterial());
  groundMaterial->albedo = constantParam(new RGBSpectrum(Vec3d{0.8, 0.8, 0.8}, 2.2));
  groundMaterial->random_triangle_colours = false;
  groundMaterial->layer = 0;
  Reference<SceneNodeMaterial> groundMaterialNode(new SceneNodeMaterial());
  groundMaterialNode->material = groundMaterial;
  root->addChild(groundMaterialNode);
  root->addChild(makeModel("Ground Object", groundMesh, groundMaterialNode));
  return root;
}

}  // namespace Zorvan

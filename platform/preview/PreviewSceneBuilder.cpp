/*
 * Walks a scene graph once and fills a PreviewScene with placed triangles, spheres, cutting
 * planes, a camera, flat surface colours and point lights. Geometry asks surfaceFor for a surface
 * index; the first request for a material reduces it, with whatever it refers to, to one colour
 * and one emission, and later requests are answered from a cache. Emitting geometry is also summed
 * into emitter groups on the way. These become lights only after the walk, because each strength
 * is relative to the strongest group, and the box around all geometry is likewise read only then.
 */
#include "platform/preview/PreviewSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "platform/preview/Bvh.h"
#include "platform/preview/SpectrumColours.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DiffuseTransmitter.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/material/SumMaterial.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeSectionPlane.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "sdk/scene/TransformPath.h"

namespace Preview {

namespace {

using namespace Zorvan;

constexpr Vec3 kGrey{0.6f, 0.6f, 0.6f};
constexpr Vec3 kClear{0.85f, 0.9f, 0.95f};
constexpr Vec3 kMirror{0.8f, 0.8f, 0.8f};
constexpr Vec3 kSunColour{1.0f, 0.93f, 0.82f};
constexpr Vec3 kSkyAmbient{0.2f, 0.22f, 0.26f};
// Composite materials (blends, coatings, sides) referring to one another end here.
constexpr int kMaxMaterialDepth = 16;
// Bounds the recursion of walk, so that a graph whose nodes lead back to themselves still ends.
constexpr int kMaxNodeDepth = 64;

Vec3 toVec3(const Vec3d& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// The test is v > 0 rather than v < 0 so that a NaN channel fails it and becomes 0.
Vec3 clampedColour(const Vec3& c) {
  auto unit = [](float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; };
  return {unit(c.x), unit(c.y), unit(c.z)};
}

// The Rec. 709 weights for linear RGB. They sum to 1, so a grey's luminance is its channel value.
float luminance(const Vec3& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// Only a constant can be read without evaluating anything, so a missing parameter or one of
// another type gives the fallback. The type test has to come before the cast.
double constantOr(const DisplacementParam* param, double fallback) {
  if (!param || param->getType() != DISPLACEMENT_PARAM_TYPE_CONSTANT) return fallback;
  return static_cast<const ConstantDisplacementParam&>(*param).value;
}

double constantOr(const WavelengthIndependentParam* param, double fallback) {
  if (!param || param->getType() != WAVELENGTH_INDEPENDENT_PARAM_TYPE_CONSTANT) return fallback;
  return static_cast<const ConstantWavelengthIndependentParam&>(*param).value;
}

// The emission of a kind with the common surface channels: the base emission, or the emission channel alone.
template <class Kind>
Vec3 emissionOf(const Kind& material) {
  // The fallback here is black, so a base emission that is missing or textured counts as none and
  // the emission channel decides.
  const Vec3 base = colourOfParam(material.base_emission.get(), {});
  return maxComponent(base) > 0.0f ? base : colourOfParam(material.emission.get(), {});
}

// Holds references to the graph and the scene, so both must outlive it. It is meant for a single
// run: a second would append the geometry again.
class Builder {
 public:
  Builder(const SceneNodeRoot& root, PreviewScene& scene) : root_(root), scene_(scene) {}

  void run() {
    walk(root_, 0);
    finishEmitters();
    // A quarter of the box's diagonal: a box of 3 x 4 x 12 has a diagonal of 13 and gives a reach
    // of 3.25. Where the box has no area the reach is 1.
    scene_.lightReach = sceneBox_.halfArea() > 0.0f ? 0.25f * length(sceneBox_.max - sceneBox_.min) : 1.0f;
  }

 private:
  // Running sums over the triangles of one surface: the centre and the normal are both weighted by
  // area and become a position and a direction only in finishEmitters.
  struct EmitterGroup {
    Vec3 weightedCentre;
    Vec3 normalSum;
    float area = 0.0f;
    uint32_t surface = 0;
    bool bothSides = false;
  };

  void walk(const SceneNode& node, int depth) {
    if (depth > kMaxNodeDepth) return;
    for (const Reference<SceneNode>& child : node.getChildren()) {
      if (!child) continue;
      switch (child->getType()) {
        case NODE_TYPE_CAMERA:
          // The first camera met, parents before their children, is the one used; later ones are
          // ignored.
          if (!hasCamera_) addCamera(static_cast<const SceneNodeCamera&>(*child));
          break;
        case NODE_TYPE_MODEL:
          addModel(static_cast<const SceneNodeModel&>(*child));
          break;
        case NODE_TYPE_SPHERE:
          addSphere(static_cast<const SceneNodeSphere&>(*child));
          break;
        case NODE_TYPE_SECTION_PLANE:
          addSectionPlane(static_cast<const SceneNodeSectionPlane&>(*child));
          break;
        case NODE_TYPE_BACKGROUND_SETTINGS:
          addBackground(static_cast<const SceneNodeBackgroundSettings&>(*child));
          break;
        default:
          break;
      }
      // Every child but a material is descended into, whether or not it was drawn itself.
      // Materials and meshes are taken in through the models and spheres that refer to them.
      if (child->getType() != NODE_TYPE_MATERIAL) walk(*child, depth + 1);
    }
  }

  const SceneNodeMaterial* materialNode(const SceneNode* node, uint32_t uid) const {
    // A directly bound node wins and the uid is looked up only without one. A node that is not a
    // material gives null, which later becomes the grey default surface.
    if (!node) node = root_.findNodeByUID(uid);
    return node && node->getType() == NODE_TYPE_MATERIAL ? static_cast<const SceneNodeMaterial*>(node) : nullptr;
  }
  const SceneNodeMaterial* materialNode(const MaterialNodeReference& reference) const {
    return materialNode(reference.node.get(), reference.uid);
  }

  Surface surfaceOfNode(const SceneNodeMaterial* node, int depth) const {
    return surfaceOfMaterial(node ? node->material.get() : nullptr, depth);
  }

  // Calls itself through surfaceOfNode for materials made of others, one depth further each time.
  // A missing material, or one nested too deep, is plain grey without emission. The base colour is
  // clamped at the end but the emission is not, since finishEmitters compares the emitters by
  // their real brightness.
  Surface surfaceOfMaterial(const Material* material, int depth) const {
    Surface s;
    s.baseColour = kGrey;
    if (!material || depth > kMaxMaterialDepth) return s;
    switch (material->getType()) {
      case MATERIAL_TYPE_DIFFUSE: {
        const auto& m = static_cast<const DiffuseMaterial&>(*material);
        s.baseColour = colourOfParam(m.albedo.get(), kGrey);
        s.emission = emissionOf(m);
        break;
      }
      case MATERIAL_TYPE_OREN_NAYAR: {
        const auto& m = static_cast<const OrenNayarMaterial&>(*material);
        s.baseColour = colourOfParam(m.albedo.get(), kGrey);
        s.emission = emissionOf(m);
        break;
      }
      case MATERIAL_TYPE_DIFFUSE_TRANSMITTER: {
        const auto& m = static_cast<const DiffuseTransmitter&>(*material);
        s.baseColour = colourOfParam(m.albedo.get(), kGrey);
        s.emission = emissionOf(m);
        break;
      }
      case MATERIAL_TYPE_PHONG: {
        const auto& m = static_cast<const PhongMaterial&>(*material);
        s.baseColour = colourOfParam(m.diffuse_albedo.get(), kGrey);
        s.emission = emissionOf(m);
        break;
      }
      case MATERIAL_TYPE_SPECULAR: {
        const auto& m = static_cast<const SpecularMaterial&>(*material);
        // Reflections are not traced, so an opaque specular material is shown in a flat light
        // grey. A transparent one takes the colour of its absorption layer, or a pale tint when
        // that is not constant, and lets light through.
        s.baseColour = m.transparent ? colourOfParam(m.absorption_layer_transmittance.get(), kClear) : kMirror;
        s.castsShadow = !m.transparent;
        s.emission = emissionOf(m);
        break;
      }
      case MATERIAL_TYPE_GLOSSY_TRANSPARENT: {
        const auto& m = static_cast<const GlossyTransparent&>(*material);
        s.baseColour = colourOfParam(m.absorption_layer_transmittance.get(), kClear);
        s.castsShadow = false;
        s.emission = emissionOf(m);
        break;
      }
      case MATERIAL_TYPE_DOUBLE_SIDED_THIN: {
        const auto& m = static_cast<const DoubleSidedThinMaterial&>(*material);
        const SceneNodeMaterial* front = materialNode(m.front);
        // The front side alone gives the colour; the transmittance stands in only when there is no
        // front material. The emission is the thin material's own, not that of its sides.
        s.baseColour = front ? surfaceOfNode(front, depth + 1).baseColour : colourOfParam(m.transmittance.get(), kGrey);
        s.emission = emissionOf(m);
        break;
      }
      case MATERIAL_TYPE_COATING: {
        const auto& m = static_cast<const CoatingMaterial&>(*material);
        s.baseColour = surfaceOfNode(materialNode(m.substrate), depth + 1).baseColour;
        s.emission = emissionOf(m);
        break;
      }
      case MATERIAL_TYPE_BLEND: {
        const auto& m = static_cast<const BlendMaterial&>(*material);
        const Surface a = surfaceOfNode(materialNode(m.a), depth + 1);
        const Surface b = surfaceOfNode(materialNode(m.b), depth + 1);
        const double amount = constantOr(m.blend.get(), 0.5);
        // The share of b, held to 0 to 1, with NaN becoming 0. An amount of 0.25 gives three
        // quarters of a and one quarter of b; a blend that is not constant counts as half and
        // half.
        const auto t = static_cast<float>(amount > 0.0 ? std::min(amount, 1.0) : 0.0);
        s.baseColour = a.baseColour * (1.0f - t) + b.baseColour * t;
        s.emission = a.emission * (1.0f - t) + b.emission * t;
        // The mixture blocks light if either part does, but vanishes only if both parts are
        // invisible.
        s.castsShadow = a.castsShadow || b.castsShadow;
        s.invisible = a.invisible && b.invisible;
        break;
      }
      case MATERIAL_TYPE_SUM: {
        const auto& m = static_cast<const SumMaterial&>(*material);
        Vec3 colour;
        float total = 0.0f;
        // The colour is a weighted mean while the emission is a weighted sum. With weights 1 and
        // 3, reds of 0.2 and 0.6 give (0.2 + 1.8) / 4 = 0.5, but emissions of 1 and 1 give 4. A
        // part without a weight counts as 1, and a negative or non-finite weight as 0.
        for (uint64_t i = 0; i < m.material_nodes.size(); ++i) {
          const double w = i < m.weights.size() ? constantOr(m.weights[i].get(), 1.0) : 1.0;
          const float weight = w > 0.0 && std::isfinite(w) ? static_cast<float>(w) : 0.0f;
          const uint32_t uid = i < m.material_uids.size() ? m.material_uids[i] : SceneNode::NO_UID;
          const Surface part = surfaceOfNode(materialNode(m.material_nodes[i].get(), uid), depth + 1);
          colour += part.baseColour * weight;
          s.emission += part.emission * weight;
          total += weight;
        }
        // With no positive weight the colour stays grey, which also avoids dividing by zero.
        if (total > 0.0f) s.baseColour = colour * (1.0f / total);
        break;
      }
      case MATERIAL_TYPE_EXIT_PORTAL:
      case MATERIAL_TYPE_NULL:
        s.invisible = true;
        break;
      default:
        break;
    }
    s.baseColour = clampedColour(s.baseColour);
    return s;
  }

  // The camera flag is part of the key because it is stored in the surface: one material used by a
  // visible and a hidden model needs two surfaces. A null node is a valid key too and stands for
  // the default grey.
  uint32_t surfaceFor(const SceneNodeMaterial* node, bool invisibleToCamera) {
    const auto key = std::make_pair(node, invisibleToCamera);
    const auto found = surfaceIndex_.find(key);
    if (found != surfaceIndex_.end()) return found->second;
    Surface surface = surfaceOfNode(node, 0);
    surface.invisibleToCamera = invisibleToCamera;
    const auto index = static_cast<uint32_t>(scene_.surfaces.size());
    scene_.surfaces.push_back(surface);
    // Pushed in step with scene_.surfaces, so that one index serves both lists.
    emitsBothSides_.push_back(node && node->material && node->material->backface_emit);
    surfaceIndex_.emplace(key, index);
    return index;
  }

  bool emits(uint32_t surface) const { return maxComponent(scene_.surfaces[surface].emission) > 0.0f; }

  // Adds the model's mesh in world space and one emitter group for each emitting surface on it. A
  // model without a mesh, or one that cannot be placed, adds nothing.
  void addModel(const SceneNodeModel& model) {
    const SceneNode* geometry = model.geometry ? model.geometry.get() : root_.findNodeByUID(model.geometry_uid);
    if (!geometry || geometry->getType() != NODE_TYPE_MESH) return;
    const Mesh* mesh = static_cast<const SceneNodeMesh*>(geometry)->mesh.get();
    if (!mesh) return;
    TransformPath path;
    try {
      model.buildTransformPath(path);
    } catch (...) {
      // No rotation, or keys that form no path: the renderer could not place it either.
      return;
    }

    // The bound nodes and the uids are parallel lists that may differ in length, so the longer one
    // counts. With 2 nodes and 3 uids, slots 0 to 2 are the model's materials and slot 3 the
    // default, which a material index of 7 is also clamped to.
    const uint64_t materialCount = std::max<uint64_t>(model.materials.size(), model.material_uids.size());
    std::vector<uint32_t> surfaceOfIndex(materialCount + 1);
    for (uint64_t i = 0; i < materialCount; ++i) {
      const SceneNode* bound = i < model.materials.size() ? model.materials[i].get() : nullptr;
      const uint32_t uid = i < model.material_uids.size() ? model.material_uids[i] : SceneNode::NO_UID;
      surfaceOfIndex[i] = surfaceFor(materialNode(bound, uid), model.invisible_to_camera);
    }
    // Indices beyond the model's materials get the default surface, kept in the last slot.
    surfaceOfIndex[materialCount] = surfaceFor(nullptr, model.invisible_to_camera);

    std::vector<Vec3> world(mesh->verts.size());
    for (uint64_t i = 0; i < mesh->verts.size(); ++i) {
      const Vec3f& v = mesh->verts[i];
      // The fourth component is 1 because these are points, which a translation must move.
      const Vec4f p = path.transformPoint(Vec4f{v.x, v.y, v.z, 1.0f}, 0.0);
      world[i] = {p.x, p.y, p.z};
    }
    // Local to this call, so one emitting material on two models makes a light at each of them
    // instead of a single one in between.
    std::map<uint32_t, EmitterGroup> groups;
    auto addTriangle = [&](uint32_t i0, uint32_t i1, uint32_t i2, uint32_t materialIndex) {
      // A triangle naming a vertex the mesh does not have is dropped before anything is read
      // through its indices.
      if (i0 >= world.size() || i1 >= world.size() || i2 >= world.size()) return;
      const uint32_t surface = surfaceOfIndex[std::min<uint64_t>(materialIndex, materialCount)];
      const Triangle triangle{world[i0], world[i1], world[i2], surface};
      scene_.triangles.push_back(triangle);
      sceneBox_.grow(triangle.a);
      sceneBox_.grow(triangle.b);
      sceneBox_.grow(triangle.c);
      if (!emits(surface)) return;
      // Half the cross product of two edges: its length is the triangle's area and its direction
      // follows the winding. Edges (2, 0, 0) and (0, 2, 0) give (0, 0, 2), an area of 2.
      const Vec3 areaNormal = cross(triangle.b - triangle.a, triangle.c - triangle.a) * 0.5f;
      const float area = length(areaNormal);
      EmitterGroup& group = groups[surface];
      group.surface = surface;
      // The centroid is a third of the corner sum; times the area, that makes area / 3.
      group.weightedCentre += (triangle.a + triangle.b + triangle.c) * (area / 3.0f);
      group.normalSum += areaNormal;
      group.area += area;
    };
    for (const Mesh::Triangle& t : mesh->triangles)
      addTriangle(t.vertex_indices[0], t.vertex_indices[1], t.vertex_indices[2], t.material_index);
    // Split along the diagonal from corner 0 to corner 2. Both halves keep the quad's winding, so
    // their normals add up instead of cancelling.
    for (const Mesh::Quad& q : mesh->quads) {
      addTriangle(q.vertex_indices[0], q.vertex_indices[1], q.vertex_indices[2], q.material_index);
      addTriangle(q.vertex_indices[0], q.vertex_indices[2], q.vertex_indices[3], q.material_index);
    }
    for (auto& [surface, group] : groups) {
      group.bothSides = emitsBothSides_[surface];
      emitterGroups_.push_back(group);
    }
  }

  void addSphere(const SceneNodeSphere& sphere) {
    // The first key places the sphere; without keys it sits at the origin.
    const Vec3 centre = sphere.keyframes.empty() ? Vec3{} : toVec3(sphere.keyframes[0].pos);
    const auto radius = static_cast<float>(std::fabs(sphere.radius));
    // The negated test refuses zero, and the finite test refuses NaN and infinity, which would
    // spoil the scene's box.
    if (!std::isfinite(radius) || !(radius > 0.0f)) return;
    const uint32_t surface = surfaceFor(materialNode(sphere.material.get(), sphere.material_uid), false);
    scene_.spheres.push_back({centre, radius, surface});
    const Vec3 r{radius, radius, radius};
    sceneBox_.grow(centre - r);
    sceneBox_.grow(centre + r);
    if (emits(surface)) {
      const float area = 4.0f * std::numbers::pi_v<float> * radius * radius;
      // The centre is multiplied by the area because finishEmitters divides by it, as it does for
      // the sums of a mesh.
      emitterGroups_.push_back({centre * area, {}, area, surface, true});
    }
  }

  void addSectionPlane(const SceneNodeSectionPlane& plane) {
    const Vec3 normal = normalised(toVec3(plane.normal));
    // Written as a negation so that a normal of NaN is refused along with one of zero length.
    if (!plane.enabled || !plane.cull_geometry || !(dot(normal, normal) > 0.0f)) return;
    scene_.sectionPlanes.push_back({toVec3(plane.point), normal});
  }

  void addCamera(const SceneNodeCamera& camera) {
    hasCamera_ = true;
    Vec3d position, forwards, up;
    camera.getPositionAndDirections(position, forwards, up);
    Camera& c = scene_.camera;
    c.position = toVec3(position);
    c.forwards = normalised(toVec3(forwards));
    if (!(dot(c.forwards, c.forwards) > 0.0f)) c.forwards = {0.0f, 1.0f, 0.0f};
    c.right = normalised(cross(c.forwards, toVec3(up)));
    // The cross product vanishes when up is parallel to forwards, so z and then x are tried in its
    // place. Looking along (0, 0, 1) with the same up, only x works: right becomes (0, 1, 0) and
    // up (1, 0, 0).
    if (!(dot(c.right, c.right) > 0.0f)) c.right = normalised(cross(c.forwards, {0.0f, 0.0f, 1.0f}));
    if (!(dot(c.right, c.right) > 0.0f)) c.right = normalised(cross(c.forwards, {1.0f, 0.0f, 0.0f}));
    // Computed afresh because the camera's own up need not be at a right angle to forwards, and
    // the frame has to be orthonormal.
    c.up = cross(c.right, c.forwards);

    auto finiteOr = [](double value, float fallback) {
      return std::isfinite(value) ? static_cast<float>(value) : fallback;
    };
    switch (camera.camera_type) {
      case SceneNodeCamera::CAMERA_TYPE_ORTHOGRAPHIC:
        c.projection = Camera::Projection::Orthographic;
        c.halfWidth = finiteOr(camera.sensor_width * 0.5, 0.0f);
        c.shiftRight = finiteOr(camera.lens_shift_right_distance, 0.0f);
        c.shiftUp = finiteOr(camera.lens_shift_up_distance, 0.0f);
        break;
      case SceneNodeCamera::CAMERA_TYPE_SPHERICAL:
        c.projection = Camera::Projection::Spherical;
        break;
      default: {
        c.projection = Camera::Projection::Perspective;
        const double distance = camera.lens_sensor_dist;
        // Dividing by the lens distance brings the sizes onto the plane one unit ahead: a sensor
        // 0.036 wide at 0.05 gives 0.018 / 0.05 = 0.36. A distance of zero gives no finite value,
        // so the width falls back to 0 here and to 0.5 below.
        c.halfWidth = finiteOr(camera.sensor_width * 0.5 / distance, 0.0f);
        c.shiftRight = finiteOr(camera.lens_shift_right_distance / distance, 0.0f);
        c.shiftUp = finiteOr(camera.lens_shift_up_distance / distance, 0.0f);
        break;
      }
    }
    if (!(c.halfWidth > 0.0f)) c.halfWidth = 0.5f;
  }

  void addBackground(const SceneNodeBackgroundSettings& settings) {
    const Material* material = settings.background_material.get();
    if (!material) return;
    if (material->getType() == MATERIAL_TYPE_SUNSKY) {
      const auto& sunSky = static_cast<const SunSkyMaterial&>(*material);
      const Vec3 direction = normalised(toVec3(sunSky.sundir));
      // A sun direction of zero length is replaced by straight up, as the scene needs a unit
      // vector.
      scene_.sunDirection = dot(direction, direction) > 0.0f ? direction : Vec3{0.0f, 0.0f, 1.0f};
      scene_.sunColour = kSunColour;
      scene_.sky = sunSky.enable_sky;
      scene_.ambient = sunSky.enable_sky ? kSkyAmbient : scene_.ambient;
      return;
    }
    const Vec3 emission = surfaceOfMaterial(material, 0).emission;
    // A background that gives off nothing leaves the scene's default background and ambient light
    // as they are.
    if (!(maxComponent(emission) > 0.0f)) return;
    // Only scaled down, never up: (4, 2, 1) becomes (1, 0.5, 0.25), keeping its hue, while a
    // background already within 1 stays as it is.
    scene_.background = emission * (1.0f / std::max(1.0f, maxComponent(emission)));
    scene_.ambient = scene_.background * 0.35f;
  }

  // Each emitting surface of a model (or each emitting sphere) lights the scene from its centre, the brightest
  // at strength 1 and the others by their share of its power (luminance times area).
  void finishEmitters() {
    float strongest = 0.0f;
    for (const EmitterGroup& g : emitterGroups_)
      strongest = std::max(strongest, luminance(scene_.surfaces[g.surface].emission) * g.area);
    // Without a positive, finite strongest power there is nothing to measure the others against,
    // and no light is made.
    if (!(strongest > 0.0f) || !std::isfinite(strongest)) return;
    for (const EmitterGroup& g : emitterGroups_) {
      if (!(g.area > 0.0f)) continue;
      const Vec3 emission = scene_.surfaces[g.surface].emission;
      PointEmitter e;
      e.position = g.weightedCentre * (1.0f / g.area);
      // Emitters whose faces point every way (closed shapes) light every side.
      const bool flat = length(g.normalSum) > 0.5f * g.area;
      e.normal = g.bothSides || !flat ? Vec3{} : normalised(g.normalSum);
      // Hue and strength are kept apart: the colour's brightest channel is 1, and powers of 8 and
      // 2 give strengths of 1 and 0.25. The division is sound because only surfaces with a
      // positive emission form groups.
      e.colour = emission * (1.0f / maxComponent(emission));
      e.strength = luminance(emission) * g.area / strongest;
      scene_.emitters.push_back(e);
    }
  }

  const SceneNodeRoot& root_;
  PreviewScene& scene_;
  bool hasCamera_ = false;
  Box sceneBox_;
  // The node addresses serve only as identities within one build.
  std::map<std::pair<const SceneNodeMaterial*, bool>, uint32_t> surfaceIndex_;
  std::vector<EmitterGroup> emitterGroups_;
  // By surface: its material emits from the back of its faces too.
  std::vector<bool> emitsBothSides_;
};

}  // namespace

// The caller puts the fallback sizes into width and height beforehand; a value is overwritten only
// by a usable setting, and each of the two is judged by itself.
void pictureSizeOf(const SceneNodeRoot& root, uint32_t& width, uint32_t& height) {
  const SceneNodeRenderSettings* settings = root.findRenderSettings();
  if (!settings) return;
  auto read = [&](const char* key, uint32_t& out) {
    try {
      if (!settings->hasSetting(String(key))) return;
      const int32_t value = settings->getInt(String(key));
      if (value > 0) out = static_cast<uint32_t>(value);
    } catch (...) {
      // A setting of another kind counts as missing.
    }
  };
  read("width", width);
  read("height", height);
}

PreviewScene buildPreviewScene(const SceneNodeRoot& root, uint32_t width, uint32_t height) {
  PreviewScene scene;
  scene.width = width;
  scene.height = height;
  Builder(root, scene).run();
  return scene;
}

}  // namespace Preview

/*
 * Casts camera rays into a scene of triangles and spheres and shades what they meet. The
 * constructor prepares the triangles, the hierarchy and the offset for shadow rays; the drawing
 * methods are const and only read them, which lets several threads share one renderer. For each
 * sample, a picture position becomes a ray, the closest visible hit is lit by ambient light, sun
 * and emitters through shadow rays, and the result is encoded for display. Rendering averages such
 * samples per raster cell, so the mean is taken over display values, not linear ones.
 */
#include "platform/preview/PreviewRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>

namespace Preview {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The sky's colours, linear.
constexpr Vec3 kZenith{0.18f, 0.32f, 0.65f};
constexpr Vec3 kHorizon{0.62f, 0.7f, 0.8f};
constexpr Vec3 kGround{0.2f, 0.19f, 0.18f};

// One positive component is enough. Such surfaces show their own colour in sample() and cast no
// shadow in passes().
bool emits(const Surface& surface) { return maxComponent(surface.emission) > 0.0f; }

// Subtracts in double and narrows last, so a large sample number keeps the digits after its point.
float fraction(double value) { return static_cast<float>(value - std::floor(value)); }

}  // namespace

// Clamps each component to 0 to 1 and applies a 2.2 gamma: linear 0.5 becomes about 0.73. Negative
// values and NaN give 0.
Vec3 displayColour(const Vec3& linear) {
  auto encode = [](float v) { return v > 0.0f ? std::pow(std::min(v, 1.0f), 1.0f / 2.2f) : 0.0f; };
  return {encode(linear.x), encode(linear.y), encode(linear.z)};
}

// Boxes go in as all triangles, then all spheres. closestHit() relies on that order to tell from a
// primitive's number which kind it is.
PreviewRenderer::PreviewRenderer(PreviewScene scene) : scene_(std::move(scene)) {
  std::vector<Box> boxes;
  boxes.reserve(scene_.triangles.size() + scene_.spheres.size());
  triangles_.reserve(scene_.triangles.size());
  Box sceneBox;
  for (const Triangle& t : scene_.triangles) {
    // Stored as one corner and two edges, the form the intersection test needs, so the edges are
    // not worked out again for each ray.
    triangles_.push_back({t.a, t.b - t.a, t.c - t.a, t.surface});
    Box box;
    box.grow(t.a);
    box.grow(t.b);
    box.grow(t.c);
    boxes.push_back(box);
  }
  for (const Sphere& s : scene_.spheres) {
    const Vec3 r{s.radius, s.radius, s.radius};
    boxes.push_back({s.centre - r, s.centre + r});
  }
  // The span is measured in double precision over every surface, those whose float box overflows included.
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const Box& box : boxes) {
    // An overflowing box is kept out of sceneBox, since it would make the shadow offset infinite.
    if (std::isfinite(box.halfArea())) sceneBox.grow(box);
    const float lows[3] = {box.min.x, box.min.y, box.min.z}, highs[3] = {box.max.x, box.max.y, box.max.z};
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], double(lows[k]));
      high[k] = std::max(high[k], double(highs[k]));
    }
  }
  bvh_.build(boxes);
  // Without a finite box of some area, the scene counts as one unit in size.
  const float size = sceneBox.halfArea() > 0.0f ? length(sceneBox.max - sceneBox.min) : 1.0f;
  if (!boxes.empty())
    span_ = std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                      (high[2] - low[2]) * (high[2] - low[2]));
  // The offset follows the scene's scale: a diagonal of 50 gives 0.005. Diagonals below 0.01 get
  // the minimum of 1e-6.
  epsilon_ = std::max(1e-4f * size, 1e-6f);
}

// Sample 0 is the middle of the pixel, (0.5, 0.5); sample 1 is about (0.255, 0.070). A position
// depends on n alone, so a later pass can carry on from where an earlier one stopped.
void PreviewRenderer::samplePosition(uint32_t n, float& x, float& y) {
  // The R2 sequence, from the plastic number.
  constexpr double g = 1.32471795724474602596;
  x = fraction(0.5 + n / g);
  y = fraction(0.5 + n / (g * g));
}

// Takes x and y in pixels of the scene's picture, from the top left corner; values outside the
// picture work too, as a raster's border needs.
Ray PreviewRenderer::cameraRay(float x, float y) const {
  const Camera& c = scene_.camera;
  // At least 1, because both sizes are divided by.
  const float width = static_cast<float>(std::max<uint32_t>(scene_.width, 1));
  const float height = static_cast<float>(std::max<uint32_t>(scene_.height, 1));
  if (c.projection == Camera::Projection::Spherical) {
    // The width spans the full circle, with forwards in the middle column; the height runs from
    // straight up at y = 0 to straight down.
    const float azimuth = (x / width - 0.5f) * 2.0f * kPi;
    const float elevation = (0.5f - y / height) * kPi;
    const Vec3 level = c.forwards * std::cos(azimuth) + c.right * std::sin(azimuth);
    return {c.position, normalised(level * std::cos(elevation) + c.up * std::sin(elevation))};
  }
  const float u = (2.0f * x / width - 1.0f) * c.halfWidth + c.shiftRight;
  // The sign turns because y grows downwards, and height / width keeps pixels square: at 640 by
  // 480 with halfWidth 0.5, the top edge lies at 0.375 before the shift.
  const float v = (1.0f - 2.0f * y / height) * c.halfWidth * (height / width) + c.shiftUp;
  // Parallel rays differ in origin only. Forwards is passed on as it is, so it must already have
  // unit length.
  if (c.projection == Camera::Projection::Orthographic) return {c.position + c.right * u + c.up * v, c.forwards};
  return {c.position, normalised(c.forwards + c.right * u + c.up * v)};
}

// A surface hidden from the camera alone can still cast a shadow; an invisible one does neither.
bool PreviewRenderer::passes(const Surface& surface, RayKind kind) const {
  if (surface.invisible) return false;
  if (kind == RayKind::Camera) return !surface.invisibleToCamera;
  // Emitters do not shadow the light they give, nor do clear surfaces.
  return surface.castsShadow && !emits(surface);
}

// Being behind one plane is enough to be cut, and points exactly on a plane stay. Only the sign
// counts, so the normals need no unit length.
bool PreviewRenderer::isCut(const Vec3& point) const {
  for (const SectionPlane& plane : scene_.sectionPlanes)
    if (dot(point - plane.point, plane.normal) < 0.0f) return true;
  return false;
}

// tMax is a copy that shrinks with each accepted hit, so the last hit written is the closest. On a
// miss, hit is left untouched.
bool PreviewRenderer::closestHit(const Ray& ray, float tMax, RayKind kind, Hit& hit) const {
  const auto triangleCount = static_cast<uint32_t>(triangles_.size());
  auto accept = [&](float t, uint32_t surface, float limit) {
    // The negated test also refuses a NaN distance. A surface number outside the list makes the
    // primitive count as missed.
    if (!(t > 0.0f) || t >= limit || surface >= scene_.surfaces.size()) return false;
    if (!passes(scene_.surfaces[surface], kind)) return false;
    // Tested per point, so a primitive that straddles a section plane loses only the part behind
    // it.
    return !isCut(ray.origin + ray.direction * t);
  };
  auto intersect = [&](uint32_t primitive, float& limit) {
    if (primitive < triangleCount) {
      // Moeller and Trumbore.
      const PreparedTriangle& tri = triangles_[primitive];
      const Vec3 p = cross(ray.direction, tri.edge2);
      const float det = dot(tri.edge1, p);
      // Zero means the ray runs parallel to the triangle. Either sign goes on, so triangles are
      // hit from both sides.
      if (det == 0.0f || !std::isfinite(det)) return false;
      const float inv = 1.0f / det;
      const Vec3 s = ray.origin - tri.a;
      const float u = dot(s, p) * inv;
      if (u < 0.0f || u > 1.0f) return false;
      const Vec3 q = cross(s, tri.edge1);
      const float v = dot(ray.direction, q) * inv;
      // u and v weigh the second and third corner; the first gets 1 - u - v, which must not be
      // negative.
      if (v < 0.0f || u + v > 1.0f) return false;
      const float t = dot(tri.edge2, q) * inv;
      if (!accept(t, tri.surface, limit)) return false;
      limit = t;
      // Follows the order of the corners, not the ray; sample() turns it towards the viewer.
      hit = {t, normalised(cross(tri.edge1, tri.edge2)), tri.surface};
      return true;
    }
    const Sphere& sphere = scene_.spheres[primitive - triangleCount];
    const Vec3 oc = ray.origin - sphere.centre;
    // Half the usual linear term, so the roots are -b - root and -b + root. A ray aimed from 5
    // away at a sphere of radius 1 has b = -5, c = 24 and root 1, which gives hits at 4 and 6.
    const float b = dot(oc, ray.direction);
    const float c = dot(oc, oc) - sphere.radius * sphere.radius;
    const float discriminant = b * b - c;
    if (!(discriminant >= 0.0f)) return false;
    const float root = std::sqrt(discriminant);
    // The near side first; the far side when the near one is behind the ray or cut away.
    for (const float t : {-b - root, -b + root}) {
      // Going on to the far root shows the inside of a sphere whose near side is cut open.
      if (!accept(t, sphere.surface, limit)) continue;
      limit = t;
      hit = {t, normalised(ray.origin + ray.direction * t - sphere.centre), sphere.surface};
      return true;
    }
    return false;
  };
  return bvh_.closestHit(ray, tMax, intersect);
}

// Only what lies nearer than distance counts, so surfaces beyond a light do not darken it.
bool PreviewRenderer::occluded(const Vec3& origin, const Vec3& direction, float distance) const {
  Hit hit;
  return closestHit({origin, direction}, distance, RayKind::Shadow, hit);
}

// Expects the normal on the viewer's side and returns linear light, which the caller multiplies by
// the surface's colour.
Vec3 PreviewRenderer::lightAt(const Vec3& point, const Vec3& normal, const Vec3& viewDirection) const {
  // Lifted off the surface so that shadow rays do not hit the surface they start from.
  const Vec3 origin = point + normal * epsilon_;
  // Ambient light is a little stronger where the surface faces the viewer, so shapes read without lights.
  Vec3 light = scene_.ambient * (0.5f + 0.5f * std::max(0.0f, -dot(normal, viewDirection)));
  if (maxComponent(scene_.sunColour) > 0.0f) {
    // sunDirection points from the scene to the sun. The cosine is tested first, which spares
    // surfaces turned away a shadow ray.
    const float cosine = dot(normal, scene_.sunDirection);
    if (cosine > 0.0f && !occluded(origin, scene_.sunDirection, INFINITY)) light += scene_.sunColour * cosine;
  }
  const float reach2 = scene_.lightReach * scene_.lightReach;
  for (const PointEmitter& emitter : scene_.emitters) {
    const Vec3 towards = emitter.position - origin;
    const float distance2 = dot(towards, towards);
    // A light exactly at the point has no direction to normalise.
    if (!(distance2 > 0.0f)) continue;
    const float distance = std::sqrt(distance2);
    const Vec3 l = towards * (1.0f / distance);
    const float cosine = dot(normal, l);
    if (cosine <= 0.0f) continue;
    // A zero normal marks an emitter that shines equally in all directions; any other shines on
    // its front side only, weakening towards the edge.
    const float emitterCosine = dot(emitter.normal, emitter.normal) > 0.0f ? -dot(emitter.normal, l) : 1.0f;
    if (emitterCosine <= 0.0f) continue;
    // Stops just short of the emitter, so geometry at its very position does not block it.
    if (occluded(origin, l, distance * (1.0f - 1e-4f))) continue;
    // The fall-off never exceeds 1, even close up. With a reach of 100, it is a half at distance
    // 100 and a fifth at 200.
    light += emitter.colour * (emitter.strength * cosine * emitterCosine * reach2 / (reach2 + distance2));
  }
  return light;
}

// The direction has unit length and z points up, so height runs from 0 to 1 above the horizon: at
// 0.25 the sky is three quarters horizon and one quarter zenith. The colour is linear.
Vec3 PreviewRenderer::backgroundSeen(const Vec3& direction) const {
  if (!scene_.sky) return scene_.background;
  const float height = direction.z;
  if (height < 0.0f) return kGround;
  return kHorizon * (1.0f - height) + kZenith * height;
}

Vec3 PreviewRenderer::sample(float x, float y) const {
  const Ray ray = cameraRay(x, y);
  Hit hit;
  if (!closestHit(ray, INFINITY, RayKind::Camera, hit)) return displayColour(backgroundSeen(ray.direction));
  const Surface& surface = scene_.surfaces[hit.surface];
  // An emitter shows its own colour, its brightest component at full strength.
  if (emits(surface)) return displayColour(surface.emission * (1.0f / std::max(1.0f, maxComponent(surface.emission))));
  // Both sides of a surface are lit alike: the normal turns towards the viewer.
  const Vec3 normal = dot(hit.normal, ray.direction) > 0.0f ? -hit.normal : hit.normal;
  const Vec3 point = ray.origin + ray.direction * hit.t;
  return displayColour(surface.baseColour * lightAt(point, normal, ray.direction));
}

// Replaces rgb with three floats per cell, rows from the top. Passing the number of samples
// already taken as firstSample yields new positions that can be averaged with earlier passes.
void PreviewRenderer::render(const Raster& raster, uint32_t firstSample, uint32_t samples, std::vector<float>& rgb,
                             unsigned threads) const {
  rgb.assign(static_cast<size_t>(raster.columns) * raster.rows * 3, 0.0f);
  // The buffer already has its full size here, so no samples means a black picture.
  if (samples == 0) return;
  std::vector<std::pair<float, float>> offsets(samples);
  for (uint32_t s = 0; s < samples; ++s) samplePosition(firstSample + s, offsets[s].first, offsets[s].second);
  const float weight = 1.0f / static_cast<float>(samples);
  // Each stripe takes every step-th row, which spreads costly areas over the threads. No two
  // stripes write the same row, so no lock is needed.
  auto renderRows = [&](unsigned first, unsigned step) {
    for (uint32_t row = first; row < raster.rows; row += step)
      for (uint32_t column = 0; column < raster.columns; ++column) {
        Vec3 sum;
        for (const auto& [dx, dy] : offsets)
          sum +=
              sample((column + dx) * raster.pixelSize - raster.border, (row + dy) * raster.pixelSize - raster.border);
        float* out = rgb.data() + (static_cast<size_t>(row) * raster.columns + column) * 3;
        out[0] = sum.x * weight;
        out[1] = sum.y * weight;
        out[2] = sum.z * weight;
      }
  };
  // Asking for 0 threads gives one, and there are never more stripes than rows.
  threads = std::clamp<unsigned>(threads, 1, std::max<uint32_t>(raster.rows, 1));
  std::vector<std::thread> workers;
  unsigned started = 1;
  try {
    // Stripe 0 is kept for the calling thread. If thread 5 of 8 fails to start, started stays at
    // 5, and this thread draws stripes 0, 5, 6 and 7.
    for (; started < threads; ++started) workers.emplace_back(renderRows, started, threads);
  } catch (...) {
    // Stripes whose thread could not start are drawn here.
  }
  renderRows(0, threads);
  for (unsigned t = started; t < threads; ++t) renderRows(t, threads);
  // The workers hold references to locals and to rgb, so all must end before the return;
  // destroying a thread that was not joined would also terminate the program.
  for (std::thread& worker : workers) worker.join();
}

// One cell per scene pixel and no border, beginning with sample 0.
std::vector<float> PreviewRenderer::renderPicture(uint32_t samples, unsigned threads) const {
  std::vector<float> rgb;
  render({scene_.width, scene_.height, 1.0f, 0.0f}, 0, samples, rgb, threads);
  return rgb;
}

}  // namespace Preview

// The preview ray caster: one camera ray per sample, the closest surface it meets (past the section planes), that
// surface's base colour lit by the ambient light, the sun and the emitters (each with a shadow ray), and the
// result as a display colour (gamma 2.2, each component 0 to 1). Every number depends only on the scene and the
// sample, so a picture comes out the same on every run and with any number of threads.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/preview/Bvh.h"
#include "platform/preview/PreviewScene.h"

namespace Preview {

// Which pixels a picture holds, in the camera's picture coordinates (pixels of scene.width x scene.height, (0, 0)
// the top-left corner): column c, row r covers the square from ((c, r) x pixelSize - border) on. A border
// beyond the picture continues the projection.
struct Raster {
  uint32_t columns = 0;
  uint32_t rows = 0;
  float pixelSize = 1.0f;
  float border = 0.0f;
};

class PreviewRenderer {
 public:
  explicit PreviewRenderer(PreviewScene scene);

  const PreviewScene& scene() const { return scene_; }
  // The length of the diagonal of the box around the scene's surfaces (1 for a scene without any), in double
  // precision: it may be more than a float holds.
  double span() const { return span_; }

  // The display colour seen through the picture point (x, y), in the scene's picture coordinates.
  Vec3 sample(float x, float y) const;

  // Where sample n of a pixel lies inside it, each coordinate in [0, 1): the centre first, then a
  // low-discrepancy sequence.
  static void samplePosition(uint32_t n, float& x, float& y);

  // Each pixel of the raster, row by row and three floats each, becomes the mean of its samples firstSample to
  // firstSample + samples - 1; rows are shared among up to `threads` threads.
  void render(const Raster& raster, uint32_t firstSample, uint32_t samples, std::vector<float>& rgb,
              unsigned threads = 1) const;
  // The scene's own picture, width x height.
  std::vector<float> renderPicture(uint32_t samples, unsigned threads = 1) const;

 private:
  struct Hit {
    float t = 0.0f;
    Vec3 normal;
    uint32_t surface = 0;
  };
  enum class RayKind { Camera, Shadow };

  Ray cameraRay(float x, float y) const;
  bool closestHit(const Ray& ray, float tMax, RayKind kind, Hit& hit) const;
  bool passes(const Surface& surface, RayKind kind) const;
  bool isCut(const Vec3& point) const;
  bool occluded(const Vec3& origin, const Vec3& direction, float distance) const;
  Vec3 lightAt(const Vec3& point, const Vec3& normal, const Vec3& viewDirection) const;
  Vec3 backgroundSeen(const Vec3& direction) const;

  struct PreparedTriangle {
    Vec3 a, edge1, edge2;
    uint32_t surface;
  };

  PreviewScene scene_;
  std::vector<PreparedTriangle> triangles_;
  Bvh bvh_;
  float epsilon_ = 1e-4f;
  double span_ = 1.0;
};

// A linear colour as it is shown: clamped to [0, 1] and gamma 2.2 encoded.
Vec3 displayColour(const Vec3& linear);

}  // namespace Preview

/*
 * Answers a hit's service calls from preset fields of the same record instead of computing
 * anything from the scene.
 */
#include "platform/host/VolumeData.h"

Vector VolumeData::TextureCoordinates(LONG /*hitId*/, const Ray* /*r*/, const LVector& /*point*/,
                                      const LVector& /*normal*/) const {
  return hostUvw;
}

void VolumeData::SimpleLighting(Vector* diffuse, Vector* specular) const {
  if (diffuse) *diffuse = hostDiffuse;
  if (specular) *specular = hostSpecular;
}

Vector VolumeData::TraceRay(const Ray* r, LReal maxDistance) {
  if (!r) return Vector();
  // Stores a copy of the ray, so the caller may reuse its own afterwards.
  hostTraces.push_back({*r, maxDistance});
  return hostTraceColour;
}

/*
 * Widens a host vector to double, optionally swapping y and z.
 */
#include "source/export/VectorConversion.h"

Vec3d toZorvanVector(const Vector& v, bool exchangeYZ) {
  if (exchangeYZ) return Vec3d{double(v.x), double(v.z), double(v.y)};
  return Vec3d{double(v.x), double(v.y), double(v.z)};
}

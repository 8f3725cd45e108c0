#include "source/command/LightLayerColour.h"

#include <cmath>

namespace {

constexpr float kInverseGamma = 0.45454547f;
constexpr float kGamma = 2.2f;

// One channel without its gamma, scaled by the channel's white weight.
float linearChannel(float whiteWeight, float value) {
  return std::pow(std::pow(whiteWeight, kInverseGamma) * value, kGamma);
}

// The sum of the three products, in this order.
float row(float a, float b, float c, float r, float g, float bl) {
  float sum = 0.0f;
  sum += a * r;
  sum += b * g;
  sum += c * bl;
  return sum;
}

}  // namespace

Vec3d lightLayerXyz(const Vector& colour, Real brightness) {
  const float r = linearChannel(1.2047844f, colour.x);
  const float g = linearChannel(0.9483006f, colour.y);
  const float b = linearChannel(0.9088428f, colour.z);
  const float x = row(0.4124564f, 0.3575761f, 0.1804375f, r, g, b);
  const float y = row(0.2126729f, 0.7151522f, 0.0721750f, r, g, b);
  const float z = row(0.0193339f, 0.1191920f, 0.9503041f, r, g, b);
  const double v = double(brightness);
  return Vec3d{double(x) * v, double(y) * v, double(z) * v};
}

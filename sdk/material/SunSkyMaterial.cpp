/*
 * Writes the sun-and-sky settings as a flat run of elements one level below the given depth. Each
 * is written even at its default value, and the write options have no influence on the result.
 */
#include "sdk/material/SunSkyMaterial.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void SunSkyMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeVec3Element(stream, depth + 1, "sundir", sundir);
  writeDoubleElement(stream, depth + 1, "turbidity", turbidity);
  writeBoolElement(stream, depth + 1, "extra_atmospheric", extra_atmospheric);
  writeBoolElement(stream, depth + 1, "enable_sky", enable_sky);
  writeLayerElement(stream, depth + 1, "sun_layer", sun_layer);
  writeLayerElement(stream, depth + 1, "sky_layer", sky_layer);
  writeStringElement(stream, depth + 1, "model", model);
}

}  // namespace Zorvan

/*
 * Copies, compares and writes an emission scale as XML, with a bound material node taking
 * precedence over the stored uid.
 */
#include "sdk/scene/EmissionScale.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

namespace {

const char* measureText(int32_t measure) {
  switch (measure) {
    case EmissionScale::LUMINOUS_FLUX:
      return "luminous_flux";
    case EmissionScale::LUMINOUS_INTENSITY:
      return "luminous_intensity";
    case EmissionScale::LUMINANCE:
      return "luminance";
    case EmissionScale::LUMINOUS_EMITTANCE:
      return "luminous_emittance";
    default:
      return "";
  }
}

}  // namespace

Reference<EmissionScale> EmissionScale::clone() const {
  Reference<EmissionScale> copy(new EmissionScale());
  copy->measure = measure;
  copy->value = value;
  // The uid is copied only when no node is bound; otherwise the copy keeps its default
  // material_uid, and its identity comes from the node.
  if (material)
    copy->material = material;
  else
    copy->material_uid = material_uid;
  return copy;
}

void EmissionScale::writeXML(OStream& stream, unsigned depth) const {
  // This test has to come before the open tag, so that an object without scaling leaves nothing in
  // the stream.
  if (measure == NO_EMISSION_SCALE) return;
  writeOpenTag(stream, depth, "emission_scale");
  writeStringElement(stream, depth + 1, "measure", String(measureText(measure)));
  writeDoubleElement(stream, depth + 1, "value", value);
  writeStringElement(stream, depth + 1, "material_uid", toString(getMaterialIdentity()));
  writeCloseTag(stream, depth, "emission_scale");
}

bool EmissionScale::operator==(const EmissionScale& other) const {
  // The values are compared exactly, without a tolerance.
  if (measure != other.measure || !(value == other.value)) return false;
  if (material) return other.material && material->getUID() == other.material->getUID();
  return material_uid == other.material_uid;
}

}  // namespace Zorvan

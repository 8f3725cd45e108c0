/*
 * Copies, compares and writes as XML the link between a light-distribution file and a material.
 */
#include "sdk/scene/IESProfile.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

Reference<IESProfile> IESProfile::clone() const {
  Reference<IESProfile> copy(new IESProfile());
  copy->path = path;
  // Either the node or the uid is carried over, never both.
  if (material)
    copy->material = material;
  else
    copy->material_uid = material_uid;
  return copy;
}

void IESProfile::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "ies_profile");
  writeStringElement(stream, depth + 1, "material_uid", toString(getMaterialIdentity()));
  writePathElement(stream, depth + 1, "path", path, options);
  writeCloseTag(stream, depth, "ies_profile");
}

bool IESProfile::operator==(const IESProfile& other) const {
  if (!(path == other.path)) return false;
  // Bound nodes are compared by uid, so two separate node objects with equal uids count as the
  // same material.
  if (material) return other.material && material->getUID() == other.material->getUID();
  return material_uid == other.material_uid;
}

}  // namespace Zorvan

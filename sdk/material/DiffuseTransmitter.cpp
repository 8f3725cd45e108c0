/*
 * Binds, reports and writes a translucent surface whose medium is optional. doVisit deals with the
 * medium's uid first and then walks the parameters. Once the medium is bound, the dependency list
 * and the XML go by its node; before that, only the stored uid is known.
 */
#include "sdk/material/DiffuseTransmitter.h"

#include "sdk/material/InternalMedium.h"
#include "sdk/material/Spectrum.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

DiffuseTransmitter::DiffuseTransmitter()
    : albedo(new ConstantWavelengthDependentParam(Reference<Spectrum>(new RGBSpectrum(Vec3d{0.5, 0.5, 0.5}, 2.2)))) {}

void DiffuseTransmitter::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  // The binding branch needs a stored uid, since having no medium is a valid state and must not
  // end in a failed lookup.
  if (visitor.kind == VISIT_OFFSET_UIDS)
    internal_medium.offsetStoredUID(visitor.uidOffset);
  else if (visitor.kind == VISIT_BIND_UIDS && internal_medium.uid != SceneNode::NO_UID)
    bindInternalMedium(internal_medium, owner, "DiffuseTransmitter");

  visitParam(albedo, visitor, owner);
  visitParam(base_emission, visitor, owner);
  visitParam(emission, visitor, owner);
  visitParam(normal_map, visitor, owner);
}

bool DiffuseTransmitter::referencesNode(const SceneNode* node) const { return internalMediumIs(internal_medium, node); }

Vector<uint32_t> DiffuseTransmitter::getDependencyUIDs() const {
  Vector<uint32_t> uids;
  // Unbound with stored uid 12 the list is just 12; with NO_UID it stays empty.
  if (internal_medium.isBound())
    appendInternalMediumDependencyUIDs(internal_medium, uids);
  else if (internal_medium.uid != SceneNode::NO_UID)
    uids.push_back(internal_medium.uid);
  return uids;
}

void DiffuseTransmitter::doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeWavelengthDependentParamElement(stream, depth, "albedo", albedo);
  writeSurfaceParamElements(stream, depth, bump, displacement, base_emission, emission, normal_map);
  writeIntElement(stream, depth + 1, "layer", layer);
  if (internal_medium.isBound()) writeInternalMediumElement(stream, depth, internal_medium, options, name);
}

}  // namespace Zorvan

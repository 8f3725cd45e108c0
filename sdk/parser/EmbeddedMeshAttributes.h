// What the two embedded XML mesh forms read alike from element attributes: which uv set an attribute names, how
// many uv sets an element uses, and adding a scaled vertex or a vertex's uvs.
#pragma once

#include <tinyxml.h>

#include "sdk/scene/Mesh.h"

namespace EmbeddedMeshAttributes {

// K of an attribute named uv0 to uv3, else -1.
int uvSetOf(const char* name);
// 1 + the highest K of the element's uvK attributes, 0 without any.
unsigned countUVSets(const TiXmlElement& element);
// The vertex at pos times scale, with its normal (as given) when there is one. A position that is infinite or
// not a number (written so, beyond the float range, or made so by the scale) would give the mesh infinite bounds:
// it throws Zorvan::ZorvanException "Number out of range in vertex <index>.", as a mesh file does.
void addScaledVertex(Zorvan::Mesh& mesh, const float pos[3], const float* normal, float scale);
// Mesh::addUVs, after the same check of each pair: "Number out of range in uv pair <index>.".
void addUVs(Zorvan::Mesh& mesh, const Zorvan::Vector<Vec2f>& uvs);

}  // namespace EmbeddedMeshAttributes

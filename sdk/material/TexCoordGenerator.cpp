/*
 * Writes and deep-copies the texture coordinate generators. The two spherical kinds share one
 * writer and one rotation-cloning helper and differ here only in their tag; the uv kind holds
 * plain arrays, so its copy constructor is enough.
 */
#include "sdk/material/TexCoordGenerator.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

namespace {

// The rotation's own element stands two levels below the "rotation" tags around it; readers expect that.
void writeSphericalElement(OStream& stream, unsigned depth, const char* kind, const Reference<Rotation>& rotation) {
  writeOpenTag(stream, depth, kind);
  // A null rotation leaves the kind's element empty, which still records which generator is in
  // use.
  if (rotation) {
    writeOpenTag(stream, depth + 1, "rotation");
    // With depth 2, the kind's tags stand at 2, the rotation tags at 3 and the rotation's own
    // element at 5.
    rotation->writeXML(stream, depth + 3);
    writeCloseTag(stream, depth + 1, "rotation");
  }
  writeCloseTag(stream, depth, kind);
}

// Null stays null, so a generator without a rotation can be cloned too.
Reference<Rotation> cloneRotation(const Reference<Rotation>& rotation) {
  return rotation ? rotation->clone() : Reference<Rotation>();
}

}  // namespace

// The array parameters are really pointers, so the members are filled entry by entry; inside the
// braces the names mean the parameters, which must point to at least four and two doubles.
UVTexCoordGenerator::UVTexCoordGenerator(const double matrix[4], const double translation[2])
    : matrix{matrix[0], matrix[1], matrix[2], matrix[3]}, translation{translation[0], translation[1]} {}

void UVTexCoordGenerator::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "uv");
  writeMatrix2Element(stream, depth + 1, "matrix", matrix);
  writeVec2Element(stream, depth + 1, "translation", translation[0], translation[1]);
  writeCloseTag(stream, depth, "uv");
}

Reference<TexCoordGenerator> UVTexCoordGenerator::clone() const {
  return Reference<TexCoordGenerator>(new UVTexCoordGenerator(*this));
}

void SphericalTexCoordGenerator::writeXML(OStream& stream, unsigned depth) const {
  writeSphericalElement(stream, depth, "spherical", rotation);
}

Reference<TexCoordGenerator> SphericalTexCoordGenerator::clone() const {
  return Reference<TexCoordGenerator>(new SphericalTexCoordGenerator(cloneRotation(rotation)));
}

void SphericalEnvTexCoordGenerator::writeXML(OStream& stream, unsigned depth) const {
  writeSphericalElement(stream, depth, "spherical_environment", rotation);
}

Reference<TexCoordGenerator> SphericalEnvTexCoordGenerator::clone() const {
  return Reference<TexCoordGenerator>(new SphericalEnvTexCoordGenerator(cloneRotation(rotation)));
}

}  // namespace Zorvan

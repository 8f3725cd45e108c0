// Reader of the first XML mesh form embedded in a mesh element ("embedded"): "vertex" elements carrying their
// position, normal and uv sets as attributes, and "triangle_set" elements, one per material, holding "tri"
// elements whose three numbers index vertices and uv records alike.
#pragma once

#include <map>
#include <string>

#include <tinyxml.h>

#include "sdk/scene/Mesh.h"
#include "utils/math/VectorTypes.h"
#include "utils/containers/ZorvanVector.h"

class ZorvanModelParserExcep {
 public:
  explicit ZorvanModelParserExcep(const std::string& message) : message(message) {}
  const std::string& what() const { return message; }
  std::string message;
};

class ZorvanModelParser {
 public:
  ZorvanModelParser();
  ~ZorvanModelParser();
  ZorvanModelParser(const ZorvanModelParser&) = delete;
  ZorvanModelParser& operator=(const ZorvanModelParser&) = delete;

  // Fills mesh (meant to be new) and finishes it; positions are multiplied by scale. The mesh builders'
  // ZorvanException passes through.
  void parse(const TiXmlElement& element, Zorvan::Mesh& mesh, float scale);

  // 1 + the highest K of the element's uvK attributes (K below 4), 0 without any.
  static unsigned countUVSets(const TiXmlElement& vertex);
  void parseVertex(const TiXmlElement& vertex, Zorvan::Mesh& mesh, float scale);
  void parseTriangleSet(const TiXmlElement& triangleSet, Zorvan::Mesh& mesh);

 private:
  Zorvan::Vector<Vec2f> uvs_;
  std::map<std::string, int32_t> materialIndices_;
};

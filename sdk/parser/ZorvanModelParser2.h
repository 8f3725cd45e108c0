// Reader of the second XML mesh form embedded in a mesh element ("embedded_2"): vertices ("v"), uv records
// ("uvs"), triangles ("t"), quads ("q") and used material names as separate elements, read in one pass in
// document order, so a polygon can only use what comes before it. Polygons index vertices and uv records apart.
#pragma once

#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "sdk/scene/Mesh.h"
#include "utils/math/VectorTypes.h"
#include "utils/containers/ZorvanVector.h"

class ZorvanModelParser2Excep {
 public:
  explicit ZorvanModelParser2Excep(const std::string& message) : message(message) {}
  const std::string& what() const { return message; }
  std::string message;
};

class ZorvanModelParser2 {
 public:
  ZorvanModelParser2();
  ~ZorvanModelParser2();
  ZorvanModelParser2(const ZorvanModelParser2&) = delete;
  ZorvanModelParser2& operator=(const ZorvanModelParser2&) = delete;

  // Fills mesh (meant to be new) and finishes it; positions are multiplied by scale. Number syntax errors of
  // positions, normals and uvs pass through as SceneParserExcep, the mesh builders' failures as ZorvanException.
  void parse(const TiXmlElement& element, Zorvan::Mesh& mesh, float scale);

  // 1 + the highest K of the element's uvK attributes (K below 4), 0 without any.
  static unsigned countUVSets(const TiXmlElement& uvs);
  void parseVertex(const TiXmlElement& element, Zorvan::Mesh& mesh, float scale);
  void parseUVs(const TiXmlElement& element, Zorvan::Mesh& mesh);
  void parseTriangle(const TiXmlElement& element, Zorvan::Mesh& mesh);
  void parseQuad(const TiXmlElement& element, Zorvan::Mesh& mesh);
  void parseUsedMaterialName(const TiXmlElement& element, Zorvan::Mesh& mesh);

 private:
  template <size_t N>
  void parsePolygon(const TiXmlElement& element, Zorvan::Mesh& mesh, const char* kind, const char* elementName);

  // Kept between uvs elements: a set an element does not name keeps the previous element's pair.
  Zorvan::Vector<Vec2f> uvs_;
};

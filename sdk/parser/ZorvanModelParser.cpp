/*
 * Fills a mesh from an embedded model element in passes over its children. The first finds how
 * many UV sets are needed, the second adds the vertices, and the third adds the triangles by
 * material. uvs_ is a buffer reused for each vertex, and materialIndices_ numbers the material
 * names in order of first use. Failures of the scene parser and the XML wrapper leave parse as
 * ZorvanModelParserExcep.
 */
#include "sdk/parser/ZorvanModelParser.h"

#include <cstring>
#include <sstream>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/EmbeddedMeshAttributes.h"
#include "sdk/parser/SceneParser.h"
#include "utils/xml/TinyXMLWrapper.h"

ZorvanModelParser::ZorvanModelParser() = default;
ZorvanModelParser::~ZorvanModelParser() = default;

unsigned ZorvanModelParser::countUVSets(const TiXmlElement& vertex) {
  return EmbeddedMeshAttributes::countUVSets(vertex);
}

void ZorvanModelParser::parse(const TiXmlElement& element, Zorvan::Mesh& mesh, float scale) {
  try {
    unsigned numUVSets = 0;
    // The largest count is taken because vertices may differ: with one set on the first vertex and
    // three on the second, uvs_ gets three entries.
    for (const TiXmlElement* vertex = element.FirstChildElement("vertex"); vertex;
         vertex = vertex->NextSiblingElement("vertex")) {
      const unsigned count = countUVSets(*vertex);
      if (count > numUVSets) numUVSets = count;
    }
    // This must come before parseVertex, which writes to uvs_ at the set number taken from the
    // attribute name.
    uvs_.resize(numUVSets);
    mesh.setMaxNumUVMappings(numUVSets);
    for (const TiXmlElement* vertex = element.FirstChildElement("vertex"); vertex;
         vertex = vertex->NextSiblingElement("vertex"))
      parseVertex(*vertex, mesh, scale);
    for (const TiXmlElement* set = element.FirstChildElement("triangle_set"); set;
         set = set->NextSiblingElement("triangle_set"))
      parseTriangleSet(*set, mesh);
  } catch (const Zorvan::SceneParserExcep& e) {
    throw ZorvanModelParserExcep("TinyXmlWrapper: " + e.message.toStdString());
  } catch (const TinyXMLWrapperExcep& e) {
    throw ZorvanModelParserExcep("TinyXmlWrapper: " + e.what());
  }
  // Reached only when the whole element was read; after a throw the mesh keeps what was added so
  // far, without this call.
  mesh.endOfModel();
}

void ZorvanModelParser::parseVertex(const TiXmlElement& vertex, Zorvan::Mesh& mesh, float scale) {
  // Without this reset, a vertex that lacks a UV set would take over the values of the vertex
  // before it.
  for (Vec2f& uv : uvs_) uv = Vec2f{};
  float pos[3] = {0, 0, 0};
  float normal[3] = {0, 0, 0};
  bool hasPos = false;
  bool hasNormal = false;
  for (const TiXmlAttribute* attribute = vertex.FirstAttribute(); attribute; attribute = attribute->Next()) {
    const char* name = attribute->Name();
    const Zorvan::String value(attribute->Value());
    if (std::strcmp(name, "pos") == 0) {
      Zorvan::SceneParser::parseVec3fText(value, pos);
      hasPos = true;
    } else if (std::strcmp(name, "normal") == 0) {
      Zorvan::SceneParser::parseVec3fText(value, normal);
      hasNormal = true;
    } else if (const int set = EmbeddedMeshAttributes::uvSetOf(name); set >= 0) {
      float uv[2] = {0, 0};
      Zorvan::SceneParser::parseVec2fText(value, uv);
      uvs_[static_cast<uint64_t>(set)] = Vec2f{uv[0], uv[1]};
    }
  }
  if (!hasPos) throw ZorvanModelParserExcep("Vertex element was missing 'pos' attribute.");
  // The whole buffer is added for each vertex, with zeros for sets it did not give, so UVs stay in
  // step with vertices. It comes after the pos check, so a vertex without a position adds nothing.
  EmbeddedMeshAttributes::addUVs(mesh, uvs_);
  // A null normal tells a missing one apart from a written "0 0 0".
  EmbeddedMeshAttributes::addScaledVertex(mesh, pos, hasNormal ? normal : nullptr, scale);
}

void ZorvanModelParser::parseTriangleSet(const TiXmlElement& triangleSet, Zorvan::Mesh& mesh) {
  const std::string name = TinyXMLWrapper::getChildContents(triangleSet, "material_name");
  auto found = materialIndices_.find(name);
  if (found == materialIndices_.end()) {
    // size() is evaluated before the insertion, so the first name gets 0 and the second 1.
    // addUsedMaterial runs once for each new name in that same order, and a later set with a known
    // name reuses its index.
    found = materialIndices_.emplace(name, static_cast<int32_t>(materialIndices_.size())).first;
    mesh.addUsedMaterial(Zorvan::String(name.c_str(), name.size()));
  }
  const uint32_t materialIndex = static_cast<uint32_t>(found->second);
  for (const TiXmlElement* tri = triangleSet.FirstChildElement("tri"); tri; tri = tri->NextSiblingElement("tri")) {
    const TiXmlNode* text = tri->FirstChild();
    if (!text) throw ZorvanModelParserExcep("Found 'tri' element with no text child.");
    std::istringstream stream(text->ValueStr());
    uint32_t indices[3];
    for (uint32_t& index : indices) {
      // Extraction into an unsigned type would wrap a leading '-'; only digits are indices.
      stream >> std::ws;
      // Text that runs out fails the extraction, so "1 2" is refused, as is 4294967296, which does
      // not fit in 32 bits.
      if (stream.peek() == '-' || !(stream >> index))
        throw ZorvanModelParserExcep("syntax error while parsing 'tri' element.");
    }
    // One numbering serves both index arguments, because parseVertex adds UVs and position
    // together for each vertex.
    mesh.addTriangle(indices, indices, materialIndex);
  }
}

#include "sdk/parser/ZorvanModelParser.h"

#include <cstring>
#include <sstream>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParser.h"
#include "utils/TinyXMLWrapper.h"

namespace {

// K of an attribute named uv0 to uv3, else -1.
int uvSetOf(const char* name) {
  if (std::strncmp(name, "uv", 2) == 0 && name[2] >= '0' && name[2] <= '3' && name[3] == '\0') return name[2] - '0';
  return -1;
}

}  // namespace

ZorvanModelParser::ZorvanModelParser() = default;
ZorvanModelParser::~ZorvanModelParser() = default;

unsigned ZorvanModelParser::countUVSets(const TiXmlElement& vertex) {
  unsigned count = 0;
  for (const TiXmlAttribute* attribute = vertex.FirstAttribute(); attribute; attribute = attribute->Next()) {
    const int set = uvSetOf(attribute->Name());
    if (set >= 0 && static_cast<unsigned>(set) + 1 > count) count = static_cast<unsigned>(set) + 1;
  }
  return count;
}

void ZorvanModelParser::parse(const TiXmlElement& element, Zorvan::Mesh& mesh, float scale) {
  try {
    unsigned numUVSets = 0;
    for (const TiXmlElement* vertex = element.FirstChildElement("vertex"); vertex;
         vertex = vertex->NextSiblingElement("vertex")) {
      const unsigned count = countUVSets(*vertex);
      if (count > numUVSets) numUVSets = count;
    }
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
  mesh.endOfModel();
}

void ZorvanModelParser::parseVertex(const TiXmlElement& vertex, Zorvan::Mesh& mesh, float scale) {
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
    } else if (const int set = uvSetOf(name); set >= 0) {
      float uv[2] = {0, 0};
      Zorvan::SceneParser::parseVec2fText(value, uv);
      uvs_[static_cast<uint64_t>(set)] = Vec2f{uv[0], uv[1]};
    }
  }
  if (!hasPos) throw ZorvanModelParserExcep("Vertex element was missing 'pos' attribute.");
  mesh.addUVs(uvs_);
  const Vec3f scaled{pos[0] * scale, pos[1] * scale, pos[2] * scale};
  if (hasNormal)
    mesh.addVertexWithNormal(scaled, Vec3f{normal[0], normal[1], normal[2]});
  else
    mesh.addVertex(scaled);
}

void ZorvanModelParser::parseTriangleSet(const TiXmlElement& triangleSet, Zorvan::Mesh& mesh) {
  const std::string name = TinyXMLWrapper::getChildContents(triangleSet, "material_name");
  auto found = materialIndices_.find(name);
  if (found == materialIndices_.end()) {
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
      if (stream.peek() == '-' || !(stream >> index))
        throw ZorvanModelParserExcep("syntax error while parsing 'tri' element.");
    }
    mesh.addTriangle(indices, indices, materialIndex);
  }
}

/*
 * Turns the children of one mesh element into builder calls on a mesh. parse first counts the uv
 * sets over all uvs children, because the mesh and uvs_ are sized before the first record is
 * stored. It then walks the children once in document order and hands each to the method for its
 * name; triangles and quads share parsePolygon, which reads its numbers through readIndices.
 * Material indices are checked after the walk, and only then is the mesh finished, so an exception
 * on the way leaves it partly filled.
 */
#include "sdk/parser/ZorvanModelParser2.h"

#include <cstring>

#include "sdk/parser/EmbeddedMeshAttributes.h"
#include "sdk/parser/SceneParser.h"
#include "utils/xml/TinyXMLWrapper.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Exactly count unsigned decimal numbers, blanks before each and after the last. A run of digits beyond the
// 32-bit range is refused rather than wrapped onto some other index.
bool readIndices(const char* text, uint32_t* out, size_t count) {
  // With count 3, " 3 14 5 " gives 3, 14 and 5, while "3 14", "3 14 5 7", "3,14,5" and "-3 14 5"
  // are refused. On false, earlier entries of out may already be written, so a caller must not use
  // them.
  const char* p = text;
  for (size_t i = 0; i < count; ++i) {
    while (isBlank(*p)) ++p;
    if (*p < '0' || *p > '9') return false;
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      // Before each step value is at most 4294967295, so ten times it plus a digit fits in 64 bits
      // and the test below sees the true number: 4294967295 passes, 4294967296 is refused.
      value = value * 10 + static_cast<uint64_t>(*p - '0');
      if (value > 0xFFFFFFFFull) return false;
    }
    out[i] = static_cast<uint32_t>(value);
  }
  while (isBlank(*p)) ++p;
  return *p == '\0';
}

std::string decimal(uint64_t value) { return std::to_string(value); }

// The renderer indexes the used material list with each polygon's material index without checking it. Names may
// follow the polygons that use them, so the indices are checked once the whole mesh is read.
template <class Polygon>
void checkMaterialIndices(const Zorvan::Vector<Polygon>& polygons, const Zorvan::Mesh& mesh, const char* kind) {
  // With two used materials the indices 0 and 1 pass and 2 throws; with none, the first polygon
  // throws whatever its index.
  for (const Polygon& polygon : polygons)
    if (polygon.material_index >= mesh.used_materials.size())
      throw ZorvanModelParser2Excep(std::string(kind) + " material index " + decimal(polygon.material_index) +
                                    " is out of range: the mesh names " + decimal(mesh.used_materials.size()) +
                                    " used materials.");
}

void checkMaterialIndices(const Zorvan::Mesh& mesh) {
  checkMaterialIndices(mesh.triangles, mesh, "Triangle");
  checkMaterialIndices(mesh.quads, mesh, "Quad");
}

}  // namespace

// Room for uv0 to uv3, so parseUVs has an entry to write to even before parse sets the size the
// document needs.
ZorvanModelParser2::ZorvanModelParser2() { uvs_.resize(4); }
ZorvanModelParser2::~ZorvanModelParser2() = default;

unsigned ZorvanModelParser2::countUVSets(const TiXmlElement& uvs) { return EmbeddedMeshAttributes::countUVSets(uvs); }

void ZorvanModelParser2::parse(const TiXmlElement& element, Zorvan::Mesh& mesh, float scale) {
  unsigned numUVSets = 0;
  // The largest count over all uvs elements decides, since a later element may name a higher set
  // than the first: one with uv0 and another with uv0 and uv2 give 3. This keeps each set that
  // parseUVs stores during the walk below the size of uvs_.
  for (const TiXmlElement* uvs = element.FirstChildElement("uvs"); uvs; uvs = uvs->NextSiblingElement("uvs")) {
    const unsigned count = countUVSets(*uvs);
    if (count > numUVSets) numUVSets = count;
  }
  uvs_.resize(numUVSets);
  mesh.setMaxNumUVMappings(numUVSets);
  // Text and XML comments between the elements are skipped by the element iteration. An
  // expose_uv_set child is accepted and ignored; a name that matches none of the cases throws.
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* name = child->Value();
    if (std::strcmp(name, "v") == 0)
      parseVertex(*child, mesh, scale);
    else if (std::strcmp(name, "uvs") == 0)
      parseUVs(*child, mesh);
    else if (std::strcmp(name, "t") == 0)
      parseTriangle(*child, mesh);
    else if (std::strcmp(name, "q") == 0)
      parseQuad(*child, mesh);
    else if (std::strcmp(name, "used_material_name") == 0)
      parseUsedMaterialName(*child, mesh);
    else if (std::strcmp(name, "expose_uv_set") != 0)
      throw ZorvanModelParser2Excep(std::string("Unexpected element '") + name + "'.");
  }
  checkMaterialIndices(mesh);
  mesh.endOfModel();
}

// Attributes may come in either order: p is required, n is optional, and another name throws.
void ZorvanModelParser2::parseVertex(const TiXmlElement& element, Zorvan::Mesh& mesh, float scale) {
  float pos[3] = {0, 0, 0};
  float normal[3] = {0, 0, 0};
  bool hasPos = false;
  bool hasNormal = false;
  for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
    const char* name = attribute->Name();
    if (std::strcmp(name, "p") == 0) {
      Zorvan::SceneParser::parseVec3fText(Zorvan::String(attribute->Value()), pos);
      hasPos = true;
    } else if (std::strcmp(name, "n") == 0) {
      Zorvan::SceneParser::parseVec3fText(Zorvan::String(attribute->Value()), normal);
      hasNormal = true;
    } else {
      throw ZorvanModelParser2Excep(std::string("Unexpected attribute '") + name + "' while parsing vertex.");
    }
  }
  if (!hasPos) throw ZorvanModelParser2Excep("Vertex element was missing 'pos' attribute.");
  // The null pointer says that the element gave no normal; the zeros in normal alone could not be
  // told apart from an n of "0 0 0".
  EmbeddedMeshAttributes::addScaledVertex(mesh, pos, hasNormal ? normal : nullptr, scale);
}

void ZorvanModelParser2::parseUVs(const TiXmlElement& element, Zorvan::Mesh& mesh) {
  for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
    const int set = EmbeddedMeshAttributes::uvSetOf(attribute->Name());
    if (set < 0)
      throw ZorvanModelParser2Excep(std::string("Unexpected attribute '") + attribute->Name() +
                                    "' while parsing vertex.");
    float uv[2] = {0, 0};
    Zorvan::SceneParser::parseVec2fText(Zorvan::String(attribute->Value()), uv);
    // Only the named set is overwritten. After uv0="0 0" uv1="1 1", an element with just uv0="0.5
    // 0.5" yields the pairs (0.5, 0.5) and (1, 1).
    uvs_[static_cast<uint64_t>(set)] = Vec2f{uv[0], uv[1]};
  }
  // Called once per uvs element, after all its attributes, so the mesh gets the complete row of
  // sets, carried-over pairs included.
  EmbeddedMeshAttributes::addUVs(mesh, uvs_);
}

// N is both the corner count and the exact number of indices that v and uv must hold. v and m are
// required; without uv, the builder receives zeros as uv indices. m is only parsed here, because
// its upper bound is known once parse has read all the material names.
template <size_t N>
void ZorvanModelParser2::parsePolygon(const TiXmlElement& element, Zorvan::Mesh& mesh, const char* kind,
                                      const char* elementName) {
  uint32_t vertexIndices[N] = {};
  uint32_t uvIndices[N] = {};
  uint32_t materialIndex = 0;
  bool hasVertices = false;
  bool hasUVs = false;
  bool hasMaterial = false;
  for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
    const char* name = attribute->Name();
    if (std::strcmp(name, "v") == 0) {
      if (!readIndices(attribute->Value(), vertexIndices, N))
        throw ZorvanModelParser2Excep("syntax error while parsing vertex indices");
      hasVertices = true;
    } else if (std::strcmp(name, "uv") == 0) {
      if (!readIndices(attribute->Value(), uvIndices, N))
        throw ZorvanModelParser2Excep("syntax error while parsing uv indices");
      hasUVs = true;
    } else if (std::strcmp(name, "m") == 0) {
      if (!readIndices(attribute->Value(), &materialIndex, 1))
        throw ZorvanModelParser2Excep("syntax error while parsing material index ('m')");
      hasMaterial = true;
    } else {
      throw ZorvanModelParser2Excep(std::string("Unexpected element '") + name + "' while parsing " + elementName +
                                    ".");
    }
  }
  if (!hasVertices) throw ZorvanModelParser2Excep(std::string(kind) + " element was missing 'v' attribute.");
  if (!hasMaterial) throw ZorvanModelParser2Excep(std::string(kind) + " element was missing 'm' attribute.");
  // The renderer reads uv indices without checking them; with no uv set there is nothing they could name.
  if (hasUVs && mesh.num_uv_mappings == 0)
    throw ZorvanModelParser2Excep(std::string(kind) + " element has uv indices but the mesh has no uv sets.");
  // Decided at compile time, so each instantiation contains just the builder call that fits its
  // N-entry arrays.
  if constexpr (N == 3)
    mesh.addTriangle(vertexIndices, uvIndices, materialIndex);
  else
    mesh.addQuad(vertexIndices, uvIndices, materialIndex);
}

void ZorvanModelParser2::parseTriangle(const TiXmlElement& element, Zorvan::Mesh& mesh) {
  parsePolygon<3>(element, mesh, "Triangle", "triangle");
}

void ZorvanModelParser2::parseQuad(const TiXmlElement& element, Zorvan::Mesh& mesh) {
  parsePolygon<4>(element, mesh, "Quad", "quad");
}

void ZorvanModelParser2::parseUsedMaterialName(const TiXmlElement& element, Zorvan::Mesh& mesh) {
  const std::string name = TinyXMLWrapper::getContents(element);
  mesh.addUsedMaterial(Zorvan::String(name.c_str(), name.size()));
}

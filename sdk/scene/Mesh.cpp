/*
 * Builds triangle and quad meshes, checks them, derives their bounds and checksum, and stores them
 * in a little-endian binary file. Adding a polygon checks its corners against the vertices and uvs
 * already present, so those go in first; endOfModel then sets the box, radius and material count.
 * One function, emitFileBytes, fixes the byte order of the file: writing, comparing with a stored
 * file and computing the layout all run on it, while the reader mirrors it by hand. Remembered
 * checksums spare reading the arrays again, so the methods here that change an array forget them.
 */
#include "sdk/scene/Mesh.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sdk/scene/ZorvanException.h"
#include "utils/hashing/Checksum.h"
#include "utils/files/FileContents.h"
#include "utils/files/FileReplacement.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/files/GatheringFileWriter.h"
#include "utils/errors/Check.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

// The file and the checksum are little-endian images of the records as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the mesh file code copies records as they lie in memory");

namespace {

constexpr uint32_t fileMagic = 5456751;  // "oCS" and a zero byte
// The version that is written. readFromFile also accepts 1, which has no quads, and 2, which has
// quads but no uv_layout word. A change of order in emitFileBytes needs a new number here and a
// matching branch in the reader.
constexpr uint32_t fileVersion = 3;

[[noreturn]] void fail(const String& message) { throw ZorvanException(message); }

String decimal(uint32_t value) { return String(StringUtils::uInt32ToString(value)); }

// An inverted box, with its minimum above its maximum: every finite point lies below the one and
// above the other, so the first point taken in would replace both. A new mesh starts with it.
const Vec3f emptyMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity()};
const Vec3f emptyMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity()};

float length(const Vec3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The corner checks shared by triangles and quads; kind is "Triangle" or "Quad".
template <size_t N>
void checkCorners(const char* kind, const uint32_t (&vertex_indices)[N], const uint32_t (&uv_indices)[N],
                  uint64_t num_verts, uint32_t num_uv_mappings, uint64_t num_uv_pairs) {
  for (size_t i = 0; i < N; ++i)
    if (vertex_indices[i] >= num_verts)
      fail(String(kind) + String(" vertex index is out of bounds. (vertex index=") + decimal(vertex_indices[i]) +
           String(")"));
  // Without uv mappings the uv indices mean nothing and are not looked at; leaving here also
  // avoids dividing by zero below.
  if (num_uv_mappings == 0) return;
  // A uv index selects one entry within a mapping, not one pair of the whole array. With 12 pairs
  // and 2 mappings each mapping has 6 entries, so indices 0 to 5 pass and 6 is refused.
  const uint32_t num_uvs = static_cast<uint32_t>(num_uv_pairs) / num_uv_mappings;
  for (size_t i = 0; i < N; ++i)
    if (uv_indices[i] >= num_uvs)
      fail(String(kind) + String(" uv index is out of bounds. (uv index=") + decimal(uv_indices[i]) + String(")"));
}

// Equality of the stored bytes rather than of the numbers: 0.0 and -0.0 differ here, as they would
// in the file. The test for empty keeps memcmp from being given the null pointer an empty array
// may have.
template <class T>
bool sameBytes(const Vector<T>& a, const Vector<T>& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameRun(const ChecksummedRun& a, const ChecksummedRun& b) { return a.crc == b.crc && a.bytes == b.bytes; }

// Only a view of the array's memory: it must be used before the array is resized or destroyed.
template <class T>
ChecksumBytes bytesOf(const Vector<T>& array) {
  return {array.data(), array.size() * sizeof(T)};
}

// --- Writing. ---

// Hands the bytes of the mesh's file to sink(data, byte count) in file order: the header words and counts one
// by one, each packed array in one piece.
template <class Sink>
void emitFileBytes(const Mesh& mesh, Sink&& sink) {
  // The value lives in the lambda's own parameter, so a sink must use or copy the bytes before it
  // returns and cannot keep the pointer. It also means a word never has the address of a mesh
  // array, which getFileLayout relies on to tell them apart.
  auto word = [&sink](uint32_t value) { sink(&value, 4); };
  auto packedArray = [&sink, &word](const auto& array) {
    using Element = std::remove_cvref_t<decltype(array[0])>;
    static_assert(std::is_trivially_copyable_v<Element>);
    // The count is written even for an empty array, because the reader expects one for each list;
    // only the call for the elements is left out.
    word(static_cast<uint32_t>(array.size()));
    if (!array.empty()) sink(array.data(), array.size() * sizeof(Element));
  };

  word(fileMagic);
  word(fileVersion);
  word(mesh.num_uv_mappings);
  word(static_cast<uint32_t>(mesh.used_materials.size()));
  for (const String& name : mesh.used_materials) {
    word(static_cast<uint32_t>(name.size()));
    if (!name.empty()) sink(name.data(), name.size());
  }
  word(0);  // the reserved table, always empty
  packedArray(mesh.verts);
  packedArray(mesh.normals);
  word(mesh.uv_layout);
  packedArray(mesh.uv_pairs);
  packedArray(mesh.triangles);
  packedArray(mesh.quads);
}

// The same limit that MeshFileReader::readCount applies, so a list that passes here is not refused
// for its length when the file is read back.
template <class T>
void checkWritableSize(const Vector<T>& array) {
  if (array.size() > Mesh::MAX_FILE_VECTOR_SIZE) fail(String("Vector too long."));
}

// --- Reading. ---

// A binary input file that knows how many bytes remain, so no count read from it can make the reader allocate
// more than the file could fill.
class MeshFileReader {
 public:
  MeshFileReader(FILE* in, uint64_t size, const String& path) : in_(in), remaining_(size), path_(path) {}

  uint64_t remaining() const { return remaining_; }

  // A file that ends early is cut ("Read failed."); a read the system fails says why.
  void readBytes(void* destination, uint64_t count) {
    // Tested against the known remainder before anything is read, so a cut file is refused without
    // touching the destination.
    if (count > remaining_) fail(String("Read failed."));
    if (count == 0) return;
    if (std::fread(destination, 1, static_cast<size_t>(count), in_) != count) {
      if (std::ferror(in_)) {
        // errno is read straight after the failed read, before another call can change it.
        const std::string reason = FileIO::systemReason(errno);
        fail(String("Error while reading from '") + path_ + String("': ") + String(reason) + String("."));
      }
      fail(String("Read failed."));
    }
    remaining_ -= count;
  }

  uint32_t readUInt32OrThrow() {
    uint32_t value = 0;
    readBytes(&value, 4);
    return value;
  }

  // A list count, refused when it is above the format's limit or when count elements of at least
  // minElementSize bytes cannot fit in what remains.
  uint32_t readCount(uint64_t minElementSize) {
    const uint32_t count = readUInt32OrThrow();
    if (count > Mesh::MAX_FILE_VECTOR_SIZE) fail(String("Vector too long."));
    if (static_cast<uint64_t>(count) * minElementSize > remaining_) fail(String("Read failed."));
    return count;
  }

  void readSizedString(String& text_out) {
    const uint32_t size = readUInt32OrThrow();
    // This limit keeps the read below within the fixed buffer. The text is taken by its length, so
    // it needs no closing zero byte.
    if (size > Mesh::MAX_FILE_STRING_SIZE) fail(String("String too long."));
    char buffer[Mesh::MAX_FILE_STRING_SIZE];
    readBytes(buffer, size);
    text_out = String(buffer, size);
  }

  template <class T>
  void readSizedVector(Vector<T>& array) {
    static_assert(std::is_trivially_copyable_v<T>);
    const uint32_t count = readCount(sizeof(T));
    // The resize comes after readCount has accepted the count, so the memory asked for is bounded
    // by the bytes left in the file. A count of 0 empties the array and reads nothing.
    array.resize(count);
    readBytes(array.data(), static_cast<uint64_t>(count) * sizeof(T));
  }

  void readSizedVector(Vector<String>& strings) {
    // An empty string still takes its 4-byte length word, so that is the least an element can
    // occupy; the bytes of each text are checked in readSizedString.
    const uint32_t count = readCount(4);
    strings.resize(count);
    for (uint32_t i = 0; i < count; ++i) readSizedString(strings[i]);
  }

  // The reserved table of (string, u32) records: read completely and dropped.
  void skipReservedTable() {
    // The smallest record is 8 bytes: the length word of an empty string and the number after it.
    // The records have to be read one by one because the strings vary in length.
    const uint32_t count = readCount(8);
    String ignored;
    for (uint32_t i = 0; i < count; ++i) {
      readSizedString(ignored);
      readUInt32OrThrow();
    }
  }

 private:
  FILE* in_;
  uint64_t remaining_;
  // Held by reference for the error messages, so the string must outlive the reader.
  const String& path_;
};

// A mesh file open for reading, with its size as opened; null when the file did not open, with why.
struct OpenedMeshFile {
  explicit OpenedMeshFile(OpenedFile opened) : whyNot(opened.whyNot()), size(opened.size()) {
    if (!opened.isOpen()) return;
    // The descriptor is taken out of the OpenedFile only after fdopen has succeeded. From then on
    // the FILE owns it and fclose in the destructor closes it; if fdopen fails, it stays with the
    // OpenedFile.
    file = fdopen(opened.descriptor(), "rb");
    if (file)
      opened.takeDescriptor();
    else
      whyNot = FileIO::systemReason(errno);
  }
  ~OpenedMeshFile() {
    if (file) std::fclose(file);
  }
  // A copy would close the same FILE twice.
  OpenedMeshFile(const OpenedMeshFile&) = delete;
  OpenedMeshFile& operator=(const OpenedMeshFile&) = delete;

  std::string whyNot;
  FILE* file = nullptr;
  uint64_t size = 0;
};

// Infinite or NaN coordinates would give the mesh infinite bounds; what is at fault is named by its index.
bool isFinite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(const Vec2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Stops at the first element with an infinite or NaN component and throws with its index.
template <class T>
void requireFinite(const Vector<T>& array, const char* what) {
  for (size_t i = 0; i < array.size(); ++i)
    if (!isFinite(array[i]))
      fail(String("Number out of range in ") + String(what) + String(" ") + decimal(static_cast<uint32_t>(i)) +
           String("."));
}

}  // namespace

Mesh::Mesh() : aabb{emptyMin, emptyMax} {}

Mesh::~Mesh() = default;

// Only ever raises the count, so several sources can each report their need and the largest stays.
// It belongs before the uvs are added: 3 pairs added under one mapping no longer divide evenly
// once the count becomes 2, and checkArraySizes refuses them.
void Mesh::setMaxNumUVMappings(uint32_t n) {
  if (n > num_uv_mappings) num_uv_mappings = n;
}

void Mesh::addVertex(const Vec3f& pos) {
  forgetArrayChecksums();
  verts.push_back(pos);
}

// Scales to length 1 in float first and repeats the work in double when the float length is
// unusable. For (1e-30, 0, 0) the float square underflows to 0, but in double the length is 1e-30
// and the result is (1, 0, 0). A component of 1e30 overflows in float and is rescued the same way.
Vec3f Mesh::unitNormal(const Vec3f& normal) {
  if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z)) fail(String("Invalid normal"));
  const float len = length(normal);
  Vec3f unit{normal.x / len, normal.y / len, normal.z / len};
  if (!(len > 0.0f) || !std::isfinite(len)) {
    // The squares under- or overflowed in float; a zero normal has no direction at all.
    const double x = normal.x, y = normal.y, z = normal.z;
    const double wide = std::sqrt(x * x + y * y + z * z);
    if (!(wide > 0.0)) fail(String("Invalid normal"));
    unit = Vec3f{static_cast<float>(x / wide), static_cast<float>(y / wide), static_cast<float>(z / wide)};
  }
  return unit;
}

// The normal is checked and scaled before the other method runs, so an invalid one throws with the
// mesh unchanged.
void Mesh::addVertexWithNormal(const Vec3f& pos, const Vec3f& normal) {
  addVertexWithUnitNormal(pos, unitNormal(normal));
}

void Mesh::addVertexWithUnitNormal(const Vec3f& pos, const Vec3f& unit) {
  forgetArrayChecksums();
  verts.push_back(pos);
  try {
    normals.push_back(unit);
  } catch (...) {
    verts.pop_back();  // the two counts stay equal
    throw;
  }
}

// Appends exactly one pair per mapping, which keeps uv_pairs a multiple of num_uv_mappings:
// missing uvs are filled with a default pair and surplus ones are dropped. With 2 mappings and one
// uv given, that uv and one default pair are added.
void Mesh::addUVs(const Vector<Vec2f>& uvs) {
  forgetArrayChecksums();
  for (uint32_t m = 0; m < num_uv_mappings; ++m) uv_pairs.push_back(m < uvs.size() ? uvs[m] : Vec2f{});
}

// Keeps each name once, in order of first appearance. The array checksums stay valid, since
// computeChecksum takes in the names separately.
void Mesh::addUsedMaterial(const String& name) {
  for (const String& used : used_materials)
    if (used == name) return;
  used_materials.push_back(name);
}

void Mesh::addTriangle(const uint32_t vertex_indices[3], const uint32_t uv_indices[3], uint32_t material_index) {
  Triangle triangle;
  std::memcpy(triangle.vertex_indices, vertex_indices, sizeof(triangle.vertex_indices));
  std::memcpy(triangle.uv_indices, uv_indices, sizeof(triangle.uv_indices));
  triangle.material_index = material_index;
  // The indices must be checked before the next step, which uses them to look up vertices.
  checkCorners("Triangle", triangle.vertex_indices, triangle.uv_indices, verts.size(), num_uv_mappings,
               uv_pairs.size());

  // A triangle that keepsTriangle turns down is left out without an error, so the list can grow by
  // less than the number of calls. Nothing has changed in that case, and the remembered checksums
  // are kept.
  if (!keepsTriangle(verts[triangle.vertex_indices[0]], verts[triangle.vertex_indices[1]],
                     verts[triangle.vertex_indices[2]]))
    return;
  forgetArrayChecksums();
  triangles.push_back(triangle);
}

// Quads get the same corner checks as triangles but no filter: each one that passes is stored.
void Mesh::addQuad(const uint32_t vertex_indices[4], const uint32_t uv_indices[4], uint32_t material_index) {
  Quad quad;
  std::memcpy(quad.vertex_indices, vertex_indices, sizeof(quad.vertex_indices));
  std::memcpy(quad.uv_indices, uv_indices, sizeof(quad.uv_indices));
  quad.material_index = material_index;
  checkCorners("Quad", quad.vertex_indices, quad.uv_indices, verts.size(), num_uv_mappings, uv_pairs.size());
  forgetArrayChecksums();
  quads.push_back(quad);
}

// The mapping count is tested for 0 first because the remainder would otherwise divide by it.
// Normals are all or nothing: 8 vertices go with 0 or 8 normals.
void Mesh::checkArraySizes() const {
  if (num_uv_mappings != 0 && uv_pairs.size() % num_uv_mappings != 0)
    fail(String("Mesh uv_pairs.size() must be a multiple of mesh.num_uv_mappings"));
  if (!normals.empty() && normals.size() != verts.size())
    fail(String("Must be zero normals, or normals.size() must equal verts.size()"));
}

// Repeats the corner checks of addTriangle and addQuad over the whole lists, for polygons that
// entered the arrays without those methods, as they do when read from a file.
void Mesh::checkPolygonIndices() const {
  for (const Triangle& triangle : triangles) {
    checkCorners("Triangle", triangle.vertex_indices, triangle.uv_indices, verts.size(), num_uv_mappings,
                 uv_pairs.size());
    // 1 + this index would wrap num_materials_referenced to 0.
    if (triangle.material_index == 0xFFFFFFFFu)
      fail(String("Triangle material index is out of bounds. (material index=") + decimal(triangle.material_index) +
           String(")"));
  }
  for (const Quad& quad : quads) {
    checkCorners("Quad", quad.vertex_indices, quad.uv_indices, verts.size(), num_uv_mappings, uv_pairs.size());
    if (quad.material_index == 0xFFFFFFFFu)
      fail(String("Quad material index is out of bounds. (material index=") + decimal(quad.material_index) +
           String(")"));
  }
}

// Gathers the bounds in one pass over all vertices and polygons, then hands them to the overload
// that stores them. A caller that already has the bounds can use that overload directly and save
// the pass.
void Mesh::endOfModel() {
  Bounds bounds;
  for (const Vec3f& v : verts) bounds.addVertex(v);
  for (const Triangle& triangle : triangles) bounds.addPolygon(triangle.material_index);
  for (const Quad& quad : quads) bounds.addPolygon(quad.material_index);
  endOfModel(bounds);
}

// The bounds are taken as given and not compared with the arrays. Distances are gathered squared,
// so one root is enough here. The material count is the highest index plus one, so a highest index
// of 4 gives 5 even if lower indices go unused.
void Mesh::endOfModel(const Bounds& bounds) {
  checkArraySizes();
  aabb = bounds.box;
  bounding_radius = std::sqrt(bounds.max_squared_radius);
  num_materials_referenced = bounds.max_material_index + 1;
}

// Returns what the last endOfModel stored; vertices added since then are not included.
void Mesh::getBoundingBox(AABB& box_out, float& radius_out) const {
  box_out = aabb;
  radius_out = bounding_radius;
}

uint32_t Mesh::getNumUVsPerMapping() const { return static_cast<uint32_t>(uv_pairs.size()) / num_uv_mappings; }

// Numbers the polygons with all triangles first and then two consecutive numbers for each quad, as
// if it were split into two triangles. With 10 triangles, 10 and 11 mean quad 0, and 13 gives (13
// - 10) / 2 = 1, quad 1.
uint32_t Mesh::getPolygonMaterialIndex(uint32_t i) const {
  const uint32_t num_triangles = static_cast<uint32_t>(triangles.size());
  if (i < num_triangles) return triangles[i].material_index;
  return quads[(i - num_triangles) / 2].material_index;
}

// Joins the checksums array by array, as needed when each array of one part is followed by the
// same array of the next. The parts must be appended in the order in which their elements lie in
// the mesh.
void Mesh::ArrayChecksums::append(const ArrayChecksums& after) {
  verts.append(after.verts);
  normals.append(after.normals);
  uv_pairs.append(after.uv_pairs);
  triangles.append(after.triangles);
  quads.append(after.quads);
}

// The checksum depends on the order of these buffers, with the uv layout word between normals and
// uv pairs; rememberedArrayChecksum has to join its runs in the same order.
ChecksummedRun Mesh::readArrayChecksum() const {
  const ChecksumBytes buffers[] = {bytesOf(verts),    bytesOf(normals),   {&uv_layout, 4},
                                   bytesOf(uv_pairs), bytesOf(triangles), bytesOf(quads)};
  ChecksummedRun run;
  // All of it at once: large arrays are worked through together on several threads.
  run.crc = updateChecksum(initChecksum(), buffers);
  for (const ChecksumBytes& buffer : buffers) run.bytes += buffer.numBytes;
  return run;
}

// Builds the result of readArrayChecksum from the remembered runs without reading the arrays, or
// returns nothing if there are none or a size no longer matches. Only sizes are compared, so code
// that alters elements in place must call forgetArrayChecksums itself.
std::optional<ChecksummedRun> Mesh::rememberedArrayChecksum() const {
  if (!array_checksums_) return std::nullopt;
  const ArrayChecksums& remembered = *array_checksums_;
  if (remembered.verts.bytes != bytesOf(verts).numBytes || remembered.normals.bytes != bytesOf(normals).numBytes ||
      remembered.uv_pairs.bytes != bytesOf(uv_pairs).numBytes ||
      remembered.triangles.bytes != bytesOf(triangles).numBytes || remembered.quads.bytes != bytesOf(quads).numBytes)
    return std::nullopt;
  ChecksummedRun run = remembered.verts;
  run.append(remembered.normals);
  run.add(&uv_layout, 4);
  run.append(remembered.uv_pairs);
  run.append(remembered.triangles);
  run.append(remembered.quads);
  return run;
}

// Covers the mapping count, the material names and then the arrays. The remembered run is used if
// it still fits; otherwise the arrays are read. The bounds and the material count are derived
// values and do not enter.
uint32_t Mesh::computeChecksum(uint64_t& byte_count_out) const {
  ChecksummedRun run;
  run.add(&num_uv_mappings, 4);
  for (const String& name : used_materials) run.add(name.data(), name.size());
  const std::optional<ChecksummedRun> remembered = rememberedArrayChecksum();
  ZV_CHECK(!remembered || sameRun(*remembered, readArrayChecksum()),
           "the arrays' remembered checksum is that of their bytes");
  run.append(remembered ? *remembered : readArrayChecksum());
  // The count leaves the uv layout word out, as the names of the mesh files written so far do.
  byte_count_out = run.bytes - 4;
  ZV_CHECK(byte_count_out == getContentByteCount(), "the content's byte count follows from the sizes");
  return run.crc;
}

// Must agree with the count computeChecksum returns, but needs only the sizes. Three vertices and
// one triangle, without names, normals or uvs, give 4 + 36 + 28 = 68.
uint64_t Mesh::getContentByteCount() const {
  // The mapping count, the names and the arrays (the uv layout word left out).
  uint64_t count = 4 + bytesOf(verts).numBytes + bytesOf(normals).numBytes + bytesOf(uv_pairs).numBytes +
                   bytesOf(triangles).numBytes + bytesOf(quads).numBytes;
  for (const String& name : used_materials) count += name.size();
  return count;
}

// The cheap words and names are compared before the arrays. Bounds are ignored, since the file
// does not hold them.
bool Mesh::hasSameFileContent(const Mesh& other) const {
  if (num_uv_mappings != other.num_uv_mappings || uv_layout != other.uv_layout) return false;
  if (!(used_materials == other.used_materials)) return false;
  return sameBytes(verts, other.verts) && sameBytes(normals, other.normals) && sameBytes(uv_pairs, other.uv_pairs) &&
         sameBytes(triangles, other.triangles) && sameBytes(quads, other.quads);
}

// Must follow emitFileBytes, because isStoredIn rejects a file of another size. An empty mesh
// takes 12 + 28 + 4 = 44 bytes; three vertices and one triangle add 36 + 28, making 108.
uint64_t Mesh::getFileSize() const {
  // magic, version, mapping count, the counts of the seven lists and uv_layout.
  uint64_t size = 12 + 7 * 4 + 4;
  for (const String& name : used_materials) size += 4 + name.size();
  // Bytes per element: 12 for three floats, 8 for two, 28 for a triangle's seven 32-bit words and
  // 36 for a quad's nine.
  return size + 12 * verts.size() + 12 * normals.size() + 8 * uv_pairs.size() + 28 * triangles.size() +
         36 * quads.size();
}

// Splits the file into the large arrays, given only by their offsets, and the small bytes between
// them, which are copied into runs. An array is recognised by its address in the mesh. With no
// materials, the first run holds six words, so the vertices start at byte 24.
Mesh::FileLayout Mesh::getFileLayout() const {
  FileLayout layout;
  const std::pair<const void*, uint64_t*> arrays[] = {{verts.data(), &layout.verts},
                                                      {normals.data(), &layout.normals},
                                                      {uv_pairs.data(), &layout.uv_pairs},
                                                      {triangles.data(), &layout.triangles},
                                                      {quads.data(), &layout.quads}};
  bool joins = false;  // the next fixed bytes join the last run of them
  emitFileBytes(*this, [&](const void* data, uint64_t count) {
    for (const auto& [array, offset] : arrays)
      if (data == array) {
        *offset = layout.size;
        layout.size += count;
        // The next word comes after this array and must open a run of its own at the new offset.
        joins = false;
        return;
      }
    if (!joins) layout.fixed.push_back({layout.size, {}});
    const char* bytes = static_cast<const char*>(data);
    layout.fixed.back().bytes.insert(layout.fixed.back().bytes.end(), bytes, bytes + count);
    layout.size += count;
    joins = true;
  });
  return layout;
}

// The size is compared first, so most of the work is spared when it differs. The contents are then
// read in pieces of at most 64 KiB and compared with the bytes that would be written. A file that
// cannot be opened counts as not stored.
bool Mesh::isStoredIn(const String& path) const {
  const OpenedMeshFile in(OpenedFile(path.toStdString()));
  if (!in.file || in.size != getFileSize()) return false;

  bool same = true;
  std::vector<char> buffer(1 << 16);
  emitFileBytes(*this, [&](const void* data, uint64_t count) {
    const char* expected = static_cast<const char*>(data);
    // After the first difference the remaining calls do nothing, as emitFileBytes has no way to
    // stop early.
    while (same && count > 0) {
      const uint64_t piece = count < buffer.size() ? count : buffer.size();
      if (std::fread(buffer.data(), 1, piece, in.file) != piece || std::memcmp(buffer.data(), expected, piece) != 0)
        same = false;
      expected += piece;
      count -= piece;
    }
  });
  return same;
}

// Writes through a FileReplacement and puts the result in place only at the commit, after the
// writer has closed without an error. Failures are thrown as exceptions.
void Mesh::writeToFile(const String& path, const Mesh& mesh) {
  mesh.checkArraySizes();
  // Every size is checked before a file exists, so a refused mesh leaves no partial file behind.
  checkWritableSize(mesh.used_materials);
  for (const String& name : mesh.used_materials)
    if (name.size() > MAX_FILE_STRING_SIZE) fail(String("String too long."));
  checkWritableSize(mesh.verts);
  checkWritableSize(mesh.normals);
  checkWritableSize(mesh.uv_pairs);
  checkWritableSize(mesh.triangles);
  checkWritableSize(mesh.quads);

  FileReplacement replacement(FileUtils::toFStreamPath(path.toStdString()));
  // The system's reason (or the refusal) follows the message, which names the file asked for, never the
  // temporary one.
  auto failWith = [&path, &replacement](const char* before, const char* after) {
    fail(String(before) + path + String(after) + String(replacement.reason()) + String("."));
  };
  if (!replacement.isOpen()) failWith("Failed to open file '", "' for writing: ");
  {
    GatheringFileWriter out(replacement.takeDescriptor());
    if (!out.isOpen()) failWith("Failed to open file '", "' for writing: ");
    emitFileBytes(mesh, [&out](const void* data, uint64_t count) { out.add(data, count); });
    if (!out.close()) {
      // The writer's error is handed over first, because failWith takes its reason from the
      // replacement.
      replacement.writeFailed(out.error());
      failWith("Error while writing to '", "': ");
    }
  }
  // A folder (or anything else that a file cannot replace) at the target refuses the file as opening it would; a
  // step of the commit that fails (the rename) says so.
  if (!replacement.commit()) {
    if (!replacement.refusal().empty()) failWith("Failed to open file '", "' for writing: ");
    failWith("Failed to put the written file in place as '", "': ");
  }
}

void Mesh::readFromFile(const String& path, Mesh& mesh) { readFromFile(OpenedFile(path.toStdString()), mesh); }

// Reads the lists in the order of emitFileBytes, then checks them and derives the bounds. The mesh
// is filled as the reading goes on, so after an exception it may hold part of the file.
void Mesh::readFromFile(OpenedFile file, Mesh& mesh) {
  mesh.forgetArrayChecksums();
  // The path is copied out before the file is moved from, since the reader and the messages still
  // need it.
  const String path(file.path());
  const OpenedMeshFile in(std::move(file));
  if (!in.file)
    fail(String("Failed to open file '") + path + String("' for reading: ") + String(in.whyNot) + String("."));

  try {
    MeshFileReader reader(in.file, in.size, path);

    if (reader.readUInt32OrThrow() != fileMagic) fail(String("Invalid magic number."));
    const uint32_t version = reader.readUInt32OrThrow();
    if (version < 1 || version > 3) fail(String("Unsupported format version."));

    mesh.num_uv_mappings = reader.readUInt32OrThrow();
    reader.readSizedVector(mesh.used_materials);
    reader.skipReservedTable();
    reader.readSizedVector(mesh.verts);
    reader.readSizedVector(mesh.normals);
    if (version >= 3) {
      mesh.uv_layout = reader.readUInt32OrThrow();
      if (mesh.uv_layout > 1) fail(String("Invalid uv_layout value ") + decimal(mesh.uv_layout));
    } else {
      mesh.uv_layout = 0;
    }
    reader.readSizedVector(mesh.uv_pairs);
    reader.readSizedVector(mesh.triangles);
    if (version >= 2) reader.readSizedVector(mesh.quads);

    if (std::ferror(in.file)) fail(String("Error while reading from '") + path + String("'."));

    // The order matters: finite coordinates come first, then list sizes that fit together, then
    // the indices checked against those sizes. Only then can endOfModel compute finite bounds and
    // a material count that does not wrap.
    requireFinite(mesh.verts, "vertex");
    requireFinite(mesh.normals, "normal");
    requireFinite(mesh.uv_pairs, "uv pair");
    mesh.checkArraySizes();
    mesh.checkPolygonIndices();
    mesh.endOfModel();
  } catch (const std::bad_alloc&) {
    // Running out of memory reaches the caller as the same exception type as a malformed file.
    fail(String("Bad allocation while reading from file."));
  }
}

}  // namespace Zorvan

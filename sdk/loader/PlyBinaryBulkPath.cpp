#include "sdk/loader/PlyBinaryBulkPath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/PlyFaces.h"
#include "sdk/scene/Mesh.h"
#include "utils/containers/InPlaceAppend.h"
#include "utils/errors/Check.h"
#include "utils/files/FileContents.h"
#include "utils/text/StringUtils.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the bulk path reads little-endian values in place");

template <class T>
double load(const unsigned char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return static_cast<double>(value);
}

// A value as the reader hands it to a callback: widened to double.
double valueAt(const unsigned char* p, e_ply_type type) {
  switch (type) {
    case PLY_INT8:
      return load<int8_t>(p);
    case PLY_UINT8:
      return load<uint8_t>(p);
    case PLY_INT16:
      return load<int16_t>(p);
    case PLY_UINT16:
      return load<uint16_t>(p);
    case PLY_INT32:
      return load<int32_t>(p);
    case PLY_UINT32:
      return load<uint32_t>(p);
    case PLY_FLOAT32:
      return load<float>(p);
    default:
      return load<double>(p);
  }
}

struct Layout {
  long num_vertices = 0;
  size_t vertex_bytes = 0;
  size_t offsets[3] = {0, 0, 0};
  e_ply_type types[3] = {PLY_FLOAT32, PLY_FLOAT32, PLY_FLOAT32};
  long num_faces = 0;
  e_ply_type length_type = PLY_UINT8;
  e_ply_type index_type = PLY_INT32;
};

bool isNamed(const char* name, const char* expected) { return name && std::strcmp(name, expected) == 0; }

bool readLayout(p_ply ply, Layout& layout) {
  p_ply_element vertex = ply_get_next_element(ply, nullptr);
  p_ply_element face = vertex ? ply_get_next_element(ply, vertex) : nullptr;
  if (!face || ply_get_next_element(ply, face)) return false;
  const char* name = nullptr;
  ply_get_element_info(vertex, &name, &layout.num_vertices);
  if (!isNamed(name, "vertex")) return false;
  ply_get_element_info(face, &name, &layout.num_faces);
  if (!isNamed(name, "face")) return false;

  bool found[3] = {false, false, false};
  for (p_ply_property property = ply_get_next_property(vertex, nullptr); property;
       property = ply_get_next_property(vertex, property)) {
    e_ply_type type = PLY_LIST;
    ply_get_property_info(property, &name, &type, nullptr, nullptr);
    if (type == PLY_LIST) return false;
    // The first property of each name is the one the callbacks would get.
    for (int c = 0; c < 3; ++c)
      if (!found[c] && isNamed(name, c == 0 ? "x" : c == 1 ? "y" : "z")) {
        found[c] = true;
        layout.offsets[c] = layout.vertex_bytes;
        layout.types[c] = type;
      }
    layout.vertex_bytes += ply_get_type_size(type);
  }
  if (!found[0] || !found[1] || !found[2]) return false;

  p_ply_property indices = ply_get_next_property(face, nullptr);
  if (!indices || ply_get_next_property(face, indices)) return false;
  e_ply_type type = PLY_UINT8;
  ply_get_property_info(indices, &name, &type, &layout.length_type, &layout.index_type);
  bool indexName = false;
  for (const char* expected : plyFaceIndexNames) indexName |= isNamed(name, expected);
  if (!indexName || type != PLY_LIST) return false;
  if (layout.length_type != PLY_UINT8 && layout.length_type != PLY_INT8) return false;
  return layout.index_type == PLY_INT32 || layout.index_type == PLY_UINT32;
}

// What the callback path reports for a body it cannot read to the end, at the row where it stops.
[[noreturn]] void bodyFailed(const std::string& message, const char* element, long row) {
  throw ModelFormatDecoderExcep("read of body failed. " + ply_at_row(message, element, row));
}

// The body's bytes from p to end: all of them when the body is in memory; when it is read from its file, the next
// ones, read in pieces into a room of their own as the decode asks for them, so that each is decoded while it is
// in the cache.
class BodyWindow {
 public:
  // The whole body in memory.
  BodyWindow(const unsigned char* body, size_t size) : p(body), end(body + size) {}
  // The body's first bytes at hand in room (room_bytes of it), from at on; the rest read from file.
  BodyWindow(std::unique_ptr<unsigned char[]> room, size_t room_bytes, const unsigned char* at, size_t size,
             FileInPieces& file)
      : p(at), end(at + size), room_(std::move(room)), room_bytes_(room_bytes), file_(&file) {
    ZV_CHECK(room_.get() <= at && at + size <= room_.get() + room_bytes, "the bytes at hand lie in the room");
  }

  // At least bytes from p on, or every byte the body has left when it has fewer.
  void holdAtLeast(size_t bytes) {
    if (static_cast<size_t>(end - p) < bytes && file_ && file_->left() > 0) readOn(bytes);
    ZV_CHECK(static_cast<size_t>(end - p) >= bytes || whole(), "the window holds the bytes asked, or all that is left");
  }
  // True when the bytes from p to end are all the body has left.
  bool whole() const { return !file_ || file_->left() == 0; }
  // Reads the file to its end (past the elements the decode took), as a whole read would.
  void finish() {
    while (file_ && file_->left() > 0) {
      p = end = room_.get();
      readOn(room_bytes_);
    }
  }

  const unsigned char* p;
  const unsigned char* end;

 private:
  // The bytes left from p on go to the room's start, and as many of the file's next ones as the room holds after
  // them (it grows to hold at least bytes).
  void readOn(size_t bytes) {
    const size_t kept = static_cast<size_t>(end - p);
    if (bytes > room_bytes_) {
      std::unique_ptr<unsigned char[]> larger = std::make_unique_for_overwrite<unsigned char[]>(bytes);
      std::memcpy(larger.get(), p, kept);
      room_ = std::move(larger);
      room_bytes_ = bytes;
    } else {
      std::memmove(room_.get(), p, kept);
    }
    const size_t added = static_cast<size_t>(std::min<uint64_t>(room_bytes_ - kept, file_->left()));
    file_->read(reinterpret_cast<char*>(room_.get() + kept), added);
    p = room_.get();
    end = p + kept + added;
  }

  std::unique_ptr<unsigned char[]> room_;
  size_t room_bytes_ = 0;
  FileInPieces* file_ = nullptr;
};

bool isFinite(float value) { return (std::bit_cast<uint32_t>(value) & 0x7F800000u) != 0x7F800000u; }

// A position's x, y and z in the first three lanes of a vector (the fourth 0): the loops below work on them with
// the very float operations the scalar code does, lane by lane, so their results are the same bits.
using Lanes = float __attribute__((vector_size(16)));

Lanes lanesOf(const Vec3f& v) { return Lanes{v.x, v.y, v.z, 0.0f}; }

Vec3f positionOf(Lanes lanes) { return Vec3f{lanes[0], lanes[1], lanes[2]}; }

// Mesh::keepsTriangle on lanes: the same differences and products, then the same sum, in the same order.
bool keepsTriangle(Lanes p, Lanes q, Lanes r) {
  const Lanes a = r - p, b = q - p;
  // The cross product: (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x).
  const Lanes n = __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
                  __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
  const Lanes squares = n * n;
  return !(squares[0] + squares[1] + squares[2] < Zorvan::Mesh::minKeptSquaredNormal);
}

// Four positions' x, y and z, each coordinate of the four in the lanes of a vector of its own.
struct FourPositions {
  Lanes x, y, z;
};

FourPositions transposed(Lanes v0, Lanes v1, Lanes v2, Lanes v3) {
  const Lanes xy01 = __builtin_shufflevector(v0, v1, 0, 4, 1, 5), xy23 = __builtin_shufflevector(v2, v3, 0, 4, 1, 5);
  const Lanes zw01 = __builtin_shufflevector(v0, v1, 2, 6, 3, 7), zw23 = __builtin_shufflevector(v2, v3, 2, 6, 3, 7);
  return {__builtin_shufflevector(xy01, xy23, 0, 1, 4, 5), __builtin_shufflevector(xy01, xy23, 2, 3, 6, 7),
          __builtin_shufflevector(zw01, zw23, 0, 1, 4, 5)};
}

// A lane of all ones or all zeros.
using Mask = int32_t __attribute__((vector_size(16)));

// keepsTriangle for four triangles at once, one a lane, with the same operations in the same order: lane i is all
// ones when the i-th triangle (p[i], q[i], r[i]) is kept.
Mask keepsTriangles(const Lanes (&p)[4], const Lanes (&q)[4], const Lanes (&r)[4]) {
  const FourPositions a = transposed(r[0] - p[0], r[1] - p[1], r[2] - p[2], r[3] - p[3]);
  const FourPositions b = transposed(q[0] - p[0], q[1] - p[1], q[2] - p[2], q[3] - p[3]);
  const Lanes nx = a.y * b.z - a.z * b.y, ny = a.z * b.x - a.x * b.z, nz = a.x * b.y - a.y * b.x;
  const Lanes least = Lanes{} + Zorvan::Mesh::minKeptSquaredNormal;
  return ~(nx * nx + ny * ny + nz * nz < least);
}

// The vertex rows as the callback path reads them, one coordinate set at a time: the first x, y and z of each,
// scaled, written from out on and added to the bounds (as Bounds::addVertex adds them, on values kept in
// registers), up to the first that is not finite. Returns the rows taken; the bounds are left as they were when
// that is fewer than rows (the decode fails then). The common layouts get a loop of their own, with nothing but
// their bytes to look at; every row is checked at once, and the rows looked through again only when one is not
// finite. A position is stored as four floats: the fourth goes to the slot after it, which the next row writes,
// or out's spare slot after the rows (cleared when the array settles).
template <class ReadCoordinates>
[[gnu::noinline]] uint64_t readVertexRows(const unsigned char* p, size_t stride, uint64_t rows, float scale, Vec3f* out,
                                          Zorvan::Mesh::Bounds& bounds, const ReadCoordinates& read) {
  Lanes low = lanesOf(bounds.box.min), high = lanesOf(bounds.box.max);
  // The squared radii are sums of squares: never -0, and none is NaN in rows that are all finite. So the largest
  // of them is the same number whichever way they are grouped: four rows' at a time, one a lane, then the lanes'.
  float max_squared_radius = bounds.max_squared_radius;
  Lanes max_squared_radii = {0.0f, 0.0f, 0.0f, 0.0f};
  // x - x is 0 for a finite x, NaN for any other, and a NaN stays in a sum.
  Lanes finite = {0.0f, 0.0f, 0.0f, 0.0f};
  auto take = [&](uint64_t v, const Lanes& position) {
    finite += position - position;
    std::memcpy(static_cast<void*>(out + v), &position, sizeof position);
    // std::min(low, position) and std::max(high, position), lane by lane.
    low = position < low ? position : low;
    high = high < position ? position : high;
  };
  uint64_t v = 0;
  for (; v + 4 <= rows; v += 4, p += 4 * stride) {
    const Lanes p0 = read(p) * scale, p1 = read(p + stride) * scale, p2 = read(p + 2 * stride) * scale,
                p3 = read(p + 3 * stride) * scale;
    take(v, p0);
    take(v + 1, p1);
    take(v + 2, p2);
    take(v + 3, p3);
    const FourPositions four = transposed(p0, p1, p2, p3);
    const Lanes squared_radii = four.x * four.x + four.y * four.y + four.z * four.z;
    max_squared_radii = max_squared_radii < squared_radii ? squared_radii : max_squared_radii;
  }
  for (; v < rows; ++v, p += stride) {
    const Lanes position = read(p) * scale;
    take(v, position);
    const Lanes squares = position * position;
    max_squared_radius = std::max(max_squared_radius, squares[0] + squares[1] + squares[2]);
  }
  for (int lane = 0; lane < 4; ++lane) max_squared_radius = std::max(max_squared_radius, max_squared_radii[lane]);
  if (!(finite[0] == 0.0f && finite[1] == 0.0f && finite[2] == 0.0f)) {
    uint64_t taken = 0;
    while (taken < rows && isFinite(out[taken].x) & isFinite(out[taken].y) & isFinite(out[taken].z)) ++taken;
    // The slots past the rows taken hold zeros again, as an array's unused slots do.
    std::memset(static_cast<void*>(out + taken), 0, (rows - taken) * sizeof(Vec3f));
    if (taken < rows) return taken;
  }
  bounds.box.min = positionOf(low);
  bounds.box.max = positionOf(high);
  bounds.max_squared_radius = max_squared_radius;
  return rows;
}

// The rows from p that the window holds, at most rows of them, read into the vertex array's room; returns the
// rows taken.
uint64_t readHeldVertexRows(const Layout& layout, const unsigned char* p, uint64_t rows, float scale,
                            InPlaceAppend<Vec3f>& verts, Zorvan::Mesh::Bounds& bounds) {
  ZV_CHECK(verts.room() > rows, "the vertex array has room for every row read in place, and a spare slot after");
  const size_t stride = layout.vertex_bytes;
  // Floats, by far the most common, are taken as they are: widening them to double and back changes nothing.
  if (layout.types[0] == PLY_FLOAT32 && layout.types[1] == PLY_FLOAT32 && layout.types[2] == PLY_FLOAT32) {
    const size_t x = layout.offsets[0], y = layout.offsets[1], z = layout.offsets[2];
    auto floatAt = [](const unsigned char* at) {
      float value;
      std::memcpy(&value, at, 4);
      return value;
    };
    // A row of at least four floats, x, y and z first, is loaded at once; the fourth lane is cleared.
    if (x == 0 && y == 4 && z == 8 && stride >= sizeof(Lanes))
      return readVertexRows(p, stride, rows, scale, verts.end(), bounds, [](const unsigned char* row) {
        Lanes c;
        std::memcpy(&c, row, sizeof c);
        return __builtin_shufflevector(c, Lanes{}, 0, 1, 2, 4);
      });
    return readVertexRows(p, stride, rows, scale, verts.end(), bounds, [x, y, z, floatAt](const unsigned char* row) {
      return Lanes{floatAt(row + x), floatAt(row + y), floatAt(row + z), 0.0f};
    });
  }
  return readVertexRows(p, stride, rows, scale, verts.end(), bounds, [&layout](const unsigned char* row) {
    Lanes c = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) c[k] = static_cast<float>(valueAt(row + layout.offsets[k], layout.types[k]));
    return c;
  });
}

void readVertices(const Layout& layout, BodyWindow& body, Zorvan::Mesh& mesh, float scale,
                  Zorvan::Mesh::Bounds& bounds) {
  ZV_CHECK(layout.vertex_bytes >= 3, "a vertex row holds at least its x, y and z");
  const size_t stride = layout.vertex_bytes;
  const uint64_t num_vertices = static_cast<uint64_t>(layout.num_vertices);
  // With the spare slot after the last position that the triangle runs load.
  InPlaceAppend<Vec3f> verts(mesh.verts, forOverwrite, num_vertices + 1);
  // The rows that fit are read before the body's end is reported, as the callback path reads them.
  for (uint64_t row = 0; row < num_vertices;) {
    body.holdAtLeast(stride);
    const uint64_t held = static_cast<uint64_t>(body.end - body.p) / stride;
    if (held == 0) bodyFailed(ply_truncated_body_message(), "vertex", static_cast<long>(row));
    const uint64_t rows = std::min(num_vertices - row, held);
    verts.reserveRoom(rows + 1);
    const uint64_t taken = readHeldVertexRows(layout, body.p, rows, scale, verts, bounds);
    verts.added(taken);
    body.p += taken * stride;
    row += taken;
    // Infinite or NaN values (stored so, or a double beyond the float range) would give the model infinite bounds.
    if (taken < rows)
      throw ModelFormatDecoderExcep("number out of range in vertex " + StringUtils::int64ToString(long(row)) + ".");
  }
}

// A face's corners as the callback path reads them: widened to double, refused when negative.
template <class Index>
uint32_t cornerAt(const unsigned char* p, long face) {
  Index value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::is_signed_v<Index>)
    if (value < 0)
      throw ModelFormatDecoderExcep("invalid vertex index " + StringUtils::doubleToString(static_cast<double>(value)) +
                                    " in face " + StringUtils::int64ToString(face) + ".");
  return static_cast<uint32_t>(value);
}

// A position loaded as four floats at once: x, y, z and the float after it (the next position's x, or the array's
// spare slot after the last one), which nothing reads.
Lanes lanesAt(const Vec3f* position) {
  Lanes lanes;
  std::memcpy(&lanes, position, sizeof lanes);
  return lanes;
}

// A corner's four bytes as they are.
uint32_t cornerBits(const unsigned char* p) {
  uint32_t bits;
  std::memcpy(&bits, p, sizeof bits);
  return bits;
}

// Four corners or counts at once, one a lane.
using Words = uint32_t __attribute__((vector_size(16)));

// The lanes' top bits, lane i's as bit i: for the outcome of a test, bit i is set when lane i passed.
unsigned topBits(Words lanes) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(lanes))));
#else
  unsigned bits = 0;
  for (int i = 0; i < 4; ++i) bits |= (lanes[i] >> 31) << i;
  return bits;
#endif
}

// A run of faces of three corners in range, 13 bytes each (the length 3, then the corners), as many as follow
// one another from p, at most faces of them, whose kept triangles fit in the room from out on. A corner is in
// range below limit: the vertex count, at most 2^31 for signed corners, whose negative values are then beyond it
// as unsigned ones. verts has a spare slot after its num_verts positions. Returns the faces read; p is past them
// and kept counts the triangles written.
[[gnu::noinline]] uint64_t readTriangleRun(const unsigned char*& p, const unsigned char* end, uint64_t faces,
                                           const Vec3f* verts, uint64_t limit, Zorvan::Mesh::Triangle* out,
                                           uint64_t room, uint64_t& kept) {
  const unsigned char* q = p;
  uint64_t f = 0, written = 0;
  // Each face read may add one triangle, and the faces read lie whole before end.
  const uint64_t last = std::min({faces, room, static_cast<uint64_t>(end - q) / 13});
  // Four faces at a time while all four are triangles in range; the rest, and a group with any other face, one at a
  // time below. A face's corners are loaded as 16 bytes (its 12, then the count and 3 bytes of the face after it),
  // so the four faces' 52 bytes and 4 more lie before end. A corner below bound is in range; one at or beyond it is
  // looked at again below.
  const Words zeros = {};
  // Corners as signed values: those from 2^31 on are negative. A corner not negative and below bound is in range.
  using SignedWords = int32_t __attribute__((vector_size(16)));
  const SignedWords bound = SignedWords{} + static_cast<int32_t>(std::min<uint64_t>(limit, INT32_MAX));
  // Where the next triangle goes.
  unsigned char* to = reinterpret_cast<unsigned char*>(out);
  // The groups that fit: their faces among the last ones, their bytes and the 4 after them before end.
  const uint64_t end_bytes = static_cast<uint64_t>(end - q);
  const uint64_t groups = end_bytes >= 4 ? std::min(last / 4, (end_bytes - 4) / (4 * 13)) : 0;
  for (const unsigned char* const groups_end = q + groups * 4 * 13; q != groups_end && q[0] == 3; q += 4 * 13) {
    Words corners[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) std::memcpy(&corners[i], q + 13 * i + 1, sizeof corners[i]);
    // The counts of faces 1 to 3 are the low bytes of the fourth lanes of the corners before them; the fourth lane
    // of the range test and of the counts (the face after the group) is not looked at.
    const Words counts =
        __builtin_shufflevector(__builtin_shufflevector(corners[0], corners[1], 3, 7, 3, 7), corners[2], 0, 1, 7, 7);
    const SignedWords c0 = reinterpret_cast<SignedWords>(corners[0]), c1 = reinterpret_cast<SignedWords>(corners[1]),
                      c2 = reinterpret_cast<SignedWords>(corners[2]), c3 = reinterpret_cast<SignedWords>(corners[3]);
    const SignedWords triangles_below = ((reinterpret_cast<SignedWords>(counts) & 0xFF) == 3) & (c0 < bound) &
                                        (c1 < bound) & (c2 < bound) & (c3 < bound);
    if ((topBits(reinterpret_cast<Words>(triangles_below & ~(c0 | c1 | c2 | c3))) & 7) != 7) break;
    Lanes p[4], r[4], s[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      const unsigned char* face = q + 13 * i;
      p[i] = lanesAt(verts + cornerBits(face + 1));
      r[i] = lanesAt(verts + cornerBits(face + 5));
      s[i] = lanesAt(verts + cornerBits(face + 9));
    }
    const Mask kept = keepsTriangles(p, r, s);
    ZV_CHECK(to + 4 * sizeof(Zorvan::Mesh::Triangle) <= reinterpret_cast<unsigned char*>(out + room),
             "a run writes no more triangles than the room it was given");
    // A triangle is its corners (and the four bytes after them), then the uv indices and the material, all 0, over
    // those four bytes: the 28 bytes in two overlapping stores, in that order.
    auto write = [&](unsigned char* at, int i) {
      std::memcpy(at, &corners[i], sizeof corners[i]);
      std::memcpy(at + 12, &zeros, sizeof zeros);
    };
    constexpr size_t triangle_bytes = sizeof(Zorvan::Mesh::Triangle);
    // Most often all four are kept.
    if (topBits(reinterpret_cast<Words>(kept)) == 15) {
#pragma GCC unroll 4
      for (int i = 0; i < 4; ++i) write(to + i * triangle_bytes, i);
      to += 4 * triangle_bytes;
      continue;
    }
    // Each triangle is written where the next one kept goes, and counted only when kept: one that is not is
    // written over by the next, or lies past the triangles written, where the array clears it when it settles.
    // A lane's triangle size where its triangle is kept, 0 where not.
    const Mask advances = kept & static_cast<int32_t>(triangle_bytes);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      write(to, i);
      to += advances[i];
    }
  }
  f = static_cast<uint64_t>(q - p) / 13;
  written = static_cast<uint64_t>(reinterpret_cast<Zorvan::Mesh::Triangle*>(to) - out);
  for (; f < last && q[0] == 3; ++f, q += 13) {
    const uint32_t a = cornerBits(q + 1), b = cornerBits(q + 5), c = cornerBits(q + 9);
    if (std::max({a, b, c}) >= limit) break;
    if (keepsTriangle(lanesAt(verts + a), lanesAt(verts + b), lanesAt(verts + c))) {
      ZV_CHECK(written < room, "a run writes no more triangles than the room it was given");
      out[written++] = Zorvan::Mesh::Triangle{{a, b, c}, {0, 0, 0}, 0};
    }
  }
  ZV_CHECK(q <= end, "a run stops within the body");
  p = q;
  kept = written;
  return f;
}

// The faces' fans, appended in place. A triangle the mesh takes as it is goes straight into its array; one it
// would refuse goes through addTriangle, which refuses it with its own message.
template <class Index>
void readFacesOf(const Layout& layout, BodyWindow& body, Zorvan::Mesh& mesh, uint64_t triangle_room) {
  uint32_t corners[256];
  const bool checks_uvs = mesh.num_uv_mappings != 0;
  const uint64_t num_verts = mesh.verts.size();
  // The spare slot the runs load past the last position.
  mesh.verts.reserve(num_verts + 1);
  const Vec3f* verts = mesh.verts.data();
  const uint64_t limit = std::is_signed_v<Index> ? std::min<uint64_t>(num_verts, uint64_t(1) << 31) : num_verts;
  const uint64_t num_faces = static_cast<uint64_t>(layout.num_faces);
  InPlaceAppend<Zorvan::Mesh::Triangle> triangles(mesh.triangles, forOverwrite, triangle_room);
  // The longest face: its one-byte count and 255 corners.
  constexpr size_t longest_face = 1 + 255 * 4;
  const unsigned char*& p = body.p;
  for (uint64_t f = 0; f < num_faces;) {
    // Held whole, when the body has it, so that the body's end is what ends a face too short.
    body.holdAtLeast(longest_face);
    const unsigned char* const end = body.end;
    // Most faces are triangles whose corners are all in range: they take the short way, in runs. Any other face,
    // and one the mesh would refuse, goes the long way below, which reports what is wrong.
    if (!checks_uvs) {
      if (triangles.room() == 0) triangles.reserveRoom(1);
      uint64_t kept = 0;
      const uint64_t run =
          readTriangleRun(p, end, num_faces - f, verts, limit, triangles.end(), triangles.room(), kept);
      triangles.added(kept);
      f += run;
      if (run > 0) continue;
    }
    const long row = static_cast<long>(f++);
    if (p == end) bodyFailed(ply_truncated_body_message(), "face", row);
    const double length = valueAt(p, layout.length_type);
    ++p;
    if (length < 0) bodyFailed(ply_negative_list_length_message(), "face", row);
    const size_t count = static_cast<size_t>(length);
    // readLayout takes one-byte counts only.
    ZV_CHECK(count <= std::size(corners), "a face's one-byte count fits the corners array");
    if (count > static_cast<size_t>(end - p) / 4) bodyFailed(ply_long_list_message(), "face", row);
    for (size_t i = 0; i < count; ++i, p += 4) corners[i] = cornerAt<Index>(p, row);
    for (size_t i = 1; i + 1 < count; ++i) {
      const uint32_t triangle[3] = {corners[0], corners[i], corners[i + 1]};
      if (checks_uvs || triangle[0] >= num_verts || triangle[1] >= num_verts || triangle[2] >= num_verts) {
        // The mesh refuses it, with its own message and the face's row.
        triangles.settle();
        addPlyFaceFan(mesh, triangle, 3, row);
        triangles.take();
        continue;
      }
      if (Zorvan::Mesh::keepsTriangle(verts[triangle[0]], verts[triangle[1]], verts[triangle[2]]))
        triangles.push_back(Zorvan::Mesh::Triangle{{triangle[0], triangle[1], triangle[2]}, {0, 0, 0}, 0});
    }
  }
}

void readFaces(const Layout& layout, BodyWindow& body, Zorvan::Mesh& mesh, uint64_t triangle_room) {
  if (layout.index_type == PLY_INT32)
    readFacesOf<int32_t>(layout, body, mesh, triangle_room);
  else
    readFacesOf<uint32_t>(layout, body, mesh, triangle_room);
}

// The common layout's header, read already: the layout when it is one, else false.
bool commonLayout(p_ply ply, Layout& layout) {
  e_ply_storage_mode mode = PLY_ASCII;
  return ply_get_body(ply, nullptr, nullptr, &mode) && mode == PLY_LITTLE_ENDIAN && readLayout(ply, layout);
}

// The body in the window decoded into the mesh, which endOfModel finishes. The arrays take the room reservePlyMesh
// makes, not cleared first: each slot is written once, or cleared when it is left unwritten.
void decodeBody(p_ply ply, const Layout& layout, BodyWindow& body, Zorvan::Mesh& mesh, float scale) {
  // Every face takes material 0, the bounds' own.
  Zorvan::Mesh::Bounds bounds;
  readVertices(layout, body, mesh, scale, bounds);
  readFaces(layout, body, mesh, plyTriangleRoom(ply));
  body.finish();
  mesh.endOfModel(bounds);
}

struct PlyCloser {
  void operator()(p_ply ply) const { ply_close(ply); }
};

}  // namespace

bool decodeCommonBinaryLayout(p_ply ply, Zorvan::Mesh& mesh, float scale) {
  Layout layout;
  if (!commonLayout(ply, layout)) return false;
  const unsigned char* data = nullptr;
  size_t size = 0;
  ply_get_body(ply, &data, &size, nullptr);
  BodyWindow body(data, size);
  decodeBody(ply, layout, body, mesh, scale);
  return true;
}

bool decodeCommonBinaryLayout(OpenedFile& file, Zorvan::Mesh& mesh, float scale, size_t piece_bytes) {
  if (!file.isOpen()) return false;
  FileInPieces pieces(file);
  const size_t first = static_cast<size_t>(std::min<uint64_t>(piece_bytes, pieces.left()));
  std::unique_ptr<unsigned char[]> room = std::make_unique_for_overwrite<unsigned char[]>(piece_bytes);
  pieces.read(reinterpret_cast<char*>(room.get()), first);
  const std::unique_ptr<t_ply_, PlyCloser> ply(
      ply_open_from_prefix(room.get(), first, file.size(), nullptr, 0, nullptr));
  Layout layout;
  // A header that does not end in the first piece, or that the reader refuses, is left to the whole file's read.
  if (!ply || !ply_read_header(ply.get()) || !commonLayout(ply.get(), layout)) return false;
  const unsigned char* at = nullptr;
  size_t size = 0;
  ply_get_body(ply.get(), &at, &size, nullptr);
  BodyWindow body(std::move(room), piece_bytes, at, size, pieces);
  decodeBody(ply.get(), layout, body, mesh, scale);
  return true;
}

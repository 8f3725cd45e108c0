/*
 * Computes a waved height field and writes the same mesh as OBJ text and as binary PLY.
 * generateModel derives the grid's side from the asked number of triangles, names the files after
 * it and calls both writers unless a marker file says they are complete. The writers take each
 * vertex from vertexAt and number the corners with Grid::index, so their vertex loops must run in
 * that order, rows of j outside and i inside. Both gather output in a buffer of about a megabyte
 * before it goes to the file.
 */
#include "GeneratedModels.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// A grid of side x side quads, two triangles each, over (side + 1)^2 vertices.
struct Grid {
  // Quads along one edge; vertex coordinates i and j therefore run from 0 to side inclusive.
  uint64_t side;
  uint64_t vertices() const { return (side + 1) * (side + 1); }
  uint64_t triangles() const { return 2 * side * side; }
  // Row by row, i fastest: with side 2 a row holds 3 vertices, and (1, 1) has index 4.
  uint64_t index(uint64_t i, uint64_t j) const { return j * (side + 1) + i; }
};

// writePly copies these arrays out as raw bytes, so their element type and count must agree with
// the properties its header declares.
struct Vertex {
  float p[3];
  float n[3];
  float uv[2];
};

// Depends on nothing but its arguments, so the repeated passes of writeObj and the separate run of
// writePly get identical values. The side must be at least 1, as u and v are divided by it.
Vertex vertexAt(const Grid& grid, uint64_t i, uint64_t j) {
  const double u = static_cast<double>(i) / static_cast<double>(grid.side);
  const double v = static_cast<double>(j) / static_cast<double>(grid.side);
  const double scale = 100.0;
  const double height = 2.0 * std::sin(u * 31.0) * std::cos(v * 17.0);
  // The normal of z = h(x, y), x = scale u, y = scale v.
  const double dx = 2.0 * 31.0 / scale * std::cos(u * 31.0) * std::cos(v * 17.0);
  // The chain rule brings in the division by scale: v is y / scale, so the derivative of cos(17 v)
  // by y carries 17 / scale.
  const double dy = -2.0 * 17.0 / scale * std::sin(u * 31.0) * std::sin(v * 17.0);
  // At least 1 because of the constant term, so the divisions below cannot meet a zero.
  const double length = std::sqrt(dx * dx + dy * dy + 1.0);
  Vertex vertex;
  // Centres the grid on the origin: u from 0 to 1 becomes x from -50 to 50, and u = 0.25 gives
  // -25.
  vertex.p[0] = static_cast<float>(scale * u - 50.0);
  vertex.p[1] = static_cast<float>(scale * v - 50.0);
  vertex.p[2] = static_cast<float>(height);
  vertex.n[0] = static_cast<float>(-dx / length);
  vertex.n[1] = static_cast<float>(-dy / length);
  vertex.n[2] = static_cast<float>(1.0 / length);
  vertex.uv[0] = static_cast<float>(u);
  vertex.uv[1] = static_cast<float>(v);
  return vertex;
}

// Text output with six decimals, as exporters commonly write.
class TextWriter {
 public:
  explicit TextWriter(const std::string& path) : out_(path, std::ios::binary) {
    if (!out_) throw std::runtime_error("cannot write " + path);
    buffer_.reserve(1 << 20);
  }
  // Writes what is left below the flush threshold. The stream is a member and is still open here;
  // it closes after this body.
  ~TextWriter() { flush(); }

  void text(const char* s) { buffer_ += s; }
  // to_chars ignores the locale, so the decimal sign is always a point. 64 characters hold even
  // the largest float: a sign, 39 digits, the point and six decimals.
  void real(float value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    buffer_.append(digits, result.ptr);
  }
  void integer(uint64_t value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    buffer_.append(digits, result.ptr);
  }
  void endLine() {
    buffer_ += '\n';
    // Checked only at line ends. The 256 bytes of room exceed the longest line written here, a
    // face with nine indices of up to 20 digits, so the buffer never outgrows what was reserved.
    if (buffer_.size() > (1 << 20) - 256) flush();
  }
  void flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

 private:
  std::ofstream out_;
  std::string buffer_;
};

// Writes all positions, then with full all texture coordinates and all normals, each list in the
// same vertex order, and the faces last.
void writeObj(const std::string& path, const Grid& grid, bool full) {
  TextWriter out(path);
  out.text("# generated grid for the decoding benchmark");
  out.endLine();
  for (uint64_t j = 0; j <= grid.side; ++j)
    for (uint64_t i = 0; i <= grid.side; ++i) {
      const Vertex v = vertexAt(grid, i, j);
      out.text("v ");
      out.real(v.p[0]);
      out.text(" ");
      out.real(v.p[1]);
      out.text(" ");
      out.real(v.p[2]);
      out.endLine();
    }
  if (full) {
    for (uint64_t j = 0; j <= grid.side; ++j)
      for (uint64_t i = 0; i <= grid.side; ++i) {
        const Vertex v = vertexAt(grid, i, j);
        out.text("vt ");
        out.real(v.uv[0]);
        out.text(" ");
        out.real(v.uv[1]);
        out.endLine();
      }
    for (uint64_t j = 0; j <= grid.side; ++j)
      for (uint64_t i = 0; i <= grid.side; ++i) {
        const Vertex v = vertexAt(grid, i, j);
        out.text("vn ");
        out.real(v.n[0]);
        out.text(" ");
        out.real(v.n[1]);
        out.text(" ");
        out.real(v.n[2]);
        out.endLine();
      }
  }
  // OBJ counts from 1, hence the + 1. One number serves all three lists because they share their
  // order: index 4 becomes "5/5/5", or just "5" without full.
  auto corner = [&](uint64_t index) {
    out.text(" ");
    out.integer(index + 1);
    if (full) {
      out.text("/");
      out.integer(index + 1);
      out.text("/");
      out.integer(index + 1);
    }
  };
  for (uint64_t j = 0; j < grid.side; ++j)
    for (uint64_t i = 0; i < grid.side; ++i) {
      // The quad is split along the diagonal from a to c, and both triangles keep the same
      // winding. With side 2 the first quad has a = 0, b = 1, c = 4, d = 3, written as faces 1 2 5
      // and 1 5 4.
      const uint64_t a = grid.index(i, j), b = grid.index(i + 1, j), c = grid.index(i + 1, j + 1),
                     d = grid.index(i, j + 1);
      out.text("f");
      corner(a);
      corner(b);
      corner(c);
      out.endLine();
      out.text("f");
      corner(a);
      corner(c);
      corner(d);
      out.endLine();
    }
}

// Numbers go out as they lie in memory while the header promises little endian, so this relies on
// a little-endian machine. The header's counts and property order must match the loops below
// exactly; a reader has nothing else to find the records by.
void writePly(const std::string& path, const Grid& grid, bool full) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << "ply\nformat binary_little_endian 1.0\ncomment generated grid for the decoding benchmark\n"
      << "element vertex " << grid.vertices() << "\nproperty float x\nproperty float y\nproperty float z\n";
  if (full) out << "property float nx\nproperty float ny\nproperty float nz\nproperty float u\nproperty float v\n";
  out << "element face " << grid.triangles() << "\nproperty list uchar int vertex_indices\nend_header\n";
  std::vector<char> buffer;
  buffer.reserve(1 << 20);
  auto put = [&buffer, &out](const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
    // The largest single put is 12 bytes, so flushing within 64 bytes of the reserved size keeps
    // the buffer from growing.
    if (buffer.size() > (1 << 20) - 64) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  };
  for (uint64_t j = 0; j <= grid.side; ++j)
    for (uint64_t i = 0; i <= grid.side; ++i) {
      const Vertex v = vertexAt(grid, i, j);
      put(v.p, sizeof v.p);
      if (full) {
        put(v.n, sizeof v.n);
        put(v.uv, sizeof v.uv);
      }
    }
  for (uint64_t j = 0; j < grid.side; ++j)
    for (uint64_t i = 0; i < grid.side; ++i) {
      // PLY indices count from 0, unlike OBJ's. They are declared as int, which holds them up to a
      // side of 46339.
      const int32_t a = static_cast<int32_t>(grid.index(i, j)), b = static_cast<int32_t>(grid.index(i + 1, j)),
                    c = static_cast<int32_t>(grid.index(i + 1, j + 1)), d = static_cast<int32_t>(grid.index(i, j + 1));
      const unsigned char three = 3;
      const int32_t first[3] = {a, b, c}, second[3] = {a, c, d};
      put(&three, 1);
      put(first, sizeof first);
      put(&three, 1);
      put(second, sizeof second);
    }
  // The rest that never reached the threshold; without it the last faces would be missing.
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace

GeneratedModel generateModel(const std::string& folder, uint64_t approximate_triangles, bool with_normals_and_uvs) {
  // Two triangles a quad, rounded down to a whole side: 1000000 gives sqrt(500000) = 707.1, so
  // side 707 with 999698 triangles and 501264 vertices. The counts stored in the model are these
  // real ones.
  Grid grid{static_cast<uint64_t>(std::sqrt(static_cast<double>(approximate_triangles) / 2.0))};
  GeneratedModel model;
  // Whole millions of the asked number, so anything below one million is named "0M".
  model.name = std::to_string(approximate_triangles / 1000000) + "M" + (with_normals_and_uvs ? "+n+uv" : "");
  model.num_triangles = grid.triangles();
  model.num_vertices = grid.vertices();
  model.with_normals_and_uvs = with_normals_and_uvs;
  const std::string base = folder + "/grid_" + std::to_string(grid.side) + (with_normals_and_uvs ? "_nuv" : "");
  model.obj_path = base + ".obj";
  model.ply_path = base + ".ply";

  std::filesystem::create_directories(folder);
  // A file is complete once its finished marker exists; an interrupted run writes it again.
  const std::string done = base + ".done";
  if (!std::filesystem::exists(done)) {
    std::printf("writing %s (.obj, .ply)...\n", base.c_str());
    std::fflush(stdout);
    writeObj(model.obj_path, grid, with_normals_and_uvs);
    writePly(model.ply_path, grid, with_normals_and_uvs);
    // Made only after both writers have returned and closed their files; an exception from either
    // leaves no marker.
    std::ofstream(done) << "ok\n";
  }
  return model;
}

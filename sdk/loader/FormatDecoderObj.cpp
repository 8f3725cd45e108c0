#include "sdk/loader/FormatDecoderObj.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ModelNumberParser.h"
#include "sdk/loader/NameMap.h"
#include "sdk/loader/ObjStatementCounts.h"
#include "sdk/scene/Mesh.h"
#include "utils/Exception.h"
#include "utils/MemMappedFile.h"
#include "utils/StringUtils.h"

namespace {

constexpr int maxFaceCorners = 256;

// Positions in the text are 32-bit, so the text must be smaller than 4 GiB.
constexpr uint64_t maxTextSize = 0xFFFFFFFFu;

// One decode over the bytes of one file, read in place in a single pass.
class ObjDecode {
 public:
  ObjDecode(const char* text, uint32_t size, Zorvan::Mesh& mesh, float scale)
      : text_(text), size_(size), mesh_(mesh), scale_(scale) {
    single_uv_.resize(1);
  }

  void run() {
    // Editors on some systems start UTF-8 text with a byte-order mark; it is no part of the first statement.
    if (size_ >= 3 && std::memcmp(text_, "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
    reserve();
    while (pos_ < size_) {
      ++line_;
      skipBlanks();
      if (pos_ < size_ && text_[pos_] != '#') statement();
      skipRestOfLine();
    }
    mesh_.endOfModel();
  }

 private:
  // Room for what the statements at the line starts announce, so the arrays are not copied while they grow.
  // The first face line tells triangles from quads. Valid face lines take at least 7 bytes ("f 1 2 3"), which
  // bounds what a file of bogus lines can reserve.
  void reserve() {
    if (size_ == 0) return;
    const ObjStatementCounts counts = countObjStatements(text_ + pos_, text_ + size_);
    const uint64_t num_faces = std::min<uint64_t>(counts.faces, size_ / 7);
    const uint64_t first_face_corners = counts.first_face ? countCorners(counts.first_face + 1, text_ + size_) : 0;
    const uint64_t corners_per_face = first_face_corners == 4 ? 4 : 3;
    positions_.reserve(counts.positions);
    normals_.reserve(counts.normals);
    mesh_.uv_pairs.reserve(counts.tex_coords);
    mesh_.verts.reserve(corners_per_face * num_faces);
    if (counts.normals > 0) mesh_.normals.reserve(corners_per_face * num_faces);
    if (corners_per_face == 4)
      mesh_.quads.reserve(num_faces);
    else
      mesh_.triangles.reserve(num_faces);
  }

  // The blank-separated words up to the end of the line.
  static uint64_t countCorners(const char* p, const char* end) {
    uint64_t words = 0;
    bool in_word = false;
    for (; p < end && *p != '\n' && *p != '\r'; ++p) {
      const bool blank = *p == ' ' || *p == '\t';
      words += !blank && !in_word;
      in_word = !blank;
    }
    return words;
  }

  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  [[noreturn]] void fail(const std::string& message) const { throw ModelFormatDecoderExcep(message); }
  std::string lineText() const { return StringUtils::int64ToString(line_); }

  void skipBlanks() {
    while (pos_ < size_ && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  void skipRestOfLine() {
    while (pos_ < size_ && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    if (pos_ >= size_) return;
    // LF, CR, or CR LF.
    if (text_[pos_++] == '\r' && pos_ < size_ && text_[pos_] == '\n') ++pos_;
  }

  void statement() {
    const uint32_t start = pos_;
    while (pos_ < size_ && isLetter(text_[pos_])) ++pos_;
    const uint32_t length = pos_ - start;
    const char* keyword = text_ + start;
    if (length == 1 && keyword[0] == 'v')
      position();
    else if (length == 1 && keyword[0] == 'f')
      face();
    else if (length == 2 && keyword[0] == 'v' && keyword[1] == 't')
      texCoord();
    else if (length == 2 && keyword[0] == 'v' && keyword[1] == 'n')
      normal();
    else if (length == 6 && std::string_view(keyword, 6) == "usemtl")
      useMaterial();
  }

  bool readFloat(float& out) {
    skipBlanks();
    return ModelNumberParser::parseFloat(text_, size_, pos_, out);
  }

  // Reads every number of the statement before looking at the results.
  template <int N>
  bool readFloats(float (&out)[N]) {
    bool ok = true;
    for (float& value : out) ok &= readFloat(value);
    return ok;
  }

  // A literal such as 1e39 reads as a number but overflows the float it becomes (or the scaled value does):
  // such a value would give infinite bounds and a scene that cannot be framed.
  template <int N>
  void requireFinite(const float (&values)[N], const char* what) const {
    for (float value : values)
      if (!std::isfinite(value))
        fail(std::string("Number out of range while reading ") + what + " on line " + lineText());
  }

  void position() {
    float v[3];
    if (!readFloats(v)) fail("Parse error while reading position on line " + lineText());
    const float scaled[3] = {scale_ * v[0], scale_ * v[1], scale_ * v[2]};
    requireFinite(scaled, "position");
    positions_.push_back(Vec3f{scaled[0], scaled[1], scaled[2]});
  }

  void texCoord() {
    float uv[2];
    if (!readFloats(uv)) fail("Parse error while reading tex coord on line " + lineText());
    requireFinite(uv, "tex coord");
    if (!tex_coords_seen_) {
      mesh_.setMaxNumUVMappings(1);
      tex_coords_seen_ = true;
    }
    single_uv_[0] = Vec2f{uv[0], uv[1]};
    mesh_.addUVs(single_uv_);
  }

  void normal() {
    float n[3];
    if (!readFloats(n)) fail("Parse error while reading normal on line " + lineText());
    requireFinite(n, "normal");
    normals_.push_back(Vec3f{n[0], n[1], n[2]});
  }

  void useMaterial() {
    skipBlanks();
    const uint32_t start = pos_;
    while (pos_ < size_ && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != '\r' && text_[pos_] != '\n')
      ++pos_;
    const std::string name(text_ + start, pos_ - start);
    auto found = material_indices_.find(name);
    if (found != material_indices_.end()) {
      current_material_ = found->second;
      return;
    }
    const int index = static_cast<int>(material_indices_.size());
    material_indices_.insert(name, index);
    mesh_.addUsedMaterial(Zorvan::String(name));
    current_material_ = index;
  }

  // A run of decimal digits; false when there is none. A value that does not fit in 32 bits is an error, not
  // wrapped onto some other vertex.
  bool readIndex(uint32_t& out) {
    const uint32_t start = pos_;
    uint64_t value = 0;
    if (size_ - pos_ >= 8) {
      uint32_t count = 0;
      value = ModelNumberParser::leadingDigits8(text_ + pos_, count);
      pos_ += count;
      if (count < 8) {
        out = static_cast<uint32_t>(value);
        return count > 0;
      }
    }
    // Runs of more than eight digits, and the last bytes of the text.
    while (pos_ < size_ && isDigit(text_[pos_])) {
      value = value * 10 + static_cast<uint64_t>(text_[pos_] - '0');
      ++pos_;
      if (value > 0xFFFFFFFFu) {
        while (pos_ < size_ && isDigit(text_[pos_]) && pos_ - start < 40) ++pos_;
        const bool cut = pos_ < size_ && isDigit(text_[pos_]);
        fail("Index too large. (index '" + std::string(text_ + start, pos_ - start) + (cut ? "..." : "") +
             "' does not fit in 32 bits, on line " + lineText() + ")");
      }
    }
    out = static_cast<uint32_t>(value);
    return pos_ > start;
  }

  // Corners share normals: each is brought to unit length once, when a corner first uses it, and fails there as
  // the mesh's own normalisation would.
  const Vec3f& unitNormal(uint32_t index) {
    if (unit_normals_.size() != normals_.size()) {
      unit_normals_.resize(normals_.size());
      unit_normal_known_.resize(normals_.size(), 0);
    }
    if (!unit_normal_known_[index]) {
      unit_normals_[index] = Zorvan::Mesh::unitNormal(normals_[index]);
      unit_normal_known_[index] = 1;
    }
    return unit_normals_[index];
  }

  std::string outOfBounds(const char* what, uint32_t index) const {
    return std::string(what) + " (index '" + StringUtils::uInt32ToString(index) + "' out of bounds, on line " +
           lineText() + ")";
  }

  void face() {
    int k = 0;
    while (k < maxFaceCorners) {
      skipBlanks();
      if (pos_ >= size_ || text_[pos_] == '\r' || text_[pos_] == '\n') break;

      uint32_t position = 0;
      if (!readIndex(position)) fail("syntax error: no integer following 'f' (line " + lineText() + ")");
      if (position == 0) fail(outOfBounds("Position index invalid.", 0));
      --position;

      uint32_t tex_coord = 0, normal = 0;
      bool has_normal = false;
      if (pos_ < size_ && text_[pos_] == '/') {
        ++pos_;
        if (readIndex(tex_coord)) {
          if (tex_coord == 0) fail(outOfBounds("Invalid tex coord index.", 0));
          --tex_coord;
        }
        if (pos_ < size_ && text_[pos_] == '/') {
          ++pos_;
          if (!readIndex(normal)) fail("syntax error: no integer following '/' (line " + lineText() + ")");
          if (normal == 0) fail(outOfBounds("Invalid normal index.", 0));
          --normal;
          has_normal = true;
        }
      }

      if (position >= positions_.size()) fail(outOfBounds("Position index invalid.", position));
      if (has_normal) {
        if (normal >= normals_.size()) fail(outOfBounds("Normal index invalid.", normal));
        mesh_.addVertexWithUnitNormal(positions_[position], unitNormal(normal));
      } else {
        mesh_.addVertex(positions_[position]);
      }
      corner_tex_coords_[k] = tex_coord;
      ++k;
    }

    if (k < 3)
      fail("Invalid number of vertices in face: " + StringUtils::int32ToString(k) + " (line " + lineText() + ")");
    if (current_material_ < 0) {
      material_indices_.insert("default", 0);
      mesh_.addUsedMaterial(Zorvan::String("default"));
      current_material_ = 0;
    }
    const uint32_t b = vertex_base_;
    const uint32_t* t = corner_tex_coords_;
    const uint32_t material = static_cast<uint32_t>(current_material_);
    if (k == 4) {
      const uint32_t vertices[4] = {b, b + 1, b + 2, b + 3};
      mesh_.addQuad(vertices, t, material);
    } else {
      for (int i = 1; i <= k - 2; ++i) {
        const uint32_t vertices[3] = {b, b + i, b + i + 1};
        const uint32_t tex_coords[3] = {t[0], t[i], t[i + 1]};
        mesh_.addTriangle(vertices, tex_coords, material);
      }
    }
    vertex_base_ += static_cast<uint32_t>(k);
  }

  const char* text_;
  uint32_t size_;
  uint32_t pos_ = 0;
  Zorvan::Mesh& mesh_;
  float scale_;

  std::vector<Vec3f> positions_;
  std::vector<Vec3f> normals_;
  std::vector<Vec3f> unit_normals_;
  std::vector<unsigned char> unit_normal_known_;
  uint32_t corner_tex_coords_[maxFaceCorners] = {};
  NameMap<int> material_indices_;
  int current_material_ = -1;
  bool tex_coords_seen_ = false;
  Zorvan::Vector<Vec2f> single_uv_;
  uint32_t vertex_base_ = 0;
  int64_t line_ = 0;
};

void refuseTooLarge(uint64_t size) {
  if (size > maxTextSize)
    throw ModelFormatDecoderExcep("OBJ file too large: files of 4 GiB or more are not supported.");
}

void decodeText(const char* data, uint64_t size, Zorvan::Mesh& mesh, float scale) {
  refuseTooLarge(size);
  ObjDecode(data, static_cast<uint32_t>(size), mesh, scale).run();
}

}  // namespace

void FormatDecoderObj::decode(const std::string& path, Zorvan::Mesh& mesh, float scale) {
  try {
    MemMappedFile file(path);
    refuseTooLarge(file.fileSize());
    // The text is read once from start to end: map it all in one go instead of one page fault at a time.
    // Only advice; a kernel without it reads the same bytes on demand.
    if (file.fileData())
      madvise(const_cast<void*>(file.fileData()), static_cast<size_t>(file.fileSize()), MADV_POPULATE_READ);
    decodeText(static_cast<const char*>(file.fileData()), file.fileSize(), mesh, scale);
  } catch (const Zorvan::Exception& e) {
    throw ModelFormatDecoderExcep(e.what());
  }
}

void FormatDecoderObj::decodeBuffer(const char* data, size_t size, Zorvan::Mesh& mesh, float scale) {
  try {
    decodeText(data, size, mesh, scale);
  } catch (const Zorvan::Exception& e) {
    throw ModelFormatDecoderExcep(e.what());
  }
}

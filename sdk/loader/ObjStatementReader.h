// The line reader of the OBJ decoder: reads the statements of OBJ text in place, line by line, and hands what
// they say to a sink. The whole-file decode builds the mesh in its sink; the chunked decode reads stretches of
// the same text in several threads, each into a sink of its own. Both read the same bytes the same way because
// they share this reader.
//
// A sink has
//   void position(const Vec3f& scaled);        // finite, already multiplied by the scale
//   void texCoord(const Vec2f& uv);            // finite
//   void normal(const Vec3f& normal);          // finite, as written
//   void useMaterial(std::string_view name);
//   ObjCornerCheck corner(const ObjCorner& c); // after the corner's own checks; may refuse its indices
//   void face(int num_corners, const uint32_t* tex_coords);  // 3 to 256 corners, after their corner calls;
//                                                            // may throw the mesh's ZorvanException
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ModelNumberParser.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/StringUtils.h"
#include "utils/VectorTypes.h"

// One face corner, indices zero-based; normal is meaningful only when has_normal.
struct ObjCorner {
  uint32_t position = 0;
  uint32_t tex_coord = 0;
  uint32_t normal = 0;
  bool has_normal = false;
};

// normalsMixed: the corner has a normal index where the corners before it have none, or the other way round.
enum class ObjCornerCheck { ok, positionOutOfBounds, normalOutOfBounds, normalsMixed };

template <class Sink>
class ObjStatementReader {
 public:
  static constexpr int maxFaceCorners = 256;

  ObjStatementReader(const char* text, uint32_t size, float scale, Sink& sink)
      : text_(text), size_(size), scale_(scale), sink_(sink) {}

  // The lines that start in [begin, end); end is the size of the text or a position just after a line end (a LF,
  // or a CR that no LF follows), so no line is cut. Numbers may look past end (never past the text) as they do when the whole text is read.
  void readLines(uint32_t begin, uint32_t end) {
    pos_ = begin;
    while (pos_ < end) {
      ++line_;
      skipBlanks();
      if (pos_ < size_ && text_[pos_] != '#') statement();
      skipRestOfLine();
    }
  }

  // Faces read before the text's first "vt" line cannot have their texture-coordinate indices checked as they
  // are read. Once the whole text is read, an index of theirs beyond the texture coordinates that the text holds
  // fails, naming the first face with the largest one: the same polygons in a mesh file are refused, and a
  // renderer would read past the texture coordinates.
  void checkTexCoordsOfEarlyFaces() const {
    if (tex_coords_read_ > 0 && early_tex_coord_line_ > 0 && early_tex_coord_max_ >= tex_coords_read_)
      fail(outOfBounds("Invalid tex coord index.", early_tex_coord_max_ + 1, early_tex_coord_line_));
  }

 private:
  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  [[noreturn]] void fail(const std::string& message) const { throw ModelFormatDecoderExcep(message); }
  std::string lineText() const { return lineText(line_); }
  static std::string lineText(int64_t line) { return StringUtils::int64ToString(line); }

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
    sink_.position(Vec3f{scaled[0], scaled[1], scaled[2]});
  }

  void texCoord() {
    float uv[2];
    if (!readFloats(uv)) fail("Parse error while reading tex coord on line " + lineText());
    requireFinite(uv, "tex coord");
    sink_.texCoord(Vec2f{uv[0], uv[1]});
    ++tex_coords_read_;
  }

  void normal() {
    float n[3];
    if (!readFloats(n)) fail("Parse error while reading normal on line " + lineText());
    requireFinite(n, "normal");
    sink_.normal(Vec3f{n[0], n[1], n[2]});
  }

  void useMaterial() {
    skipBlanks();
    const uint32_t start = pos_;
    while (pos_ < size_ && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != '\r' && text_[pos_] != '\n')
      ++pos_;
    sink_.useMaterial(std::string_view(text_ + start, pos_ - start));
  }

  // A run of decimal digits; false when there is none. A value that does not fit in 32 bits is an error, not
  // wrapped onto some other vertex.
  bool readIndex(uint32_t& out) {
    // Runs of up to seven digits, nearly every index of every file, are read here in one step; the rest by the
    // long way, kept out of line so that this one stays small enough to be inlined.
    if (size_ - pos_ >= 8) {
      uint32_t count = 0;
      const uint64_t value = ModelNumberParser::leadingDigits8(text_ + pos_, count);
      if (count < 8) {
        pos_ += count;
        out = static_cast<uint32_t>(value);
        return count > 0;
      }
    }
    return readLongIndex(out);
  }

  // Digit by digit: runs of eight digits and more, and the last bytes of the text.
  [[gnu::noinline]] bool readLongIndex(uint32_t& out) {
    const uint32_t start = pos_;
    uint64_t value = 0;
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

  // The index as the file writes it, counted from 1, so that the user finds it in the line.
  std::string outOfBounds(const char* what, uint32_t writtenIndex) const {
    return outOfBounds(what, writtenIndex, line_);
  }
  static std::string outOfBounds(const char* what, uint32_t writtenIndex, int64_t line) {
    return std::string(what) + " (index '" + StringUtils::uInt32ToString(writtenIndex) + "' out of bounds, on line " +
           lineText(line) + ")";
  }

  void face() {
    int k = 0;
    while (k < maxFaceCorners) {
      skipBlanks();
      if (pos_ >= size_ || text_[pos_] == '\r' || text_[pos_] == '\n') break;

      ObjCorner corner;
      if (!readIndex(corner.position)) fail("syntax error: no integer following 'f' (line " + lineText() + ")");
      if (corner.position == 0) fail(outOfBounds("Position index invalid.", 0));
      --corner.position;

      if (pos_ < size_ && text_[pos_] == '/') {
        ++pos_;
        if (readIndex(corner.tex_coord)) {
          if (corner.tex_coord == 0) fail(outOfBounds("Invalid tex coord index.", 0));
          --corner.tex_coord;
          if (tex_coords_read_ == 0 && corner.tex_coord > early_tex_coord_max_) {
            early_tex_coord_max_ = corner.tex_coord;
            early_tex_coord_line_ = line_;
          }
        }
        if (pos_ < size_ && text_[pos_] == '/') {
          ++pos_;
          if (!readIndex(corner.normal)) fail("syntax error: no integer following '/' (line " + lineText() + ")");
          if (corner.normal == 0) fail(outOfBounds("Invalid normal index.", 0));
          --corner.normal;
          corner.has_normal = true;
        }
      }

      switch (sink_.corner(corner)) {
        case ObjCornerCheck::ok:
          break;
        case ObjCornerCheck::positionOutOfBounds:
          fail(outOfBounds("Position index invalid.", corner.position + 1));
        case ObjCornerCheck::normalOutOfBounds:
          fail(outOfBounds("Normal index invalid.", corner.normal + 1));
        case ObjCornerCheck::normalsMixed:
          fail(std::string(corner.has_normal ? "Normal index on a corner, where the corners before have none"
                                             : "Corner without a normal index, where the corners before have one") +
               " (line " + lineText() + ")");
      }
      corner_tex_coords_[k] = corner.tex_coord;
      ++k;
    }

    if (k < 3)
      fail("Invalid number of vertices in face: " + StringUtils::int32ToString(k) + " (line " + lineText() + ")");
    try {
      sink_.face(k, corner_tex_coords_);
    } catch (const Zorvan::ZorvanException& e) {
      // The mesh's refusal (a tex coord index beyond those read) keeps its kind and gains the line.
      throw Zorvan::ZorvanException(e.what() + Zorvan::String(" (line " + lineText() + ")"));
    }
  }

  const char* text_;
  uint32_t size_;
  uint32_t pos_ = 0;
  float scale_;
  Sink& sink_;
  uint32_t corner_tex_coords_[maxFaceCorners] = {};
  int64_t line_ = 0;
  uint64_t tex_coords_read_ = 0;
  // The largest texture-coordinate index of the faces before the first "vt" line, and the line of the first face
  // with it; the line is 0 while none has an index above 0.
  uint32_t early_tex_coord_max_ = 0;
  int64_t early_tex_coord_line_ = 0;
};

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
//   // The first of the count corners (in order) whose indices it refuses, at failed; ok when none. Called
//   // before face with the face's corners, and with those read before a corner the reader cannot read.
//   ObjCornerCheck checkCorners(const ObjCorner* corners, int count, int& failed) const;
//   void face(int num_corners, const ObjCorner* corners);  // 3 to 256 corners that checkCorners took;
//                                                          // may throw the mesh's ZorvanException
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ModelNumberParser.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/errors/Check.h"
#include "utils/text/StringUtils.h"
#include "utils/math/VectorTypes.h"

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
    int64_t line = line_;
    while (pos_ < end) {
      line_ = ++line;
      skipBlanks();
      if (pos_ < size_ && text_[pos_] != '#') statement();
      // Nearly every statement stops at its line's end.
      if (pos_ < size_ && text_[pos_] == '\n')
        ++pos_;
      else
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
    // Keywords of one letter, those of nearly every line, are told at once.
    if (isLetter(text_[start]) && (size_ - start < 2 || !isLetter(text_[start + 1]))) {
      pos_ = start + 1;
      if (text_[start] == 'v')
        position();
      else if (text_[start] == 'f')
        face();
      return;
    }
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

  // Reads every number of the statement before looking at the results. The position is kept here meanwhile.
  template <int N>
  bool readFloats(float (&out)[N]) {
    const char* const text = text_;
    const uint32_t size = size_;
    uint32_t at = pos_;
    bool ok = true;
    for (float& value : out) {
      while (at < size && (text[at] == ' ' || text[at] == '\t')) ++at;
      ok &= ModelNumberParser::parseFloat(text, size, at, value);
    }
    pos_ = at;
    return ok;
  }

  // A literal such as 1e39 reads as a number but overflows the float it becomes (or the scaled value does):
  // such a value would give infinite bounds and a scene that cannot be framed.
  template <int N>
  void requireFinite(const float (&values)[N], const char* what) const {
    bool finite = true;
    for (float value : values) finite &= (std::bit_cast<uint32_t>(value) & 0x7F800000u) != 0x7F800000u;
    if (!finite) failNotFinite(what);
  }
  [[noreturn, gnu::noinline]] void failNotFinite(const char* what) const {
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

  // A run of decimal digits: where it ends (where it starts when there is none) and its value.
  struct DigitRun {
    uint32_t end;
    uint32_t value;
  };

  // The run of digits at `at`. A value that does not fit in 32 bits is an error, not wrapped onto some other
  // vertex; it fails once the face's corners read before it (count of them) are checked.
  DigitRun readIndex(const char* text, uint32_t size, uint32_t at, int count) const {
    ZV_CHECK(at <= size, "an index is read from within the text");
    // Runs of up to seven digits, nearly every index of every file, are read here in one step; the rest by the
    // long way, kept out of line so that this one stays small enough to be inlined.
    if (size - at >= 8) {
      uint32_t digits = 0;
      const uint64_t value = ModelNumberParser::leadingDigits8(text + at, digits);
      if (digits < 8) return DigitRun{at + digits, static_cast<uint32_t>(value)};
    }
    return readLongIndex(at, count);
  }

  // Digit by digit: runs of eight digits and more, and the last bytes of the text.
  [[gnu::noinline]] DigitRun readLongIndex(uint32_t start, int count) const {
    uint32_t at = start;
    uint64_t value = 0;
    while (at < size_ && isDigit(text_[at])) {
      value = value * 10 + static_cast<uint64_t>(text_[at] - '0');
      ++at;
      if (value > 0xFFFFFFFFu) {
        while (at < size_ && isDigit(text_[at]) && at - start < 40) ++at;
        const bool cut = at < size_ && isDigit(text_[at]);
        failOnCheck(count);
        fail("Index too large. (index '" + std::string(text_ + start, at - start) + (cut ? "..." : "") +
             "' does not fit in 32 bits, on line " + lineText() + ")");
      }
    }
    return DigitRun{at, static_cast<uint32_t>(value)};
  }

  // The index as the file writes it, counted from 1, so that the user finds it in the line.
  std::string outOfBounds(const char* what, uint32_t writtenIndex) const {
    return outOfBounds(what, writtenIndex, line_);
  }
  static std::string outOfBounds(const char* what, uint32_t writtenIndex, int64_t line) {
    return std::string(what) + " (index '" + StringUtils::uInt32ToString(writtenIndex) + "' out of bounds, on line " +
           lineText(line) + ")";
  }

  // The corners are read first, then checked in order, so that the sink handles the whole face at once. A
  // corner the reader cannot read fails only once the corners before it are checked: the first fault in the
  // line is the one reported, as when each corner was checked as it was read.
  void face() {
    // The text and the position are kept here while the corners are read, where stores to the corners cannot
    // reach them.
    const char* const text = text_;
    const uint32_t size = size_;
    uint32_t at = pos_;
    int k = 0;
    for (; k < maxFaceCorners; ++k) {
      while (at < size && (text[at] == ' ' || text[at] == '\t')) ++at;
      if (at >= size || text[at] == '\r' || text[at] == '\n') break;

      ObjCorner corner;
      DigitRun run = readIndex(text, size, at, k);
      if (run.end == at) {
        failOnCheck(k);
        fail("syntax error: no integer following 'f' (line " + lineText() + ")");
      }
      at = run.end;
      if (run.value == 0) {
        failOnCheck(k);
        fail(outOfBounds("Position index invalid.", 0));
      }
      corner.position = run.value - 1;

      if (at < size && text[at] == '/') {
        ++at;
        run = readIndex(text, size, at, k);
        if (run.end != at) {
          at = run.end;
          if (run.value == 0) {
            failOnCheck(k);
            fail(outOfBounds("Invalid tex coord index.", 0));
          }
          corner.tex_coord = run.value - 1;
          if (tex_coords_read_ == 0 && corner.tex_coord > early_tex_coord_max_) {
            early_tex_coord_max_ = corner.tex_coord;
            early_tex_coord_line_ = line_;
          }
        }
        if (at < size && text[at] == '/') {
          ++at;
          run = readIndex(text, size, at, k);
          if (run.end == at) {
            failOnCheck(k);
            fail("syntax error: no integer following '/' (line " + lineText() + ")");
          }
          at = run.end;
          if (run.value == 0) {
            failOnCheck(k);
            fail(outOfBounds("Invalid normal index.", 0));
          }
          corner.normal = run.value - 1;
          corner.has_normal = true;
        }
      }
      corners_[k] = corner;
    }
    pos_ = at;

    failOnCheck(k);
    if (k < 3)
      fail("Invalid number of vertices in face: " + StringUtils::int32ToString(k) + " (line " + lineText() + ")");
    try {
      sink_.face(k, corners_);
    } catch (const Zorvan::ZorvanException& e) {
      // The mesh's refusal (a tex coord index beyond those read) keeps its kind and gains the line.
      throw Zorvan::ZorvanException(e.what() + Zorvan::String(" (line " + lineText() + ")"));
    }
  }

  // Fails with the sink's refusal of the first of the count corners it refuses, if any.
  void failOnCheck(int count) const {
    int failed = 0;
    const ObjCornerCheck check = sink_.checkCorners(corners_, count, failed);
    if (check == ObjCornerCheck::ok) return;
    ZV_CHECK(failed >= 0 && failed < count, "the sink names one of the corners it was given");
    failCheck(check, corners_[failed]);
  }

  [[noreturn]] void failCheck(ObjCornerCheck check, const ObjCorner& corner) const {
    switch (check) {
      case ObjCornerCheck::positionOutOfBounds:
        fail(outOfBounds("Position index invalid.", corner.position + 1));
      case ObjCornerCheck::normalOutOfBounds:
        fail(outOfBounds("Normal index invalid.", corner.normal + 1));
      default:
        fail(std::string(corner.has_normal ? "Normal index on a corner, where the corners before have none"
                                           : "Corner without a normal index, where the corners before have one") +
             " (line " + lineText() + ")");
    }
  }

  const char* text_;
  uint32_t size_;
  uint32_t pos_ = 0;
  float scale_;
  Sink& sink_;
  ObjCorner corners_[maxFaceCorners] = {};
  int64_t line_ = 0;
  uint64_t tex_coords_read_ = 0;
  // The largest texture-coordinate index of the faces before the first "vt" line, and the line of the first face
  // with it; the line is 0 while none has an index above 0.
  uint32_t early_tex_coord_max_ = 0;
  int64_t early_tex_coord_line_ = 0;
};

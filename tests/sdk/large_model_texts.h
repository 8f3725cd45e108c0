// Large model files made up for the decoder tests, byte for byte the same on every run: an OBJ text of several
// megabytes (big enough for the decode on several threads) and binary and ascii PLY files of a few hundred
// thousand faces, each with the statements and layouts real files mix: triangles, quads and fans, materials
// switched back and forth, corners with and without tex coords and normals, normals of zero length, faces
// without area, comments, and line ends of every kind. Every number is written from integers, so the text does
// not depend on how floats are printed.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace large_models {

// millionths / 10^6 with the given number of decimals (cut, not rounded), e.g. -12.345678.
inline void appendFixed(std::string& out, int64_t millionths, int decimals = 6) {
  if (millionths < 0) {
    out += '-';
    millionths = -millionths;
  }
  out += std::to_string(millionths / 1000000);
  if (decimals == 0) return;
  std::string fraction = std::to_string(millionths % 1000000);
  fraction.insert(0, 6 - fraction.size(), '0');
  out += '.';
  out += fraction.substr(0, static_cast<size_t>(decimals));
}

// A cheap deterministic hash of two grid coordinates, for the values that vary over the grid.
inline uint32_t mix(uint32_t i, uint32_t j) {
  uint32_t h = i * 0x9E3779B1u ^ (j + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 13);
}

struct ObjOptions {
  uint32_t side = 300;  // a grid of side x side cells over (side + 1)^2 positions
  bool tex_coords = true;
  bool normals = true;
};

// A waved grid: positions, then tex coords and normals (one each per position, every 97th normal of zero
// length), then its cells as faces of several kinds, with a material switch every 700 cells.
inline std::string objText(const ObjOptions& options) {
  const uint32_t n = options.side + 1;
  std::string out;
  out.reserve(uint64_t(n) * n * 120);
  out += "# grid for the decoder tests\r\nmtllib grid.mtl\no grid\n";
  for (uint32_t j = 0; j < n; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      out += "v ";
      appendFixed(out, int64_t(i) * 250000 - 40000000);
      out += ' ';
      appendFixed(out, int64_t(j) * 250000 - 40000000, 2 + (i + j) % 5);
      out += ' ';
      appendFixed(out, int64_t(mix(i, j) % 2000001) - 1000000);
      out += (i + j) % 11 == 0 ? "\r\n" : "\n";
    }
  if (options.tex_coords)
    for (uint32_t j = 0; j < n; ++j)
      for (uint32_t i = 0; i < n; ++i) {
        out += "vt ";
        appendFixed(out, int64_t(i) * 1000000 / n);
        out += ' ';
        appendFixed(out, int64_t(j) * 1000000 / n, 4);
        out += '\n';
      }
  if (options.normals)
    for (uint32_t j = 0; j < n; ++j)
      for (uint32_t i = 0; i < n; ++i) {
        if ((i + n * j) % 97 == 0) {
          out += "vn 0 0 0\n";
          continue;
        }
        const uint32_t h = mix(j, i);
        out += "vn ";
        appendFixed(out, int64_t(h % 400001) - 200000);
        out += ' ';
        appendFixed(out, int64_t((h >> 8) % 400001) - 200000);
        out += ' ';
        appendFixed(out, 1000000 + int64_t(h % 7) * 100000, 3);
        out += '\n';
      }
  out += "s off\n";
  auto corner = [&](uint32_t i, uint32_t j) {
    const std::string index = std::to_string(uint64_t(j) * n + i + 1);
    out += ' ';
    out += index;
    if (options.tex_coords && options.normals)
      out += "/" + index + "/" + index;
    else if (options.normals)
      out += "//" + index;
    else if (options.tex_coords)
      out += "/" + index;
  };
  const char* const names[] = {"stone", "wood", "glass", "stone", "metal", "wood_dark"};
  uint64_t cell = 0;
  for (uint32_t j = 0; j < options.side; ++j)
    for (uint32_t i = 0; i < options.side; ++i, ++cell) {
      if (cell % 700 == 350) {
        out += "usemtl ";
        out += names[(cell / 700) % 6];
        out += '\n';
      }
      if (cell % 5000 == 17) out += "# a comment between faces\n";
      switch (mix(i + 3, j) % 7) {
        case 0:  // a quad
          out += "f";
          corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1);
          out += '\n';
          break;
        case 1:  // a fan of five corners, ending on one it started near
          out += "f";
          corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1), corner(i, j);
          out += '\n';
          break;
        case 2:  // a triangle without area, then a triangle
          out += "f";
          corner(i, j), corner(i, j), corner(i + 1, j);
          out += "\nf";
          corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1);
          out += '\n';
          break;
        default:  // two triangles, blanks and a CR LF now and then
          out += (cell % 3 == 0) ? "f\t" : "f";
          corner(i, j), corner(i + 1, j), corner(i + 1, j + 1);
          out += (cell % 13 == 0) ? "  \r\nf" : "\nf";
          corner(i, j), corner(i + 1, j + 1), corner(i, j + 1);
          out += '\n';
      }
    }
  return out;
}

enum class PlyStorage { ascii, littleEndian, bigEndian };

struct PlyOptions {
  uint32_t side = 300;
  PlyStorage storage = PlyStorage::littleEndian;
  bool double_coordinates = false;  // x, y and z as doubles, the indices unsigned
};

// The same kind of grid as a PLY file: x, y and z among normal and colour properties, then faces of three to
// five corners (some without area) listed as vertex_indices.
inline std::string plyText(const PlyOptions& options) {
  const uint32_t n = options.side + 1;
  const uint64_t faces = 2ull * options.side * options.side;
  std::string out = "ply\nformat ";
  out += options.storage == PlyStorage::ascii          ? "ascii"
         : options.storage == PlyStorage::littleEndian ? "binary_little_endian"
                                                       : "binary_big_endian";
  out += " 1.0\ncomment grid for the decoder tests\nelement vertex " + std::to_string(uint64_t(n) * n) + "\n";
  const std::string real = options.double_coordinates ? "double" : "float";
  out += "property " + real + " x\nproperty float nx\nproperty " + real + " y\nproperty " + real +
         " z\nproperty uchar red\n";
  out += "element face " + std::to_string(faces) + "\nproperty list uchar " +
         (options.double_coordinates ? "uint" : "int") + " vertex_indices\nend_header\n";
  auto binary = [&out, &options](const void* value, size_t size) {
    char bytes[8];
    std::memcpy(bytes, value, size);
    if (options.storage == PlyStorage::bigEndian)
      for (size_t k = 0; k < size / 2; ++k) std::swap(bytes[k], bytes[size - 1 - k]);
    out.append(bytes, size);
  };
  auto coordinate = [&](int64_t millionths) {
    if (options.storage == PlyStorage::ascii) {
      appendFixed(out, millionths);
      out += ' ';
    } else if (options.double_coordinates) {
      const double value = double(millionths) / 1e6;
      binary(&value, 8);
    } else {
      const float value = float(double(millionths) / 1e6);
      binary(&value, 4);
    }
  };
  for (uint32_t j = 0; j < n; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t h = mix(i, j);
      coordinate(int64_t(i) * 250000 - 40000000);
      if (options.storage == PlyStorage::ascii) {
        out += "0.5 ";
      } else {
        const float normal = 0.5f;
        binary(&normal, 4);
      }
      coordinate(int64_t(j) * 250000 - 40000000);
      coordinate(int64_t(h % 2000001) - 1000000);
      const unsigned char red = static_cast<unsigned char>(h);
      if (options.storage == PlyStorage::ascii)
        out += std::to_string(red) + "\n";
      else
        out += static_cast<char>(red);
    }
  auto face = [&](std::initializer_list<uint32_t> corners) {
    if (options.storage == PlyStorage::ascii) {
      out += std::to_string(corners.size());
      for (uint32_t c : corners) out += " " + std::to_string(c);
      out += '\n';
      return;
    }
    out += static_cast<char>(corners.size());
    for (uint32_t c : corners) binary(&c, 4);
  };
  // Two faces a cell, so the count in the header holds whatever their kind.
  for (uint32_t j = 0; j < options.side; ++j)
    for (uint32_t i = 0; i < options.side; ++i) {
      const uint32_t a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
      switch (mix(j, i + 5) % 5) {
        case 0:
          face({a, b, c, d}), face({a, a, b});
          break;
        case 1:
          face({a, b, c, d, a}), face({b, c, d});
          break;
        default:
          face({a, b, c}), face({a, c, d});
      }
    }
  return out;
}

}  // namespace large_models

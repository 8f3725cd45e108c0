// Pictures as PNG files (8-bit RGB), written by the renderer application stand-in and read back by its tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Preview {

struct RgbPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<unsigned char> rgb;  // row by row from the top, three bytes a pixel
};

// Display colours (each component 0 to 1, three floats a pixel) as bytes, rounded to the nearest.
RgbPicture toRgbPicture(const std::vector<float>& rgb, uint32_t width, uint32_t height);

// Writes the picture beside path under a temporary name and renames it into place once complete. Throws
// std::runtime_error "Could not write the picture '<path>'." when it cannot be encoded, written or put in place,
// and "Could not write the picture '<path>': <why>." when something other than a regular file stands there.
void writePng(const std::string& path, const RgbPicture& picture);

// Reads a regular file. Throws std::runtime_error "Could not read the picture '<path>'." when it cannot be read,
// is not a PNG or is larger than 2^28 pixels.
RgbPicture readPng(const std::string& path);

}  // namespace Preview

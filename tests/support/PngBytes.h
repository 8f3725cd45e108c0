// Small PNG files for fixtures: the bytes of an 8-bit RGBA or RGB picture, written by libpng.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// pixels: row after row from the top, four bytes (red, green, blue, alpha) per pixel, or three without alpha.
// Throws std::runtime_error when libpng cannot write them.
std::string pngBytes(int width, int height, const std::vector<unsigned char>& pixels, bool withAlpha);

}  // namespace testsupport

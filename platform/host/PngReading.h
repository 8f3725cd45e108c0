// The host's reading of PNG files: 8-bit RGB pixels and, when the file has transparency, an 8-bit alpha channel.
#pragma once

#include "platform/host/HostTypes.h"

#include <string>
#include <vector>

struct PngPixels {
  LONG width = 0;
  LONG height = 0;
  // Row after row from the top: three bytes (red, green, blue) per pixel, and one alpha byte per pixel when the
  // file has an alpha channel or a transparent colour (empty otherwise).
  std::vector<unsigned char> rgb;
  std::vector<unsigned char> alpha;
};

// false when the path is not a regular file, libpng cannot read it, or it has more than maxPixels pixels.
bool ReadPngFile(const std::string& path, long long maxPixels, PngPixels& out);

#include "tools/hostsim/PngFile.h"

#include "platform/preview/PngFile.h"

#include <cstring>
#include <exception>

bool savePngRgb(const std::string& path, uint32_t width, uint32_t height, uint32_t channels,
                const unsigned char* pixels) {
  if (!pixels || width == 0 || height == 0 || channels < 3) return false;
  Preview::RgbPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(std::size_t(width) * height * 3);
  for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i)
    std::memcpy(&picture.rgb[i * 3], pixels + i * channels, 3);
  try {
    Preview::writePng(path, picture);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

/*
 * Packs the first three channels of a host image into a tight RGB picture, has Preview::writePng
 * save it and turns an exception from there into false with a reason.
 */
#include "tools/hostsim/PngFile.h"

#include "platform/preview/PngFile.h"

#include <cstring>
#include <exception>

bool savePngRgb(const std::string& path, uint32_t width, uint32_t height, uint32_t channels,
                const unsigned char* pixels, std::string* whyNot) {
  if (!pixels || width == 0 || height == 0 || channels < 3) {
    if (whyNot) *whyNot = "The host's image has no pixels to save as '" + path + "'.";
    return false;
  }
  Preview::RgbPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(std::size_t(width) * height * 3);
  // The rows are read as unpadded: with 4 channels, pixel 2 comes from byte 8 and goes to byte 6.
  for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i)
    std::memcpy(&picture.rgb[i * 3], pixels + i * channels, 3);
  try {
    Preview::writePng(path, picture);
  } catch (const std::exception& e) {
    if (whyNot) *whyNot = e.what();
    return false;
  }
  return true;
}

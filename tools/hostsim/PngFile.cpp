#include "tools/hostsim/PngFile.h"

#include "utils/FileReplacement.h"

#include <png.h>

#include <cstring>
#include <vector>

bool savePngRgb(const std::string& path, uint32_t width, uint32_t height, uint32_t channels,
                const unsigned char* pixels) {
  if (!pixels || width == 0 || height == 0 || channels < 3) return false;
  std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
  for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i)
    std::memcpy(&rgb[i * 3], pixels + i * channels, 3);

  FileReplacement replacement(path);
  if (!replacement.isOpen()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_file(&image, replacement.temporaryPath().c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written && replacement.commit();
}

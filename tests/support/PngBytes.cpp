/*
 * Encodes pixels held in memory as PNG bytes through libpng's simplified API, in two passes: one
 * to learn the size, one to write.
 */
#include "tests/support/PngBytes.h"

#include <cstring>
#include <stdexcept>

#include <png.h>

namespace testsupport {

std::string pngBytes(int width, int height, const std::vector<unsigned char>& pixels, bool withAlpha) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // A 2 by 3 picture takes 24 bytes with alpha and 18 without; a shorter buffer would be read past
  // its end.
  if (pixels.size() != size_t(width) * size_t(height) * (withAlpha ? 4 : 3))
    throw std::runtime_error("pngBytes: the pixels do not fill the picture");
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("pngBytes: libpng cannot size the picture");
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("pngBytes: libpng cannot write the picture");
  // The second call sets size to the bytes really written.
  bytes.resize(size);
  return bytes;
}

}  // namespace testsupport

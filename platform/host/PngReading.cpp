/*
 * Decodes a PNG through libpng's simplified API. The header is read first, so size and
 * transparency are known before pixel memory is allocated; everything is then decoded as four-byte
 * pixels and split into colour and alpha. The result is written only after decoding has succeeded,
 * so the early false returns leave it untouched.
 */
#include "platform/host/PngReading.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>
#include <sys/stat.h>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A FIFO would block the read and a directory is no image.
std::unique_ptr<std::FILE, FileCloser> openRegularFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  if (file && (::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))) file.reset();
  return file;
}

struct ImageReader {
  png_image image;
  ImageReader() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~ImageReader() { png_image_free(&image); }
};

}  // namespace

bool ReadPngFile(const std::string& path, long long maxPixels, PngPixels& out) {
  auto file = openRegularFile(path);
  if (!file) return false;
  ImageReader reader;
  // Fills in width, height and format only; the pixels are decoded by png_image_finish_read.
  if (!png_image_begin_read_from_stdio(&reader.image, file.get())) return false;
  const long long width = reader.image.width;
  const long long height = reader.image.height;
  if (width <= 0 || height <= 0 || width * height > maxPixels) return false;
  // Must be read before the next line replaces the file's format with the requested one.
  const bool hasAlpha = (reader.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  reader.image.format = PNG_FORMAT_RGBA;

  std::vector<unsigned char> rgba;
  try {
    rgba.resize(size_t(width) * size_t(height) * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!png_image_finish_read(&reader.image, nullptr, rgba.data(), 0, nullptr)) return false;

  const size_t pixels = size_t(width) * size_t(height);
  out.width = LONG(width);
  out.height = LONG(height);
  out.rgb.resize(pixels * 3);
  // Assigning zero elements clears alpha left from an earlier read into the same struct.
  out.alpha.assign(hasAlpha ? pixels : 0, 0);
  for (size_t i = 0; i < pixels; ++i) {
    std::memcpy(&out.rgb[3 * i], &rgba[4 * i], 3);
    if (hasAlpha) out.alpha[i] = rgba[4 * i + 3];
  }
  return true;
}
